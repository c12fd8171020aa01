/*
 * Converts text between UTF-8 and Windows-1252, Latin-1 or UTF-16, and decides which encoding a
 * block of raw bytes is in. For reading, DetectEncoding gives the encoding and the length of the
 * byte order mark, and DecodeText takes both to drop the mark and produce UTF-8; EncodeText goes
 * the other way and adds no mark. DecodeAt holds the rules for valid UTF-8, and the checking,
 * converting and counting functions all step through text with it. A byte that fits no valid
 * sequence is taken alone as Windows-1252, so bad input yields some text instead of an error. The
 * functions share only constants and keep no state between calls.
 */
#include "platform/TextEncoding.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// The code points of bytes 0x80 ... 0x9F in Windows-1252; the undefined
// ones keep their own number.
constexpr char32_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Stands in for damaged UTF-16 only: a surrogate without its partner, or an odd byte at the end.
// Damaged UTF-8 does not use it, because there the single byte can still be read as Windows-1252.
constexpr char32_t kReplacement = 0xFFFD;

// The length of the valid UTF-8 sequence at `i`, with its code point; 0 when
// the bytes there are no valid sequence.
size_t DecodeAt(std::string_view text, size_t i, char32_t& cp)
{
    // Plain char may be signed. Without the cast a byte such as 0xE9 would be negative, pass the
    // test for ASCII below and fail the range tests for lead bytes.
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    // Read without a check, so `i` must be less than text.size(); the callers' loops see to that.
    const unsigned char b0 = byte(i);
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    }
    size_t length;
    char32_t minimum;
    // The lead byte gives the length, the first bits of the code point and the smallest value that
    // needs this length. 0x80 to 0xBF only continue a sequence, 0xC0 and 0xC1 could only begin
    // overlong forms of ASCII, and 0xF5 and up would pass 0x10FFFF, so all of these are refused.
    // Example: 0xE2 0x82 0xAC starts with cp = 0x2, becomes 0x82 after the second byte and 0x20AC
    // after the third.
    if (b0 >= 0xC2 && b0 <= 0xDF) length = 2, cp = b0 & 0x1F, minimum = 0x80;
    else if (b0 >= 0xE0 && b0 <= 0xEF) length = 3, cp = b0 & 0x0F, minimum = 0x800;
    else if (b0 >= 0xF0 && b0 <= 0xF4) length = 4, cp = b0 & 0x07, minimum = 0x10000;
    else return 0;
    // A sequence cut off by the end of the text is invalid. The test has to come before the loop,
    // which reads the following bytes without checking the size.
    if (i + length > text.size()) return 0;
    for (size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    // The bit patterns alone let through values that UTF-8 forbids: overlong forms (0xE0 0x80 0x80
    // gives 0, below the minimum 0x800), surrogates (0xED 0xA0 0x80 gives 0xD800) and numbers past
    // the last code point (0xF4 0x90 0x80 0x80 gives 0x110000). On this return `cp` already holds
    // the rejected value, so callers must look at the length first.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return length;
}

// Writes one code point as one to four bytes, six bits in each byte after the first. Example:
// U+00E9 gives 0xC0 | 3 = 0xC3 and 0x80 | 0x29 = 0xA9. The value is not checked: a surrogate would
// come out as three bytes that DecodeAt rejects, which is why Utf16ToUtf8 replaces unpaired ones
// before calling this.
void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// Only 0x80 to 0x9F need the table; every other byte equals its code point, as in Latin-1. Byte
// 0x80 is entry 0, U+20AC, while byte 0xE9 is simply U+00E9.
char32_t Cp1252CodePoint(unsigned char b)
{
    return b >= 0x80 && b < 0xA0 ? kCp1252High[b - 0x80] : char32_t(b);
}

// The code points of `text` as ValidUtf8 reads them, one call each.
template <typename Visit>
void ForEachCodePoint(std::string_view text, Visit visit)
{
    for (size_t i = 0; i < text.size();) {
        char32_t cp;
        const size_t n = DecodeAt(text, i, cp);
        if (n == 0) {
            // Only one byte is used up, whatever length its value announced, so the bytes after it
            // get their own chance to start a valid sequence. Example: 0xE9 followed by "ab" is no
            // three-byte sequence; it gives U+00E9, and then 'a' and 'b' are read normally.
            visit(Cp1252CodePoint(static_cast<unsigned char>(text[i])));
            ++i;
        } else {
            visit(cp);
            i += n;
        }
    }
}

// Writes the two bytes one by one, so the result does not depend on the byte order of the machine.
// 0x20AC goes out as 0x20 0xAC in big-endian order and as 0xAC 0x20 in little-endian order.
void AppendUtf16Unit(std::string& out, uint16_t unit, bool bigEndian)
{
    const char hi = char(unit >> 8), lo = char(unit & 0xFF);
    if (bigEndian) {
        out += hi;
        out += lo;
    } else {
        out += lo;
        out += hi;
    }
}

} // namespace

// Returns the byte offset where the first invalid sequence starts, or npos when there is none;
// empty text is valid. The offset is that of the lead byte, even when a later byte of the sequence
// is the wrong one.
size_t InvalidUtf8At(std::string_view text)
{
    for (size_t i = 0; i < text.size();) {
        // Runs of ASCII, the most of any data file, eight bytes at a time.
        while (i + 8 <= text.size()) {
            uint64_t word;
            // Copied instead of read through a cast pointer, because &text[i] need not be aligned
            // for a uint64_t.
            std::memcpy(&word, &text[i], 8);
            // The mask picks the top bit of each of the eight bytes, so a zero result means all
            // are ASCII, in either byte order. Otherwise `i` stays where it is, and DecodeAt steps
            // through the block until it has passed the byte that is not ASCII.
            if (word & 0x8080808080808080ull) break;
            i += 8;
        }
        // The fast loop can stop exactly at the end, for instance after two rounds on 16 ASCII
        // bytes. DecodeAt would then read past the text.
        if (i >= text.size()) break;
        char32_t cp;
        const size_t n = DecodeAt(text, i, cp);
        if (n == 0) return i;
        i += n;
    }
    return std::string_view::npos;
}

bool IsValidUtf8(std::string_view text)
{
    return InvalidUtf8At(text) == std::string_view::npos;
}

// Valid text comes back unchanged. In other text the valid sequences are kept, and each stray byte
// is replaced by the UTF-8 form of its Windows-1252 character, so the result passes IsValidUtf8.
std::string ValidUtf8(std::string_view text)
{
    if (IsValidUtf8(text)) return std::string(text);
    std::string out;
    // Only a first guess to save reallocations: a stray byte grows to two or three bytes, so text
    // full of them can still need more.
    out.reserve(text.size() + text.size() / 2);
    ForEachCodePoint(text, [&](char32_t cp) { AppendUtf8(out, cp); });
    return out;
}

// Each byte is its own code point here, so 0x80 becomes the control character U+0080, where
// Windows1252ToUtf8 gives U+20AC.
std::string Latin1ToUtf8(const std::string& text)
{
    std::string utf8;
    utf8.reserve(text.size());
    // The loop variable must be unsigned: a negative char would turn into a huge char32_t and be
    // written as a wrong four-byte sequence.
    for (unsigned char c : text) AppendUtf8(utf8, c);
    return utf8;
}

// Has no failure case, since each byte value has a code point; the undefined bytes become the
// control characters of the same number. A byte grows to at most three bytes of UTF-8.
std::string Windows1252ToUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (unsigned char c : bytes) AppendUtf8(out, Cp1252CodePoint(c));
    return out;
}

// Writes one byte for each code point, and '?' for a character Windows-1252 lacks, so the
// conversion can lose text without telling the caller. Bytes that were invalid UTF-8 come out as
// they went in: ForEachCodePoint reads them as Windows-1252, and the code here maps them back.
std::string Utf8ToWindows1252(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    ForEachCodePoint(text, [&](char32_t cp) {
        // These two ranges have the same numbers in both encodings. 0x80 to 0x9F is left out
        // because those code points are mostly not what the bytes of that value mean; the table
        // search decides on them.
        if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
            out += char(cp);
            return;
        }
        // Looks the code point up in reverse: the position in the table gives the byte. U+20AC is
        // found at k = 0 and becomes 0x80; U+0081, which kept its own number, is found at k = 1
        // and becomes 0x81. U+0080 is not in the table and ends as '?'.
        for (int k = 0; k < 32; ++k) {
            if (kCp1252High[k] == cp) {
                out += char(0x80 + k);
                return;
            }
        }
        out += '?';
    });
    return out;
}

// `valid` may be null. When given, it is set on every call, and it turns false if at least one
// replacement character had to be put in. A byte order mark is not removed here; DecodeText does
// that first.
std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian, bool* valid)
{
    if (valid) *valid = true;
    // Records the damage and supplies the replacement in one step, so call it only where a
    // replacement is really written.
    const auto invalid = [&] {
        if (valid) *valid = false;
        return kReplacement;
    };
    std::string out;
    out.reserve(bytes.size() / 2 + bytes.size() / 8);
    // Reads the bytes at k and k + 1 without checking, so each caller has to make sure that both
    // exist.
    const auto unitAt = [&](size_t k) {
        const auto b0 = static_cast<unsigned char>(bytes[k]), b1 = static_cast<unsigned char>(bytes[k + 1]);
        return uint16_t(bigEndian ? (b0 << 8) | b1 : (b1 << 8) | b0);
    };
    size_t i = 0;
    // The condition i + 1 < size keeps a single last byte out of the loop; it is dealt with after
    // it.
    for (; i + 1 < bytes.size(); i += 2) {
        const uint16_t unit = unitAt(i);
        // A high surrogate counts only together with the low one after it, and i + 3 < size makes
        // sure that all four bytes are there.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 3 < bytes.size()) {
            const uint16_t low = unitAt(i + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // Each surrogate carries ten bits of the code point less 0x10000. Example: 0xD83D
                // 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                AppendUtf8(out, 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (low - 0xDC00));
                // Skips the low surrogate; the loop's own step then skips the high one, four bytes
                // in all.
                i += 2;
                continue;
            }
        }
        // What arrives here is an ordinary unit or an unpaired surrogate. For the latter only this
        // one unit is replaced, and the next is read on its own, so one lost half does not damage
        // the text after it.
        AppendUtf8(out, unit >= 0xD800 && unit <= 0xDFFF ? invalid() : char32_t(unit));
    }
    // With an odd number of bytes one is left over. It becomes a replacement character, so that a
    // cut-off text is reported as invalid and not silently shortened.
    if (i < bytes.size()) AppendUtf8(out, invalid());
    return out;
}

// Writes no byte order mark. Stray bytes in `text` are read as Windows-1252, so the output has no
// unpaired surrogates.
std::string Utf8ToUtf16(std::string_view text, bool bigEndian)
{
    std::string out;
    // Twice the input is enough in every case: one byte gives at most one unit of two bytes, and a
    // four-byte sequence gives two units, four bytes.
    out.reserve(text.size() * 2);
    ForEachCodePoint(text, [&](char32_t cp) {
        if (cp < 0x10000) {
            AppendUtf16Unit(out, uint16_t(cp), bigEndian);
        } else {
            // The reverse of the sum in Utf16ToUtf8. U+1F600 leaves 0xF600, whose upper bits 0x3D
            // give 0xD83D and whose lower ten bits 0x200 give 0xDE00. The high surrogate has to be
            // written first in both byte orders.
            cp -= 0x10000;
            AppendUtf16Unit(out, uint16_t(0xD800 + (cp >> 10)), bigEndian);
            AppendUtf16Unit(out, uint16_t(0xDC00 + (cp & 0x3FF)), bigEndian);
        }
    });
    return out;
}

// An encoding the caller asks for wins over whatever the bytes look like. With Auto a byte order
// mark decides, and without one the validity of the whole text as UTF-8. `bomLength` is set on
// each path and is nonzero only for a mark that belongs to the returned encoding, so both can be
// handed to DecodeText together.
TextEncoding DetectEncoding(std::string_view bytes, TextEncoding asked, size_t& bomLength)
{
    bomLength = 0;
    // substr stops at the end of the bytes, so input shorter than the mark compares unequal and
    // nothing is read past it.
    const auto starts = [&](std::string_view bom) { return bytes.substr(0, bom.size()) == bom; };
    TextEncoding found = TextEncoding::Auto;
    if (starts(kUtf8Bom)) found = TextEncoding::Utf8, bomLength = kUtf8Bom.size();
    else if (starts(kUtf16LeBom)) found = TextEncoding::Utf16Le, bomLength = kUtf16LeBom.size();
    else if (starts(kUtf16BeBom)) found = TextEncoding::Utf16Be, bomLength = kUtf16BeBom.size();
    if (asked != TextEncoding::Auto) {
        // A mark of another encoding than the one asked for is text.
        if (found != asked) bomLength = 0;
        return asked;
    }
    if (found != TextEncoding::Auto) return found;
    // Pure ASCII counts as UTF-8, and a single invalid sequence makes the whole text Windows-1252.
    // UTF-16 without a mark is not recognised here; the caller has to ask for it.
    return IsValidUtf8(bytes) ? TextEncoding::Utf8 : TextEncoding::Windows1252;
}

// The result is UTF-8 for each encoding. `lossless` may be null; it turns false when UTF-16 needed
// replacement characters, or when text taken as UTF-8 held bytes that had to be read as
// Windows-1252.
std::string DecodeText(std::string_view bytes, TextEncoding encoding, size_t bomLength, bool* lossless)
{
    // remove_prefix with more than the size is undefined behaviour, so the length is limited to
    // what is there.
    bytes.remove_prefix(std::min(bomLength, bytes.size()));
    bool exact = true;
    std::string text;
    switch (encoding) {
    case TextEncoding::Utf16Le: text = Utf16ToUtf8(bytes, false, &exact); break;
    case TextEncoding::Utf16Be: text = Utf16ToUtf8(bytes, true, &exact); break;
    // `exact` stays true, because each byte has a character in this encoding.
    case TextEncoding::Windows1252: text = Windows1252ToUtf8(bytes); break;
    default:
        // Covers Utf8 and also Auto, which is treated as UTF-8 here: the choice between encodings
        // is made in DetectEncoding, not by this function.
        exact = IsValidUtf8(bytes);
        text = exact ? std::string(bytes) : ValidUtf8(bytes);
        break;
    }
    if (lossless) *lossless = exact;
    return text;
}

// The counterpart of DecodeText, but without a byte order mark; a caller that wants one has to
// write it first. Windows-1252 puts '?' for characters it lacks. The default case, UTF-8 or Auto,
// returns the bytes as they are, without checking or repairing them.
std::string EncodeText(std::string_view text, TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf16Le: return Utf8ToUtf16(text, false);
    case TextEncoding::Utf16Be: return Utf8ToUtf16(text, true);
    case TextEncoding::Windows1252: return Utf8ToWindows1252(text);
    default: return std::string(text);
    }
}

// Counts code points, not bytes: the two bytes 0xC3 0xA9 count as one. A stray byte also counts as
// one, which agrees with the number of characters ValidUtf8 makes of the same text. A letter
// followed by a combining accent counts as two.
size_t Utf8Length(std::string_view text)
{
    size_t count = 0;
    for (size_t i = 0; i < text.size(); ++count) {
        char32_t cp;
        const size_t n = DecodeAt(text, i, cp);
        i += n == 0 ? 1 : n;
    }
    return count;
}

// Cuts after at most `count` code points and so does not split a valid sequence. It takes the same
// steps as Utf8Length, so a `count` equal to or above that length gives the whole text, and 0
// gives an empty view. The result points into the caller's text and is usable only as long as that
// text lives.
std::string_view Utf8Prefix(std::string_view text, size_t count)
{
    size_t i = 0;
    for (size_t k = 0; k < count && i < text.size(); ++k) {
        char32_t cp;
        const size_t n = DecodeAt(text, i, cp);
        i += n == 0 ? 1 : n;
    }
    return text.substr(0, i);
}
