/*
 * Turns text descriptions of sounds into sample buffers and encodes them as WAV or MP3 bytes. Both
 * parsers fill Voice records, and every voice ends in render_voice, which adds its samples to a
 * shared float buffer. Those sums can pass full scale, so finish has to run before an encoder,
 * which would otherwise clip the peaks. Parsing helpers throw with file and line, and load_effects
 * and render_music turn that into false plus an error text. The jobs at the end throw again on
 * failure.
 */
#include "sound.h"

#include "pack.h"

#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

namespace assetgen {

namespace {

// Phase counts cycles, not radians, and only its fraction matters. The triangle starts at its
// peak: p = 0 gives 1, p = 0.5 gives -1. A name not matched here or in render_voice sounds as a
// sine.
double wave_at(const std::string& w, double phase) {
  double p = phase - std::floor(phase);
  if (w == "triangle") return 4 * std::abs(p - 0.5) - 1;
  if (w == "square") return std::tanh(3 * std::sin(2 * M_PI * p)) / std::tanh(3.0);  // a rounded square
  return std::sin(2 * M_PI * p);
}

// The amplitude envelope: linear attack, optional exponential decay, and a
// raised-cosine release that reaches exactly zero at the voice's end.
double envelope(const Voice& v, double t) {
  // Times outside the voice are silent. The stages multiply rather than follow one another, so
  // decay already acts during the attack, and a release longer than the voice shapes it from its
  // start.
  if (t < 0 || t >= v.len) return 0;
  double a = v.attack > 0 ? std::min(1.0, t / v.attack) : 1;
  if (v.decay > 0) a *= std::exp(-t / v.decay);
  double left = v.len - t;
  // With a release of 0.05 s and 0.025 s left, the factor is 0.5 - 0.5 * cos(pi / 2) = 0.5.
  if (v.release > 0 && left < v.release) a *= 0.5 - 0.5 * std::cos(M_PI * left / v.release);
  return a;
}

// Mixes one voice into the buffer by adding, so voices may overlap in any order. With wrap the
// buffer must not be empty, because positions are taken modulo its size.
void render_voice(const Voice& v, int rate, std::vector<float>& out, bool wrap) {
  size_t n = size_t(v.len * rate);
  long first = long(std::lround(v.start * rate));
  double phase = 0, mphase = 0;
  double lp = 0, bp = 0;  // state-variable filter for noise
  // Each voice has its own generator, so its noise does not depend on which voices were rendered
  // before it.
  Rng rng(v.seed);
  // Karplus-Strong string for "pluck".
  std::vector<double> ring;
  size_t ring_pos = 0;
  if (v.wave == "pluck") {
    // The ring holds about one period: at 22050 Hz and 440 Hz, 50 samples. Two is the least that
    // gives the averaging below a separate neighbour. The size is fixed from f0, so glide and
    // vibrato do not bend a pluck.
    ring.resize(std::max<size_t>(2, size_t(rate / v.f0)));
    for (auto& r : ring) r = rng.uniform(-1, 1);
  }
  for (size_t i = 0; i < n; ++i) {
    double t = double(i) / rate;
    double k = v.len > 0 ? t / v.len : 0;
    // Equal times cover equal musical intervals: a glide from 440 to 880 Hz is at about 622 Hz
    // halfway. Both frequencies must be above zero, which parse_voice ensures.
    double f = v.f0 * std::pow(v.f1 / v.f0, k);
    // Dividing by 12 turns semitones into octaves, so a depth of 1 swings the pitch by a factor of
    // up to 2^(1/12), about 1.06. The depth grows over the first 0.3 s, so the note starts at its
    // plain pitch.
    if (v.vibrato > 0) f *= std::pow(2.0, v.vibrato / 12 * std::sin(2 * M_PI * v.vibrato_rate * t) * std::min(1.0, t / 0.3));
    double s;
    if (v.wave == "noise") {
      double x = rng.uniform(-1, 1);
      // The cutoff glides exponentially like the pitch; without cutoff0 it stays at 4000 Hz and
      // cutoff1 is ignored.
      double fc = v.cutoff0 > 0 ? v.cutoff0 * std::pow(v.cutoff1 / v.cutoff0, k) : 4000;
      // Capping the cutoff at a sixth of the rate holds g to 2 * sin(pi / 6) = 1, since this
      // filter form loses stability as g grows. At 44100 Hz the cap is 7350 Hz.
      double g = 2 * std::sin(M_PI * std::min(fc, rate / 6.0) / rate);
      double damp = 1 / std::max(0.5, v.q);
      // The order matters: the high-pass uses both states of the previous sample, then the
      // band-pass is updated, and the low-pass takes the new band-pass value.
      double hp = x - lp - damp * bp;
      bp += g * hp;
      lp += g * bp;
      // The band-pass peak grows with q, so multiplying by damp, which is 1 / q here, keeps its
      // level about the same for any q.
      s = v.q > 1 ? bp * damp : lp;
    } else if (v.wave == "bell") {
      // Two-operator FM: the modulator's depth dies away faster than the tone.
      double idx = v.index * std::exp(-t / std::max(0.02, v.len * 0.3));
      s = std::sin(2 * M_PI * phase + idx * std::sin(2 * M_PI * mphase));
      // The modulator follows the current pitch, so the ratio between the two operators holds
      // through glides and vibrato.
      mphase += f * v.ratio / rate;
    } else if (v.wave == "pluck") {
      size_t next = (ring_pos + 1) % ring.size();
      // Averaging neighbours dulls the high partials faster than the low ones, and 0.996 takes a
      // little more off on each pass round the ring.
      double y = 0.5 * (ring[ring_pos] + ring[next]) * 0.996;
      s = ring[ring_pos];
      ring[ring_pos] = y;
      ring_pos = next;
    } else {
      s = wave_at(v.wave, phase);
    }
    // The phase is accumulated rather than computed as f * t, which would jump whenever f changes.
    phase += f / rate;
    long at = first + long(i);
    // The remainder of a negative number is negative in C++, hence the second step: -3 in a buffer
    // of 10 becomes 7.
    if (wrap) at = ((at % long(out.size())) + long(out.size())) % long(out.size());
    // Skipped only after the oscillator and filter have moved on, so a voice starting before zero
    // enters at the right point of its sound.
    if (at < 0 || size_t(at) >= out.size()) continue;
    out[size_t(at)] += float(s * envelope(v, t) * v.gain);
  }
}

// The whole word must be a number: "12x" converts only two of its three characters and is refused.
// Failures of stod itself land in the same catch and get the same message.
double number(const std::string& s, const std::string& where) {
  try {
    size_t used = 0;
    double d = std::stod(s, &used);
    if (used != s.size()) throw std::invalid_argument(s);
    return d;
  } catch (...) {
    throw std::runtime_error(where + ": not a number: " + s);
  }
}

// Reads "key=value" words into a voice.
Voice parse_voice(std::istringstream& ls, const std::string& where) {
  Voice v;
  std::string word;
  // Words apply in order and later ones win: "f=440 f1=880" glides, while "f1=880 f=440" stays at
  // 440. Keys left out keep the defaults of Voice.
  while (ls >> word) {
    auto eq = word.find('=');
    if (eq == std::string::npos) throw std::runtime_error(where + ": expected key=value, got " + word);
    std::string k = word.substr(0, eq), val = word.substr(eq + 1);
    if (k == "wave") v.wave = val;
    else if (k == "start") v.start = number(val, where);
    else if (k == "len") v.len = number(val, where);
    else if (k == "f") v.f0 = v.f1 = number(val, where);
    else if (k == "f0") v.f0 = number(val, where);
    else if (k == "f1") v.f1 = number(val, where);
    else if (k == "attack") v.attack = number(val, where);
    else if (k == "release") v.release = number(val, where);
    else if (k == "decay") v.decay = number(val, where);
    else if (k == "gain") v.gain = number(val, where);
    else if (k == "cutoff") v.cutoff0 = v.cutoff1 = number(val, where);
    else if (k == "cutoff0") v.cutoff0 = number(val, where);
    else if (k == "cutoff1") v.cutoff1 = number(val, where);
    else if (k == "q") v.q = number(val, where);
    else if (k == "vibrato") v.vibrato = number(val, where);
    else if (k == "vibrato_rate") v.vibrato_rate = number(val, where);
    else if (k == "ratio") v.ratio = number(val, where);
    else if (k == "index") v.index = number(val, where);
    else if (k == "seed") v.seed = uint32_t(number(val, where));
    else throw std::runtime_error(where + ": unknown key " + k);
  }
  // Rendering divides by f0 and raises f1 / f0 to a power, so neither may be zero or negative.
  if (v.len <= 0 || v.f0 <= 0 || v.f1 <= 0) throw std::runtime_error(where + ": length and frequency must be > 0");
  return v;
}

// "C4", "F#5", "Bb3" to Hz.
double note_hz(const std::string& n, const std::string& where) {
  static const std::map<char, int> base{{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5}, {'G', 7}, {'A', 9}, {'B', 11}};
  if (n.size() < 2 || !base.count(n[0])) throw std::runtime_error(where + ": bad note " + n);
  int semi = base.at(n[0]);
  size_t i = 1;
  if (n[i] == '#') ++semi, ++i;
  else if (n[i] == 'b') --semi, ++i;
  int octave = int(number(n.substr(i), where));
  // MIDI numbering, where C4 is 60 and A4 is 69. "Bb3" gives 11 - 1 = 10 semitones, 12 * 4 + 10 =
  // 58, and so about 233.1 Hz.
  int midi = 12 * (octave + 1) + semi;
  return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

}  // namespace

// Adds to what the buffer already holds and never resizes it, so the caller sets its length and
// clears it first.
void render_voices(const std::vector<Voice>& voices, int rate, std::vector<float>& out, bool wrap) {
  for (auto& v : voices) render_voice(v, rate, out, wrap);
}

std::vector<float> render_effect(const Effect& e) {
  double end = 0;
  for (auto& v : e.voices) end = std::max(end, v.start + v.len);
  // The extra sample leaves room for start times rounded up to the next sample. An effect without
  // voices becomes one silent sample.
  std::vector<float> out(size_t(end * e.rate) + 1, 0.f);
  render_voices(e.voices, e.rate, out, false);
  return out;
}

void finish(std::vector<float>& s, int rate, double peak, double fade) {
  float m = 0;
  for (float x : s) m = std::max(m, std::abs(x));
  // A silent buffer has no peak to scale by, and dividing by it would fill the buffer with NaN.
  if (m > 0)
    for (auto& x : s) x = float(x * peak / m);
  // At most half the buffer, so the two ramps never overlap in a very short sound. A fade of 0
  // gives no ramp at all.
  size_t f = std::min(s.size() / 2, size_t(fade * rate));
  for (size_t i = 0; i < f; ++i) {
    // The factor is 0 at i = 0, so a faded sound begins and ends on exact zeros and does not
    // click.
    float g = float(0.5 - 0.5 * std::cos(M_PI * double(i) / double(f)));
    s[i] *= g;
    s[s.size() - 1 - i] *= g;
  }
}

// Appends to the list, and on failure the effects read so far stay in it. The error pointer must
// not be null.
bool load_effects(const std::string& path, std::vector<Effect>& out, std::string* error) {
  std::ifstream in(path);
  if (!in) {
    *error = "cannot read " + path;
    return false;
  }
  std::string line;
  int lineno = 0;
  try {
    while (std::getline(in, line)) {
      ++lineno;
      std::string where = path + ":" + std::to_string(lineno);
      auto hash = line.find('#');
      if (hash != std::string::npos) line = line.substr(0, hash);
      std::istringstream ls(line);
      std::string word;
      if (!(ls >> word)) continue;
      if (word == "effect") {
        Effect e;
        ls >> e.name;
        std::string r;
        // The rate is optional; without it the effect keeps the default of Effect.
        if (ls >> r) e.rate = int(number(r, where));
        out.push_back(e);
      } else if (word == "voice") {
        // A voice line belongs to the effect line most recently read.
        if (out.empty()) throw std::runtime_error(where + ": voice before any effect");
        out.back().voices.push_back(parse_voice(ls, where));
      } else {
        throw std::runtime_error(where + ": unknown line " + word);
      }
    }
  } catch (const std::exception& e) {
    *error = e.what();
    return false;
  }
  return true;
}

// The score: settings, chords one per bar, and parts of notes. A part line is
// "part NAME key=value... : NOTE:BEATS NOTE:BEATS | ...", "-" for a rest.
// Chord-driven parts ("bass", "waltz", "arp", "pad") follow the chord line.
bool render_music(const std::string& path, std::vector<float>& out, int* rate_out, std::string* error) {
  std::ifstream in(path);
  if (!in) {
    *error = "cannot read " + path;
    return false;
  }
  try {
    double tempo = 96;
    int beats = 3, rate = 22050;
    // The first note of a chord is its bass; waltz and pad play only the ones after it.
    std::vector<std::vector<std::string>> chords;  // per bar: note names
    struct Part {
      std::string kind;
      Voice v;
      std::string notes;
    };
    std::vector<Part> parts;
    std::string line;
    int lineno = 0;
    while (std::getline(in, line)) {
      ++lineno;
      std::string where = path + ":" + std::to_string(lineno);
      // Cut before carried-on lines are joined, so a '#' in those stays in the text.
      auto hash = line.find('#');
      if (hash != std::string::npos) line = line.substr(0, hash);
      // A trailing backslash carries the line on.
      for (std::string more; !line.empty() && line.find_last_not_of(" \t") != std::string::npos &&
                             line[line.find_last_not_of(" \t")] == '\\' && std::getline(in, more);) {
        ++lineno;
        // The backslash gives way to a space, so words on either side of the break stay apart.
        line = line.substr(0, line.find_last_not_of(" \t")) + " " + more;
      }
      std::istringstream ls(line);
      std::string word;
      if (!(ls >> word)) continue;
      if (word == "tempo") ls >> tempo;
      else if (word == "beats") ls >> beats;
      else if (word == "rate") ls >> rate;
      else if (word == "chord") {
        std::vector<std::string> c;
        std::string n;
        while (ls >> n) c.push_back(n);
        chords.push_back(c);
      } else if (word == "part") {
        Part p;
        ls >> p.kind;
        std::string rest;
        std::getline(ls, rest);
        auto colon = rest.find(':');
        std::string settings = colon == std::string::npos ? rest : rest.substr(0, colon);
        if (colon != std::string::npos) p.notes = rest.substr(colon + 1);
        // Settings that look like notes ("E5:1") must come after the colon.
        std::istringstream ss(settings);
        // The start, length and pitch given here are replaced for each note by add below; the
        // other settings shape the whole part.
        p.v = parse_voice(ss, where);
        parts.push_back(p);
      } else {
        throw std::runtime_error(where + ": unknown line " + word);
      }
    }
    if (chords.empty()) throw std::runtime_error(path + ": no chords");
    double beat = 60.0 / tempo;
    // The chords alone set the length. At tempo 96 a beat is 0.625 s, so 16 chords of 3 beats last
    // 30 s, or 661500 samples at 22050 Hz.
    double total = double(chords.size() * size_t(beats)) * beat;
    out.assign(size_t(std::lround(total * rate)), 0.f);
    std::vector<Voice> voices;
    // The voice is taken by value, so each note changes its own copy and the part's settings stay
    // intact.
    auto add = [&](Voice v, double start, double hz, double len) {
      v.start = start;
      v.f0 = v.f1 = hz;
      v.len = len;
      voices.push_back(v);
    };
    for (auto& p : parts) {
      if (p.kind == "melody") {
        std::istringstream ns(p.notes);
        std::string tok;
        double t = 0;
        while (ns >> tok) {
          // Bar lines only help the reader; their positions are not checked against the beats.
          if (tok == "|") continue;
          auto colon = tok.find(':');
          if (colon == std::string::npos) throw std::runtime_error(path + ": melody note without length: " + tok);
          double len = number(tok.substr(colon + 1), path) * beat;
          std::string n = tok.substr(0, colon);
          // A note sounds slightly past its written length, so it overlaps the next, but t
          // advances by the written length and the timing does not drift. Rests only advance t.
          if (n != "-") add(p.v, t, note_hz(n, path), len * 1.05 + p.v.release);
          t += len;
        }
        // Rests count towards the total. The tolerance absorbs rounding in the summed lengths.
        if (std::abs(t - total) > 1e-6) throw std::runtime_error(path + ": melody does not fill the chords");
        continue;
      }
      for (size_t bar = 0; bar < chords.size(); ++bar) {
        const auto& c = chords[bar];
        double t0 = double(bar * size_t(beats)) * beat;
        if (p.kind == "bass") {
          add(p.v, t0, note_hz(c[0], path), beat * beats * 0.9);
        } else if (p.kind == "waltz") {
          // "Oom-pah-pah": the upper chord notes on the beats after the first.
          for (int b = 1; b < beats; ++b)
            for (size_t k = 1; k < c.size(); ++k) add(p.v, t0 + b * beat, note_hz(c[k], path), beat * 0.8);
        } else if (p.kind == "arp") {
          // Music-box eighths walking up and down the chord an octave higher.
          static const int pattern[] = {1, 2, 3, 2, 3, 2, 1, 2};
          for (int e = 0; e < beats * 2; ++e) {
            // The modulo fits the pattern to smaller chords: in a three-note chord, index 3
            // becomes 0, the bass note.
            size_t k = size_t(pattern[e % 8]) % c.size();
            add(p.v, t0 + e * beat / 2, 2 * note_hz(c[k], path), beat * 1.2);
          }
        } else if (p.kind == "pad") {
          // The release begins as the next bar does, so one chord fades out under the following
          // one.
          for (size_t k = 1; k < c.size(); ++k) add(p.v, t0, note_hz(c[k], path), beat * beats + p.v.release);
        } else {
          throw std::runtime_error(path + ": unknown part " + p.kind);
        }
      }
    }
    // Tails that pass the end of the last bar are mixed into the first one, where they would be
    // heard when the music loops.
    render_voices(voices, rate, out, true);
    *rate_out = rate;
  } catch (const std::exception& e) {
    *error = e.what();
    return false;
  }
  return true;
}

std::vector<uint8_t> encode_wav(const std::vector<float>& s, int rate) {
  std::vector<uint8_t> b;
  auto u32 = [&](uint32_t v) {
    // Written low byte first, as WAV requires, whatever the byte order of the machine.
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
  };
  auto u16 = [&](uint16_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
  };
  uint32_t data = uint32_t(s.size() * 2);
  b.insert(b.end(), {'R', 'I', 'F', 'F'});
  // This size leaves out the first 8 bytes of the 44-byte header: 1000 samples make 2000 bytes of
  // data, 2036 here and a file of 2044.
  u32(36 + data);
  b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(uint32_t(rate));
  u32(uint32_t(rate * 2));
  u16(2);
  u16(16);
  b.insert(b.end(), {'d', 'a', 't', 'a'});
  u32(data);
  // Without the clamp, a value above full scale would wrap round to the opposite sign as a loud
  // click.
  for (float x : s) u16(uint16_t(int16_t(std::lround(std::clamp(x, -1.f, 1.f) * 32767))));
  return b;
}

std::vector<uint8_t> encode_mp3(const std::vector<float>& s, int rate, int kbps) {
  lame_global_flags* gf = lame_init();
  lame_set_in_samplerate(gf, rate);
  lame_set_out_samplerate(gf, rate);
  lame_set_num_channels(gf, 1);
  lame_set_mode(gf, MONO);
  lame_set_brate(gf, kbps);
  lame_set_quality(gf, 2);
  // The tag frame has to be filled in again after encoding, which this single pass does not do.
  lame_set_bWriteVbrTag(gf, 0);
  if (lame_init_params(gf) < 0) {
    lame_close(gf);
    throw std::runtime_error("LAME would not start");
  }
  std::vector<short> pcm(s.size());
  for (size_t i = 0; i < s.size(); ++i) pcm[i] = short(std::lround(std::clamp(s[i], -1.f, 1.f) * 32767));
  // LAME's worst case for one call: 1.25 bytes a sample plus 7200.
  std::vector<uint8_t> out(size_t(1.25 * double(pcm.size()) + 7200));
  int n = lame_encode_buffer(gf, pcm.data(), pcm.data(), int(pcm.size()), out.data(), int(out.size()));
  if (n < 0) {
    lame_close(gf);
    throw std::runtime_error("LAME failed");
  }
  // The encoder holds back samples until it has whole frames; the flush writes the rest right
  // behind the first n bytes.
  int m = lame_encode_flush(gf, out.data() + n, int(out.size()) - n);
  // Closed before the result is checked, so the handle is freed on failure too.
  lame_close(gf);
  if (m < 0) throw std::runtime_error("LAME flush failed");
  out.resize(size_t(n + m));
  return out;
}

// ---------------------------------------------------------------------------

void add_sound_jobs(Jobs& jobs) {
  jobs.push_back({"mainmusic_1.wav", [](const Sources& src) {
                    std::vector<float> s;
                    int rate = 0;
                    std::string error;
                    if (!render_music(src.dir + "/sound/music.txt", s, &rate, &error)) throw std::runtime_error(error);
                    // Normalised only: a fade would put a dip in the loop's seam.
                    finish(s, rate, 0.7, 0);
                    return encode_wav(s, rate);
                  }});
  // The effects are listed in the sources; their names are fixed here so that
  // a missing one is noticed when the pack is made.
  for (const char* name : {"click.mp3", "buttonup.mp3", "buttondown.wav", "eyelash.mp3", "eye_lens.mp3",
                           "eyeshadow.mp3", "blush.mp3", "lips.mp3", "finish.mp3", "finish2.mp3"}) {
    // The name is captured as a std::string, which the comparison and ends_with below rely on.
    // Each job reads the effects file itself and shares nothing with the others.
    jobs.push_back({name, [name = std::string(name)](const Sources& src) {
                      std::vector<Effect> effects;
                      std::string error;
                      if (!load_effects(src.dir + "/sound/effects.txt", effects, &error))
                        throw std::runtime_error(error);
                      for (auto& e : effects) {
                        if (e.name != name) continue;
                        auto s = render_effect(e);
                        finish(s, e.rate, 0.8, 0.004);
                        // The extension in the name chooses the encoder, so renaming an entry in
                        // the list can change its format.
                        if (name.ends_with(".wav")) return encode_wav(s, e.rate);
                        return encode_mp3(s, e.rate, 96);
                      }
                      throw std::runtime_error("not described in sound/effects.txt");
                    }});
  }
}

}  // namespace assetgen
