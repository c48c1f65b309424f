// What the desktop and headless platforms set up alike: the scene manager's
// visible area, the asset folder, the sound device, the activity stand-in,
// and the launch sequence of the game's application object.
#pragma once

#include <string>

#include "core/Application.h"
#include "headless/HeadlessPlatform.h"

namespace eng {

class Renderer;

void setUpSharedServices(const PlatformOptions& options, bool headless);
// Frees scenes, textures (before their renderer goes) and the application.
void tearDownSharedServices(Renderer* renderer);

// Calls the entry point, asks for the drawing-surface attributes and runs
// launching finished; false, with the reason, when launching failed.
bool launchApplication(NativeEntryPoint entry, const PlatformOptions& options, std::string* error);

}  // namespace eng
