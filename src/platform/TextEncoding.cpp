#include "platform/TextEncoding.h"

std::string Latin1ToUtf8(const std::string& text)
{
    std::string utf8;
    utf8.reserve(text.size());
    for (unsigned char c : text) {
        if (c < 0x80) {
            utf8 += char(c);
        } else {
            // Latin-1 is the first 256 code points: two bytes each above 0x7F.
            utf8 += char(0xC0 | (c >> 6));
            utf8 += char(0x80 | (c & 0x3F));
        }
    }
    return utf8;
}
