// A picture of the built pack decoded to straight RGBA, for the asset tests.
// An unreadable or broken file gives a picture of size 0.
#pragma once

#include <spng.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

struct PackPicture {
  int w = 0, h = 0;
  std::vector<unsigned char> rgba;
};

inline PackPicture decodePackPicture(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  const std::string bytes = ss.str();
  PackPicture p;
  spng_ctx* ctx = spng_ctx_new(0);
  spng_set_png_buffer(ctx, bytes.data(), bytes.size());
  spng_ihdr ihdr{};
  size_t size = 0;
  if (spng_get_ihdr(ctx, &ihdr) == 0 && spng_decoded_image_size(ctx, SPNG_FMT_RGBA8, &size) == 0) {
    p.rgba.resize(size);
    if (spng_decode_image(ctx, p.rgba.data(), size, SPNG_FMT_RGBA8, 0) == 0) {
      p.w = int(ihdr.width);
      p.h = int(ihdr.height);
    }
  }
  spng_ctx_free(ctx);
  return p;
}
