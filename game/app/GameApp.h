// The application object: one per process, made by the native entry point.
#pragma once

#include "core/Application.h"

// The game's name, the view's title (the window's, and the browser tab's).
inline constexpr const char* kGameTitle = "Bride: make up & dress up";

class GameApp : public eng::Application {
public:
    ~GameApp() override;
    // Sets up the scene manager and runs the title screen; false when the
    // title screen cannot be built.
    bool applicationDidFinishLaunching() override;
    // The frame loop stops and starts again; no screen is told and no sound
    // call is made.
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    // Red, green, blue and alpha 8 bits, depth 24, stencil 8.
    void initDrawingSurfaceAttributes() override;
};

// The native entry point: called once the activity has set up the native
// side; logs one line under the tag "main" and makes the application object.
// Neither argument is used.
void dressupNativeInit(void* env, void* activity);
