// What every platform sets up alike: the scene manager's visible area, the
// asset folder and the sound device; and the launch sequence of the game's
// application object. Each platform adds its own view and activity.
#pragma once

#include <memory>
#include <string>

#include "core/Application.h"
#include "platform/Options.h"

namespace eng {

class Renderer;
class SoundDevice;

void setUpSharedServices(const PlatformOptions& options, std::unique_ptr<SoundDevice> device);
// Frees scenes, textures (before their renderer goes) and the application.
void tearDownSharedServices(Renderer* renderer);

// Calls the entry point, asks for the drawing-surface attributes and runs
// launching finished; false, with the reason, when launching failed.
bool launchApplication(NativeEntryPoint entry, const PlatformOptions& options, std::string* error);

}  // namespace eng
