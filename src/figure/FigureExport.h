// A figure to a file or the clipboard: PNG at any resolution with that
// resolution written in the file, PDF on a page of exactly the figure's size
// (fonts embedded, nothing else on the page), SVG of the figure's size in
// millimetres. Every file is written through a temporary file beside it, so
// a failure leaves what was there before.
#pragma once

#include <optional>
#include <string>

#include <QByteArray>
#include <QImage>

class CFigure;

enum class FigureFormat { Png, Pdf, Svg };

// By the extension of the path, in any letter case; none for another.
std::optional<FigureFormat> FigureFormatFromPath(const std::string& path);

// The picture at `dpi`: width and height are the figure's millimetres at
// that resolution, rounded (85 x 60 mm at 300 dpi: 1004 x 709).
QImage FigureImage(const CFigure& figure, int dpi);
QByteArray FigurePng(const CFigure& figure, int dpi);
QByteArray FigurePdf(const CFigure& figure);
QByteArray FigureSvg(const CFigure& figure);

// Writes `bytes` to `path` whole or not at all; false with `error` set.
bool WriteFileWhole(const std::string& path, const QByteArray& bytes, std::string& error);

// The figure in the format of the path's extension.
bool WriteFigure(const CFigure& figure, const std::string& path, int dpi, std::string& error);

// A GUI application for the length of a command-line run: QCustomPlot's
// plots are widgets, which need one; on the offscreen platform, since
// nothing is shown. Nothing is made where an application exists.
class CFigureApplication {
public:
    CFigureApplication();
    ~CFigureApplication();
    CFigureApplication(const CFigureApplication&) = delete;
    CFigureApplication& operator=(const CFigureApplication&) = delete;

private:
    struct Impl;
    Impl* m_pImpl = nullptr;
};
