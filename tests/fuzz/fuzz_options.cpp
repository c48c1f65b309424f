// The executable's option parser: the input is the argument list, split at
// NUL bytes.
#include <cmath>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "platform/Options.h"

using namespace eng;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> words{"dressup"};
    std::string word;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            words.push_back(word);
            word.clear();
        } else {
            word += char(data[i]);
        }
    }
    if (!word.empty()) words.push_back(word);
    std::vector<const char*> argv;
    for (const std::string& w : words) argv.push_back(w.c_str());
    argv.push_back(nullptr);

    PlatformOptions options;
    const OptionsResult r = parseOptions(int(words.size()), argv.data(), &options);
    if (r.outcome == OptionsResult::Outcome::Run) {
        // What runs has a size the platforms can make.
        fuzz::require(options.size.width >= 1 && options.size.width <= kMaxVisibleSide);
        fuzz::require(options.size.height >= 1 && options.size.height <= kMaxVisibleSide);
        fuzz::require(options.headless == !options.script.empty());
        // ... and an origin whose scene points stay exact.
        fuzz::require(std::fabs(options.origin.x) <= kMaxVisibleOrigin && std::fabs(options.origin.y) <= kMaxVisibleOrigin);
    } else {
        fuzz::require(r.exitStatus == 0 || r.exitStatus == 2);
        fuzz::require(!r.output.empty());
        // Whatever the arguments hold, what is printed holds no control character.
        fuzz::require(fuzz::printable(r.output, /*lineEnds=*/true));
    }
    return 0;
}
