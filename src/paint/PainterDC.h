// The device context over a QPainter: the screen (graph window, PNG and SVG
// export), the printer, print preview and PDF. Drawing is done in device
// pixels; the context's own mapping turns logical units into them.
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QImage>

#include <memory>
#include <optional>
#include <vector>

#include "platform/DeviceContext.h"

class QPaintDevice;
class QPainter;

// What a printer, print preview or PDF writer reports: its resolution and its
// printable area in device pixels.
DeviceCaps PaintDeviceCaps(const QPaintDevice& device);

class CPainterDC : public CDeviceContext {
public:
    // caps are what the context reports; printing selects the paper rules of
    // the text height.
    CPainterDC(QPainter& painter, const DeviceCaps& caps, bool printing);

    int GetDeviceCaps(DeviceCap cap) const override;
    bool IsPrinting() const override { return m_bPrinting; }
    DCSize GetTextExtent(const std::string& text) const override;
    TextMetrics GetTextMetrics() const override;

    // The Qt font that stands for a font description on this device.
    QFont ToQFont(const FontDesc& desc) const;

    // A vector file keeps curves as joined lines through unrounded points.
    void SetKeepsFractions(bool keep) { m_bKeepsFractions = keep; }
    bool KeepsFractions() const override { return m_bKeepsFractions; }

protected:
    void DrawText(DCPoint device, const std::string& text) override;
    void DrawLine(DCPoint from, DCPoint to) override;
    void DrawRectangle(const DCRect& box) override;
    void DrawEllipse(const DCRect& box) override;
    void SetClip(const std::optional<DCRect>& deviceRect) override;
    void DrawPolyline(const std::vector<DCPointF>& device) override;

private:
    struct CachedFont {
        CachedFont(const FontDesc& d, const QFont& f, const QFontMetrics& m) : desc(d), font(f), metrics(m) {}
        FontDesc desc;
        QFont font;
        QFontMetrics metrics;
    };
    const CachedFont& Font(const FontDesc& desc) const;
    void ApplyPenAndBrush();
    void SetAntialiasing(bool on);
    bool FillsRectangles() const;
    bool IsRaster() const;
    bool WritesPixels() const;
    void FillPixels(const DCRect& box, Colour colour);

    QPainter& m_painter;
    DeviceCaps m_caps;
    bool m_bPrinting;
    bool m_bKeepsFractions = false;
    // A dotted or dashed curve is drawn segment by segment; its pattern runs
    // on from where the previous segment ended instead of starting afresh.
    DCPoint m_lastEnd{};
    bool m_bHaveLastEnd = false;
    double m_dPatternOffset = 0;
    // What the painter was last given, so that a run of primitives with the
    // same pen, brush and smoothing sets them once.
    PenDesc m_appliedPen;
    BrushDesc m_appliedBrush;
    bool m_bApplied = false;
    bool m_bAntialiasing = false;
    bool m_bHintKnown = false;
    mutable std::vector<std::unique_ptr<CachedFont>> m_fonts;
    // The page bitmap when filled boxes go straight into its pixels, with
    // the clip this context set.
    QImage* m_pImage = nullptr;
    uchar* m_pPixels = nullptr;
    qsizetype m_nBytesPerLine = 0;
    std::optional<DCRect> m_clip;
};
