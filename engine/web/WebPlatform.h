// The browser platform: the game in a page's canvas, on the same core as the
// desktop (SDL2's GLES2 renderer on WebGL, SDL2_mixer for sound, the texture
// cache, the audio player and the shared frame driver). The browser drives
// the loop: one frame of the driver per animation frame.
//
// The visible size is the canvas's size in CSS pixels, as the page laid it
// out, times min(devicePixelRatio, 2), read once at launch; the page may
// rescale the canvas later (resizes, rotations) without the game being
// rebuilt, and touches are mapped back by SDL. Pictures decode on the main
// thread within the texture cache's per-frame budget (no worker threads, so
// any plain web host serves the page).
//
// What the game writes to the console (its two logs) and its calls of the
// activity's functions reach the page in a task after the frame that made
// them, in order: the console is slow while DevTools or a test listen.
//
// What the page does, the platform does not: the loading screen, the audio
// context's resume on the gestures that may start it, the Back gesture
// (turned into web_back()), the activity's four functions and the page's
// banner. The platform tells the page through optional hooks on Module:
//   onFirstFrame()         the first frame of the title screen was drawn
//   onGameEnded()          the app ended (Exit): loop stopped, sound closed
//   onLaunchFailed(text)   the game could not start, with the reason
//   onArriving(level)      pictures in view wait for their files: 1 a few,
//                          2 most of the screen, 0 none; told when it changes
//
// The pack: the page streams it into the in-memory file system while the
// game runs, what the title shows first. Before main it writes those files
// and sets Module.dressupPack (1, or 2 for the double pack in /assets-2x)
// and Module.dressupArriving (the index of the files still to come, one
// "PATH BYTES WIDTH HEIGHT" line each); it calls web_file_arrived(path) once
// each further file is written.
#pragma once

#include "core/Application.h"

namespace eng {

// Starts the game in the page's canvas; returns at once, the browser then
// calls the frames. Returns 1 when the game could not start.
int runWebMain(NativeEntryPoint entry);

}  // namespace eng

// Called from the page.
extern "C" {
// The device's Back key: a key release delivered by the next frame.
void web_back();
// The game's own work per frame (input, update and draw submission) since
// the last reset, as JSON: {"frames", "longestMs", "p99Ms", "meanMs",
// "over8Ms"}, the last the frames that took over 8 ms.
const char* web_frame_stats();
void web_frame_stats_reset();
// The running scene graph as JSON, the headless dump's format.
const char* web_scene_dump();
// Pictures named and not yet decoded (or not yet arrived), and pictures
// drawn whose upload is still under way: 0 when a screenshot shows all of
// them.
int web_pictures_pending();
// A file of the pack is written at `path`: whatever waits for it goes on.
void web_file_arrived(const char* path);
}
