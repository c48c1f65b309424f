// Node space, bounding boxes, drawing order and ownership.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/Node.h"
#include "core/Scene.h"
#include "core/SceneManager.h"

using namespace eng;

namespace {

// Leaves the release pool empty and the scene manager gone after a test, so nodes held only by the
// pool cannot reach the next one. The tests build node trees directly, with no scene.
class NodeTest : public ::testing::Test {
protected:
    // Nodes a test made and never attached are still in the pool: drain it,
    // as a frame's flush would.
    void TearDown() override {
        // The pool goes first, so its nodes are let go while a scene manager can still exist; the
        // last test covers the opposite order.
        ReleasePool::drain();
        SceneManager::destroyInstance();
    }
};

// The node belongs to the release pool, so the pointer holds only until a drain unless the test
// retains it or attaches it.
Node* sized(float w, float h, Vec2 anchor = {0.5f, 0.5f}) {
    Node* n = Node::create();
    n->setContentSize({w, h});
    n->setAnchorPoint(anchor);
    return n;
}

TEST_F(NodeTest, BoundingBoxIsTheScaledContentAroundTheAnchor) {
    Node* n = sized(100, 50);
    n->setPosition(200, 300);
    n->setScaleX(2);
    n->setScaleY(0.5f);
    // The size is 100 * 2 by 50 * 0.5, and the centre anchor sits on (200, 300): the left edge is
    // 200 - 100 and the bottom 300 - 12.5.
    EXPECT_EQ(n->getBoundingBox(), Rect(100, 287.5f, 200, 25));
}

TEST_F(NodeTest, EdgesOfTheBoundingBoxAreInside) {
    Node* n = sized(10, 10);
    n->setPosition(5, 5);
    const Rect box = n->getBoundingBox();
    for (Vec2 p : {Vec2{0, 0}, Vec2{10, 10}, Vec2{0, 10}, Vec2{10, 0}}) EXPECT_TRUE(box.containsPoint(p));
    EXPECT_FALSE(box.containsPoint({10.01f, 5}));
}

TEST_F(NodeTest, RotatedBoxIsTheAxisAlignedBoxOfTheCorners) {
    Node* n = sized(100, 20);
    n->setRotation(90);
    const Rect box = n->getBoundingBox();
    EXPECT_NEAR(box.size.width, 20, 1e-3);
    EXPECT_NEAR(box.size.height, 100, 1e-3);
    // The quarter turn swaps the sides, so x runs from -10 to 10 around the anchor at the origin.
    // Sine and cosine are inexact, hence the tolerance.
    EXPECT_NEAR(box.origin.x, -10, 1e-3);
}

TEST_F(NodeTest, PointsConvertIntoTheNodesCornerSpace) {
    Node* parent = sized(400, 200);
    parent->setPosition(384, 500);
    parent->setScale(2);
    // The point is the parent's own anchor, which scaling leaves in place. Node space starts at
    // the corner, so the answer is half the content size, (200, 100).
    const auto q = parent->convertToNodeSpace({384, 500});
    ASSERT_TRUE(q);
    EXPECT_NEAR(q->x, 200, 1e-4);
    EXPECT_NEAR(q->y, 100, 1e-4);
}

TEST_F(NodeTest, ZeroScaleYieldsNoPointAndBlocksDescendants) {
    Node* parent = sized(100, 100);
    Node* child = sized(10, 10);
    parent->addChild(child);
    parent->setScaleX(0);
    EXPECT_FALSE(parent->convertToNodeSpace({0, 0}));
    // The child's own scale is 1, but its conversion passes through the parent's transform, which
    // has no inverse.
    EXPECT_FALSE(child->convertToNodeSpace({0, 0}));
}

TEST_F(NodeTest, ChildrenDrawByZThenByOrderOfAttaching) {
    Node* root = Node::create();
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    Node* d = Node::create();
    root->addChild(a, 10);
    root->addChild(b, 0);
    root->addChild(c, 10);
    root->addChild(d, 0);
    EXPECT_EQ(root->getChildren(), (std::vector<Node*>{b, d, a, c}));
}

TEST_F(NodeTest, AParentKeepsItsChildrenAliveUntilTheFlush) {
    Node* parent = Node::create();
    parent->retain();
    Node* child = Node::create();
    parent->addChild(child);
    ReleasePool::drain();
    // The drain dropped the reference from create(), leaving the parent's.
    EXPECT_EQ(child->referenceCount(), 1u);
    child->retain();
    parent->removeChild(child);
    // Removal defers the release: still two references until the pool drains.
    EXPECT_EQ(child->referenceCount(), 2u);
    ReleasePool::drain();
    EXPECT_EQ(child->referenceCount(), 1u);
    child->release();
    parent->release();
}

// A node that records its lifecycle calls, and may act on its parent when
// it enters, as a game's handler would.
class Recorder : public Node {
public:
    // The log is borrowed and must outlive the last enter or exit of the node.
    static Recorder* make(std::string name, std::vector<std::string>* log) {
        auto* r = makeAutoreleased<Recorder>();
        r->name = std::move(name);
        r->log = log;
        return r;
    }
    bool init() { return true; }
    void onEnter() override {
        log->push_back("enter " + name);
        Node::onEnter();
        // Runs after the base call, so the callback meets a node that has already entered.
        if (whenEntering) whenEntering(this);
    }
    void onExit() override {
        log->push_back("exit " + name);
        Node::onExit();
        if (whenLeaving) whenLeaving(this);
    }

    std::string name;
    std::vector<std::string>* log = nullptr;
    std::function<void(Recorder*)> whenEntering;
    std::function<void(Recorder*)> whenLeaving;
};

TEST_F(NodeTest, AChildThatAddsAndRemovesSiblingsWhileEnteringLeavesTheWalkWhole) {
    std::vector<std::string> log;
    Node* root = Node::create();
    Recorder* first = Recorder::make("first", &log);
    Recorder* doomed = Recorder::make("doomed", &log);
    Recorder* last = Recorder::make("last", &log);
    root->addChild(first);
    root->addChild(doomed);
    root->addChild(last);
    // Enough new siblings to move the children's storage, and the removal
    // of one the walk has not reached.
    first->whenEntering = [&](Recorder* self) {
        // The parent is already running, so a new child enters inside addChild(). That puts the 64
        // names before "last", and the walk must not enter them again.
        for (int i = 0; i < 64; ++i) self->getParent()->addChild(Recorder::make("new" + std::to_string(i), &log));
        self->getParent()->removeChild(doomed);
    };
    root->onEnter();

    std::vector<std::string> expected{"enter first"};
    for (int i = 0; i < 64; ++i) expected.push_back("enter new" + std::to_string(i));
    expected.push_back("enter last");
    EXPECT_EQ(log, expected);
    // Three children, plus 64 new ones, less the one removed.
    EXPECT_EQ(root->getChildren().size(), 66u);
    EXPECT_FALSE(doomed->isRunning());
    EXPECT_EQ(doomed->getParent(), nullptr);

    // Leaving, a child that removes a later sibling: that one is told once,
    // by its removal, and the walk goes on over the rest.
    first->whenEntering = nullptr;
    first->whenLeaving = [&](Recorder* self) { self->getParent()->removeChild(last); };
    log.clear();
    root->onExit();
    // Removing "last" makes it exit at once, ahead of the new siblings, although it is attached
    // before them.
    expected = {"exit first", "exit last"};
    for (int i = 0; i < 64; ++i) expected.push_back("exit new" + std::to_string(i));
    EXPECT_EQ(log, expected);
}

TEST_F(NodeTest, ANodeFreedAfterTheSceneManagerIsGoneMakesNoNewOne) {
    Node* node = Node::create();
    node->retain();
    node->scheduleUpdate();
    ReleasePool::drain();
    SceneManager::destroyInstance();
    // Looks without creating; getInstance() would make a manager and spoil the check.
    ASSERT_EQ(SceneManager::existingInstance(), nullptr);
    node->release();
    EXPECT_EQ(SceneManager::existingInstance(), nullptr);
}

}  // namespace
