// Writing a page to a file: PNG and SVG get the screen page at 96 pixels per
// inch, PDF the printed page on a Letter sheet at 300 dots per inch. What is
// drawn comes from the caller, who prepares the page on the context it is
// given; the graph window's Export uses the same functions.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/DeviceContext.h"

enum class PageFormat { Png, Svg, Pdf };

// By the extension of the path, in any case; nothing for another extension.
std::optional<PageFormat> PageFormatFromPath(const std::string& path);

using PageDrawer = std::function<void(CDeviceContext& dc)>;

// The caps of the screen context and of the PDF sheet.
DeviceCaps ScreenDeviceCaps();
DeviceCaps PdfDeviceCaps();

// A screen page of `size` pixels on white, as PNG or SVG. A PNG is drawn
// `scale` times as many pixels across (2 for print-quality bitmaps), the
// same page at a finer resolution. Returns false and sets `error` when the
// file cannot be written.
bool WriteScreenPage(const std::string& path, PageFormat format, DCSize size,
                     const PageDrawer& draw, std::string& error, int scale = 1);
// A printed page as PDF.
bool WritePrintedPage(const std::string& path, const PageDrawer& draw, std::string& error);

// The page by the extension of `path`: the screen page of `screenSize` drawn
// by drawScreen for .png and .svg, the printed page drawn by drawPrinted for
// .pdf. False with `error` set for another extension or a file that cannot
// be written.
bool ExportPage(const std::string& path, DCSize screenSize, const PageDrawer& drawScreen,
                const PageDrawer& drawPrinted, std::string& error, int scale = 1);

// The pixel scales a PNG may be written at.
constexpr int kMaxPngScale = 2;
