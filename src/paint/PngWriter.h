// A page bitmap as the bytes of a PNG file, written with libpng directly:
// Qt's writer tries every row filter on every row at zlib's default level,
// which takes several times as long as the drawing of a page for a file
// hardly smaller. A page is mostly flat colour, long runs of the same
// pixel, and deflate finds those without a filter.
#pragma once

#include <string>

class QImage;

// Filter and zlib level of the pages' PNG files (measured on scatter pages
// and histograms: level 3 without filters writes them 3.4 to 4.1 times as
// fast as Qt's default, in files 7 to 30 % larger).
constexpr int kPngZlibLevel = 3;

// `image` (Format_RGB32) as an 8-bit RGB PNG with its resolution (the
// image's dots per metre) in a pHYs chunk; false when libpng fails, with
// `bytes` then undefined.
bool EncodePagePng(const QImage& image, std::string& bytes);
