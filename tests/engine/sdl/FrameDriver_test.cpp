// The real-time frame driver's input rules (one finger, no touch delivered
// twice, background and foreground) and its step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineFixture.h"
#include "core/Node.h"
#include "sdl/FrameDriver.h"

using namespace eng;

// Feeds hand-made SDL events to an SdlFrameDriver and compares the touches that reach a scene's
// listener with a list of short strings. finger() and mouse() fill an SDL_Event and pass it to
// handleEvent; the listener set up here writes what arrives into seen through note(), with step()
// called between events. The order of events and steps is part of what is tested, and the last
// test leaves events out and checks nextStep alone.
class FrameDriverTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Scene* scene = runScene();
        TouchListener* l = TouchListener::create();
        l->swallowTouches = true;
        l->onTouchBegan = [this](Touch* t, Event*) { return note("press", t), true; };
        l->onTouchMoved = [this](Touch* t, Event*) { note("move", t); };
        l->onTouchEnded = [this](Touch* t, Event*) { note("release", t); };
        SceneManager::getInstance()->eventDispatcher().addListenerWithSceneGraphPriority(l, scene);
        // Touches land on a 100x200 window point grid.
        driver.setTouchMapper([](float nx, float ny) { return Vec2{nx * 100, ny * 200}; });
    }

    bool note(const char* what, Touch* t) {
        const Vec2 v = t->getLocationInView();
        seen.push_back(std::string(what) + " " + std::to_string(int(v.x)) + "," + std::to_string(int(v.y)));
        return true;
    }

    void finger(Uint32 type, SDL_FingerID id, float nx, float ny) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = nx;
        e.tfinger.y = ny;
        driver.handleEvent(e);
    }
    void mouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        // Motion and button data are separate members of the event's union, so the position has to
        // go into the one that belongs to the type.
        if (type == SDL_MOUSEMOTION) {
            e.motion.which = which;
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.which = which;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        driver.handleEvent(e);
    }

    SdlFrameDriver driver;
    std::vector<std::string> seen;
};

TEST_F(FrameDriverTest, TheFirstFingerIsTheGamesFingerAndOthersAreIgnoredUntilItLifts) {
    finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f);
    step();
    finger(SDL_FINGERDOWN, 8, 0.1f, 0.1f);   // a second finger: ignored
    finger(SDL_FINGERMOTION, 8, 0.2f, 0.2f);
    finger(SDL_FINGERMOTION, 7, 0.6f, 0.5f);  // the game's finger drags
    // The ignored finger's lift must not end the game's touch: the expected list has no release at
    // 20,40.
    finger(SDL_FINGERUP, 8, 0.2f, 0.2f);
    finger(SDL_FINGERUP, 7, 0.7f, 0.5f);
    step();
    finger(SDL_FINGERDOWN, 8, 0.3f, 0.3f);    // free again: the next finger is the finger
    step();
    EXPECT_EQ(seen, (std::vector<std::string>{"press 50,100", "move 60,100", "release 70,100", "press 30,60"}));
}

TEST_F(FrameDriverTest, MouseEventsMadeUpFromTouchesAreDroppedAndTheMouseStillPlays) {
    finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f);
    mouse(SDL_MOUSEBUTTONDOWN, 50, 100, SDL_TOUCH_MOUSEID);
    // Dropped too, which is why the release below is expected at 50,100, where the finger was, and
    // not at 55,100.
    mouse(SDL_MOUSEMOTION, 55, 100, SDL_TOUCH_MOUSEID);
    step();
    mouse(SDL_MOUSEBUTTONUP, 55, 100, SDL_TOUCH_MOUSEID);
    finger(SDL_FINGERUP, 1, 0.5f, 0.5f);
    step();
    mouse(SDL_MOUSEBUTTONDOWN, 10, 20);
    mouse(SDL_MOUSEMOTION, 12, 20);
    step();
    // Its place would be 90,180, which the expected list does not hold.
    finger(SDL_FINGERDOWN, 2, 0.9f, 0.9f);  // the mouse is the finger while its button is down
    mouse(SDL_MOUSEBUTTONUP, 14, 20);
    step(2);
    EXPECT_EQ(seen, (std::vector<std::string>{"press 50,100", "release 50,100", "press 10,20", "move 12,20",
                                              "release 14,20"}));
}

TEST_F(FrameDriverTest, TheStepIsRealTimeCappedAndZeroAfterARestart) {
    // The first call has no earlier time to measure from.
    EXPECT_EQ(driver.nextStep(10.0), 0.0f);
    EXPECT_FLOAT_EQ(driver.nextStep(10.02), 0.02f);
    // 1.98 seconds have gone by since 10.02, and the step is held to 0.1.
    EXPECT_FLOAT_EQ(driver.nextStep(12.0), 0.1f);
    EXPECT_EQ(driver.nextStep(11.0), 0.0f);  // a clock that went back never steps backwards
    driver.restartClock();
    // Nine seconds on from the last time, yet 0: the restart forgot that time.
    EXPECT_EQ(driver.nextStep(20.0), 0.0f);
}
