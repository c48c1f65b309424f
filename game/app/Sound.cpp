#include "Sound.h"

#include "GameState.h"
#include "core/AudioPlayer.h"

bool playSoundEffect(const char* file) {
    if (MUSIC != 1) return false;
    eng::AudioPlayer::getInstance()->playEffect(file, false, 1.0f, 0.0f, 1.0f);
    return true;
}
