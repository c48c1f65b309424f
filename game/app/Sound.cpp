#include "Sound.h"

#include "GameState.h"
#include "core/AudioPlayer.h"
#include "studio/catalogue/Catalogue.h"

using eng::AudioPlayer;

void prepareSoundEffects() {
    AudioPlayer* audio = AudioPlayer::getInstance();
    for (const char* file : {kClickSound, kButtonSound, kChoiceSound}) audio->prepareEffect(file);
    for (catalogue::Category c : catalogue::categories())
        for (int entry = 1; entry <= catalogue::strip(c).count; ++entry)
            if (const char* sound = catalogue::item(c, entry).sound) audio->prepareEffect(sound);
}

bool playSoundEffect(const char* file) {
    if (MUSIC != 1) return false;
    AudioPlayer::getInstance()->playEffect(file, false, 1.0f, 0.0f, 1.0f);
    return true;
}

namespace {

void stopEverything() {
    AudioPlayer* audio = AudioPlayer::getInstance();
    audio->stopAllEffects();
    audio->stopBackgroundMusic(false);
}

// Effects and music resumed, the music started again, looping.
void resumeAndRestart() {
    AudioPlayer* audio = AudioPlayer::getInstance();
    audio->resumeAllEffects();
    audio->resumeBackgroundMusic();
    audio->playBackgroundMusic(kBackgroundMusic, true);
}

}  // namespace

void startMusicAsSet() {
    if (MUSIC != 1) return stopEverything();
    resumeAndRestart();
    AudioPlayer* audio = AudioPlayer::getInstance();
    audio->setBackgroundMusicVolume(1.0f);
    audio->setEffectsVolume(0.5f);
}

void resumeMusicAsSet() {
    if (MUSIC != 1) return stopEverything();
    AudioPlayer* audio = AudioPlayer::getInstance();
    audio->resumeBackgroundMusic();
    audio->resumeAllEffects();
}

bool switchMusicRestarting() {
    MUSIC = MUSIC == 0 ? 1 : 0;
    if (MUSIC == 0) {
        stopEverything();
        return false;
    }
    resumeAndRestart();
    AudioPlayer::getInstance()->setBackgroundMusicVolume(1.0f);
    playSoundEffect(kButtonSound);
    AudioPlayer::getInstance()->setEffectsVolume(0.5f);
    return true;
}

bool switchMusicRestoringEffects() {
    MUSIC = MUSIC == 0 ? 1 : 0;
    if (MUSIC == 0) {
        stopEverything();
        return false;
    }
    resumeAndRestart();
    AudioPlayer::getInstance()->setEffectsVolume(0.5f);
    playSoundEffect(kButtonSound);
    return true;
}

bool switchMusicByPausing() {
    AudioPlayer* audio = AudioPlayer::getInstance();
    // Looping, like every other start of the music; turning off pauses it
    // at its start.
    audio->playBackgroundMusic(kBackgroundMusic, true);
    if (MUSIC == 0) {
        audio->resumeBackgroundMusic();
        audio->setEffectsVolume(0.5f);
        MUSIC = 1;
        playSoundEffect(kButtonSound);
        return true;
    }
    audio->pauseBackgroundMusic();
    audio->setEffectsVolume(0);
    MUSIC = 0;
    return false;
}
