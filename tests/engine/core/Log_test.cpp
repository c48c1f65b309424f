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
        // C1 controls (CSI, OSC, NEL) in their UTF-8 form, byte by byte; the
        // first printable character past them stays as it is.
        {"csi\xC2\x9B" "2J osc\xC2\x9D" "0;x nel\xC2\x85 nbsp\xC2\xA0", 40,
         "'csi\\xc2\\x9b2J osc\\xc2\\x9d0;x nel\\xc2\\x85 nbsp\xC2\xA0'"},
        // Malformed UTF-8: bare C1 bytes, a lone lead byte, an overlong
        // slash, an encoded surrogate, a cut character at the end.
        {"\x9B" "2J\x9D", 40, "'\\x9b2J\\x9d'"},
        {"a\xC3" "b", 40, "'a\\xc3b'"},
        {"\xC0\xAF", 40, "'\\xc0\\xaf'"},
        {"\xED\xA0\x80", 40, "'\\xed\\xa0\\x80'"},
        {"\xF0\x9F\x98", 40, "'\\xf0\\x9f\\x98'"},
        {"\xF0\x9F\x98\x80!", 40, "'\xF0\x9F\x98\x80!'"},
        // The limit counts the input's bytes; a malformed byte is one.
        {std::string(16 << 20, '\x80'), 3, "'\\x80\\x80\\x80...' (16777216 bytes)"},
    };
    for (const auto& c : cases) EXPECT_EQ(quoteInput(c.text, c.limit), c.quoted) << c.quoted;
}

TEST(QuoteInput, AFileNameIsEscapedTheSameWayWithoutQuotes) {
    EXPECT_EQ(escapeInput("scripts/tour.txt"), "scripts/tour.txt");
    EXPECT_EQ(escapeInput("s\x1b]0;x\x07\xC2\x9B.txt"), "s\\x1b]0;x\\x07\\xc2\\x9b.txt");
    EXPECT_EQ(escapeInput(std::string(300, 'a'), 4), "aaaa... (300 bytes)");
}

}  // namespace
