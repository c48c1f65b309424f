// assetcheck: is every file that the game names in the asset pack, and does
// it decode?
//
//   assetcheck --pack DIR [--double DIR] [--game DIR] [--expect FILE] [--list]
//
// The names come from two places: the item catalogue, linked in, which gives
// every numbered family exactly (thumbnails, item pictures, built pictures,
// sounds); and the string literals of the game's sources (*.cpp, *.h) that
// end in .png, .wav, .mp3 or .plist. A literal with a printf conversion
// ("hair_%03d.png") is a family: when the catalogue's names cover it, they
// stand for it; otherwise it must match at least one file of the pack.
// Particle descriptions add the texture they name. --expect adds a list of
// names (designed-names.txt), for screens whose code is not written yet.
//
// Pictures are decoded with libspng, as the engine's texture cache does;
// sounds are loaded with SDL2_mixer both as an effect and as music; particle
// descriptions must be a property list with a dictionary.
//
// --double names the double-resolution pack: it must hold every picture of
// the pack, exactly twice its width and height, decodable, and nothing else.
//
// Prints what is missing or does not decode, then the pack's totals (and the
// double pack's), and exits with 1 if anything was wrong, 2 on bad usage.
#include <SDL.h>
#include <SDL_mixer.h>
#include <pugixml.hpp>
#include <spng.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#ifdef ASSETCHECK_HAS_CATALOGUE
#include "Catalogue.h"
#endif

namespace fs = std::filesystem;

namespace {

std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool isAssetName(const std::string& s) {
  for (const char* ext : {".png", ".wav", ".mp3", ".plist"}) {
    size_t n = std::strlen(ext);
    if (s.size() > n && s.compare(s.size() - n, n, ext) == 0) return true;
  }
  return false;
}

// Where each name was found, for the report.
using Names = std::map<std::string, std::string>;

void addName(Names& names, const std::string& name, const std::string& where) {
  names.emplace(name, where);
}

#ifdef ASSETCHECK_HAS_CATALOGUE
void catalogueNames(Names& names) {
  using namespace catalogue;
  for (Category c : categories()) {
    const std::string key = keyOf(c);
    const Strip& s = strip(c);
    for (int e = 1; e <= s.count; ++e) {
      addName(names, s.thumbnailPicture(e), "catalogue " + key + " thumbnail");
      Item it = item(c, e);
      for (const Target& t : it.targets) addName(names, t.picture, "catalogue " + key + " item");
      if (it.sound) addName(names, it.sound, "catalogue " + key + " sound");
      if (it.extra == Extra::finishParticles) addName(names, "weddingparticles.plist", "catalogue " + key);
    }
    for (Board b : {Board::makeup, Board::stand, Board::final}) {
      std::string p = builtPicture(c, b);
      if (!p.empty()) addName(names, p, "catalogue " + key + " built picture");
    }
  }
}
#endif

// A list of names, whitespace-separated, '#' comments; "a_{001..010}.png"
// stands for a numbered family, padded like its first number.
bool expectedNames(const std::string& path, Names& names) {
  std::ifstream in(path);
  if (!in) return false;
  static const std::regex range(R"re(^(.*)\{([0-9]+)\.\.([0-9]+)\}(.*)$)re");
  std::string line, word;
  while (std::getline(in, line)) {
    line = line.substr(0, line.find('#'));
    std::istringstream ls(line);
    while (ls >> word) {
      std::smatch m;
      if (!std::regex_match(word, m, range)) {
        addName(names, word, "the expected list");
        continue;
      }
      int first = std::stoi(m[2]), last = std::stoi(m[3]);
      int width = m[2].str().size() > 1 && m[2].str()[0] == '0' ? int(m[2].str().size()) : 0;
      for (int n = first; n <= last; ++n) {
        char num[16];
        std::snprintf(num, sizeof num, "%0*d", width, n);
        addName(names, m[1].str() + num + m[4].str(), "the expected list");
      }
    }
  }
  return true;
}

// A printf pattern as a regular expression over file names.
std::regex patternRegex(const std::string& pattern) {
  std::string re;
  for (size_t i = 0; i < pattern.size(); ++i) {
    char ch = pattern[i];
    if (ch == '%') {
      size_t j = i + 1;
      while (j < pattern.size() && (std::isdigit(static_cast<unsigned char>(pattern[j])) || pattern[j] == '.')) ++j;
      if (j < pattern.size()) {
        char conv = pattern[j];
        if (conv == 'd' || conv == 'i' || conv == 'u' || conv == 'z') {
          if (conv == 'z') ++j;  // %zu
          re += "[0-9]+";
        } else if (conv == '%') {
          re += "%";
        } else {
          re += ".+";
        }
        i = j;
        continue;
      }
    }
    if (std::strchr(".^$|()[]{}*+?\\", ch)) re += '\\';
    re += ch;
  }
  return std::regex(re);
}

// String literals of the game's sources that name assets.
void sourceNames(const fs::path& game, Names& names, std::vector<std::pair<std::string, std::string>>& patterns) {
  static const std::regex literal(R"re("((?:[^"\\\n]|\\.)*)")re");
  std::vector<fs::path> files;
  for (auto& e : fs::recursive_directory_iterator(game))
    if (e.is_regular_file() && (e.path().extension() == ".cpp" || e.path().extension() == ".h")) files.push_back(e.path());
  std::sort(files.begin(), files.end());
  for (const fs::path& f : files) {
    std::string text = readAll(f);
    std::string rel = fs::relative(f, game.parent_path()).string();
    for (auto it = std::sregex_iterator(text.begin(), text.end(), literal); it != std::sregex_iterator(); ++it) {
      std::string s = (*it)[1];
      if (!isAssetName(s)) continue;
      if (s.find('%') != std::string::npos)
        patterns.emplace_back(s, rel);
      else if (s.find('/') == std::string::npos && s.find(' ') == std::string::npos)
        addName(names, s, rel);
    }
  }
}

struct Result {
  std::vector<std::string> missing, undecodable;
};

bool decodePng(const std::string& bytes, size_t& decoded, std::string& why, unsigned* width = nullptr,
               unsigned* height = nullptr) {
  spng_ctx* ctx = spng_ctx_new(0);
  if (!ctx) {
    why = "out of memory";
    return false;
  }
  spng_set_png_buffer(ctx, bytes.data(), bytes.size());
  size_t size = 0;
  spng_ihdr ihdr{};
  int rc = spng_get_ihdr(ctx, &ihdr);
  if (rc == 0) rc = spng_decoded_image_size(ctx, SPNG_FMT_RGBA8, &size);
  std::vector<unsigned char> out;
  if (rc == 0) {
    out.resize(size);
    rc = spng_decode_image(ctx, out.data(), out.size(), SPNG_FMT_RGBA8, 0);
  }
  spng_ctx_free(ctx);
  if (rc != 0) {
    why = spng_strerror(rc);
    return false;
  }
  decoded = size;
  if (width) *width = ihdr.width;
  if (height) *height = ihdr.height;
  return true;
}

// The double-resolution pack against the pack: the same pictures, each
// decoding at exactly twice the size, and nothing more.
struct DoubleResult {
  std::vector<std::string> missing, wrongSize, undecodable, extra;
  size_t files = 0, bytes = 0, pictureBytes = 0;
  bool ok() const { return missing.empty() && wrongSize.empty() && undecodable.empty() && extra.empty(); }
};

DoubleResult checkDouble(const fs::path& pack, const fs::path& dbl) {
  DoubleResult r;
  std::set<std::string> pictures, doubles;
  for (auto& e : fs::directory_iterator(pack))
    if (e.is_regular_file() && e.path().extension() == ".png") pictures.insert(e.path().filename().string());
  for (auto& e : fs::directory_iterator(dbl))
    if (e.is_regular_file()) doubles.insert(e.path().filename().string());
  for (auto& f : doubles) {
    fs::path p = dbl / f;
    ++r.files;
    r.bytes += fs::file_size(p);
    if (!pictures.count(f)) {
      r.extra.push_back(f);
      continue;
    }
    size_t decoded = 0, small = 0;
    unsigned w = 0, h = 0, w1 = 0, h1 = 0;
    std::string why;
    if (!decodePng(readAll(p), decoded, why, &w, &h)) {
      r.undecodable.push_back(f + ": " + why);
      continue;
    }
    r.pictureBytes += decoded;
    if (!decodePng(readAll(pack / f), small, why, &w1, &h1)) continue;  // reported with the pack
    if (w != 2 * w1 || h != 2 * h1)
      r.wrongSize.push_back(f + ": " + std::to_string(w) + "x" + std::to_string(h) + ", the pack's is " +
                            std::to_string(w1) + "x" + std::to_string(h1));
  }
  for (auto& f : pictures)
    if (!doubles.count(f)) r.missing.push_back(f);
  return r;
}

bool decodeSound(const fs::path& p, std::string& why) {
  Mix_Chunk* chunk = Mix_LoadWAV(p.string().c_str());
  if (!chunk) {
    why = std::string("as an effect: ") + Mix_GetError();
    return false;
  }
  bool silent = chunk->alen == 0;
  Mix_FreeChunk(chunk);
  if (silent) {
    why = "no samples";
    return false;
  }
  Mix_Music* music = Mix_LoadMUS(p.string().c_str());
  if (!music) {
    why = std::string("as music: ") + Mix_GetError();
    return false;
  }
  Mix_FreeMusic(music);
  return true;
}

bool decodePlist(const std::string& bytes, std::string& texture, std::string& why) {
  pugi::xml_document doc;
  pugi::xml_parse_result parsed = doc.load_buffer(bytes.data(), bytes.size());
  if (!parsed) {
    why = std::string("not XML: ") + parsed.description();
    return false;
  }
  pugi::xml_node dict = doc.child("plist").child("dict");
  if (!dict) {
    why = "no property-list dictionary";
    return false;
  }
  for (pugi::xml_node k = dict.child("key"); k; k = k.next_sibling("key"))
    if (std::string(k.text().get()) == "textureFileName") texture = k.next_sibling().text().get();
  return true;
}

int usage() {
  std::cerr << "usage: assetcheck --pack DIR [--double DIR] [--game DIR] [--expect FILE] [--list]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string pack, dbl, game = GAME_SOURCE_DIR, expect;
  bool list = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--pack" && i + 1 < argc) pack = argv[++i];
    else if (a == "--double" && i + 1 < argc) dbl = argv[++i];
    else if (a == "--game" && i + 1 < argc) game = argv[++i];
    else if (a == "--expect" && i + 1 < argc) expect = argv[++i];
    else if (a == "--list") list = true;
    else return usage();
  }
  if (pack.empty() || !fs::is_directory(pack)) return usage();
  if (!dbl.empty() && !fs::is_directory(dbl)) {
    std::cerr << "assetcheck: no double-resolution pack at " << dbl << "\n";
    return 1;
  }

  Names names;
  size_t fromCatalogue = 0;
#ifdef ASSETCHECK_HAS_CATALOGUE
  catalogueNames(names);
  fromCatalogue = names.size();
#endif
  if (!expect.empty() && !expectedNames(expect, names)) {
    std::cerr << "assetcheck: cannot read " << expect << "\n";
    return 2;
  }
  std::vector<std::pair<std::string, std::string>> patterns;
  if (fs::is_directory(game)) sourceNames(game, names, patterns);
  else std::cerr << "assetcheck: no game sources at " << game << "; only the catalogue's names are checked\n";

  std::set<std::string> packFiles;
  for (auto& e : fs::directory_iterator(pack))
    if (e.is_regular_file()) packFiles.insert(e.path().filename().string());

  Result r;
  // Families the catalogue does not spell out must have some file in the pack.
  for (auto& [pat, where] : patterns) {
    std::regex re = patternRegex(pat);
    bool covered = false;
    for (auto& [n, w] : names)
      if (std::regex_match(n, re)) covered = true;
    if (covered) continue;
    bool any = false;
    for (auto& f : packFiles)
      if (std::regex_match(f, re)) {
        addName(names, f, where + " (family " + pat + ")");
        any = true;
      }
    if (!any) r.missing.push_back(pat + " (a family named in " + where + ")");
  }

  if (!std::getenv("SDL_AUDIODRIVER")) setenv("SDL_AUDIODRIVER", "dummy", 1);
  bool audio = SDL_Init(SDL_INIT_AUDIO) == 0 && Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0;
  if (audio) Mix_Init(MIX_INIT_MP3);
  else std::cerr << "assetcheck: no audio (" << SDL_GetError() << "); sounds are checked for presence only\n";

  // Decode every named file; descriptions may name more (their textures).
  std::vector<std::string> queue;
  for (auto& [n, w] : names) queue.push_back(n);
  std::set<std::string> seen(queue.begin(), queue.end());
  for (size_t i = 0; i < queue.size(); ++i) {
    const std::string& n = queue[i];
    fs::path p = fs::path(pack) / n;
    if (!packFiles.count(n)) {
      r.missing.push_back(n + " (named in " + names[n] + ")");
      continue;
    }
    std::string why;
    bool ok = true;
    std::string ext = p.extension().string();
    if (ext == ".png") {
      size_t decoded = 0;
      ok = decodePng(readAll(p), decoded, why);
    } else if (ext == ".wav" || ext == ".mp3") {
      ok = !audio || decodeSound(p, why);
    } else if (ext == ".plist") {
      std::string texture;
      ok = decodePlist(readAll(p), texture, why);
      if (ok && !texture.empty() && seen.insert(texture).second) {
        addName(names, texture, n);
        queue.push_back(texture);
      }
    }
    if (!ok) r.undecodable.push_back(n + ": " + why);
  }

  // Totals over the whole pack.
  size_t files = 0, bytes = 0, pictureBytes = 0;
  std::vector<std::string> unnamed;
  for (auto& f : packFiles) {
    fs::path p = fs::path(pack) / f;
    ++files;
    bytes += fs::file_size(p);
    if (p.extension() == ".png") {
      size_t decoded = 0;
      std::string why;
      if (decodePng(readAll(p), decoded, why)) pictureBytes += decoded;
    }
    if (!names.count(f)) unnamed.push_back(f);
  }

  if (list)
    for (auto& [n, w] : names) std::cout << n << "\t" << w << "\n";
  std::cout << "names: " << names.size() << " (" << fromCatalogue << " from the catalogue, the rest from the sources and the expected list)\n";
  for (auto& m : r.missing) std::cout << "missing: " << m << "\n";
  for (auto& u : r.undecodable) std::cout << "undecodable: " << u << "\n";
  for (auto& u : unnamed) std::cout << "not named by the game: " << u << "\n";
  std::cout << "missing " << r.missing.size() << ", undecodable " << r.undecodable.size() << "\n";
  std::cout << "totals: files " << files << ", bytes on disk " << bytes << ", decoded picture bytes " << pictureBytes
            << "\n";
  bool ok = r.missing.empty() && r.undecodable.empty();
  if (!dbl.empty()) {
    DoubleResult d = checkDouble(pack, dbl);
    for (auto& m : d.missing) std::cout << "double missing: " << m << "\n";
    for (auto& m : d.wrongSize) std::cout << "double wrong size: " << m << "\n";
    for (auto& m : d.undecodable) std::cout << "double undecodable: " << m << "\n";
    for (auto& m : d.extra) std::cout << "double not in the pack: " << m << "\n";
    std::cout << "double missing " << d.missing.size() << ", wrong size " << d.wrongSize.size() << ", undecodable "
              << d.undecodable.size() << ", not in the pack " << d.extra.size() << "\n";
    std::cout << "double totals: files " << d.files << ", bytes on disk " << d.bytes << ", decoded picture bytes "
              << d.pictureBytes << "\n";
    ok = ok && d.ok();
  }
  if (audio) Mix_CloseAudio();
  SDL_Quit();
  return ok ? 0 : 1;
}
