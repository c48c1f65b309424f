#include "HeadlessPlatform.h"

#include <SDL.h>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <vector>

#include "core/Application.h"
#include "core/Log.h"
#include "core/ParticleSystem.h"
#include "core/SceneDump.h"
#include "core/SceneManager.h"
#include "core/TextureCache.h"
#include "core/Trace.h"
#include "desktop/ActivityStandIn.h"
#include "platform/Files.h"
#include "platform/PlatformSetup.h"
#include "sdl/CheckingSoundDevice.h"
#include "sdl/SdlRenderer.h"

namespace eng {

HeadlessPlatform::HeadlessPlatform(const PlatformOptions& options, bool keepTrace) : options_(options) {
    Trace::setEnabled(keepTrace);
    Trace::clear();
    if (!options.trace.empty()) {
        // Never the script: emptying it would end the run before it began.
        WriteFile trace = openFileToWrite(options.trace, options.script);
        traceFile_ = trace.file;
        if (traceFile_) std::setvbuf(traceFile_, nullptr, _IOFBF, 1 << 16);
        traceError_ = trace.why;
        traceStatus_ = traceFile_ ? 0 : trace.isKeptFile ? 2 : 1;
        Trace::setSink(traceFile_);
    }
    ParticleSystem::setRandomSeed(1);
    setUpSharedServices(options, std::make_unique<CheckingSoundDevice>());
    installBuildActivityStandIn(/*opensLinks=*/false);
    SceneManager* m = SceneManager::getInstance();
    renderer_.reset(SdlRenderer::createOffscreen(int(options.size.width), int(options.size.height)));
    // Frames upload within the window's per-frame budget, so that a drawn
    // run's frame times are the window's; a shot uploads all it shows.
    m->setRenderer(renderer_.get());
    m->setDrawingEnabled(false);
}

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

bool HeadlessPlatform::closeTrace(std::string* why) {
    Trace::setSink(nullptr);
    if (!traceFile_) return true;
    const bool ok = std::fflush(traceFile_) == 0 && !std::ferror(traceFile_);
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
void HeadlessPlatform::tap(float vx, float vy) {
    press(vx, vy);
    step(1);
    release(vx, vy);
}
void HeadlessPlatform::key(const std::string& name) {
    SceneManager::getInstance()->pushEvent({InputEvent::Type::KeyRelease, {}, 0, name});
}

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
    renderer_->setUploadBudget(-1);
    SceneManager::getInstance()->draw();
    renderer_->setUploadBudget(budget);
    return renderer_->writePng(path, why);
}

std::string HeadlessPlatform::dump() {
    TextureCache::instance().waitUntilDecoded();
    return dumpRunningScene();
}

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

// --- the script ---

namespace {

// The whole word, NUL bytes included, must be the number.
bool parseNumber(const std::string& word, double& value) {
    char* end = nullptr;
    value = std::strtod(word.c_str(), &end);
    return end == word.c_str() + word.size() && !word.empty() && std::isfinite(value);
}

bool holdsNul(const std::string& word) { return word.find('\0') != std::string::npos; }

constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

}  // namespace

int readHeadlessScript(const std::string& path, HeadlessScript* script, std::string* message) {
    script->name = escapeInput(path);
    script->text.clear();
    ReadFile file = readWholeFile(path, kMaxScriptBytes);
    if (file.outcome == ReadFile::Outcome::CannotRead) {
        if (message) *message = script->name + ": cannot be read: " + file.why;
        return 1;
    }
    if (file.outcome == ReadFile::Outcome::TooLarge) {
        if (message) *message = script->name + ": longer than " + std::to_string(kMaxScriptBytes >> 20) + " MB, the limit of a script";
        return 2;
    }
    // Lines are judged before anything runs, as the size is.
    int number = 1;
    for (size_t start = 0; start < file.bytes.size(); ++number) {
        size_t end = file.bytes.find('\n', start);
        if (end == std::string::npos) end = file.bytes.size();
        if (end - start > kMaxScriptLineBytes) {
            if (message)
                *message = script->name + ":" + std::to_string(number) + ": longer than " +
                           std::to_string(kMaxScriptLineBytes) + " bytes, the limit of a line";
            return 2;
        }
        start = end + 1;
    }
    script->text = std::move(file.bytes);
    return 0;
}

int runHeadlessScript(HeadlessPlatform& platform, const std::string& path, std::string* message) {
    HeadlessScript script;
    if (const int status = readHeadlessScript(path, &script, message); status != 0) return status;
    return runHeadlessScript(platform, script, message);
}

int runHeadlessScript(HeadlessPlatform& platform, const HeadlessScript& script, std::string* message) {
    std::istringstream in(script.text);
    const Size size = SceneManager::getInstance()->getVisibleSize();
    std::string line;
    int number = 0;
    bool pending = false;  // events queued since the last frame
    auto fail = [&](int status, const std::string& why) {
        if (message) *message = script.name + ":" + std::to_string(number) + ": " + why;
        return status;
    };
    while (std::getline(in, line)) {
        ++number;
        // Editors on some systems start a UTF-8 file with a byte-order mark.
        if (number == 1 && line.rfind(kByteOrderMark, 0) == 0) line.erase(0, sizeof kByteOrderMark - 1);
        if (const size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        if (w.empty()) continue;
        const std::string& cmd = w[0];

        auto point = [&](float& x, float& y) -> std::string {
            if (w.size() != 3) return cmd + " takes two numbers, X and Y";
            double dx, dy;
            if (!parseNumber(w[1], dx) || !parseNumber(w[2], dy)) return cmd + ": coordinates must be finite numbers";
            if (dx < -size.width || dx > 2 * size.width || dy < -size.height || dy > 2 * size.height)
                return cmd + ": coordinates lie outside the frame by more than its size";
            x = float(dx);
            y = float(dy);
            return "";
        };

        if (cmd == "press" || cmd == "move" || cmd == "release" || cmd == "tap") {
            float x = 0, y = 0;
            if (std::string e = point(x, y); !e.empty()) return fail(2, e);
            if (cmd == "press") platform.press(x, y);
            else if (cmd == "move") platform.move(x, y);
            else if (cmd == "release") platform.release(x, y);
            else platform.tap(x, y);
            pending = true;
        } else if (cmd == "key") {
            if (w.size() > 2) return fail(2, "key takes at most one key name");
            const std::string name = w.size() == 2 ? w[1] : kBackKey;
            if (holdsNul(name) || SDL_GetKeyFromName(name.c_str()) == SDLK_UNKNOWN)
                return fail(2, "unknown key name " + quoteInput(name));
            platform.key(name);
            pending = true;
        } else if (cmd == "wait") {
            double frames;
            if (w.size() != 2 || !parseNumber(w[1], frames) || frames < 0 || frames != std::floor(frames) || frames > 1e7)
                return fail(2, "wait takes a whole number of frames");
            platform.step(int(frames));
            pending = false;
        } else if (cmd == "shot" || cmd == "dump") {
            if (w.size() != 2) return fail(2, cmd + " takes one file name");
            if (holdsNul(w[1])) return fail(2, cmd + ": a file name cannot hold a NUL byte: " + quoteInput(w[1]));
            std::string why;
            const bool ok = cmd == "shot" ? platform.shot(w[1], &why) : platform.dumpTo(w[1], &why);
            if (!ok) return fail(1, "cannot write " + quoteInput(w[1], 200) + " (" + why + ")");
        } else {
            return fail(2, "unknown command " + quoteInput(cmd));
        }
        if (platform.hasEnded()) return 0;
    }
    // Deliver what the last lines queued.
    if (pending) platform.step(1);
    return 0;
}

}  // namespace eng
