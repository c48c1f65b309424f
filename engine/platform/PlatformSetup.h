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

// The asset pack the options name (or the one beside the executable):
// 0 when it is a folder that can be read and holds something; otherwise the
// exit status (2 for an --assets that names no pack, 1 for a pack that
// cannot be read or is missing beside the executable) and one line of why.
int checkAssetFolder(const PlatformOptions& options, std::string* why);

void setUpSharedServices(const PlatformOptions& options, std::unique_ptr<SoundDevice> device);
// Frees scenes, textures (before their renderer goes) and the application.
void tearDownSharedServices(Renderer* renderer);

// Calls the entry point, asks for the drawing-surface attributes and runs
// launching finished; false, with the reason, when launching failed.
bool launchApplication(NativeEntryPoint entry, const PlatformOptions& options, std::string* error);

}  // namespace eng
