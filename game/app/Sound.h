// The game's sound conventions: an effect plays only while MUSIC is 1,
// without looping, at pitch 1.0, pan 0.0 (centre) and gain 1.0.
#pragma once

// Plays the effect if MUSIC is 1; returns whether it played.
bool playSoundEffect(const char* file);

// The background music of every screen.
inline constexpr const char* kBackgroundMusic = "mainmusic_1.wav";
