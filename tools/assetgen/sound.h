// Our own little synthesiser: the game's effects and its music are rendered
// from the text descriptions in assets/sound/, then written as 16-bit WAV or
// encoded to MP3 with LAME.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

struct Voice {
  std::string wave = "sine";  // sine, triangle, square, noise, bell, pluck
  double start = 0, len = 0.1;  // seconds
  double f0 = 440, f1 = 440;    // frequency glide (exponential), Hz
  double attack = 0.005, release = 0.05, decay = 0;  // seconds; decay is 1/e time, 0 for none
  double gain = 0.5;
  double cutoff0 = 0, cutoff1 = 0, q = 0.7;  // noise filter (band-pass when q > 1), Hz
  double vibrato = 0, vibrato_rate = 5;      // depth in semitones
  double ratio = 3.5, index = 2;             // bell: modulator ratio and depth
  uint32_t seed = 1;
};

struct Effect {
  std::string name;
  int rate = 44100;
  std::vector<Voice> voices;
};

// Renders voices into `out` (mono, floats); with `wrap` the voices that run
// past the end continue from the start, so the buffer loops without a seam.
void render_voices(const std::vector<Voice>& voices, int rate, std::vector<float>& out, bool wrap);
std::vector<float> render_effect(const Effect& e);

// Parses assets/sound/effects.txt.
bool load_effects(const std::string& path, std::vector<Effect>& out, std::string* error);
// Parses and renders the music score of assets/sound/music.txt.
bool render_music(const std::string& path, std::vector<float>& out, int* rate, std::string* error);

// Peak-normalises to `peak` and fades the first and last `fade` seconds.
void finish(std::vector<float>& s, int rate, double peak, double fade);

std::vector<uint8_t> encode_wav(const std::vector<float>& s, int rate);
std::vector<uint8_t> encode_mp3(const std::vector<float>& s, int rate, int kbps);

}  // namespace assetgen
