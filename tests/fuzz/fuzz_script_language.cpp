// The headless script language alone: the input is a script, run on a
// target that only checks what reaches it, so that every line the parser
// lets through is seen at a rate the whole game could not give.
#include <string>

#include "FuzzSupport.h"
#include "headless/Script.h"

using namespace eng;

namespace {

constexpr Size kFrame{96, 128};

// A point the language lets through lies outside the frame by at most its size.
void requireInReach(float x, float y) {
    fuzz::require(x >= -kFrame.width && x <= 2 * kFrame.width && y >= -kFrame.height && y <= 2 * kFrame.height);
}

class CheckingTarget : public ScriptTarget {
public:
    Size frameSize() const override { return kFrame; }
    bool knowsKey(const std::string& name) const override { return name == "AC Back" || name == "Escape"; }
    void press(float x, float y) override { requireInReach(x, y); }
    void move(float x, float y) override { requireInReach(x, y); }
    void release(float x, float y) override { requireInReach(x, y); }
    void tap(float x, float y) override { requireInReach(x, y); }
    void key(const std::string& name) override {
        fuzz::require(knowsKey(name));
        ended = name == "Escape";
    }
    void step(int frames) override { fuzz::require(frames >= 0 && frames <= 10000000); }
    bool shot(const std::string& path, std::string* why) override { return write(path, why); }
    bool dumpTo(const std::string& path, std::string* why) override { return write(path, why); }
    bool hasEnded() const override { return ended; }

private:
    // Names never hold a NUL; those starting "full" cannot be written.
    bool write(const std::string& path, std::string* why) {
        fuzz::require(!path.empty() && path.find('\0') == std::string::npos);
        if (path.rfind("full", 0) != 0) return true;
        *why = "No space left on device";
        return false;
    }
    bool ended = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const HeadlessScript script{"fuzz.txt", std::string(reinterpret_cast<const char*>(data), size)};
    CheckingTarget target;
    std::string message;
    const int status = runHeadlessScript(target, script, &message);
    fuzz::require(status == 0 || status == 1 || status == 2);
    fuzz::require((status == 0) == message.empty());
    // One line, with whatever the script held escaped, and bounded (a file
    // name is quoted at 200 bytes, each of which may take four).
    fuzz::require(fuzz::printable(message, /*lineEnds=*/false));
    fuzz::require(message.size() < 1000);
    return 0;
}
