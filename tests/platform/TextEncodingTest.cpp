/*
 * Checks conversions between Latin-1, Windows-1252, UTF-16 and UTF-8, along with encoding
 * detection and character-wise counting and cutting. Most tests run a table of literal bytes
 * through one function and compare exact output bytes. Two tests convert there and back, so a loss
 * in either direction shows as a difference from the starting text.
 */
#include "platform/TextEncoding.h"

#include <gtest/gtest.h>

namespace {

TEST(TextEncoding, ReadsEveryByteAsLatin1)
{
    // Literals are split after a hex escape because the escape would otherwise swallow a following
    // hex digit such as the e in "\xdf" "e".
    const std::pair<std::string, std::string> cases[] = {
        {"Temp_1 (C)", "Temp_1 (C)"},
        {"Gr\xf6\xdf" "e", "Gr\xc3\xb6\xc3\x9f" "e"},
        // Bytes that would start or continue a UTF-8 sequence are characters
        // of their own.
        {"\xc3\xa4", "\xc3\x83\xc2\xa4"},
        {"\x80\xff", "\xc2\x80\xc3\xbf"},
        {std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const auto& [latin1, utf8] : cases) EXPECT_EQ(Latin1ToUtf8(latin1), utf8);
}

} // namespace

namespace {

TEST(TextEncoding, KeepsValidUtf8AndReadsOtherBytesAsWindows1252)
{
    // Invalid input is converted byte by byte: in ED A0 80, ED gives C3 AD, A0 gives C2 A0 and 80
    // gives the euro sign, E2 82 AC.
    const std::pair<std::string, std::string> cases[] = {
        {"T (\xC2\xB0" "C)", "T (\xC2\xB0" "C)"},
        {"T (\xB0" "C)", "T (\xC2\xB0" "C)"},
        // 0x80 is the euro sign, 0x81 undefined (kept as U+0081).
        {"\x80\x81", "\xE2\x82\xAC\xC2\x81"},
        // An overlong form and a surrogate are no valid UTF-8.
        {"\xC0\xAF", "\xC3\x80\xC2\xAF"},
        {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(ValidUtf8(in), out) << in;
}

TEST(TextEncoding, GivesEveryWindows1252ByteBack)
{
    std::string all;
    for (int b = 1; b < 256; ++b) all += char(b);
    const std::string utf8 = Windows1252ToUtf8(all);
    EXPECT_TRUE(IsValidUtf8(utf8));
    EXPECT_EQ(Utf8ToWindows1252(utf8), all);
    // The euro sign has a Windows-1252 byte, 0x80; the Chinese character has none and becomes a
    // single question mark.
    EXPECT_EQ(Utf8ToWindows1252("\xE2\x82\xAC \xE4\xB8\xAD"), "\x80 ?");
}

TEST(TextEncoding, ConvertsUtf16BothWays)
{
    const std::string text = "T (\xC2\xB0" "C)\t\xF0\x9F\x98\x80\r\n";
    for (bool big : {false, true}) {
        const std::string bytes = Utf8ToUtf16(text, big);
        // Eleven units of two bytes: the emoji takes a surrogate pair, the other nine characters
        // one unit each, and no byte order mark is added.
        EXPECT_EQ(bytes.size(), 2 * 11u);
        EXPECT_EQ(Utf16ToUtf8(bytes, big), text);
    }
    EXPECT_EQ(Utf8ToUtf16("A", false), std::string("A\0", 2));
    EXPECT_EQ(Utf8ToUtf16("A", true), std::string("\0A", 2));
    // An unpaired surrogate and an odd last byte.
    EXPECT_EQ(Utf16ToUtf8(std::string("\x00\xD8" "A\0" "B", 5), false), "\xEF\xBF\xBD" "A\xEF\xBF\xBD");
}

struct DetectCase {
    std::string bytes;
    TextEncoding asked, found;
    size_t bom;
};

TEST(TextEncoding, DetectsByMarkThenByValidity)
{
    const DetectCase cases[] = {
        {"\xEF\xBB\xBFx", TextEncoding::Auto, TextEncoding::Utf8, 3},
        {"\xFF\xFEx\0", TextEncoding::Auto, TextEncoding::Utf16Le, 2},
        {"\xFE\xFF\0x", TextEncoding::Auto, TextEncoding::Utf16Be, 2},
        {"x\xC2\xB0", TextEncoding::Auto, TextEncoding::Utf8, 0},
        {"x\xB0", TextEncoding::Auto, TextEncoding::Windows1252, 0},
        // The choice asked for wins; a mark of another encoding is text.
        {"x\xC2\xB0", TextEncoding::Windows1252, TextEncoding::Windows1252, 0},
        {"\xEF\xBB\xBFx", TextEncoding::Windows1252, TextEncoding::Windows1252, 0},
        {"\xEF\xBB\xBFx", TextEncoding::Utf8, TextEncoding::Utf8, 3},
    };
    for (const auto& c : cases) {
        // No case expects 99, so a call that leaves bom unset fails.
        size_t bom = 99;
        EXPECT_EQ(DetectEncoding(c.bytes, c.asked, bom), c.found) << c.bytes;
        EXPECT_EQ(bom, c.bom) << c.bytes;
    }
}

TEST(TextEncoding, CountsAndCutsByCharacters)
{
    EXPECT_EQ(Utf8Length("T (\xC2\xB0" "C)"), 6u);
    // The stray byte B0 counts as one character.
    EXPECT_EQ(Utf8Length("a\xB0" "b"), 3u);
    // Two characters are kept here, which is four bytes.
    EXPECT_EQ(Utf8Prefix("\xC2\xB0\xC2\xB0\xC2\xB0", 2), "\xC2\xB0\xC2\xB0");
    EXPECT_EQ(Utf8Prefix("ab", 5), "ab");
}

} // namespace
