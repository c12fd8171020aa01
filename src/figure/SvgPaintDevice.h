// An SVG file as a paint device, for figures. Qt's own generator writes
// every state change as a group and snaps nothing but keeps six digits of
// every coordinate, so a scatter of 32767 points becomes tens of megabytes.
// This one joins consecutive shapes drawn alike (a series' markers, the
// ticks of an axis) into one path, writes circles as two arcs and every
// number to a hundredth of a point, and keeps text as text.
#pragma once

#include <memory>

#include <QByteArray>
#include <QPaintDevice>
#include <QSize>
#include <QSizeF>

class CSvgPaintEngine;

class CSvgPaintDevice : public QPaintDevice {
public:
    // `size` in device units at `dpi` to the inch; the picture is
    // `physical` millimetres.
    CSvgPaintDevice(QSize size, int dpi, QSizeF physicalMm);
    ~CSvgPaintDevice() override;

    QPaintEngine* paintEngine() const override;
    // The whole document once the painting has ended.
    QByteArray Document() const;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    QSize m_size;
    int m_nDpi;
    QSizeF m_physicalMm;
    std::unique_ptr<CSvgPaintEngine> m_pEngine;
};
