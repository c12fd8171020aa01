/*
 * Runs the Figure dialog: a panel of choices on the right and, on the left, a live preview of a
 * plot of the document's columns and of the fit it holds. The constructor builds the controls,
 * fills them from the document and then from the saved settings, and draws once. After that a
 * change goes through ScheduleRedraw and a short timer to Redraw, where Options turns the controls
 * into figure options, the data is read and planned, and the result becomes m_pFigure. Preview,
 * export and copy work from that one figure and do nothing while it is null. m_bLoading marks the
 * times when code rather than the user sets the controls, so that their signals start no redraw.
 * Closing the dialog writes the choices back to the settings.
 */
#include "app/CFigureDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QDir>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QSettings>
#include <QShortcut>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

#include "app/ModalDialog.h"
#include "doc/KeloDoc.h"
#include "figure/Figure.h"
#include "figure/FigureExport.h"
#include "figure/FigurePlan.h"
#include "figure/FigureSource.h"
#include "graph/GraphPage.h"
#include "platform/MutedMessages.h"
#include "platform/NumberText.h"
#include "platform/Services.h"
#include "platform/Strings.h"
#include "platform/TextEncoding.h"
#include "session/Session.h"

namespace {

const char* const kSettingsGroup = "Figure";
// The error bars' choice of the fit's own sigmas, beside None (-1) and the
// columns (their numbers from 0).
constexpr int kFitsSigma = -2;
// Turns a size shown in inches into millimetres, and back by division. The options and the
// settings hold millimetres, so the unit list only alters what the boxes show: 2 in is held as
// 50.8 mm.
constexpr double kMmPerInch = 25.4;

// The legend's places in the order the list offers them.
const LegendPlace kLegendPlaces[] = {LegendPlace::Auto,        LegendPlace::TopLeft, LegendPlace::TopRight,
                                     LegendPlace::BottomLeft,  LegendPlace::BottomRight, LegendPlace::Outside,
                                     LegendPlace::None};
// Runs parallel to kLegendPlaces: the index chosen in the list picks the place, so both arrays
// must change together. The index is also what SaveChoices stores, so a new order would give
// settings already saved another meaning.
const char* const kLegendTexts[] = {"Automatic", "Top left", "Top right", "Bottom left",
                                    "Bottom right", "Outside", "None"};

// The column's name for display, made valid UTF-8 before Qt converts it. The index counts from 0
// and must lie within m_names, since at() throws otherwise.
QString Column(const CKeloDoc& doc, int i)
{
    return QString::fromStdString(ValidUtf8(doc.m_data.m_names.at(size_t(i))));
}

// An axis end as typed: empty or "auto" for automatic.
std::string LimitText(const QLineEdit* edit)
{
    const QString text = edit->text().trimmed();
    return text.isEmpty() || text.compare(QLatin1String("auto"), Qt::CaseInsensitive) == 0 ? "auto"
                                                                                          : text.toStdString();
}

QDoubleSpinBox* SpinBox(QWidget* parent, const char* name, double low, double high, double step, int decimals)
{
    auto* box = new QDoubleSpinBox(parent);
    box->setObjectName(name);
    box->setRange(low, high);
    box->setSingleStep(step);
    box->setDecimals(decimals);
    return box;
}

QCheckBox* CheckBox(QWidget* parent, const char* name, const char* text)
{
    auto* box = new QCheckBox(QString::fromUtf8(text), parent);
    box->setObjectName(name);
    return box;
}

QLineEdit* LineEdit(QWidget* parent, const char* name, const QString& placeholder)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setPlaceholderText(placeholder);
    return edit;
}

} // namespace

CFigureDlg::CFigureDlg(CKeloDoc& doc, QWidget* parent) : QDialog(parent), m_doc(doc)
{
    setObjectName("figureDialog");
    setWindowTitle(QStringLiteral("Figure"));
    setSizeGripEnabled(true);
    // Single shot and restarted by each change, so a burst of changes ends in one redraw 120 ms
    // after the last of them.
    m_pRedraw = new QTimer(this);
    m_pRedraw->setSingleShot(true);
    m_pRedraw->setInterval(120);
    connect(m_pRedraw, &QTimer::timeout, this, &CFigureDlg::Redraw);
    // The control signals are connected in BuildPanel, before the controls get their values, so
    // the flag has to cover all three calls. FillColumns comes before LoadChoices because the
    // latter reads whether the fit box is ticked.
    m_bLoading = true;
    BuildPanel();
    FillColumns();
    LoadChoices();
    m_bLoading = false;
    // Must precede Redraw: Options takes the new points' sigma into account only when its field is
    // enabled, and this call settles that.
    UpdateEnabling();
    Redraw();
}

CFigureDlg::~CFigureDlg() = default;

int CFigureDlg::DoModal()
{
    return RunModalDialog(*this);
}

void CFigureDlg::BuildPanel()
{
    m_pPreview = new QLabel(this);
    m_pPreview->setObjectName("preview");
    m_pPreview->setAlignment(Qt::AlignCenter);
    // An explicit minimum also lets the label shrink again. Without one the layout would take the
    // size of the current picture as the smallest, and the dialog could grow but not get smaller.
    m_pPreview->setMinimumSize(360, 260);
    m_pPreview->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The rule finds the label by its object name, so the name set above and the one in the
    // selector must stay the same.
    m_pPreview->setStyleSheet(QStringLiteral("QLabel#preview { background: #e8e8e8; }"));
    m_pStatus = new QLabel(this);
    m_pStatus->setObjectName("status");
    m_pStatus->setWordWrap(true);

    // Made without a parent; the scroll area takes ownership when it is given the panel further
    // down.
    auto* panel = new QWidget;
    auto* column = new QVBoxLayout(panel);

    // What is plotted: Y columns against one X, the fit and its bands.
    auto* data = new QGroupBox(QStringLiteral("Data"), panel);
    auto* dataForm = new QFormLayout(data);
    m_pX = new QComboBox(data);
    m_pX->setObjectName("xColumn");
    dataForm->addRow(QStringLiteral("&X:"), m_pX);
    m_pSeries = new QListWidget(data);
    m_pSeries->setObjectName("series");
    m_pSeries->setMaximumHeight(110);
    dataForm->addRow(QStringLiteral("&Y:"), m_pSeries);
    m_pFit = CheckBox(data, "fit", "&Fitted curve");
    m_pBands = CheckBox(data, "bands", "Confidence and prediction &bands");
    m_pLevel = SpinBox(data, "level", 50, 99.99, 1, 2);
    m_pLevel->setSuffix(QStringLiteral(" %"));
    dataForm->addRow(m_pFit);
    dataForm->addRow(m_pBands);
    dataForm->addRow(QStringLiteral("Level:"), m_pLevel);
    // A weighted fit's prediction band is for new points of a sigma given.
    m_pBandSigma = LineEdit(data, "bandSigma", QStringLiteral("none"));
    m_pBandSigma->setToolTip(
        QStringLiteral("A weighted fit's prediction band needs the sigma of Y at the new points"));
    dataForm->addRow(QString::fromUtf8("New points' \xCF\x83:"), m_pBandSigma);
    m_pYError = new QComboBox(data);
    m_pYError->setObjectName("yError");
    m_pXError = new QComboBox(data);
    m_pXError->setObjectName("xError");
    dataForm->addRow(QString::fromUtf8("Y error (\xCF\x83):"), m_pYError);
    dataForm->addRow(QString::fromUtf8("X error (\xCF\x83):"), m_pXError);
    column->addWidget(data);

    auto* axes = new QGroupBox(QStringLiteral("Axes"), panel);
    auto* axesForm = new QFormLayout(axes);
    m_pLogX = CheckBox(axes, "logX", "&Log X");
    m_pLogY = CheckBox(axes, "logY", "Lo&g Y");
    auto* logs = new QHBoxLayout;
    logs->addWidget(m_pLogX);
    logs->addWidget(m_pLogY);
    axesForm->addRow(logs);
    m_pXLow = LineEdit(axes, "xLow", QStringLiteral("auto"));
    m_pXHigh = LineEdit(axes, "xHigh", QStringLiteral("auto"));
    m_pYLow = LineEdit(axes, "yLow", QStringLiteral("auto"));
    m_pYHigh = LineEdit(axes, "yHigh", QStringLiteral("auto"));
    auto pair = [&](QLineEdit* a, QLineEdit* b) {
        auto* row = new QHBoxLayout;
        row->addWidget(a);
        row->addWidget(new QLabel(QString::fromUtf8("to"), axes));
        row->addWidget(b);
        return row;
    };
    axesForm->addRow(QStringLiteral("X from:"), pair(m_pXLow, m_pXHigh));
    axesForm->addRow(QStringLiteral("Y from:"), pair(m_pYLow, m_pYHigh));
    m_pXLabel = LineEdit(axes, "xLabel", QString());
    m_pYLabel = LineEdit(axes, "yLabel", QString());
    axesForm->addRow(QStringLiteral("X title:"), m_pXLabel);
    axesForm->addRow(QStringLiteral("Y title:"), m_pYLabel);
    column->addWidget(axes);

    auto* texts = new QGroupBox(QStringLiteral("Title, legend, notes"), panel);
    auto* textForm = new QFormLayout(texts);
    m_pTitle = LineEdit(texts, "title", QStringLiteral("none"));
    textForm->addRow(QStringLiteral("&Title:"), m_pTitle);
    m_pLegend = new QComboBox(texts);
    m_pLegend->setObjectName("legend");
    for (const char* text : kLegendTexts) m_pLegend->addItem(QString::fromUtf8(text));
    textForm->addRow(QStringLiteral("L&egend:"), m_pLegend);
    m_pAnnotate = CheckBox(texts, "annotate", "Equation with its constants and R\xC2\xB2");
    m_pResiduals = CheckBox(texts, "residuals", "&Residuals below the plot");
    textForm->addRow(m_pAnnotate);
    textForm->addRow(m_pResiduals);
    column->addWidget(texts);

    auto* page = new QGroupBox(QStringLiteral("Size and text"), panel);
    auto* pageForm = new QFormLayout(page);
    m_pPreset = new QComboBox(page);
    m_pPreset->setObjectName("sizePreset");
    m_pPreset->addItem(QString::fromUtf8("Single column (85 \xC3\x97 60 mm)"));
    m_pPreset->addItem(QString::fromUtf8("Double column (180 \xC3\x97 110 mm)"));
    m_pPreset->addItem(QStringLiteral("Custom"));
    pageForm->addRow(QStringLiteral("&Size:"), m_pPreset);
    m_pWidth = SpinBox(page, "width", 1, kMaxFigureSideMm, 1, 1);
    m_pHeight = SpinBox(page, "height", 1, kMaxFigureSideMm, 1, 1);
    m_pUnit = new QComboBox(page);
    m_pUnit->setObjectName("unit");
    m_pUnit->addItems({QStringLiteral("mm"), QStringLiteral("in")});
    auto* size = new QHBoxLayout;
    size->addWidget(m_pWidth);
    size->addWidget(new QLabel(QString::fromUtf8("\xC3\x97"), page));
    size->addWidget(m_pHeight);
    size->addWidget(m_pUnit);
    pageForm->addRow(QStringLiteral("Width, height:"), size);
    m_pFont = new QFontComboBox(page);
    m_pFont->setObjectName("font");
    pageForm->addRow(QStringLiteral("&Font:"), m_pFont);
    m_pFontSize = SpinBox(page, "fontSize", kMinFontPt, kMaxFontPt, 0.5, 1);
    m_pFontSize->setSuffix(QStringLiteral(" pt"));
    pageForm->addRow(QStringLiteral("Font size:"), m_pFontSize);
    m_pLineWidth = SpinBox(page, "lineWidth", 0.1, 10, 0.25, 2);
    m_pLineWidth->setSuffix(QStringLiteral(" pt"));
    pageForm->addRow(QStringLiteral("Curve width:"), m_pLineWidth);
    m_pDpi = new QSpinBox(page);
    m_pDpi->setObjectName("dpi");
    m_pDpi->setRange(kMinFigureDpi, kMaxFigureDpi);
    m_pDpi->setSingleStep(50);
    m_pDpi->setSuffix(QStringLiteral(" dpi"));
    pageForm->addRow(QStringLiteral("PNG &resolution:"), m_pDpi);
    column->addWidget(page);
    column->addStretch(1);

    auto* scroll = new QScrollArea(this);
    scroll->setWidget(panel);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With the horizontal bar switched off, anything wider than the view would be out of reach, so
    // the area is kept at least as wide as the panel wants, with some pixels more because a
    // vertical bar takes width from the view. The size hint is right only once all the groups are
    // in the panel.
    scroll->setMinimumWidth(panel->sizeHint().width() + 24);

    auto* buttons = new QDialogButtonBox(this);
    // Export and Copy have the action role, which leaves the dialog open. Close has the reject
    // role and ends in done() by way of reject().
    m_pExport = buttons->addButton(QString::fromUtf8("E&xport\xE2\x80\xA6"), QDialogButtonBox::ActionRole);
    m_pExport->setObjectName("export");
    m_pCopy = buttons->addButton(QStringLiteral("&Copy"), QDialogButtonBox::ActionRole);
    m_pCopy->setObjectName("copy");
    QPushButton* close = buttons->addButton(QDialogButtonBox::Close);
    close->setObjectName("close");
    connect(m_pExport, &QPushButton::clicked, this, &CFigureDlg::OnExport);
    connect(m_pCopy, &QPushButton::clicked, this, &CFigureDlg::OnCopy);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Ctrl+C copies the figure and Ctrl+S exports it (a focused text field
    // keeps Ctrl+C for its own text).
    connect(new QShortcut(QKeySequence::Copy, this), &QShortcut::activated, this, &CFigureDlg::OnCopy);
    connect(new QShortcut(QKeySequence::Save, this), &QShortcut::activated, this, &CFigureDlg::OnExport);

    auto* left = new QVBoxLayout;
    left->addWidget(m_pPreview, 1);
    left->addWidget(m_pStatus);
    auto* body = new QHBoxLayout;
    body->addLayout(left, 1);
    body->addWidget(scroll);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(body, 1);
    outer->addWidget(buttons);
    resize(1120, 700);

    // Every choice redraws the figure a moment after it changes.
    const auto changed = [this] { ScheduleRedraw(); };
    for (QCheckBox* box : {m_pFit, m_pBands, m_pLogX, m_pLogY, m_pAnnotate, m_pResiduals})
        connect(box, &QCheckBox::toggled, this, changed);
    for (QLineEdit* edit : {m_pXLow, m_pXHigh, m_pYLow, m_pYHigh, m_pXLabel, m_pYLabel, m_pTitle, m_pBandSigma})
        connect(edit, &QLineEdit::textChanged, this, changed);
    for (QComboBox* box : {m_pX, m_pYError, m_pXError, m_pLegend})
        connect(box, &QComboBox::currentIndexChanged, this, changed);
    for (QDoubleSpinBox* box : {m_pLevel, m_pWidth, m_pHeight, m_pFontSize, m_pLineWidth})
        connect(box, &QDoubleSpinBox::valueChanged, this, changed);
    connect(m_pDpi, &QSpinBox::valueChanged, this, changed);
    connect(m_pFont, &QFontComboBox::currentFontChanged, this, changed);
    connect(m_pSeries, &QListWidget::itemChanged, this, changed);
    // The preset and unit lists are left out of the loops above because their handlers change two
    // boxes each and then ask for a single redraw themselves.
    connect(m_pPreset, &QComboBox::currentIndexChanged, this, &CFigureDlg::OnPresetChosen);
    // A size typed in is a size of its own.
    for (QDoubleSpinBox* box : {m_pWidth, m_pHeight})
        connect(box, &QDoubleSpinBox::valueChanged, this, [this] {
            // The preset handler, the unit handler and LoadChoices set width and height one after
            // the other. Matching in between would see a new width with an old height and show
            // Custom.
            if (m_bLoading) return;
            const double unit = m_pUnit->currentIndex() == 1 ? kMmPerInch : 1;
            // Index 2 is Custom and stands unless both sides match a preset within 0.05 mm. For a
            // preset 85 mm wide, a box at 85.0 matches and one at 85.1 does not.
            int preset = 2;
            for (int i = 0; i < 2; ++i)
                if (std::fabs(m_pWidth->value() * unit - kSizePresets[i].widthMm) < 0.05 &&
                    std::fabs(m_pHeight->value() * unit - kSizePresets[i].heightMm) < 0.05)
                    preset = i;
            // Without the blocker the list would call OnPresetChosen for a match, which would
            // write the preset's sizes into the boxes the user is typing in.
            const QSignalBlocker block(m_pPreset);
            m_pPreset->setCurrentIndex(preset);
        });
    connect(m_pUnit, &QComboBox::currentIndexChanged, this, [this](int index) {
        // The same size in the other unit.
        const double factor = index == 1 ? 1 / kMmPerInch : kMmPerInch;
        // LoadChoices can set off this handler while the flag is already true. Restoring the
        // earlier value, rather than clearing the flag, keeps the rest of the loading quiet, and
        // the ScheduleRedraw below then returns at once.
        const bool loading = m_bLoading;
        m_bLoading = true;
        m_pWidth->setDecimals(index == 1 ? 2 : 1);
        m_pHeight->setDecimals(index == 1 ? 2 : 1);
        m_pWidth->setValue(m_pWidth->value() * factor);
        m_pHeight->setValue(m_pHeight->value() * factor);
        m_bLoading = loading;
        ScheduleRedraw();
    });
}

// Fills the column lists and preselects what the held fit used. In the error lists the item data
// carries the meaning: -1 for none, kFitsSigma for the fit's own sigmas, otherwise the column
// number from 0. The fit's entry is present only for some fits and shifts the columns after it, so
// the choice is read from the data and not from the position.
void CFigureDlg::FillColumns()
{
    const CDataSet& data = m_doc.m_data;
    const HeldFitSummary held = CSession(m_doc).HeldFit();
    m_pYError->addItem(QStringLiteral("None"), -1);
    m_pXError->addItem(QStringLiteral("None"), -1);
    // A fit weighted by sigmas draws them as its series' error bars.
    if (held.weights.kind == WeightKind::Sigma && held.weights.column >= 0 && held.weights.column < int(data.m_nCols)) {
        m_pYError->addItem(QString::fromUtf8("The fit's \xCF\x83 (%1)").arg(Column(m_doc, held.weights.column)),
                           kFitsSigma);
        m_pYError->setCurrentIndex(1);
    }
    if (held.sigmaXColumn >= 0 && held.sigmaXColumn < int(data.m_nCols)) {
        m_pXError->addItem(QString::fromUtf8("The fit's \xCF\x83 (%1)").arg(Column(m_doc, held.sigmaXColumn)),
                           kFitsSigma);
        m_pXError->setCurrentIndex(1);
    }
    // Stops at the shorter of the column count and the name list, so Column cannot go out of range
    // here. The X list and the Y list get one entry per column in order, which is why a column
    // number can serve as their row number below.
    for (int i = 0; i < int(data.m_nCols) && i < int(data.m_names.size()); ++i) {
        m_pX->addItem(Column(m_doc, i), i);
        m_pYError->addItem(Column(m_doc, i), i);
        m_pXError->addItem(Column(m_doc, i), i);
        auto* item = new QListWidgetItem(Column(m_doc, i), m_pSeries);
        item->setData(Qt::UserRole, i);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    // The fit held's own columns first; otherwise the first two.
    int x = 0, y = data.m_nCols > 1 ? 1 : 0;
    if (held.kind != HeldFitSummary::Kind::None && held.xColumn >= 0) {
        x = held.xColumn;
        y = held.yColumn;
    }
    m_pX->setCurrentIndex(x);
    if (QListWidgetItem* item = m_pSeries->item(y)) item->setCheckState(Qt::Checked);
    m_pFit->setChecked(held.kind != HeldFitSummary::Kind::None && held.xColumn >= 0);
    // The level starts from the graph's template each time and is not among the saved choices. The
    // box holds it within 50 to 99.99.
    m_pLevel->setValue(m_doc.m_graph.m_graphTemplate.dBandLevel);
}

void CFigureDlg::LoadChoices()
{
    QSettings settings;
    settings.beginGroup(kSettingsGroup);
    const FigureOptions defaults;
    // Bands start ticked by default when there is a fit to draw, and a saved tick counts only if
    // the fit box is ticked now.
    m_pBands->setChecked(settings.value("Bands", m_pFit->isChecked()).toBool() && m_pFit->isChecked());
    m_pLogX->setChecked(settings.value("LogX", false).toBool());
    m_pLogY->setChecked(settings.value("LogY", false).toBool());
    // The index comes from a settings store that can hold any number, so it is held to the seven
    // entries of the list.
    m_pLegend->setCurrentIndex(std::clamp(settings.value("Legend", 0).toInt(), 0, 6));
    m_pAnnotate->setChecked(settings.value("Annotate", false).toBool());
    m_pResiduals->setChecked(settings.value("Residuals", false).toBool());
    const bool inches = settings.value("Unit", "mm").toString() == QLatin1String("in");
    const double unit = inches ? kMmPerInch : 1;
    // Has to come before the sizes: a change of unit makes its handler rescale whatever the boxes
    // hold, and the saved sizes set below then replace that result.
    m_pUnit->setCurrentIndex(inches ? 1 : 0);
    // Set here as well because the unit handler does not run when the list already stands on mm.
    // The decimals precede the values since a box rounds a value to the decimals it has at that
    // moment.
    m_pWidth->setDecimals(inches ? 2 : 1);
    m_pHeight->setDecimals(inches ? 2 : 1);
    // The saved size is in millimetres whatever the unit, so it is clamped first and only then
    // divided: a saved 50.8 shows as 2.00 with inches chosen.
    m_pWidth->setValue(std::clamp(settings.value("WidthMm", defaults.widthMm).toDouble(), 1.0, kMaxFigureSideMm) / unit);
    m_pHeight->setValue(std::clamp(settings.value("HeightMm", defaults.heightMm).toDouble(), 1.0, kMaxFigureSideMm) / unit);
    // The preset itself is not saved but worked out again from the size. Setting the list calls
    // OnPresetChosen, which returns at once during loading.
    int preset = 2;
    for (int i = 0; i < 2; ++i)
        if (std::fabs(m_pWidth->value() * unit - kSizePresets[i].widthMm) < 0.05 &&
            std::fabs(m_pHeight->value() * unit - kSizePresets[i].heightMm) < 0.05)
            preset = i;
    m_pPreset->setCurrentIndex(preset);
    m_pFont->setCurrentFont(QFont(settings.value("Font", QString::fromStdString(defaults.fontFamily)).toString()));
    // These boxes need no clamp of their own, as a spin box brings a value outside its range to
    // the nearest end.
    m_pFontSize->setValue(settings.value("FontSize", defaults.fontSizePt).toDouble());
    m_pLineWidth->setValue(settings.value("LineWidth", defaults.lineWidthPt).toDouble());
    m_pDpi->setValue(settings.value("Dpi", defaults.dpi).toInt());
}

// Saves the look of the figure, not what belongs to one data set: columns, axis limits, titles and
// the new points' sigma are left out. The problem text from Options is ignored on purpose, because
// the options stored here are filled in even when something else is wrong.
void CFigureDlg::SaveChoices() const
{
    QSettings settings;
    settings.beginGroup(kSettingsGroup);
    std::string problem;
    const FigureOptions o = Options(problem);
    settings.setValue("Bands", m_pBands->isChecked());
    settings.setValue("LogX", o.logX);
    settings.setValue("LogY", o.logY);
    settings.setValue("Legend", m_pLegend->currentIndex());
    settings.setValue("Annotate", o.annotate);
    settings.setValue("Residuals", o.residuals);
    settings.setValue("Unit", m_pUnit->currentIndex() == 1 ? "in" : "mm");
    settings.setValue("WidthMm", o.widthMm);
    settings.setValue("HeightMm", o.heightMm);
    settings.setValue("Font", QString::fromStdString(o.fontFamily));
    settings.setValue("FontSize", o.fontSizePt);
    settings.setValue("LineWidth", o.lineWidthPt);
    settings.setValue("Dpi", o.dpi);
}

void CFigureDlg::OnPresetChosen(int index)
{
    // Custom, index 2, keeps the sizes as they are. An index of -1 means that nothing is selected.
    if (m_bLoading || index < 0 || index > 1) return;
    const double unit = m_pUnit->currentIndex() == 1 ? kMmPerInch : 1;
    const bool loading = m_bLoading;
    // Keeps the two size boxes from matching presets and scheduling redraws while only one of them
    // has its new value. The one redraw follows below.
    m_bLoading = true;
    m_pWidth->setValue(kSizePresets[index].widthMm / unit);
    m_pHeight->setValue(kSizePresets[index].heightMm / unit);
    m_bLoading = loading;
    ScheduleRedraw();
}

// Reads the controls into figure options. The options are returned in every case; `problem` is
// empty when they can be drawn and otherwise holds the first fault found, in the order sigma, X
// limits, Y limits, no Y ticked, then CheckFigureOptions.
FigureOptions CFigureDlg::Options(std::string& problem) const
{
    FigureOptions o;
    problem.clear();
    const int x = m_pX->currentData().toInt();
    const HeldFitSummary held = CSession(m_doc).HeldFit();
    // The held fit belongs to one X column, so its curve, bands, equation and residuals apply only
    // while that column is the X chosen.
    const bool fitOnX = held.kind != HeldFitSummary::Kind::None && held.xColumn == x;
    for (int i = 0; i < m_pSeries->count(); ++i) {
        const QListWidgetItem* item = m_pSeries->item(i);
        if (item->checkState() != Qt::Checked) continue;
        const int y = item->data(Qt::UserRole).toInt();
        // Columns are passed on as text counted from 1, while the lists count from 0: X item 0
        // with Y item 1 becomes "1" and "2".
        FigurePlot plot{std::to_string(x + 1), std::to_string(y + 1)};
        // The fitted curve goes with the fit's own Y.
        plot.fit = m_pFit->isChecked() && fitOnX && y == held.yColumn;
        plot.bands = plot.fit && m_pBands->isChecked();
        o.plots.push_back(plot);
    }
    const int yError = m_pYError->currentData().toInt(), xError = m_pXError->currentData().toInt();
    // None (-1) and the fit's sigmas (-2) are both negative and leave the column unset; only the
    // flags below tell them apart. Item 2 becomes column "3".
    if (yError >= 0) o.yErrorColumn = std::to_string(yError + 1);
    if (xError >= 0) o.xErrorColumn = std::to_string(xError + 1);
    o.yErrorFromFit = yError == kFitsSigma;
    o.xErrorFromFit = xError == kFitsSigma;
    const std::string bandSigma = m_pBandSigma->text().trimmed().toStdString();
    // A sigma left in the disabled field is ignored, so it cannot raise a problem when there is no
    // weighted band to draw. An empty field leaves the option unset.
    if (m_pBandSigma->isEnabled() && !bandSigma.empty()) {
        // Not a number is refused as a sigma not above 0 is.
        double sigma = 0;
        // The whole text has to be used up by the number. The test is written as !(sigma > 0) so
        // that a NaN fails it too, and isfinite turns away infinity.
        if (ParseDouble(bandSigma, sigma) != bandSigma.size() || !(sigma > 0) || !std::isfinite(sigma))
            problem = LoadString(IDS_WEIGHTS_POINT_SIGMA);
        else
            o.bandSigma = sigma;
    }
    o.logX = m_pLogX->isChecked();
    o.logY = m_pLogY->isChecked();
    auto read = [&](const char* axis, QLineEdit* low, QLineEdit* high, AxisLimits& limits) {
        // Leaves an earlier problem in place, so the status shows the first one and not the last.
        if (!problem.empty()) return;
        // The two ends are joined into one range text: an empty low end and a high end of 10 give
        // "auto:10".
        const std::string error = ReadAxisLimits(LimitText(low) + ":" + LimitText(high), limits);
        if (!error.empty()) problem = std::string(axis) + ": " + error;
    };
    read("X", m_pXLow, m_pXHigh, o.xLimits);
    read("Y", m_pYLow, m_pYHigh, o.yLimits);
    if (!m_pXLabel->text().isEmpty()) o.xLabel = m_pXLabel->text().toStdString();
    if (!m_pYLabel->text().isEmpty()) o.yLabel = m_pYLabel->text().toStdString();
    if (!m_pTitle->text().isEmpty()) o.title = m_pTitle->text().toStdString();
    o.legend = kLegendPlaces[std::clamp(m_pLegend->currentIndex(), 0, 6)];
    // A disabled box keeps its tick, so the conditions by which UpdateEnabling disables it are
    // tested again here. Otherwise a tick made for the fit's X would still count after another X
    // is chosen.
    o.annotate = m_pAnnotate->isChecked() && m_pFit->isChecked() && fitOnX;
    o.residuals = m_pResiduals->isChecked() && m_pFit->isChecked() && fitOnX;
    const double unit = m_pUnit->currentIndex() == 1 ? kMmPerInch : 1;
    o.widthMm = m_pWidth->value() * unit;
    o.heightMm = m_pHeight->value() * unit;
    o.dpi = m_pDpi->value();
    o.fontFamily = m_pFont->currentFont().family().toStdString();
    o.fontSizePt = m_pFontSize->value();
    o.lineWidthPt = m_pLineWidth->value();
    o.bandLevel = m_pLevel->value();
    if (problem.empty() && o.plots.empty()) problem = "Tick at least one column for Y.";
    if (problem.empty()) problem = CheckFigureOptions(o);
    return o;
}

// The way from a changed control to a new figure. Enabling is brought up to date at once, and the
// drawing waits for the timer, which start() sets back to its full interval if it is already
// running.
void CFigureDlg::ScheduleRedraw()
{
    if (m_bLoading) return;
    UpdateEnabling();
    m_pRedraw->start();
}

// Enables the fit's choices in a chain: the fit needs its own X column, the bands need the fit
// ticked, the level needs the bands, and the sigma for new points also needs a weighted fit. The
// ticks themselves are not changed, so they are back in force when the fit's X is chosen again.
void CFigureDlg::UpdateEnabling()
{
    const HeldFitSummary held = CSession(m_doc).HeldFit();
    const bool fitOnX = held.kind != HeldFitSummary::Kind::None && held.xColumn == m_pX->currentData().toInt();
    m_pFit->setEnabled(fitOnX);
    const bool fit = fitOnX && m_pFit->isChecked();
    m_pBands->setEnabled(fit);
    m_pLevel->setEnabled(fit && m_pBands->isChecked());
    m_pBandSigma->setEnabled(fit && m_pBands->isChecked() && held.weights.IsWeighted());
    m_pAnnotate->setEnabled(fit);
    m_pResiduals->setEnabled(fit);
}

// Rebuilds the figure from the controls. The old figure is dropped first, so a problem at any
// stage (options, data or plan) leaves m_pFigure null, disables Export and Copy, empties the
// preview and shows its text in red. On success the status shows the plan's notes, one to a line.
void CFigureDlg::Redraw()
{
    // A direct call makes a redraw still waiting on the timer needless.
    m_pRedraw->stop();
    m_pFigure.reset();
    m_bError = false;
    std::string problem;
    const FigureOptions o = Options(problem);
    if (problem.empty()) {
        // What the fit cannot show here is a gap in the picture, not a box.
        CMutedMessages muted;
        const FigureSource source = ReadFigureSource(m_doc, o, o.bandLevel);
        problem = source.error;
        if (problem.empty()) {
            FigurePlan plan = PlanFigure(o, source.input);
            problem = plan.error;
            if (problem.empty()) {
                QStringList notes;
                // The notes have to be read before the plan is moved into the figure.
                for (const std::string& note : plan.notes) notes << QString::fromStdString(note);
                m_strStatus = notes.join(QLatin1Char('\n'));
                m_pFigure = std::make_unique<CFigure>(std::move(plan));
            }
        }
    }
    if (!problem.empty()) {
        m_bError = true;
        m_strStatus = QString::fromStdString(problem);
    }
    m_pStatus->setText(m_strStatus);
    m_pStatus->setStyleSheet(m_bError ? QStringLiteral("color: #b00020;") : QString());
    m_pExport->setEnabled(m_pFigure != nullptr);
    m_pCopy->setEnabled(m_pFigure != nullptr);
    ShowPreview();
}

QString CFigureDlg::StatusText() const
{
    return m_strStatus;
}

void CFigureDlg::ShowPreview()
{
    if (!m_pFigure) {
        m_pPreview->setPixmap(QPixmap());
        return;
    }
    // The figure as it prints, as large as the preview holds it.
    const FigureOptions& o = m_pFigure->Plan().options;
    const double ratio = devicePixelRatioF();
    // Leaves 8 pixels free on each side of the picture.
    const QSize room = m_pPreview->contentsRect().size() - QSize(16, 16);
    // The smaller of the two resolutions makes the whole figure fit. With 700 by 500 pixels of
    // room, a figure of 85 by 60 mm allows about 209 dpi across and 212 down, so 209 is taken.
    const double dpi = std::min(room.width() / (o.widthMm / kMmPerInch), room.height() / (o.heightMm / kMmPerInch));
    // On a high-density screen more pixels are drawn for the same area: 209 dpi at a ratio of 2 is
    // drawn at about 418, and setting the ratio on the image below brings it back to the intended
    // size on screen.
    const int shown = std::clamp(int(dpi * ratio), kMinFigureDpi, 1200);
    if (double(PixelsOf(o.widthMm, shown)) * PixelsOf(o.heightMm, shown) > kMaxFigurePixels) return;
    QImage image = FigureImage(*m_pFigure, shown);
    image.setDevicePixelRatio(ratio);
    m_pPreview->setPixmap(QPixmap::fromImage(image));
}

void CFigureDlg::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Only the picture is drawn again at the new size; the data is not read and the figure is not
    // planned anew.
    ShowPreview();
}

// Writes the current figure and returns true only once it is written. A failed write is shown to
// the user with the path and the cause, and with no figure the call returns false without a
// message.
bool CFigureDlg::ExportTo(const std::string& chosen)
{
    if (!m_pFigure) return false;
    // A name without one of the three extensions is written as PDF.
    const std::string path = FigureFormatFromPath(chosen) ? chosen : chosen + ".pdf";
    std::string error;
    // The resolution comes from the figure's own plan, so it belongs to the same set of options as
    // the rest of the drawing.
    if (!WriteFigure(*m_pFigure, path, m_pFigure->Plan().options.dpi, error)) {
        ShowText(IDS_FIGURE_WRITE_FAILED,
                 FormatString(LoadString(IDS_FIGURE_WRITE_FAILED).c_str(), path.c_str(), error.c_str()));
        return false;
    }
    Services().StatusNote(FormatString(LoadString(IDS_FIGURE_WRITTEN).c_str(), path.c_str()));
    return true;
}

void CFigureDlg::OnExport()
{
    // The keyboard shortcut gets here even while the Export button is disabled, so the figure has
    // to be tested again. The same holds for OnCopy.
    if (!m_pFigure) return;
    FilePrompt prompt;
    prompt.save = true;
    prompt.title = "Export Figure";
    prompt.defaultName = "figure.pdf";
    // Beside the data file, named after it.
    if (!m_doc.m_data.m_strDataPath.empty()) {
        const QFileInfo data(QString::fromStdString(m_doc.m_data.m_strDataPath));
        // Only the last extension is dropped: "run.v2.csv" suggests "run.v2-figure.pdf" in the
        // same directory.
        prompt.defaultName = data.dir().filePath(data.completeBaseName() + "-figure.pdf").toStdString();
    }
    prompt.filters = {"PDF Document (*.pdf)", "SVG Image (*.svg)", "PNG Image (*.png)"};
    // No path comes back when the user cancels, and then nothing is written.
    if (std::optional<std::string> path = Services().PromptFileName(prompt)) ExportTo(*path);
}

void CFigureDlg::OnCopy()
{
    if (!m_pFigure) return;
    // As a vector drawing for the programs that take one, and as a bitmap
    // at the figure's resolution for the others.
    auto* mime = new QMimeData;
    mime->setImageData(FigureImage(*m_pFigure, m_pFigure->Plan().options.dpi));
    mime->setData(QStringLiteral("image/svg+xml"), FigureSvg(*m_pFigure));
    mime->setData(QStringLiteral("application/pdf"), FigurePdf(*m_pFigure));
    // The clipboard takes ownership of the data. Without a clipboard nobody would, so it is
    // deleted here.
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setMimeData(mime);
    else delete mime;
}

// accept() and reject() both end here, so the choices are saved however the dialog is closed.
void CFigureDlg::done(int result)
{
    SaveChoices();
    QDialog::done(result);
}

// The dialog lives only for this call, so what the next one remembers comes from the settings and
// from the document.
void OnGraphFigure(CKeloDoc& doc, QWidget& parent)
{
    CFigureDlg dialog(doc, &parent);
    dialog.DoModal();
}
