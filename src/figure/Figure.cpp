/*
 * Turns a finished FigurePlan into a print-style plot with QCustomPlot and paints it on a device
 * the caller supplies. The constructor converts the size from millimetres to layout units and
 * calls Build, which arranges the title, main panel, optional residual panel, legend and
 * annotation. Ticks, ranges, points and bands come ready from the plan; the code here settles
 * their look and stacking. Lengths given in points pass through Units or WholeUnits, so
 * proportions are fixed in the layout, and Paint merely scales that layout to the target.
 */
#include "figure/Figure.h"

#include <qcustomplot.h>

#include <QFontMetricsF>

#include <cmath>

namespace {

double Units(double pt)
{
    return pt * kFigureUnitsPerPoint;
}

// For the QCustomPlot and Qt setters that take an int. It rounds to the nearest unit, so two
// lengths that differ by less than a unit can come out equal.
int WholeUnits(double pt)
{
    return int(std::lround(Units(pt)));
}

// `rgb` holds red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7: 0x1F77B4 gives 31, 119,
// 180. Bits above 23 are ignored; opacity comes from `alpha` alone, from 0 to 1.
QColor ColourOf(uint32_t rgb, double alpha = 1)
{
    QColor c(int((rgb >> 16) & 0xFF), int((rgb >> 8) & 0xFF), int(rgb & 0xFF));
    c.setAlphaF(float(alpha));
    return c;
}

QVector<double> Vector(const std::vector<double>& v)
{
    return QVector<double>(v.begin(), v.end());
}

// The ticks and labels of the plan, as they are: the axis painter asks for
// them instead of choosing its own.
class CPlanTicker : public QCPAxisTicker {
public:
    explicit CPlanTicker(const AxisTicks& ticks) : m_ticks(ticks) {}

protected:
    // The step is handed on to createTickVector, which ignores it here, so its value has no effect
    // on the ticks.
    double getTickStep(const QCPRange&) override { return 1; }
    int getSubTickCount(double) override { return 0; }
    QVector<double> createTickVector(double, const QCPRange&) override
    {
        QVector<double> v;
        for (const TickLabel& label : m_ticks.major) v.push_back(label.value);
        return v;
    }
    QVector<double> createSubTickVector(int, const QVector<double>&) override { return Vector(m_ticks.minor); }
    // Labels are looked up by value, not by position, because QCustomPlot drops ticks outside the
    // axis range before it asks for labels. The exact comparison works since these are the same
    // doubles createTickVector gave out. A tick without a match gets an empty label.
    QVector<QString> createLabelVector(const QVector<double>& ticks, const QLocale&, QChar, int) override
    {
        QVector<QString> labels;
        for (double t : ticks) {
            QString text;
            for (const TickLabel& label : m_ticks.major)
                if (label.value == t) text = QString::fromStdString(label.painterText);
            labels.push_back(text);
        }
        return labels;
    }

private:
    // A copy, so the ticker, which the axis keeps through a shared pointer, does not depend on the
    // lifetime of the AxisTicks it was built from.
    AxisTicks m_ticks;
};

QCPScatterStyle::ScatterShape ShapeOf(FigureMarker marker)
{
    switch (marker) {
    case FigureMarker::Disc: return QCPScatterStyle::ssDisc;
    case FigureMarker::Square: return QCPScatterStyle::ssSquare;
    case FigureMarker::Triangle: return QCPScatterStyle::ssTriangle;
    case FigureMarker::Diamond: return QCPScatterStyle::ssDiamond;
    case FigureMarker::TriangleDown: return QCPScatterStyle::ssTriangleInverted;
    case FigureMarker::Cross: return QCPScatterStyle::ssCross;
    case FigureMarker::Plus: return QCPScatterStyle::ssPlus;
    case FigureMarker::Star: return QCPScatterStyle::ssStar;
    }
    // Reached only for a value that is none of the cases above; it is then drawn as a disc.
    return QCPScatterStyle::ssDisc;
}

struct Look {
    QFont font;
    QFont titleFont;
    QPen axisPen;
    double fontPt = 8;
};

// Applies the plan's scale, range and ticks together with the common look. With `labels` false the
// axis keeps its tick marks but loses tick labels and title; the main panel's x axis uses this
// when the residual panel below shows the same axis.
void StyleAxis(QCPAxis* axis, const PlannedAxis& plan, const Look& look, bool labels)
{
    axis->setScaleType(plan.log ? QCPAxis::stLogarithmic : QCPAxis::stLinear);
    axis->setTicker(QSharedPointer<QCPAxisTicker>(new CPlanTicker(plan.ticks)));
    axis->setRange(plan.ticks.low, plan.ticks.high);
    // "AeB" is set as A x 10^B, and 10^B alone on a log axis.
    axis->setNumberFormat(QStringLiteral("gbc"));
    axis->setTickLabelFont(look.font);
    axis->setLabelFont(look.font);
    axis->setLabel(labels ? QString::fromStdString(plan.title) : QString());
    axis->setTickLabels(labels);
    axis->setBasePen(look.axisPen);
    axis->setTickPen(look.axisPen);
    axis->setSubTickPen(look.axisPen);
    // The first argument is the length inside the frame, the second outside: ticks point outwards
    // and never cover data.
    axis->setTickLength(0, WholeUnits(3));
    axis->setSubTickLength(0, WholeUnits(1.5));
    axis->setTickLabelPadding(WholeUnits(1.5));
    axis->setLabelPadding(WholeUnits(2));
    axis->setPadding(WholeUnits(1));
    // A figure for print carries no grid.
    axis->grid()->setVisible(false);
    axis->grid()->setSubGridVisible(false);
}

// The top and right axes close the frame, without ticks.
void CloseFrame(QCPAxisRect* rect, const Look& look)
{
    for (QCPAxis::AxisType type : {QCPAxis::atTop, QCPAxis::atRight}) {
        QCPAxis* axis = rect->axis(type);
        axis->setVisible(true);
        axis->setTicks(false);
        axis->setTickLabels(false);
        axis->setBasePen(look.axisPen);
        axis->setPadding(0);
    }
}

// Draws the bars of one direction for a series; an empty `plus` means it has none. QCPErrorBars
// stores no positions: entry i belongs to point i of `graph`, so `minus` and `plus` must be in the
// order of the graph's points.
void AddErrorBars(QCustomPlot& plot, QCPGraph* graph, const std::vector<double>& minus,
                  const std::vector<double>& plus, QCPErrorBars::ErrorType type, const PlannedSeries& s)
{
    if (plus.empty()) return;
    auto* bars = new QCPErrorBars(graph->keyAxis(), graph->valueAxis());
    bars->setDataPlottable(graph);
    bars->setErrorType(type);
    bars->setData(Vector(minus), Vector(plus));
    bars->setPen(QPen(ColourOf(s.colour), Units(0.5)));
    bars->setWhiskerWidth(Units(2.2));
    bars->setSymbolGap(0);
    bars->removeFromLegend();
    (void)plot;
}

QCPGraph* AddLine(QCustomPlot& plot, QCPAxisRect* rect, const std::vector<double>& x, const std::vector<double>& y,
                  const QPen& pen)
{
    QCPGraph* g = plot.addGraph(rect->axis(QCPAxis::atBottom), rect->axis(QCPAxis::atLeft));
    // Adaptive sampling merges points that are dense at the layout's resolution. With it off, the
    // full line is drawn, which matters when the layout is scaled up or written as vectors.
    g->setAdaptiveSampling(false);
    g->setLineStyle(QCPGraph::lsLine);
    g->setPen(pen);
    // `true` tells QCustomPlot that x is already ascending, so it does not sort; the caller must
    // see to that order.
    g->setData(Vector(x), Vector(y), true);
    g->removeFromLegend();
    return g;
}

// A band as the area between its bounds.
QCPGraph* AddBand(QCustomPlot& plot, QCPAxisRect* rect, const PlannedCurve& c, const std::vector<double>& low,
                  const std::vector<double>& high, const QColor& colour)
{
    // Neither bound has a pen, so the band shows no outline. The brush sits on the upper one and
    // fills down to the lower, which is why the upper graph is returned: it is the one whose
    // legend icon shows the band's colour.
    QCPGraph* lower = AddLine(plot, rect, c.x, low, Qt::NoPen);
    QCPGraph* upper = AddLine(plot, rect, c.x, high, Qt::NoPen);
    upper->setBrush(colour);
    upper->setChannelFillGraph(lower);
    return upper;
}

Qt::Alignment AlignmentOf(LegendPlace place)
{
    switch (place) {
    case LegendPlace::TopRight: return Qt::AlignTop | Qt::AlignRight;
    case LegendPlace::BottomLeft: return Qt::AlignBottom | Qt::AlignLeft;
    case LegendPlace::BottomRight: return Qt::AlignBottom | Qt::AlignRight;
    // Any place not named above, None and Outside included, comes out as top left.
    default: return Qt::AlignTop | Qt::AlignLeft;
    }
}

} // namespace

CFigure::CFigure(FigurePlan plan) : m_plan(std::move(plan))
{
    // 72 points to the inch and 25.4 mm to the inch: a width of 127 mm is 5 inches, or 360 points,
    // times kFigureUnitsPerPoint. m_layout must be set before Build, which sizes the plot from it.
    const double inchUnits = 72 * kFigureUnitsPerPoint;
    m_layout = QSize(int(std::lround(m_plan.options.widthMm / 25.4 * inchUnits)),
                     int(std::lround(m_plan.options.heightMm / 25.4 * inchUnits)));
    m_pPlot = std::make_unique<QCustomPlot>();
    Build();
}

CFigure::~CFigure() = default;

void CFigure::Build()
{
    QCustomPlot& plot = *m_pPlot;
    const FigureOptions& o = m_plan.options;
    plot.setGeometry(0, 0, m_layout.width(), m_layout.height());
    plot.setBackground(Qt::white);
    plot.setAntialiasedElements(QCP::aeAll);

    Look look;
    look.fontPt = o.fontSizePt;
    look.font = QFont(QString::fromStdString(o.fontFamily));
    // Pixel size rather than point size: a layout pixel is one unit, so text scales with the rest
    // of the figure instead of following the device's resolution.
    look.font.setPixelSize(WholeUnits(o.fontSizePt));
    look.titleFont = look.font;
    look.titleFont.setPixelSize(WholeUnits(o.fontSizePt + 1));
    look.axisPen = QPen(Qt::black, Units(0.5), Qt::SolidLine, Qt::SquareCap);

    QCPLayoutGrid* layout = plot.plotLayout();
    layout->setRowSpacing(WholeUnits(0.5 * o.fontSizePt));
    // The grid row of the main panel. A title takes row 0 and pushes the panel to row 1; residuals
    // go in the row after it, so with both the rows are title 0, main 1, residuals 2.
    int row = 0;
    if (!m_plan.title.empty()) {
        layout->insertRow(0);
        auto* title = new QCPTextElement(&plot, QString::fromStdString(m_plan.title), look.titleFont);
        layout->addElement(0, 0, title);
        row = 1;
    }
    QCPAxisRect* main = plot.axisRect();
    // Both the residual axis and the residual values must be present for the second panel to
    // appear.
    const bool residuals = m_plan.residualY && m_plan.residuals;
    StyleAxis(main->axis(QCPAxis::atBottom), m_plan.x, look, !residuals);
    StyleAxis(main->axis(QCPAxis::atLeft), m_plan.y, look, true);
    CloseFrame(main, look);
    // Room at the top and right for the ends of the outer tick labels.
    QFontMetricsF metrics(look.font);
    double lastX = 0;
    if (!m_plan.x.ticks.major.empty())
        lastX = metrics.horizontalAdvance(QString::fromStdString(m_plan.x.ticks.major.back().text));
    // Left and bottom margins are worked out from the labels at layout time, so the zeros passed
    // for them below are placeholders. Top and right are fixed by setMargins.
    main->setAutoMargins(QCP::msLeft | QCP::msBottom);
    const int top = !m_plan.title.empty() ? WholeUnits(1) : int(std::lround(metrics.height() / 2 + Units(1)));
    // A label is centred on its tick, so half of the last one can stick out past the frame. A
    // label 40 units wide needs 20 plus one point; a very narrow one still leaves two points in
    // all.
    const int right = int(std::lround(std::max(lastX / 2, Units(1)) + Units(1)));
    main->setMargins(QMargins(0, top, right, 0));

    QCPAxisRect* residualRect = nullptr;
    if (residuals) {
        residualRect = new QCPAxisRect(&plot);
        layout->addElement(row + 1, 0, residualRect);
        StyleAxis(residualRect->axis(QCPAxis::atBottom), m_plan.x, look, true);
        StyleAxis(residualRect->axis(QCPAxis::atLeft), *m_plan.residualY, look, true);
        CloseFrame(residualRect, look);
        residualRect->setAutoMargins(QCP::msLeft | QCP::msBottom);
        residualRect->setMargins(QMargins(0, 0, right, 0));
        main->axis(QCPAxis::atBottom)->setPadding(0);
        // The group gives both panels the larger of their two left margins, so their frames line
        // up even when the y labels differ in width. On the right they agree because both use the
        // same fixed `right`.
        auto* group = new QCPMarginGroup(&plot);
        main->setMarginGroup(QCP::msLeft | QCP::msRight, group);
        residualRect->setMarginGroup(QCP::msLeft | QCP::msRight, group);
        // The main panel gets about 2.2 / 3.2, or 69 percent, of the height the two panels share.
        layout->setRowStretchFactor(row, 2.2);
        layout->setRowStretchFactor(row + 1, 1);
    }

    // Bands behind the curve, the curve behind the points.
    std::vector<QCPAbstractPlottable*> legendItems;
    QCPGraph* curve = nullptr;
    QCPGraph* confidence = nullptr;
    QCPGraph* prediction = nullptr;
    if (m_plan.curve) {
        const PlannedCurve& c = *m_plan.curve;
        // `c.series` is the index of the fitted series, whose colour the curve and its bands take;
        // it must be a valid index into the plan's series.
        const uint32_t colour = m_plan.series[c.series].colour;
        if (c.bands) {
            // The prediction band is added first so that the stronger confidence band paints over
            // it. It depends on `bands` too: without that flag neither is drawn.
            if (c.prediction)
                prediction = AddBand(plot, main, c, c.predictionLow, c.predictionHigh, ColourOf(colour, 0.14));
            confidence = AddBand(plot, main, c, c.confidenceLow, c.confidenceHigh, ColourOf(colour, 0.30));
        }
        curve = AddLine(plot, main, c.x, c.y, QPen(ColourOf(colour), Units(o.lineWidthPt), Qt::SolidLine, Qt::RoundCap,
                                                  Qt::RoundJoin));
    }
    for (const PlannedSeries& s : m_plan.series) {
        QCPGraph* g = plot.addGraph(main->axis(QCPAxis::atBottom), main->axis(QCPAxis::atLeft));
        g->setAdaptiveSampling(false);
        g->setLineStyle(QCPGraph::lsNone);
        const QColor colour = ColourOf(s.colour);
        g->setScatterStyle(QCPScatterStyle(ShapeOf(s.marker), QPen(colour, Units(0.6)), QBrush(colour),
                                           Units(s.markerPt)));
        // Added as already sorted, which also keeps point i beside entry i of the error vectors
        // used below. Reordering the points here would attach bars to the wrong ones.
        g->setData(Vector(s.x), Vector(s.y), true);
        g->setName(QString::fromStdString(s.name));
        AddErrorBars(plot, g, s.yMinus, s.yPlus, QCPErrorBars::etValueError, s);
        AddErrorBars(plot, g, s.xMinus, s.xPlus, QCPErrorBars::etKeyError, s);
        legendItems.push_back(g);
    }
    // Legend entries follow the order series, fit, confidence, prediction, unlike the painting
    // order, so the graphs are kept in pointers until here.
    if (curve) {
        curve->setName(QStringLiteral("Fit"));
        legendItems.push_back(curve);
    }
    if (confidence) {
        confidence->setName(QString::fromStdString(ConfidenceBandEntry(m_plan.curve->level)));
        legendItems.push_back(confidence);
    }
    if (prediction) {
        prediction->setName(QString::fromStdString(PredictionBandEntry(m_plan.curve->level)));
        legendItems.push_back(prediction);
    }

    if (residualRect) {
        // A plan with residuals must also hold a curve: the residual points take the marker and
        // colour of its series.
        const PlannedSeries& s = m_plan.series[m_plan.curve->series];
        auto* zero = new QCPItemStraightLine(&plot);
        // Items attach to the main panel by default, so the clip rect and the axes of both points
        // must be set to the residual panel, or the zero line would appear in the wrong one.
        zero->setClipAxisRect(residualRect);
        zero->point1->setAxes(residualRect->axis(QCPAxis::atBottom), residualRect->axis(QCPAxis::atLeft));
        zero->point2->setAxes(residualRect->axis(QCPAxis::atBottom), residualRect->axis(QCPAxis::atLeft));
        zero->point1->setCoords(m_plan.x.ticks.low, 0);
        zero->point2->setCoords(m_plan.x.ticks.high, 0);
        zero->setPen(QPen(QColor(110, 110, 110), Units(0.5), Qt::DashLine));
        QCPGraph* g = plot.addGraph(residualRect->axis(QCPAxis::atBottom), residualRect->axis(QCPAxis::atLeft));
        g->setAdaptiveSampling(false);
        g->setLineStyle(QCPGraph::lsNone);
        g->setScatterStyle(QCPScatterStyle(ShapeOf(s.marker), QPen(ColourOf(s.colour), Units(0.6)),
                                           QBrush(ColourOf(s.colour)), Units(s.markerPt)));
        g->setData(Vector(m_plan.residuals->x), Vector(m_plan.residuals->residual));
        g->removeFromLegend();
    }

    // The legend, in the plan's order, inside a corner or beside the plot.
    QCPLegend* legend = plot.legend;
    // QCustomPlot adds new graphs to the legend by itself. Clearing it leaves just the entries
    // added below, in the chosen order.
    legend->clearItems();
    legend->setVisible(m_plan.legend != LegendPlace::None);
    legend->setFont(look.font);
    // The legend and the annotation are backed in white that lets what
    // lies under them show through, so that no point is hidden where a
    // small figure has no empty corner.
    const QBrush backing(QColor(255, 255, 255, 204));
    legend->setBrush(backing);
    legend->setBorderPen(Qt::NoPen);
    legend->setIconSize(WholeUnits(2.2 * o.fontSizePt), WholeUnits(o.fontSizePt));
    legend->setIconTextPadding(WholeUnits(0.5 * o.fontSizePt));
    legend->setRowSpacing(0);
    legend->setMargins(QMargins(WholeUnits(2), WholeUnits(1.5), WholeUnits(2), WholeUnits(1.5)));
    if (m_plan.legend != LegendPlace::None) {
        for (QCPAbstractPlottable* p : legendItems) legend->addItem(new QCPPlottableLegendItem(legend, p));
    }
    if (m_plan.legend == LegendPlace::Outside) {
        // take releases the legend from the main panel without deleting it, so it can be placed in
        // the grid column to the right.
        main->insetLayout()->take(legend);
        main->insetLayout()->simplify();
        auto* side = new QCPLayoutGrid;
        layout->addElement(row, 1, side);
        side->addElement(0, 0, legend);
        // An empty element takes up the height below the legend. With stretch factors of 0.001 to
        // 1, the legend stays at its smallest height at the top; the column's factor likewise
        // keeps it narrow, leaving the width to the plot.
        side->addElement(1, 0, new QCPLayoutElement(&plot));
        side->setRowStretchFactor(0, 0.001);
        side->setRowStretchFactor(1, 1);
        layout->setColumnStretchFactor(1, 0.001);
        if (residualRect) layout->addElement(row + 1, 1, new QCPLayoutElement(&plot));
    } else if (m_plan.legend != LegendPlace::None) {
        // Index 0 is the legend, the sole element in the main panel's inset layout.
        main->insetLayout()->setInsetAlignment(0, AlignmentOf(m_plan.legend));
    }

    if (!m_plan.annotation.empty()) {
        QString text;
        // Joins the lines with newlines. An empty line at the start adds nothing, since the text
        // is still empty when the next one comes.
        for (const std::string& line : m_plan.annotation)
            text += (text.isEmpty() ? QString() : QStringLiteral("\n")) + QString::fromStdString(line);
        auto* note = new QCPItemText(&plot);
        note->setClipAxisRect(main);
        note->setClipToAxisRect(true);
        // Coordinates are fractions of the panel, with (0, 0) at its top left, so the note stays
        // in its corner whatever the axis ranges. Bottom right gives (0.98, 0.97); the same corner
        // of the text is pinned there, so longer text grows inwards.
        note->position->setType(QCPItemPosition::ptAxisRectRatio);
        note->position->setAxisRect(main);
        const Qt::Alignment corner = AlignmentOf(m_plan.annotationCorner);
        note->position->setCoords(corner & Qt::AlignLeft ? 0.02 : 0.98, corner & Qt::AlignTop ? 0.03 : 0.97);
        note->setPositionAlignment(corner);
        note->setTextAlignment(Qt::AlignLeft);
        note->setFont(look.font);
        note->setColor(Qt::black);
        note->setBrush(backing);
        note->setPadding(QMargins(WholeUnits(1), WholeUnits(1), WholeUnits(1), WholeUnits(1)));
        note->setText(text);
    }
}

// Draws the whole layout stretched to `target`, which is in the device's own coordinates: a layout
// 1000 units wide on a target of 500 is scaled by 0.5. Width and height scale separately, so a
// target of other proportions distorts the figure. `vector` is for devices such as PDF, where
// QCustomPlot should leave out its pixel-based adjustments.
void CFigure::Paint(QPaintDevice& device, const QSizeF& target, bool vector) const
{
    QCPPainter painter(&device);
    if (vector) painter.setMode(QCPPainter::pmVectorized);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(target.width() / m_layout.width(), target.height() / m_layout.height());
    m_pPlot->toPainter(&painter, m_layout.width(), m_layout.height());
    // Ends painting explicitly, so that the output is complete on the device when the method
    // returns.
    painter.end();
}
