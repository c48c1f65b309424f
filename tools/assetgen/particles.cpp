// The finish burst of a dress choice and of the selection screen:
// "weddingparticles.plist" in the particle-designer property-list format, with
// its own texture of a small heart.
//
// The burst is finite (1.5 s of emission): every dress applied adds one more
// system, so an endless one would pile up.
#include "art.h"

#include <cstdio>
#include <string>

namespace assetgen {

namespace {

// The settings of the burst, as key, plist type and value.
struct Setting {
  const char* key;
  const char* type;
  const char* value;
};

const Setting kBurst[] = {
    {"duration", "real", "1.5"},
    {"maxParticles", "integer", "110"},
    {"emitterType", "integer", "0"},
    {"angle", "real", "90"},
    {"angleVariance", "real", "180"},
    {"speed", "real", "190"},
    {"speedVariance", "real", "70"},
    {"gravityx", "real", "0"},
    {"gravityy", "real", "-160"},
    {"radialAcceleration", "real", "0"},
    {"radialAccelVariance", "real", "0"},
    {"tangentialAcceleration", "real", "0"},
    {"tangentialAccelVariance", "real", "40"},
    {"sourcePositionx", "real", "0"},
    {"sourcePositiony", "real", "0"},
    {"sourcePositionVariancex", "real", "40"},
    {"sourcePositionVariancey", "real", "30"},
    {"particleLifespan", "real", "1.1"},
    {"particleLifespanVariance", "real", "0.35"},
    {"startParticleSize", "real", "30"},
    {"startParticleSizeVariance", "real", "12"},
    {"finishParticleSize", "real", "10"},
    {"finishParticleSizeVariance", "real", "4"},
    {"rotationStart", "real", "0"},
    {"rotationStartVariance", "real", "180"},
    {"rotationEnd", "real", "0"},
    {"rotationEndVariance", "real", "360"},
    {"startColorRed", "real", "1"},
    {"startColorGreen", "real", "0.72"},
    {"startColorBlue", "real", "0.86"},
    {"startColorAlpha", "real", "1"},
    {"startColorVarianceRed", "real", "0"},
    {"startColorVarianceGreen", "real", "0.2"},
    {"startColorVarianceBlue", "real", "0.14"},
    {"startColorVarianceAlpha", "real", "0"},
    {"finishColorRed", "real", "1"},
    {"finishColorGreen", "real", "0.9"},
    {"finishColorBlue", "real", "0.6"},
    {"finishColorAlpha", "real", "0"},
    {"finishColorVarianceRed", "real", "0"},
    {"finishColorVarianceGreen", "real", "0"},
    {"finishColorVarianceBlue", "real", "0"},
    {"finishColorVarianceAlpha", "real", "0"},
    {"blendFuncSource", "integer", "770"},
    {"blendFuncDestination", "integer", "771"},
    {"textureFileName", "string", "weddingheart.png"},
};

std::vector<uint8_t> plist() {
  std::string x =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
      "<plist version=\"1.0\">\n<dict>\n";
  for (const Setting& s : kBurst)
    x += std::string("  <key>") + s.key + "</key>\n  <" + s.type + ">" + s.value + "</" + s.type + ">\n";
  x += "</dict>\n</plist>\n";
  return {x.begin(), x.end()};
}

}  // namespace

void add_particle_jobs(Jobs& jobs) {
  jobs.push_back({"weddingparticles.plist", [](const Sources&) { return plist(); }});
  // White, so the start and finish colours tint it.
  jobs.push_back(picture("weddingheart.png", [](const Sources&) {
    return render_local(32, 32, [](cairo_t* cr) {
      heart(cr, 16, 17, 26);
      fill_rgrad(cr, 12, 20, 18, {1, 1, 1, 1}, {1, 1, 1, 0.75});
    });
  }));
}

}  // namespace assetgen
