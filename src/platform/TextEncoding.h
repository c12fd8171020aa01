// The program's texts (names from data files, labels, messages) are UTF-8.
// Data files come in other encodings too: these turn their bytes into
// UTF-8 and back, and lay UTF-8 text out by characters.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// How the bytes of a text file are to be read.
enum class TextEncoding : unsigned char { Auto, Utf8, Utf16Le, Utf16Be, Windows1252 };

// Whether `text` is valid UTF-8 (no overlong forms, no surrogates, nothing
// past U+10FFFF).
bool IsValidUtf8(std::string_view text);
// Where the first byte that is no part of a valid UTF-8 sequence is;
// std::string_view::npos when there is none.
size_t InvalidUtf8At(std::string_view text);

// `text` as valid UTF-8: each valid UTF-8 sequence as it is, any other byte
// taken as a Windows-1252 character. ASCII and UTF-8 stay as they are.
std::string ValidUtf8(std::string_view text);

// Each byte taken as a Latin-1 character and written as UTF-8, so any text
// becomes valid UTF-8 and ASCII stays as it is.
std::string Latin1ToUtf8(const std::string& text);

// Windows-1252 bytes as UTF-8. The five bytes the code page leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the control characters of the same
// number, so that Utf8ToWindows1252 gives every byte back.
std::string Windows1252ToUtf8(std::string_view bytes);
// UTF-8 as Windows-1252; a character the code page lacks becomes '?'.
std::string Utf8ToWindows1252(std::string_view text);

// UTF-16 bytes (without their byte-order mark) as UTF-8; an unpaired
// surrogate or an odd last byte becomes U+FFFD, and clears `*valid`.
std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian, bool* valid = nullptr);
// UTF-8 (valid or not, as ValidUtf8 reads it) as UTF-16 bytes, without a
// byte-order mark.
std::string Utf8ToUtf16(std::string_view text, bool bigEndian);

// The byte-order marks.
inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
inline constexpr std::string_view kUtf16LeBom = "\xFF\xFE";
inline constexpr std::string_view kUtf16BeBom = "\xFE\xFF";

// The encoding of a file's bytes under the user's choice `asked`: with
// Auto, a byte-order mark decides (UTF-8, UTF-16 LE or BE), else valid
// UTF-8 is UTF-8 and anything else Windows-1252. `bomLength` is set to the
// length of the byte-order mark the bytes begin with (0 if none).
TextEncoding DetectEncoding(std::string_view bytes, TextEncoding asked, size_t& bomLength);
// The bytes after their byte-order mark, as UTF-8. `*lossless` (when
// given) says whether EncodeText gives the very bytes back: not for UTF-8
// that is not valid, nor for UTF-16 with an unpaired surrogate or an odd
// last byte.
std::string DecodeText(std::string_view bytes, TextEncoding encoding, size_t bomLength,
                       bool* lossless = nullptr);
// UTF-8 text in `encoding` (Auto and Utf8 write UTF-8), without a mark.
std::string EncodeText(std::string_view text, TextEncoding encoding);

// The characters of UTF-8 text: each code point one, each byte of an
// invalid sequence one.
size_t Utf8Length(std::string_view text);
// The first `count` characters of `text`, never cut inside one.
std::string_view Utf8Prefix(std::string_view text, size_t count);
