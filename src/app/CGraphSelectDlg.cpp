/*
 * Lets the user pair variables from a list with the axes of up to four graphs, and sets up the
 * document's graph page from the pairs. OnGraphScatter fills the public members first; DoModal
 * then resets the controls from them and replays the remembered page through the same handler as a
 * click. A list selection goes into m_nSel, a click on an axis box moves it into m_graph, and
 * accept adds the curve and line flags before the caller reads m_graph. Variables are held as list
 * rows, data columns first and derived variables after them, with -1 for an empty axis.
 */
#include "app/CGraphSelectDlg.h"

#include <algorithm>
#include <cmath>

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/ControlIds.h"
#include "app/ModalDialog.h"
#include "app/ProgramCheckBox.h"
#include "app/RegDlgLayout.h"
#include "doc/KeloDoc.h"
#include "graph/Scatter.h"
#include "platform/Services.h"
#include "platform/Strings.h"

namespace {


// Returns the widget it was given, so that creating and tagging fit in one expression. An id of 0
// means the control has none, as for the group of graph 1 in kGraphIds, and no property is set.
template <typename Widget>
Widget* Tagged(Widget* widget, uint16_t id, const QString& role)
{
    widget->setObjectName(role);
    if (id != 0)
        widget->setProperty("controlId", id);
    return widget;
}

// Graphs count from 0 in the code and from 1 in object names: Role("x", 0) gives "x1".
QString Role(const char* what, int g)
{
    return QString::fromLatin1(what) + QString::number(g + 1);
}

// The list's selected row, or -1. The current row is not used: a list that
// gets the focus makes its first row current without selecting it.
int SelectedRow(const QListWidget& list)
{
    const QList<QListWidgetItem*> items = list.selectedItems();
    return items.isEmpty() ? -1 : list.row(items.first());
}

} // namespace

// Builds the controls of all four graphs once. Which of them show, and what they hold, is left to
// OnInitDialog, since the layout and the document are set after construction.
CGraphSelectDlg::CGraphSelectDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Graph Variable Selection"));
    setObjectName(QStringLiteral("graphSelectDialog"));
    setProperty("controlId", int(IDD));

    m_pList = Tagged(new QListWidget(this), IDC_VARIABLES, QStringLiteral("variables"));
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Variables"), this));
    left->addWidget(m_pList, 1);
    m_pPlot = Tagged(new QPushButton(QStringLiteral("Plot"), this), 1, QStringLiteral("plot"));
    m_pPlot->setDefault(true);
    auto* cancel =
        Tagged(new QPushButton(QStringLiteral("Cancel"), this), 2, QStringLiteral("cancel"));
    m_pHelp = Tagged(new QPushButton(QStringLiteral("Help"), this), IDC_HELP, QStringLiteral("help"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_pPlot);
    buttons->addWidget(cancel);
    buttons->addWidget(m_pHelp);
    left->addLayout(buttons);

    // The groups sit where the graphs sit on a four-graph page: 1 top left,
    // 2 bottom left, 3 top right, 4 bottom right.
    auto* grid = new QGridLayout;
    grid->addWidget(Tagged(new QLabel(QStringLiteral("Graph Page Layout"), this), IDC_LAYOUT_LABEL,
                           QStringLiteral("layoutLabel")),
                    0, 0, 1, 1, Qt::AlignHCenter);
    for (int g = 0; g < 4; ++g) {
        const GraphIds& ids = kGraphIds[g];
        GraphControls& c = m_controls[size_t(g)];
        c.group = Tagged(new QGroupBox(this), ids.group, Role("group", g));
        // A hidden graph keeps its place: the others stay where a page of
        // four has them, and the window keeps its height.
        QSizePolicy policy = c.group->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        c.group->setSizePolicy(policy);
        c.x = Tagged(new CProgramCheckBox(QStringLiteral(" X"), c.group), ids.x, Role("x", g));
        c.xName = Tagged(new QLineEdit(c.group), ids.xName, Role("xName", g));
        c.y = Tagged(new CProgramCheckBox(QStringLiteral(" Y"), c.group), ids.y, Role("y", g));
        c.yName = Tagged(new QLineEdit(c.group), ids.yName, Role("yName", g));
        c.fitted = Tagged(new QCheckBox(QStringLiteral(" Fitted Curve"), c.group), ids.fitted,
                          Role("fitted", g));
        c.trend = Tagged(new QCheckBox(QStringLiteral(" Trend Line"), c.group), ids.trend,
                         Role("trend", g));
        c.bands = Tagged(new QCheckBox(QStringLiteral(" Confidence Bands"), c.group), ids.bands,
                         Role("bands", g));
        MakeEchoField(c.xName);
        MakeEchoField(c.yName);
        auto* box = new QGridLayout(c.group);
        box->addWidget(c.x, 0, 0);
        box->addWidget(c.xName, 0, 1);
        box->addWidget(c.y, 1, 0);
        box->addWidget(c.yName, 1, 1);
        box->addWidget(c.fitted, 2, 0, 1, 2);
        box->addWidget(c.bands, 3, 0, 1, 2);
        box->addWidget(c.trend, 4, 0, 1, 2);
        // Row 0 holds the heading, so the groups start at row 1 and fill column by column: g = 1
        // goes to row 2, column 0, and g = 2 to row 1, column 1.
        grid->addWidget(c.group, 1 + g % 2, g / 2);
        // The axis boxes use clicked, which setChecked does not emit, so OnAxisClicked can set
        // them without calling itself. Fitted Curve uses toggled, which also fires when code
        // changes the box, so the bands follow in both cases.
        connect(c.x, &QCheckBox::clicked, this, [this, g] { OnAxisClicked(g, true); });
        connect(c.y, &QCheckBox::clicked, this, [this, g] { OnAxisClicked(g, false); });
        connect(c.fitted, &QCheckBox::toggled, this, [this, g] { OnFittedToggled(g); });
    }

    // Row 3 is empty and takes the spare height, which would otherwise spread the groups apart.
    grid->setRowStretch(3, 1);

    // Tab runs as a choice is made: from the list through each graph's
    // boxes to the buttons.
    QWidget* previous = m_pList;
    for (GraphControls& c : m_controls) {
        for (QWidget* next : {static_cast<QWidget*>(c.x), static_cast<QWidget*>(c.y),
                              static_cast<QWidget*>(c.fitted), static_cast<QWidget*>(c.trend)}) {
            setTabOrder(previous, next);
            previous = next;
        }
    }
    for (QWidget* next : {static_cast<QWidget*>(m_pPlot), static_cast<QWidget*>(cancel),
                          static_cast<QWidget*>(m_pHelp)}) {
        setTabOrder(previous, next);
        previous = next;
    }

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addLayout(grid);

    // The list and the left-hand groups take the narrow share of the width,
    // so a page of one or two graphs loses only the right-hand groups.
    constexpr int kSpacing = 8;
    constexpr int kMargin = 10;
    layout->setSpacing(kSpacing);
    layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    grid->setSpacing(kSpacing);
    buttons->setSpacing(kSpacing / 2);
    const QFontMetrics metrics(font());
    // One column must hold the longest label expected with room to spare, and also the row of
    // three buttons under the list.
    const int column = std::max(metrics.horizontalAdvance(QStringLiteral(" Std. Residuals ")) + 80,
                                buttons->sizeHint().width());
    // The narrow width is the two margins, the list, a gap and a left-hand group. With column =
    // 200 it is 20 + 200 + 8 + 240 = 468, and the full width is 468 / 0.655 rounded up, 715.
    // Rounding up matters: OnInitDialog multiplies back and truncates, 715 * 0.655 = 468.3, and so
    // still gets 468.
    const int narrow = 2 * kMargin + column + kSpacing + column + 40;
    m_nFullWidth = int(std::ceil(narrow / kNarrowWidth));
    m_pList->setFixedWidth(column);
    // Graphs 1 and 2 form the left column. The right column gets what is left after the narrow
    // part and one more gap: 715 - 468 - 8 = 239 in the same example.
    for (int g = 0; g < 4; ++g)
        m_controls[size_t(g)].group->setFixedWidth(g < 2 ? column + 40
                                                         : m_nFullWidth - narrow - kSpacing);

    connect(m_pList, &QListWidget::itemSelectionChanged, this, [this] { OnSelectionChanged(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_pPlot, &QPushButton::clicked, this, &CGraphSelectDlg::accept);
    connect(m_pHelp, &QPushButton::clicked, this,
            [] { ShowMessage(IDS_GRAPH_SELECT_HELP, MsgIcon::Information); });
}

// The public members that describe the document, fit and layout must be set before this call,
// because OnInitDialog reads them. The choices stay in m_graph after it returns.
int CGraphSelectDlg::DoModal()
{
    OnInitDialog();
    return RunModalDialog(*this);
}

void CGraphSelectDlg::OnInitDialog()
{
    // Only the graphs of the page are offered.
    const int shown = m_nLayout == 1 ? 1 : m_nLayout == 2 ? 2 : 4;
    for (int g = 0; g < 4; ++g)
        m_controls[size_t(g)].group->setVisible(g < shown);
    layout()->activate();
    const int width = shown < 4 ? int(m_nFullWidth * kNarrowWidth) : m_nFullWidth;
    setFixedWidth(width);

    // Boxes, names and m_graph are cleared together because they must agree: OnAxisClicked decides
    // by the box but writes to m_graph. m_nSel is cleared too, as the list is about to be refilled
    // and old rows mean nothing in it.
    m_nSel = -1;
    for (size_t g = 0; g < 4; ++g) {
        m_graph[g] = GraphChoice{};
        GraphControls& c = m_controls[g];
        c.x->setChecked(false);
        c.y->setChecked(false);
        c.xName->clear();
        c.yName->clear();
        c.fitted->setChecked(false);
        c.trend->setChecked(false);
        c.fitted->setEnabled(false);
        c.trend->setEnabled(false);
        c.bands->setChecked(false);
        c.bands->setEnabled(false);
    }

    m_pList->clear();
    m_nCols = m_pDoc ? int16_t(m_pDoc->m_data.m_nCols) : 0;
    if (m_pDoc)
        for (const std::string& name : m_pDoc->m_data.m_names)
            m_pList->addItem(QString::fromStdString(name));
    // The derived variables exist only with a fit.
    if (m_nFitY >= -1)
        for (const char* name : kDerivedVariableNames)
            m_pList->addItem(QString::fromLatin1(name));
    FitListToNames(m_pList, kNamesListWidth * fontMetrics().averageCharWidth());
    // Comes last: names are looked up in the list just filled, and the axis boxes must be clear,
    // since a replayed click on a ticked box would empty it.
    if (m_pRemembered)
        RestoreChoices(*m_pRemembered);
}

// Works by name and not by row, because the columns may differ from those of the remembered page.
// A name no longer in the list leaves its axis empty, and the rest of the page is still restored.
void CGraphSelectDlg::RestoreChoices(const std::array<RememberedGraph, 4>& page)
{
    const int shown = m_nLayout == 1 ? 1 : m_nLayout == 2 ? 2 : 4;
    // Gives -1 for an empty or absent name. When several rows bear the same name, the first one is
    // taken.
    auto rowOf = [this](const std::string& name) -> int16_t {
        if (name.empty()) return -1;
        const QList<QListWidgetItem*> found = m_pList->findItems(QString::fromStdString(name), Qt::MatchExactly);
        return found.isEmpty() ? int16_t(-1) : int16_t(m_pList->row(found.first()));
    };
    // Each choice is made as a click would make it, so the boxes a graph
    // offers follow the same rules.
    for (int g = 0; g < shown; ++g) {
        const RememberedGraph& graph = page[size_t(g)];
        // Both axes go before the other boxes, because each call of OnAxisClicked unticks and
        // disables Trend Line and Fitted Curve, and enables them again only for a suitable pair.
        for (bool xAxis : {true, false}) {
            m_nSel = rowOf(xAxis ? graph.x : graph.y);
            if (m_nSel >= 0) OnAxisClicked(g, xAxis);
        }
        GraphControls& c = m_controls[size_t(g)];
        if (c.trend->isEnabled()) c.trend->setChecked(graph.trend);
        if (c.fitted->isEnabled() && graph.fitted) {
            c.fitted->setChecked(true);
            // Bands must be enabled before the next line tests them. Running this after the
            // toggled signal has done so changes nothing.
            OnFittedToggled(g);
            if (c.bands->isEnabled()) c.bands->setChecked(graph.bands);
        }
    }
    // The replay used m_nSel as if rows had been selected. Without this reset, a click on an axis
    // box would enter the last remembered variable although the list shows no selection.
    m_nSel = -1;
}

// Turns rows back into names, so the list must still hold the variables of this run. An empty axis
// gives an empty name. The flags come from m_graph, where accept puts them, so call this after
// Plot.
std::array<RememberedGraph, 4> CGraphSelectDlg::Choices() const
{
    std::array<RememberedGraph, 4> page;
    auto nameOf = [this](int16_t row) {
        return row >= 0 && row < m_pList->count() ? m_pList->item(row)->text().toStdString() : std::string();
    };
    for (size_t g = 0; g < 4; ++g) {
        page[g].x = nameOf(m_graph[g].nX);
        page[g].y = nameOf(m_graph[g].nY);
        page[g].trend = m_graph[g].bTrend != 0;
        page[g].fitted = m_graph[g].bFitted != 0;
        page[g].bands = m_graph[g].bBands != 0;
    }
    return page;
}

void CGraphSelectDlg::OnSelectionChanged()
{
    // Losing the selection does not clear m_nSel: the variable last selected stays the one an axis
    // click enters.
    const int selection = SelectedRow(*m_pList);
    if (selection < 0)
        return;
    // Derived variables follow the data columns, so their rows are offset by m_nCols. The hint
    // does not block the choice; the row is still stored below.
    if (selection == m_nCols + kNormalZ)
        ShowMessage(IDS_PROBABILITY_PLOT_HINT, MsgIcon::Information);
    m_nSel = int16_t(selection);
}

// Toggles one axis of graph g between empty and the variable in m_nSel. With nothing selected it
// does nothing at all, so even a filled axis keeps its variable.
void CGraphSelectDlg::OnAxisClicked(int g, bool xAxis)
{
    if (m_nSel < 0)
        return;
    GraphChoice& graph = m_graph[size_t(g)];
    GraphControls& c = m_controls[size_t(g)];
    // The pair is about to change, so choices made for the old one are dropped. Unticking Fitted
    // Curve fires toggled, and OnFittedToggled then clears and disables the bands, which is why
    // they are not touched here.
    c.fitted->setChecked(false);
    c.trend->setChecked(false);
    c.fitted->setEnabled(false);
    c.trend->setEnabled(false);
    graph.bFitted = graph.bTrend = graph.bBands = 0;

    CProgramCheckBox* box = xAxis ? c.x : c.y;
    QLineEdit* name = xAxis ? c.xName : c.yName;
    int16_t& variable = xAxis ? graph.nX : graph.nY;
    // The state read is the one before the click; the toggling is done here. A ticked box is
    // emptied even if another variable is now selected, so replacing a variable takes two clicks.
    if (box->isChecked()) {
        box->setChecked(false);
        name->clear();
        variable = -1;
    } else {
        box->setChecked(true);
        ShowName(name, m_pList->item(m_nSel)->text());
        variable = m_nSel;
    }

    // A fitted curve exists only for the fitted equation's own X and Y.
    if ((graph.nX == m_nFitX && graph.nY == m_nFitY) ||
        (graph.nX >= 0 && graph.nX == m_nCurveX && graph.nY == m_nCurveY))
        c.fitted->setEnabled(true);
    if (graph.nX >= 0 && graph.nY >= 0)
        c.trend->setEnabled(true);
}

// Keeps the rule that bands can be ticked only while Fitted Curve is. It runs for changes made by
// the user and by code alike.
void CGraphSelectDlg::OnFittedToggled(int g)
{
    GraphControls& c = m_controls[size_t(g)];
    const bool fitted = c.fitted->isChecked();
    if (!fitted)
        c.bands->setChecked(false);
    c.bands->setEnabled(fitted);
}

void CGraphSelectDlg::accept()
{
    // The axes are already in m_graph; the flags are read from the boxes only now. After a refusal
    // the dialog stays open and the next Plot reads them afresh.
    for (size_t g = 0; g < 4; ++g) {
        m_graph[g].bFitted = m_controls[g].fitted->isChecked() ? 1 : 0;
        m_graph[g].bTrend = m_controls[g].trend->isChecked() ? 1 : 0;
        m_graph[g].bBands = m_graph[g].bFitted && m_controls[g].bands->isChecked() ? 1 : 0;
    }
    auto incomplete = [this](size_t g) { return m_graph[g].nX < 0 || m_graph[g].nY < 0; };
    bool refused = false;
    // One complete graph is enough on any page. With four graphs, a page where only graph 3 has
    // both axes passes, and the others keep -1 for their empty axes.
    if (m_nLayout == 1)
        refused = incomplete(0);
    else if (m_nLayout == 2)
        refused = incomplete(0) && incomplete(1);
    else
        refused = incomplete(0) && incomplete(1) && incomplete(2) && incomplete(3);
    if (refused) {
        ShowMessage(IDS_GRAPH_DATA_INCOMPLETE, MsgIcon::Stop);
        return;
    }
    // Said in the status bar, not in a box to be clicked away at every plot.
    if ((m_nFitY >= -1 && m_bFitYTransformed) || (m_nCurveY >= 0 && m_bCurveYTransformed)) {
        // simplified folds line breaks and runs of blanks into single spaces, so the text fits one
        // status line.
        QString note = QString::fromStdString(LoadString(IDS_ORIGINAL_SCALE_GRAPH)).simplified();
        Services().StatusNote(note.toStdString());
    }
    QDialog::accept();
}

namespace {

// layout is 1, 2 or 4 and serves as the number of graphs to set up, the page size and the index of
// the remembered page.
void OnGraphScatter(CKeloDoc& doc, QWidget& parent, int16_t layout)
{
    CGraphSelectDlg dialog(&parent);
    dialog.m_pDoc = &doc;
    dialog.m_nLayout = layout;
    // The regression state is used as the fitted Y's list row; the dialog takes anything below -1
    // as no fit.
    dialog.m_nFitY = int16_t(doc.m_analysis.m_nRegressionState);
    dialog.m_nFitX = doc.m_analysis.m_model.singleXColumn;
    dialog.m_bFitYTransformed = doc.m_analysis.m_model.yTransformed != 0;
    const NonlinearState& nonlinear = doc.m_nonlinear;
    // Only a model with a single X has a curve to draw against one axis; otherwise the curve
    // members keep their -2 and match no graph.
    if (nonlinear.HasFit() && nonlinear.model.columns.size() == 1) {
        dialog.m_nCurveX = int16_t(nonlinear.model.columns[0]);
        dialog.m_nCurveY = int16_t(nonlinear.model.responseColumn);
        dialog.m_bCurveYTransformed = nonlinear.model.scale != ResponseScale::Plain;
    }
    // The page last plotted in this layout comes back.
    std::array<RememberedGraph, 4>& remembered = RememberedChoices().scatter[layout];
    dialog.m_pRemembered = &remembered;
    if (dialog.DoModal() == QDialog::Accepted) {
        remembered = dialog.Choices();
        // Cleared only now: after a cancel, slot 0 still describes the
        // ogive page and must be drawn as one.
        doc.m_graph.m_bHistOgive = 0;
        const GraphDoc graphDoc{doc.m_data, doc.m_analysis, doc.m_graph};
        // Only the first `layout` slots are set up; this loop leaves later ones as they were.
        // Incomplete graphs are passed on too, with -1 for an empty axis.
        for (int g = 0; g < layout; ++g) {
            const CGraphSelectDlg::GraphChoice& c = dialog.m_graph[size_t(g)];
            SetupScatterGraph(graphDoc, g, c.nX, c.nY, c.bTrend != 0, c.bFitted != 0,
                              c.bBands != 0);
        }
        doc.m_graph.m_nGraphsPerPage = layout;
    }
    Services().SendFrameCommand(ID_VIEW_GRAPH);
    doc.UpdateAllViews(nullptr);
}

} // namespace

void OnGraphScatterOne(CKeloDoc& doc, QWidget& parent)
{
    OnGraphScatter(doc, parent, 1);
}

void OnGraphScatterTwo(CKeloDoc& doc, QWidget& parent)
{
    OnGraphScatter(doc, parent, 2);
}

void OnGraphScatterFour(CKeloDoc& doc, QWidget& parent)
{
    OnGraphScatter(doc, parent, 4);
}
