// Which of the studio's handler files are in the tree. The build wires a
// menu button to its handler only once the file defining that handler
// exists, so that the studio links while those files are being written.
// Remove these switches once both files have landed.
#pragma once

#if __has_include("MakeUpLayerPlay.cpp")
#define STUDIO_PLAY_LANDED 1
#else
#define STUDIO_PLAY_LANDED 0
#endif

#if __has_include("MakeUpLayerMenus.cpp")
#define STUDIO_MENUS_LANDED 1
#else
#define STUDIO_MENUS_LANDED 0
#endif
