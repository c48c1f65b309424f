#include "SunEffect.h"

#include "core/ParticleSystem.h"

eng::ParticleSystem* makeSunEffect(const eng::Vec2& position) {
    eng::ParticleSystem* sun = eng::ParticleSystem::createSun();
    if (!sun) return nullptr;
    sun->setPosition(position);
    sun->setPosVar({800, 1000});
    sun->setStartColor({255, 255, 0, 0.5f});
    sun->setEndColor({255, 0, 255, 0.5f});
    return sun;
}
