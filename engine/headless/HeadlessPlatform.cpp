/*
 * Runs the engine without a window by stepping the process-wide scene manager from code. Presses,
 * moves, releases and keys are only queued there; step() advances the frames that deliver them,
 * while shot() and dump() take the scene as it stands. The constructor sets up the shared services
 * and hands over the renderer, so it comes before launch(), and launch() before any input or step.
 * runHeadless() puts that order together for one script and turns failures into an exit status.
 */
#include "HeadlessPlatform.h"

#include <SDL.h>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/Application.h"
#include "core/Log.h"
#include "core/ParticleSystem.h"
#include "core/SceneDump.h"
#include "core/SceneManager.h"
#include "core/TextureCache.h"
#include "core/Trace.h"
#include "standin/ActivityStandIn.h"
#include "platform/Files.h"
#include "platform/PlatformSetup.h"
#include "sdl/CheckingSoundDevice.h"
#include "sdl/MixerLibrary.h"
#include "sdl/MixerSoundDevice.h"
#include "sdl/SdlRenderer.h"

namespace eng {

HeadlessPlatform::HeadlessPlatform(const PlatformOptions& options, bool keepTrace) : options_(options) {
    // The trace is static and outlives a platform, so records of an earlier one in the same
    // process are cleared here.
    Trace::setEnabled(keepTrace);
    Trace::clear();
    if (!options.trace.empty()) {
        // Never the script: emptying it would end the run before it began.
        WriteFile trace = openFileToWrite(options.trace, options.script);
        traceFile_ = trace.file;
        // With a 64 KiB buffer a full disk may show only when the buffer is written out, which is
        // why closeTrace() checks the flush and the close as well.
        if (traceFile_) std::setvbuf(traceFile_, nullptr, _IOFBF, 1 << 16);
        traceError_ = trace.why;
        // The constructor cannot return a failure, so it keeps the status for traceStatus(), which
        // the caller should ask before launching.
        traceStatus_ = traceFile_ ? 0 : trace.isKeptFile ? 2 : 1;
        Trace::setSink(traceFile_);
    }
    // A fixed seed makes particles repeat from run to run, so that shots and dumps can be
    // compared.
    ParticleSystem::setRandomSeed(1);
    setUpSharedServices(options, std::make_unique<CheckingSoundDevice>());
    installBuildActivityStandIn(/*opensLinks=*/false);
    SceneManager* m = SceneManager::getInstance();
    renderer_.reset(SdlRenderer::createOffscreen(int(options.size.width), int(options.size.height)));
    // Frames upload within the window's per-frame budget, so that a drawn
    // run's frame times are the window's; a shot uploads all it shows.
    m->setRenderer(renderer_.get());
    // Steps run undrawn from here on; shot() calls draw() itself.
    m->setDrawingEnabled(false);
}

// The services are torn down while the renderer they are given still exists. The trace closes
// last, so records made during the teardown can still reach it.
HeadlessPlatform::~HeadlessPlatform() {
    tearDownSharedServices(renderer_.get());
    renderer_.reset();
    closeTrace(nullptr);
}

int HeadlessPlatform::traceStatus(std::string* why) const {
    if (why && traceStatus_ == 2)
        *why = "the trace " + quoteInput(options_.trace, 200) + " is the script itself; it was left as it was";
    else if (why && traceStatus_ != 0)
        *why = "cannot write the trace " + quoteInput(options_.trace, 200) + " (" + traceError_ + ")";
    return traceStatus_;
}

// Detaches the sink before closing, so nothing writes to a closed file. A second call finds no
// file and returns true, which lets the destructor call it again.
bool HeadlessPlatform::closeTrace(std::string* why) {
    Trace::setSink(nullptr);
    if (!traceFile_) return true;
    const bool ok = std::fflush(traceFile_) == 0 && !std::ferror(traceFile_);
    // Saved at once, because fclose() may overwrite errno; the message uses this value when the
    // flush failed and the later one when only the close did.
    const int error = errno;
    const bool closed = std::fclose(traceFile_) == 0;
    traceFile_ = nullptr;
    if (ok && closed) return true;
    if (why) *why = "cannot write the trace " + quoteInput(options_.trace, 200) + " (" + std::strerror(ok ? errno : error) + ")";
    return false;
}

bool HeadlessPlatform::launch(NativeEntryPoint entry, std::string* error) {
    launched_ = true;
    return launchApplication(entry, options_, error);
}

void HeadlessPlatform::press(float vx, float vy) {
    SceneManager::getInstance()->pushEvent({InputEvent::Type::Press, {vx, vy}, 0, {}});
}
void HeadlessPlatform::move(float vx, float vy) {
    SceneManager::getInstance()->pushEvent({InputEvent::Type::Move, {vx, vy}, 0, {}});
}
void HeadlessPlatform::release(float vx, float vy) {
    SceneManager::getInstance()->pushEvent({InputEvent::Type::Release, {vx, vy}, 0, {}});
}
// The step in between puts press and release in different frames. The release stays queued until
// the caller steps again.
void HeadlessPlatform::tap(float vx, float vy) {
    press(vx, vy);
    step(1);
    release(vx, vy);
}
bool HeadlessPlatform::knowsKey(const std::string& name) const {
    return SDL_GetKeyFromName(name.c_str()) != SDLK_UNKNOWN;
}
Size HeadlessPlatform::frameSize() const { return SceneManager::getInstance()->getVisibleSize(); }
void HeadlessPlatform::key(const std::string& name) {
    SceneManager::getInstance()->pushEvent({InputEvent::Type::KeyRelease, {}, 0, name});
}

// Stops early once the app has ended, so fewer frames than asked may run; zero or a negative count
// runs none.
void HeadlessPlatform::step(int frames) {
    SceneManager* m = SceneManager::getInstance();
    for (int i = 0; i < frames && !m->hasEnded(); ++i) m->step(1.0f / 60);
}

long HeadlessPlatform::frame() const { return SceneManager::frameNumber(); }
bool HeadlessPlatform::hasEnded() const { return SceneManager::getInstance()->hasEnded(); }

void HeadlessPlatform::setDrawEveryFrame(bool on) { SceneManager::getInstance()->setDrawingEnabled(on); }

bool HeadlessPlatform::shot(const std::string& path, std::string* why) {
    if (!renderer_) {
        if (why) *why = "no renderer";
        return false;
    }
    TextureCache::instance().waitUntilDecoded();
    const double budget = renderer_->uploadBudget();
    // Lifts the per-frame upload limit for this one draw, so the picture is complete; the old
    // budget is put back for the frames that follow.
    renderer_->setUploadBudget(-1);
    SceneManager::getInstance()->draw();
    renderer_->setUploadBudget(budget);
    return renderer_->writePng(path, why);
}

std::string HeadlessPlatform::dump() {
    TextureCache::instance().waitUntilDecoded();
    return dumpRunningScene();
}

// Opens the file before building the dump, so a bad path fails without waiting for pictures to
// decode.
bool HeadlessPlatform::dumpTo(const std::string& path, std::string* why) {
    WriteFile out = openFileToWrite(path);
    if (!out.file) {
        if (why) *why = out.why;
        return false;
    }
    const std::string text = dump() + "\n";
    const bool written = std::fwrite(text.data(), 1, text.size(), out.file) == text.size();
    const int error = errno;
    const bool closed = std::fclose(out.file) == 0;
    if (written && closed) return true;
    if (why) *why = std::strerror(written ? errno : error);
    return false;
}

RunOutcome runHeadless(const PlatformOptions& options, NativeEntryPoint entry, FrameProfile* profile) {
    // The process ends with the run: its end never waits for the sound device.
    leaveSoundDeviceToExit();
    std::string error;
    auto fail = [&error](int status) {
        std::fprintf(stderr, "dressup: %s\n", error.c_str());
        return RunOutcome{status, false};
    };
    // The script is read whole before any file is written (the trace
    // first), so no output can cut it short.
    HeadlessScript script;
    if (const int status = readHeadlessScript(options.script, &script, &error); status != 0) return fail(status);
    // Its sound device opens at once: SDL2_mixer loads while SDL audio starts.
    preloadMixerLibrary();
    HeadlessPlatform platform(options, /*keepTrace=*/false);
    if (const int status = platform.traceStatus(&error); status != 0) return fail(status);
    if (!platform.launch(entry, &error)) return fail(1);
    if (profile) {
        platform.setDrawEveryFrame(true);
        SceneManager::getInstance()->setFrameProfile(profile);
    }
    int status = runHeadlessScript(platform, script, &error);
    // The trace is closed here only after a successful script, so its error cannot replace the
    // script's message. Otherwise the destructor closes it.
    if (status == 0 && !platform.closeTrace(&error)) status = 1;
    if (status != 0) std::fprintf(stderr, "dressup: %s\n", error.c_str());
    // The profile belongs to the caller, and the scene manager must not keep the pointer after
    // this run.
    SceneManager::getInstance()->setFrameProfile(nullptr);
    return {status, true};
}

}  // namespace eng
