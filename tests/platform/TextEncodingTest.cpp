#include "platform/TextEncoding.h"

#include <gtest/gtest.h>

namespace {

TEST(TextEncoding, ReadsEveryByteAsLatin1)
{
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
