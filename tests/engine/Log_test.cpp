// The logs' helpers for messages about outside input.
#include "core/Log.h"

#include <gtest/gtest.h>

#include <string>

using namespace eng;

namespace {

TEST(QuoteInput, QuotesAShortPrefixWithControlBytesEscapedAndNamesTheFullLength) {
    using namespace std::string_literals;
    const struct {
        std::string text;
        size_t limit;
        std::string quoted;
    } cases[] = {
        {"jump", 40, "'jump'"},
        {"", 40, "''"},
        {"ta\0p"s, 40, "'ta\\x00p'"},
        {"a\tb\nc\x1b[31m\x7f", 40, "'a\\x09b\\x0ac\\x1b[31m\\x7f'"},
        {"it's a\\b", 40, "'it\\'s a\\\\b'"},
        {"abcdefghij", 4, "'abcd...' (10 bytes)"},
        {std::string(16 << 20, 'x'), 8, "'xxxxxxxx...' (16777216 bytes)"},
        // Cut at a whole character: the two bytes of an e with an accent stay together.
        {"caf\xC3\xA9s", 4, "'caf...' (6 bytes)"},
        {"caf\xC3\xA9s", 5, "'caf\xC3\xA9...' (6 bytes)"},
    };
    for (const auto& c : cases) EXPECT_EQ(quoteInput(c.text, c.limit), c.quoted) << c.quoted;
}

}  // namespace
