/*
 * Keeps pens, brushes and fonts in one map under integer handles, with one selected handle per
 * kind. Public drawing calls take logical coordinates, convert them with the current window and
 * viewport mapping, and pass device units to the virtual primitives, which read the selected
 * objects. The clip rectangle alone is passed on unconverted. An object must be deselected before
 * it can be deleted, so the selected handles stay valid.
 */
#include "platform/DeviceContext.h"

#include <algorithm>

CDeviceContext::CDeviceContext()
{
    // These entries must exist under the handles selected by default, or the Selected getters
    // would throw from at().
    Object pen{Kind::Pen, {}, PenDesc{}, {}};
    Object brush{Kind::Brush, {}, {}, BrushDesc{}};
    Object font{Kind::Font, FontDesc{16, 0, 0, 700, false, false, false, "System"}, {}, {}};
    m_objects.emplace(kStockBlackPen, pen);
    m_objects.emplace(kStockWhiteBrush, brush);
    m_objects.emplace(kStockSystemFont, font);
}

void CDeviceContext::SetWindowExt(int cx, int cy)
{
    // A zero extent would divide by zero in every conversion.
    if (cx != 0 && cy != 0) m_windowExt = {cx, cy};
}

void CDeviceContext::SetViewportExt(int cx, int cy)
{
    if (cx != 0 && cy != 0) m_viewportExt = {cx, cy};
}

DCPoint CDeviceContext::LPtoDP(DCPoint logical) const
{
    // Multiplying before dividing keeps precision, in 64 bits so the product has room. Division
    // truncates toward zero: with extents 1000 to 640, logical 333 gives 213, and both -1 and 1
    // give 0.
    long long x = (long long)(logical.x - m_windowOrg.x) * m_viewportExt.cx / m_windowExt.cx;
    long long y = (long long)(logical.y - m_windowOrg.y) * m_viewportExt.cy / m_windowExt.cy;
    return {int(x + m_viewportOrg.x), int(y + m_viewportOrg.y)};
}

DCPointF CDeviceContext::LPtoDPF(DCPointF logical) const
{
    double x = (logical.x - m_windowOrg.x) * m_viewportExt.cx / m_windowExt.cx;
    double y = (logical.y - m_windowOrg.y) * m_viewportExt.cy / m_windowExt.cy;
    return {x + m_viewportOrg.x, y + m_viewportOrg.y};
}

void CDeviceContext::Polyline(const std::vector<DCPointF>& logical)
{
    if (!KeepsFractions() || logical.size() < 2) return;
    std::vector<DCPointF> device;
    device.reserve(logical.size());
    for (const DCPointF& p : logical) device.push_back(LPtoDPF(p));
    DrawPolyline(device);
}

GdiHandle CDeviceContext::Add(const Object& object)
{
    // Handles count upward and are not reused, so a stale one finds nothing instead of a newer
    // object.
    GdiHandle handle = m_nextHandle++;
    m_objects.emplace(handle, object);
    return handle;
}

GdiHandle CDeviceContext::CreateFont(const FontDesc& font)
{
    return Add(Object{Kind::Font, font, {}, {}});
}

GdiHandle CDeviceContext::CreatePen(PenStyle style, int width, Colour colour)
{
    return Add(Object{Kind::Pen, {}, PenDesc{style, std::max(width, 1), colour}, {}});
}

GdiHandle CDeviceContext::CreateSolidBrush(Colour colour)
{
    return Add(Object{Kind::Brush, {}, {}, BrushDesc{colour}});
}

GdiHandle CDeviceContext::SelectObject(GdiHandle object)
{
    auto it = m_objects.find(object);
    // An unknown handle leaves the selection as it was.
    if (it == m_objects.end()) return 0;
    GdiHandle* slot = it->second.kind == Kind::Font ? &m_font
                      : it->second.kind == Kind::Pen ? &m_pen
                                                     : &m_brush;
    GdiHandle previous = *slot;
    *slot = object;
    return previous;
}

bool CDeviceContext::DeleteObject(GdiHandle object)
{
    // Covers the stock handles 1 to 3, and also 0 and negatives.
    if (object <= kStockSystemFont) return false;
    if (object == m_font || object == m_pen || object == m_brush) return false;
    return m_objects.erase(object) == 1;
}

DCRect CDeviceContext::DeviceBox(int left, int top, int right, int bottom) const
{
    // Extents of opposite sign flip an axis, so the mapped corners are sorted again.
    DCPoint a = LPtoDP({left, top});
    DCPoint b = LPtoDP({right, bottom});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

void CDeviceContext::TextOut(int x, int y, const std::string& text)
{
    DrawText(LPtoDP({x, y}), text);
}

void CDeviceContext::LineTo(int x, int y)
{
    // The position is stored in logical units, so a mapping changed since MoveTo applies to both
    // ends.
    DrawLine(LPtoDP(m_position), LPtoDP({x, y}));
    m_position = {x, y};
}

void CDeviceContext::Rectangle(int left, int top, int right, int bottom)
{
    DrawRectangle(DeviceBox(left, top, right, bottom));
}

void CDeviceContext::Ellipse(int left, int top, int right, int bottom)
{
    DrawEllipse(DeviceBox(left, top, right, bottom));
}

void CDeviceContext::SelectClipRect(const std::optional<DCRect>& deviceRect)
{
    SetClip(deviceRect);
}
