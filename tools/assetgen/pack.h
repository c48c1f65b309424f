// The asset pack as a list of jobs: each job makes the bytes of one file.
//
// The art and sound modules register their jobs; main runs them on a pool of
// threads and writes the files. Jobs only read the shared sources, so they can
// run in any order and the pack comes out the same every time.
#pragma once

#include "gfx.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace assetgen {

// A table of the sources: whitespace-separated columns under a header line,
// '#' starting a comment. Used for palettes and item families.
class Table {
 public:
  bool load(const std::string& path, std::string* error);
  size_t rows() const { return rows_.size(); }
  const std::string& str(size_t row, const std::string& column) const;
  double num(size_t row, const std::string& column) const;
  Col col(size_t row, const std::string& column) const;
  // The row whose first column equals `key`.
  size_t find(const std::string& key) const;

 private:
  std::string path_;
  std::vector<std::string> header_;
  std::vector<std::vector<std::string>> rows_;
};

// Everything the jobs read, loaded once before they run.
struct Sources {
  std::string dir;  // the assets/ folder
  Lettering letters;
  Table palette;    // named colours of the whole pack
  std::map<std::string, Table> items;  // item families by category key
  Col c(const std::string& name) const;  // a palette colour
};

struct Job {
  std::string name;  // file name in the pack
  std::function<std::vector<uint8_t>(const Sources&)> make;
};

using Jobs = std::vector<Job>;

void add_screen_jobs(Jobs& jobs);    // backgrounds, titles, buttons, panels
void add_model_jobs(Jobs& jobs);     // the models, the face overlays, hair
void add_studio_jobs(Jobs& jobs);    // the studio's boards, bars and panels; the selection screen
void add_wear_jobs(Jobs& jobs);      // dresses, gloves, mufflers, bags, shoes
void add_sound_jobs(Jobs& jobs);     // music and effects
void add_particle_jobs(Jobs& jobs);  // the finish burst and its texture
void add_web_jobs(Jobs& jobs);       // the web page's icons

// A job that makes a picture.
inline Job picture(std::string name, std::function<Image(const Sources&)> f) {
  return {std::move(name), [f](const Sources& s) { return f(s).png; }};
}

}  // namespace assetgen
