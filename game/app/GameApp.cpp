#include "GameApp.h"

#include "core/Log.h"
#include "core/ParticleSystem.h"
#include "core/Scene.h"
#include "core/SceneManager.h"
#include "Sound.h"
#include "screens/HelloWorld.h"
#include "screens/Selection.h"

GameApp::~GameApp() = default;

bool GameApp::applicationDidFinishLaunching() {
    eng::SceneManager* manager = eng::SceneManager::getInstance();
    // A view the platform already made stays in use, title and all.
    if (!manager->getView()) manager->setView(eng::View::create(kGameTitle));
    manager->setDisplayStats(false);
    manager->setAnimationInterval(1.0 / 60);
    eng::Scene* title = HelloWorld::scene();
    if (!title) {
        eng::systemLog("main", "launching failed: the title screen could not be built");
        return false;
    }
    manager->runWithScene(title);
    prepareSoundEffects();
    eng::ParticleSystem::prepare(Selection::kBurstParticles);
    return true;
}

void GameApp::applicationDidEnterBackground() { eng::SceneManager::getInstance()->stopAnimation(); }

void GameApp::applicationWillEnterForeground() { eng::SceneManager::getInstance()->startAnimation(); }

void GameApp::initDrawingSurfaceAttributes() {
    eng::View::setSurfaceAttributes({8, 8, 8, 8, 24, 8});
}

void dressupNativeInit(void*, void*) {
    eng::systemLog("main", "dressupNativeInit");
    new GameApp();
}
