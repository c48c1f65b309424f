// assetgen: makes the game's asset pack from the text sources in assets/.
//
//   assetgen --sources DIR --out DIR [--scale N] [--stamp FILE] [--jobs N] [--only NAME]...
//   assetgen --preview OUTDIR --out PACKDIR   (composes screens from a pack)
//
// Every file is rebuilt on each run (a full run takes seconds) and written
// only when its bytes change; files in the output folder that the pack no
// longer holds are removed, so the folder is exactly the pack. With --scale N
// the pack holds the pictures only, each drawn N times its design size from
// the same vectors (the double-resolution pack is --scale 2).
#include "pack.h"
#include "preview.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;
using namespace assetgen;

namespace assetgen {

bool Table::load(const std::string& path, std::string* error) {
  path_ = path;
  std::ifstream in(path);
  if (!in) {
    *error = "cannot read " + path;
    return false;
  }
  std::string line;
  while (std::getline(in, line)) {
    auto hash = line.find(" # ");  // colours are written #rrggbb, comments "# ..."
    if (hash != std::string::npos) line = line.substr(0, hash);
    std::istringstream ls(line);
    std::vector<std::string> cells;
    std::string cell;
    while (ls >> cell) cells.push_back(cell);
    if (cells.empty() || cells[0][0] == '#') continue;
    if (header_.empty()) {
      header_ = cells;
    } else if (cells.size() != header_.size()) {
      *error = path + ": row '" + cells[0] + "' has " + std::to_string(cells.size()) + " cells, header has " +
               std::to_string(header_.size());
      return false;
    } else {
      rows_.push_back(cells);
    }
  }
  return true;
}

const std::string& Table::str(size_t row, const std::string& column) const {
  auto it = std::find(header_.begin(), header_.end(), column);
  if (it == header_.end()) throw std::runtime_error(path_ + ": no column " + column);
  if (row >= rows_.size()) throw std::runtime_error(path_ + ": no row " + std::to_string(row));
  return rows_[row][size_t(it - header_.begin())];
}
double Table::num(size_t row, const std::string& column) const { return std::stod(str(row, column)); }
Col Table::col(size_t row, const std::string& column) const { return hex(str(row, column)); }
size_t Table::find(const std::string& key) const {
  for (size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i][0] == key) return i;
  throw std::runtime_error(path_ + ": no row " + key);
}

Col Sources::c(const std::string& name) const { return palette.col(palette.find(name), "colour"); }

}  // namespace assetgen

namespace {

const char* kItemKeys[] = {"hair", "lens",  "shadow",  "lash", "blush", "lips", "earring",
                           "necklace", "dress", "gloves", "muffler", "bag", "shoes"};

bool load_sources(const std::string& dir, Sources& s, std::string* error) {
  s.dir = dir;
  if (!s.letters.load(dir + "/art/letters.txt", error)) return false;
  if (!s.palette.load(dir + "/art/palette.txt", error)) return false;
  for (const char* key : kItemKeys) {
    std::string path = dir + "/items/" + key + ".txt";
    if (!fs::exists(path)) continue;
    if (!s.items[key].load(path, error)) return false;
  }
  return true;
}

bool write_if_changed(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::error_code ec;
  if (fs::exists(path, ec) && fs::file_size(path, ec) == bytes.size()) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> old(bytes.size());
    in.read(reinterpret_cast<char*>(old.data()), std::streamsize(old.size()));
    if (in && old == bytes) return true;
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return bool(out);
}

int usage() {
  std::cerr << "usage: assetgen --sources DIR --out DIR [--scale N] [--stamp FILE] [--jobs N] [--only NAME]... [--web]\n"
               "       assetgen --preview OUTDIR --out PACKDIR\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string sources, out, stamp, preview;
  std::set<std::string> only;
  int scale = 1;
  bool web = false;  // --web: the web page's icons instead of the game's pack
  unsigned threads = std::max(1u, std::thread::hardware_concurrency());
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
    if (a == "--sources") sources = value();
    else if (a == "--out") out = value();
    else if (a == "--stamp") stamp = value();
    else if (a == "--preview") preview = value();
    else if (a == "--only") only.insert(value());
    else if (a == "--web") web = true;
    else if (a == "--scale") {
      scale = std::atoi(value().c_str());
      if (scale < 1 || scale > 4) return usage();
    } else if (a == "--jobs") threads = unsigned(std::max(1, std::atoi(value().c_str())));
    else return usage();
  }
  if (!preview.empty()) {
    if (out.empty()) return usage();
    return make_previews(out, preview) ? 0 : 1;
  }
  if (sources.empty() || out.empty()) return usage();

  Sources src;
  std::string error;
  if (!load_sources(sources, src, &error)) {
    std::cerr << "assetgen: " << error << "\n";
    return 1;
  }

  Jobs jobs;
  if (web) {
    add_web_jobs(jobs);  // the page's, not the game's: a folder of their own
  } else {
    add_screen_jobs(jobs);
    add_model_jobs(jobs);
    add_studio_jobs(jobs);
    add_wear_jobs(jobs);
    add_sound_jobs(jobs);
    add_particle_jobs(jobs);
  }
  if (scale != 1) {
    // Sounds and descriptions have no resolution: they live in the 1x pack only.
    std::erase_if(jobs, [](const Job& j) { return !j.name.ends_with(".png"); });
  }

  std::set<std::string> names;
  for (auto& j : jobs)
    if (!names.insert(j.name).second) {
      std::cerr << "assetgen: two jobs make " << j.name << "\n";
      return 1;
    }

  fs::create_directories(out);
  std::atomic<size_t> next{0};
  std::atomic<bool> failed{false};
  std::mutex log;
  auto worker = [&] {
    set_render_scale(scale);
    for (size_t i; (i = next++) < jobs.size();) {
      const Job& j = jobs[i];
      if (!only.empty() && !only.count(j.name)) continue;
      try {
        auto bytes = j.make(src);
        if (!write_if_changed(fs::path(out) / j.name, bytes)) throw std::runtime_error("cannot write");
      } catch (const std::exception& e) {
        std::lock_guard<std::mutex> lock(log);
        std::cerr << "assetgen: " << j.name << ": " << e.what() << "\n";
        failed = true;
      }
    }
  };
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < threads; ++t) pool.emplace_back(worker);
  for (auto& t : pool) t.join();
  if (failed) return 1;

  if (only.empty()) {
    // The folder holds the pack and nothing else.
    for (auto& e : fs::directory_iterator(out))
      if (e.is_regular_file() && !names.count(e.path().filename().string())) fs::remove(e.path());
    if (!stamp.empty()) {
      std::ofstream s(stamp, std::ios::trunc);
      s << jobs.size() << " files\n";
    }
  }
  return 0;
}
