// Previews: the screens composed from a built pack at their layout positions,
// at the design size and stretched to a tall phone, to look at the art in place.
#pragma once

#include <string>

namespace assetgen {
bool make_previews(const std::string& pack, const std::string& out_dir);
}
