// The device context the graphs and printed pages draw on: device
// capabilities, the mapping from logical to device units, pens, brushes and
// fonts created and selected by handle, text measuring, and the few drawing
// primitives the pages use. The base class keeps the objects, the selection
// and the mapping; an implementation supplies measuring and drawing.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// 0x00BBGGRR
using Colour = uint32_t;
constexpr Colour MakeRgb(unsigned r, unsigned g, unsigned b)
{
    return Colour(r & 0xFF) | (Colour(g & 0xFF) << 8) | (Colour(b & 0xFF) << 16);
}
constexpr unsigned RedOf(Colour c) { return c & 0xFF; }
constexpr unsigned GreenOf(Colour c) { return (c >> 8) & 0xFF; }
constexpr unsigned BlueOf(Colour c) { return (c >> 16) & 0xFF; }

struct DCPoint {
    int x = 0;
    int y = 0;
    bool operator==(const DCPoint&) const = default;
};

// A logical or device point kept to fractions of a unit.
struct DCPointF {
    double x = 0;
    double y = 0;
    bool operator==(const DCPointF&) const = default;
};

struct DCSize {
    int cx = 0;
    int cy = 0;
};

// Device rectangle: y grows downward, right and bottom exclusive.
struct DCRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const DCRect&) const = default;
};

// A positive height is the character cell height, a negative one the
// character (em) height. Escapement in tenths of a degree, counter-clockwise.
struct FontDesc {
    int height = 0;
    int width = 0;
    int escapement = 0;
    int weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    std::string face;
    bool operator==(const FontDesc&) const = default;
};

struct TextMetrics {
    int height = 0;           // cell height: ascent + descent
    int ascent = 0;
    int externalLeading = 0;
    int aveCharWidth = 0;
};

enum class PenStyle { Solid, Dot, Dash };

struct PenDesc {
    PenStyle style = PenStyle::Solid;
    int width = 1;
    Colour colour = 0;
    bool operator==(const PenDesc&) const = default;
};

struct BrushDesc {
    Colour colour = MakeRgb(255, 255, 255);
    bool operator==(const BrushDesc&) const = default;
};

enum class DeviceCap { LogPixelsX, LogPixelsY, HorzRes, VertRes };

// The screen is laid out as a 640 x 480 logical screen at 96 pixels per inch,
// whatever the monitor, so that text keeps its proportion to the graphs.
struct DeviceCaps {
    int logPixelsX = 96;
    int logPixelsY = 96;
    int horzRes = 640;
    int vertRes = 480;

    int Of(DeviceCap cap) const
    {
        switch (cap) {
        case DeviceCap::LogPixelsX: return logPixelsX;
        case DeviceCap::LogPixelsY: return logPixelsY;
        case DeviceCap::HorzRes: return horzRes;
        case DeviceCap::VertRes: return vertRes;
        }
        return 0;
    }
};

// 0 is no object. The stock objects are selected when a context starts and
// are never deleted.
using GdiHandle = int;
enum : GdiHandle { kStockBlackPen = 1, kStockWhiteBrush = 2, kStockSystemFont = 3 };

class CDeviceContext {
public:
    CDeviceContext();
    virtual ~CDeviceContext() = default;
    CDeviceContext(const CDeviceContext&) = delete;
    CDeviceContext& operator=(const CDeviceContext&) = delete;

    virtual int GetDeviceCaps(DeviceCap cap) const = 0;
    // A printer or print-preview context (text is laid out for paper).
    virtual bool IsPrinting() const = 0;

    // Mapping: device = (logical - window origin) * viewport extent / window
    // extent + viewport origin, on each axis.
    void SetWindowOrg(int x, int y) { m_windowOrg = {x, y}; }
    void SetWindowExt(int cx, int cy);
    void SetViewportOrg(int x, int y) { m_viewportOrg = {x, y}; }
    void SetViewportExt(int cx, int cy);
    DCPoint LPtoDP(DCPoint logical) const;
    DCPointF LPtoDPF(DCPointF logical) const;

    GdiHandle CreateFont(const FontDesc& font);
    GdiHandle CreatePen(PenStyle style, int width, Colour colour);
    GdiHandle CreateSolidBrush(Colour colour);
    // Selects the object and returns the one of its kind it replaces (0 for
    // a handle that is not a live object).
    GdiHandle SelectObject(GdiHandle object);
    // Deletes an object that is not selected; returns false otherwise.
    bool DeleteObject(GdiHandle object);

    const FontDesc& SelectedFont() const { return m_objects.at(m_font).font; }
    const PenDesc& SelectedPen() const { return m_objects.at(m_pen).pen; }
    const BrushDesc& SelectedBrush() const { return m_objects.at(m_brush).brush; }
    // Objects created and not yet deleted (stock objects not counted).
    int LiveObjects() const { return int(m_objects.size()) - 3; }

    // Measured with the selected font.
    virtual DCSize GetTextExtent(const std::string& text) const = 0;
    virtual TextMetrics GetTextMetrics() const = 0;

    // The top-left of the text cell (before rotation) at the logical point;
    // the cell is painted white behind black text.
    void TextOut(int x, int y, const std::string& text);
    void MoveTo(int x, int y) { m_position = {x, y}; }
    // A line from the current position, which then moves to the end point.
    void LineTo(int x, int y);
    // Outlined with the pen, filled with the brush.
    void Rectangle(int left, int top, int right, int bottom);
    void Ellipse(int left, int top, int right, int bottom);
    // Clip to a rectangle in device units; no rectangle removes the clip.
    void SelectClipRect(const std::optional<DCRect>& deviceRect);

    // A context that keeps positions to fractions of a unit (a vector file)
    // takes curves as joined lines through unrounded points; on any other
    // the drawing rounds them to whole units.
    virtual bool KeepsFractions() const { return false; }
    // One joined line with the selected pen through logical points; only
    // drawn on a context that keeps fractions.
    void Polyline(const std::vector<DCPointF>& logical);

protected:
    // The primitives in device units, with the objects now selected.
    virtual void DrawText(DCPoint device, const std::string& text) = 0;
    virtual void DrawLine(DCPoint from, DCPoint to) = 0;
    virtual void DrawRectangle(const DCRect& box) = 0;
    virtual void DrawEllipse(const DCRect& box) = 0;
    virtual void SetClip(const std::optional<DCRect>& deviceRect) = 0;
    virtual void DrawPolyline(const std::vector<DCPointF>&) {}

private:
    enum class Kind { Font, Pen, Brush };
    struct Object {
        Kind kind;
        FontDesc font;
        PenDesc pen;
        BrushDesc brush;
    };
    GdiHandle Add(const Object& object);
    DCRect DeviceBox(int left, int top, int right, int bottom) const;

    std::map<GdiHandle, Object> m_objects;
    GdiHandle m_nextHandle = 4;
    GdiHandle m_pen = kStockBlackPen;
    GdiHandle m_brush = kStockWhiteBrush;
    GdiHandle m_font = kStockSystemFont;
    DCPoint m_position;
    DCPoint m_windowOrg;
    DCSize m_windowExt{1, 1};
    DCPoint m_viewportOrg;
    DCSize m_viewportExt{1, 1};
};
