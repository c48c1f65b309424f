// The game's sounds: their names, the effect convention, and the music
// switch in each of the ways the screens turn it.
//
// An effect plays only while MUSIC is 1, without looping, at pitch 1.0,
// pan 0.0 (centre) and gain 1.0.
#pragma once

// The background music of every screen.
inline constexpr const char* kBackgroundMusic = "mainmusic_1.wav";
// A button of a menu or a panel, an arrow, a switch turned on.
inline constexpr const char* kButtonSound = "buttonup.mp3";
// A category chosen in the studio.
inline constexpr const char* kChoiceSound = "buttondown.wav";
// Play on the title screen, a model on the selection screen.
inline constexpr const char* kClickSound = "click.mp3";

// Names every effect the game plays, the title's first, to be decoded ahead
// of its first play where the platform does that (the browser).
void prepareSoundEffects();

// Plays the effect if MUSIC is 1; returns whether it played.
bool playSoundEffect(const char* file);

// --- The music switch. Each variant keeps its screen's own order of calls
// (the trace shows it); each sets MUSIC and returns it as a bool (on).

// Starts the title screen's music as MUSIC has it: on, effects and music
// resumed and the music started again at full volume, effects at half; off,
// everything stopped.
void startMusicAsSet();
// Resumes the studio's sound as MUSIC has it (a menu bar being built): on,
// music and effects resumed; off, everything stopped.
void resumeMusicAsSet();
// The title screen's switch: on, as startMusicAsSet() with the button's
// sound before the effects volume; off, everything stopped.
bool switchMusicRestarting();
// A studio music button: on, the music started again and the effects volume
// set back to half before the button's sound (a menu entry may have left it
// at 0); off, everything stopped.
bool switchMusicRestoringEffects();
// A studio menu bar's music entry: the music started again, looping, then
// on, resumed with effects at half and the button's sound; off, paused at
// its start with effects at 0.
bool switchMusicByPausing();
