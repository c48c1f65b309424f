// The particle description reader as the game reaches it: a plist of the
// asset folder made into a particle system (its embedded or named texture
// included) and simulated for a second.
#include "FuzzSupport.h"
#include "core/Assets.h"
#include "core/Log.h"
#include "core/ParticleDescription.h"
#include "core/ParticleSystem.h"
#include "core/Ref.h"
#include "core/TextureCache.h"

using namespace eng;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setLogEcho(false);
    TextureCache::instance().setWorkerCount(0);
    assets::setFolder(fuzz::scratchFolder());
    ParticleSystem::setRandomSeed(1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::writeScratch("fuzz.plist", data, size);
    if (ParticleSystem* system = ParticleSystem::create("fuzz.plist")) {
        system->retain();
        const ParticleDescription& d = system->description();
        fuzz::require(d.maxParticles >= 0 && d.maxParticles <= ParticleDescription::kMaxParticles);
        system->onEnter();
        for (int frame = 0; frame < 60; ++frame) {
            system->update(1.0f / 60);
            fuzz::require(system->getParticleCount() <= d.maxParticles);
        }
        system->release();
    }
    ReleasePool::drain();
    TextureCache::instance().clear();
    resetReportedFileProblems();
    return 0;
}
