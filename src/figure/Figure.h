// A publication figure drawn on QCustomPlot from its plan. It is laid out
// once, in units of a tenth of a point (720 to the inch), and painted from
// that layout onto any device at any size: a PNG scales it to its pixels, a
// PDF or SVG takes it as it is, so all three are the same picture.
#pragma once

#include <memory>

#include <QSize>
#include <QSizeF>

#include "figure/FigurePlan.h"

class QCustomPlot;
class QPaintDevice;

// Layout units per point.
constexpr double kFigureUnitsPerPoint = 10;

class CFigure {
public:
    // Needs a QApplication (QCustomPlot is a widget, never shown).
    explicit CFigure(FigurePlan plan);
    ~CFigure();
    CFigure(const CFigure&) = delete;
    CFigure& operator=(const CFigure&) = delete;

    const FigurePlan& Plan() const { return m_plan; }
    // The figure's size in layout units.
    QSize LayoutSize() const { return m_layout; }
    // Paints the whole figure to fill `target` (in the device's pixels);
    // `vector` for PDF and SVG.
    void Paint(QPaintDevice& device, const QSizeF& target, bool vector) const;

private:
    void Build();

    FigurePlan m_plan;
    QSize m_layout;
    std::unique_ptr<QCustomPlot> m_pPlot;
};
