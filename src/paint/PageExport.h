// Writing a page to a file: PNG and SVG get the screen page at 96 pixels per
// inch, PDF the printed page on a Letter sheet at 300 dots per inch. What is
// drawn comes from the caller, who prepares the page on the context it is
// given; the graph window's Export uses the same functions. A page is drawn
// whole in memory first and then saved by WriteFileSafely, so a page that
// cannot be made or written leaves the old file as it was.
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

// The page as the bytes of a file of `format`: the screen page of
// `screenSize` drawn by drawScreen for PNG and SVG (`scale` as below), the
// printed page drawn by drawPrinted for PDF. False with `error` set when it
// cannot be made.
bool RenderPage(PageFormat format, DCSize screenSize, const PageDrawer& drawScreen,
                const PageDrawer& drawPrinted, std::string& bytes, std::string& error, int scale = 1);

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
// be written. `drawn`, asked once the page is drawn, says whether its graphs
// came out (they show their own messages): when it says no, nothing is
// written and `error` is left empty.
bool ExportPage(const std::string& path, DCSize screenSize, const PageDrawer& drawScreen,
                const PageDrawer& drawPrinted, std::string& error, int scale = 1,
                const std::function<bool()>& drawn = {});

// The pixel scales a PNG may be written at.
constexpr int kMaxPngScale = 2;
