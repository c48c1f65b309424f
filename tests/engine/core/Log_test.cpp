// The logs' helpers for messages about outside input.
#include "core/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/Trace.h"

using namespace eng;

namespace {

std::vector<std::pair<bool, std::string>> g_written;

TEST(LogOutput, AnInstalledOutputTakesEveryLineInOrderAndTheTraceIsUnchanged) {
    Trace::setEnabled(true);
    Trace::clear();
    g_written.clear();
    setLogOutput([](bool systemLine, const std::string& line) { g_written.push_back({systemLine, line}); });
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    log("onTouchBegan x = %d", 3);
    systemLog("main", "dressupNativeInit");
    log("%s", "");
    setLogEcho(false);
    log("silenced");
    setLogEcho(true);
    setLogOutput(nullptr);
    log("back to the stream");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "back to the stream\n");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    const std::vector<std::pair<bool, std::string>> expected = {
        {false, "onTouchBegan x = 3"}, {true, "main: dressupNativeInit"}, {false, ""}};
    EXPECT_EQ(g_written, expected);
    ASSERT_EQ(Trace::records().size(), 5u);
    EXPECT_EQ(Trace::records()[1].call, "system");
    EXPECT_EQ(std::get<std::string>(Trace::records()[1].args.at(1)), "dressupNativeInit");
    EXPECT_EQ(std::get<std::string>(Trace::records()[3].args.at(0)), "silenced");
    Trace::clear();
    Trace::setEnabled(false);
}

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
