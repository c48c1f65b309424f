// Timed actions: interpolation, sequences keeping time, overlapping moves,
// and when callbacks run relative to input.
#include "core/Action.h"

#include "EngineFixture.h"
#include "core/Node.h"

using namespace eng;

namespace {

// Actions are run on a node in the running scene, and time is moved on by stepping the scene
// manager in frames of 1/60 second, so results do not depend on the real clock. A test gets its
// node from the helper, which starts a new scene, then starts an action, steps a number of frames
// and checks the position, rotation or callback count. Frame counts are durations times 60.
class ActionTest : public EngineFixture {
protected:
    Node* node() {
        Node* n = Node::create();
        runScene()->addChild(n);
        return n;
    }
};

TEST_F(ActionTest, AMoveEndsExactlyOnItsTargetAfterItsDuration) {
    Node* n = node();
    n->runAction(MoveTo::create(0.5f, {300, 100}));
    // 15 frames are 0.25 s, half the duration, so x is half of 300.
    step(15);
    EXPECT_NEAR(n->getPosition().x, 150, 0.01);
    step(15);
    EXPECT_EQ(n->getPosition(), Vec2(300, 100));
    EXPECT_EQ(n->numberOfRunningActions(), 0u);
}

TEST_F(ActionTest, TheLaterOfTwoOverlappingMovesWinsAndEachEndsAtItsTarget) {
    Node* n = node();
    n->setPosition(0, 0);
    n->runAction(MoveTo::create(0.25f, {0, 400}));  // the panel sliding down
    step(6);
    n->runAction(MoveTo::create(0.25f, {0, 2000}));  // sent back up meanwhile
    step(1);
    const float afterBoth = n->getPosition().y;
    EXPECT_GT(afterBoth, 0);
    // The first move has 9 frames left and the second 14, so both end within these 30. The first
    // reaches 400 on the way, and that must not be the final position.
    step(30);
    EXPECT_EQ(n->getPosition(), Vec2(0, 2000));
}

TEST_F(ActionTest, ASequenceCarriesLeftoverTimeIntoTheNextAction) {
    Node* n = node();
    // 1/60 does not divide 0.25 evenly: a sequence that dropped leftovers would lag.
    n->runAction(Sequence::create(MoveTo::create(0.25f, {100, 0}), MoveTo::create(0.25f, {100, 100})));
    // 30 frames are exactly the two durations together, so a single frame lost at the handover
    // would leave y short of 100.
    step(30);
    EXPECT_EQ(n->getPosition(), Vec2(100, 100));
}

TEST_F(ActionTest, RepeatForeverRestartsFromTheLastTarget) {
    Node* n = node();
    n->setPosition(480, 1024);
    // One pass lasts 1.5 s, or 90 frames: 30 for each jump and 30 for the wait.
    auto* bounce = Sequence::create(JumpTo::create(0.5f, {480, 487.62f}, 0.1f, 1), DelayTime::create(0.5f),
                                    JumpTo::create(0.5f, {480, 445.22f}, 0.1f, 1));
    n->runAction(RepeatForever::create(bounce));
    step(30);
    EXPECT_NEAR(n->getPosition().y, 487.62, 0.01);
    step(60);
    EXPECT_NEAR(n->getPosition().y, 445.22, 0.01);
    // The second pass starts from the last target, not from the top edge.
    step(15);
    // Halfway from 445.22 to 487.62 is about 466. Starting again from 1024 would give about 756.
    EXPECT_LT(n->getPosition().y, 488);
    EXPECT_EQ(n->numberOfRunningActions(), 1u);
}

TEST_F(ActionTest, RotateToTurnsTheShortWayRound) {
    Node* n = node();
    n->setRotation(350);
    n->runAction(RotateTo::create(1, 10));
    step(30);
    // From 350 to 10 the short way is 20 degrees forward. The angle is not wrapped, so it passes
    // 360 and ends at 370.
    EXPECT_NEAR(n->getRotation(), 360, 0.1);
    step(30);
    EXPECT_NEAR(n->getRotation(), 370, 0.01);
}

TEST_F(ActionTest, ACallbackStartedDuringInputRunsInThatFramesUpdateNotInsideThePress) {
    Node* n = node();
    int calls = 0;
    TouchListener* l = TouchListener::create();
    l->onTouchBegan = [&](Touch*, Event*) {
        n->runAction(CallFunc::create([&] { ++calls; }));
        EXPECT_EQ(calls, 0);
        return true;
    };
    SceneManager::getInstance()->eventDispatcher().addListenerWithSceneGraphPriority(l, n);
    press(10, 10);
    step(1);
    EXPECT_EQ(calls, 1);
    step(5);
    EXPECT_EQ(calls, 1);
}

TEST_F(ActionTest, AnActionStartedDuringTheUpdateTakesItsFirstStepNextFrame) {
    Node* n = node();
    // The move lasts one frame, so a first step taken in the same update would already put the
    // node at 60.
    n->runAction(CallFunc::create([n] { n->runAction(MoveTo::create(1.0f / 60, {60, 0})); }));
    step(1);
    EXPECT_EQ(n->getPosition(), Vec2(0, 0));
    step(1);
    EXPECT_EQ(n->getPosition(), Vec2(60, 0));
}

TEST_F(ActionTest, ActionsOfANodeOutsideTheRunningSceneWait) {
    runScene();
    Node* loose = Node::create();
    // No parent holds the node yet, so this reference keeps it alive while frames pass.
    loose->retain();
    loose->runAction(MoveTo::create(0.1f, {10, 10}));
    // These 10 frames exceed the 0.1 s duration, so an action that counted time outside the scene
    // would already be finished.
    step(10);
    EXPECT_EQ(loose->getPosition(), Vec2(0, 0));
    SceneManager::getInstance()->getRunningScene()->addChild(loose);
    step(10);
    EXPECT_EQ(loose->getPosition(), Vec2(10, 10));
    loose->release();
}

TEST_F(ActionTest, ACallbackMayRemoveItsOwnNode) {
    Node* n = node();
    bool ran = false;
    // The node leaves the scene while its own sequence is running and a one-second move is still
    // to come. Afterwards the test reads only the flag and the scene's children, never the node.
    n->runAction(Sequence::create(CallFunc::create([&] {
                                      ran = true;
                                      n->removeFromParent();
                                  }),
                                  MoveTo::create(1, {5, 5})));
    step(3);
    EXPECT_TRUE(ran);
    EXPECT_TRUE(SceneManager::getInstance()->getRunningScene()->getChildren().empty());
}

}  // namespace
