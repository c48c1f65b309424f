// The application base type: the one object a game makes at start-up and
// the platform calls back.
//
// Order: the native entry point makes the object; the platform asks for the
// drawing-surface attributes before it makes the drawing surface; then calls
// applicationDidFinishLaunching() once on the main thread (false: launch
// failed, the platform reports it and exits with status 1); afterwards
// applicationDidEnterBackground() and applicationWillEnterForeground() as
// the app leaves and comes back.
#pragma once

namespace eng {

class Application {
public:
    Application();
    virtual ~Application();
    static Application* getInstance();

    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
    virtual void initDrawingSurfaceAttributes() {}
};

// The game's native entry point, as the platform calls it: the
// native-interface environment and the activity object (null on the desktop).
using NativeEntryPoint = void (*)(void* env, void* activity);

}  // namespace eng
