// Process-wide state of the game: plain globals, set when the library loads
// and never written to storage, so every start begins with music on.
#pragma once

// 1: background music and sound effects on; 0: both off. Written only by the
// music switches of the title screen and the studio.
extern int MUSIC;
// The banner state every screen reads when it is built.
extern bool isAdShowing;
// Class path of the host app's activity, in slash notation (a build setting).
extern const char* AppActivityClassName;
// The store page of the publisher's games (a build setting).
extern const char* const StoreLink;
