/*
 * Checks the dialog that chooses what goes on a page of one, two or four scatter graphs. Most
 * tests build it directly on a small document, click its boxes and read the choices back from its
 * m_graph entries. A choice goes from a row of the variable list, through a click on an X or Y
 * box, into the entry of that graph, and it decides which curve boxes can be ticked. The last
 * tests go through the OnGraphScatter functions instead, with a driver working the dialog while it
 * is open, and then read the page stored in the document. Messages and frame commands are
 * recorded, so no box waits for a click.
 */
#include "app/CGraphSelectDlg.h"

// Screenshots go to the build folder; the build names it.
#ifndef TARVO_SHOTS
#define TARVO_SHOTS "shots"
#endif

#include <tuple>

#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "GuiTestSupport.h"
#include "app/ControlIds.h"
#include "app/MainFrame.h"
#include "app/ModalDialog.h"
#include "app/ProgramCheckBox.h"
#include "doc/KeloDoc.h"
#include "platform/RecordingServices.h"
#include "platform/Strings.h"

class CGraphSelectDlgTest : public QObject {
    Q_OBJECT
private slots:
    void withoutAFitOnlyDataColumnsAndNoFittedCurve();
    // Qt Test calls the slot ending in _data first, then runs the slot of the same name without
    // the ending once for each row it added.
    void fittedCurveOnlyForTheFitsOwnXAndY_data();
    void fittedCurveOnlyForTheFitsOwnXAndY();
    void clickingAMarkedBoxClearsTheChoice();
    void bandsAreOfferedWithTheFittedCurve();
    void normalZAndHelpExplainThemselves();
    void plotNeedsACompleteGraph_data();
    void plotNeedsACompleteGraph();
    void plotPointsOutTheOriginalScale();
    void smallLayoutsHideTheirOtherGraphsAndNarrow();
    void tabRunsFromTheListThroughTheBoxesToTheButtons();
    void screenshots();
    void plotSetsUpThePage();
    void thePageComesBackNextTime();
    void cancelledScatterLeavesTheOgivePage();
};

namespace {

// Just the names and counts are set, with no values. That is enough for filling the list and
// taking choices; the tests that draw a page get a document from NewDocument().
void SetData(CKeloDoc& doc)
{
    doc.m_data.m_names = {"Dose", "Response", "Batch"};
    doc.m_data.m_nCols = 3;
    doc.m_data.m_nRows = 10;
}

struct Dialog {
    // The Y of the fit comes before its X, so d(2, 1, 0) is two graphs with Response fitted on
    // Dose. The default -2 stands for no fit; it is neither a column number nor the -1 that marks
    // an empty box.
    explicit Dialog(int16_t layout, int16_t fitY = -2, int16_t fitX = -2)
    {
        SetData(doc);
        dlg.m_pDoc = &doc;
        dlg.m_nLayout = layout;
        dlg.m_nFitY = fitY;
        dlg.m_nFitX = fitX;
        // The document, layout and fit must be set before this call, which fills the list: three
        // rows without a fit, seven with one.
        dlg.OnInitDialog();
        dlg.show();
    }
    // Chooses X and Y for graph g, counted from 0, the way a user does. A negative row leaves that
    // box alone. Use it on empty boxes, because a click on a marked box clears it and takes
    // nothing.
    void Choose(int g, int x, int y)
    {
        if (x >= 0) {
            // Setting the current row also selects it, and the box takes a selected row.
            dlg.VariableList()->setCurrentRow(x);
            QTest::mouseClick(dlg.Graph(g).x, Qt::LeftButton);
        }
        if (y >= 0) {
            dlg.VariableList()->setCurrentRow(y);
            QTest::mouseClick(dlg.Graph(g).y, Qt::LeftButton);
        }
    }
    // The dialog keeps a pointer to doc. Members are destroyed in reverse order, so doc has to be
    // declared first in order to outlive it.
    CKeloDoc doc;
    CGraphSelectDlg dlg;
};

} // namespace

void CGraphSelectDlgTest::withoutAFitOnlyDataColumnsAndNoFittedCurve()
{
    Dialog d(1);
    // Active, with the focus in the list: its first row is current but not
    // selected, so the X box takes nothing.
    d.dlg.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&d.dlg));
    QVERIFY(d.dlg.VariableList()->hasFocus());
    QTest::mouseClick(d.dlg.Graph(0).x, Qt::LeftButton);
    QVERIFY(!d.dlg.Graph(0).x->isChecked());
    QCOMPARE(int(d.dlg.m_graph[0].nX), -1);
    QCOMPARE(d.dlg.VariableList()->count(), 3);
    d.Choose(0, 0, 1);
    QCOMPARE(d.dlg.Graph(0).xName->text(), QStringLiteral("Dose"));
    QCOMPARE(d.dlg.Graph(0).yName->text(), QStringLiteral("Response"));
    // A trend line needs just an X and a Y, so any complete pair offers it. The fitted curve also
    // needs a fit, and there is none here.
    QVERIFY(d.dlg.Graph(0).trend->isEnabled());
    QVERIFY(!d.dlg.Graph(0).fitted->isEnabled());
}

void CGraphSelectDlgTest::fittedCurveOnlyForTheFitsOwnXAndY_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<bool>("fitted");
    QTest::addColumn<bool>("trend");
    QTest::newRow("fit's X and Y") << 0 << 1 << true << true;
    // The fitted curve gives Y from X and cannot be used the other way round. A trend line is
    // worked out for whatever pair is chosen, so it stays on offer.
    QTest::newRow("roles swapped") << 1 << 0 << false << true;
    QTest::newRow("X only") << 0 << -1 << false << false;
    // Rows 0 to 2 are the data columns and rows 3 to 6 come from the fit, so row 4 lies among the
    // fit's own values and not among the data.
    QTest::newRow("residuals on X") << 0 << 4 << false << true;
}

void CGraphSelectDlgTest::fittedCurveOnlyForTheFitsOwnXAndY()
{
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(bool, fitted);
    QFETCH(bool, trend);
    Dialog d(2, 1, 0);
    // Three data columns plus four entries that the fit adds.
    QCOMPARE(d.dlg.VariableList()->count(), 7);
    QCOMPARE(d.dlg.VariableList()->item(3)->text(), QStringLiteral("Predicted Y"));
    QCOMPARE(d.dlg.VariableList()->item(6)->text(), QStringLiteral("Normal Z"));
    // Everything is chosen in the second graph. The first stays empty, and its trend box must stay
    // disabled, because each graph is judged by its own X and Y.
    d.Choose(1, x, y);
    QCOMPARE(d.dlg.Graph(1).fitted->isEnabled(), fitted);
    QCOMPARE(d.dlg.Graph(1).trend->isEnabled(), trend);
    QVERIFY(!d.dlg.Graph(0).trend->isEnabled());
}

void CGraphSelectDlgTest::clickingAMarkedBoxClearsTheChoice()
{
    Dialog d(1, 1, 0);
    d.Choose(0, 0, 1);
    d.dlg.Graph(0).fitted->click();
    d.dlg.Graph(0).trend->click();
    QVERIFY(d.dlg.Graph(0).fitted->isChecked() && d.dlg.Graph(0).trend->isChecked());
    // Row 1, Response, is still selected in the list at this point. The click must empty the box
    // all the same and not take Response as the new X.
    QTest::mouseClick(d.dlg.Graph(0).x, Qt::LeftButton);
    QVERIFY(!d.dlg.Graph(0).x->isChecked());
    QVERIFY(d.dlg.Graph(0).xName->text().isEmpty());
    QCOMPARE(int(d.dlg.m_graph[0].nX), -1);
    // Disabling alone would not do: a tick left behind would come back into force as soon as a new
    // X enabled the box again.
    QVERIFY(!d.dlg.Graph(0).fitted->isEnabled() && !d.dlg.Graph(0).fitted->isChecked());
    QVERIFY(!d.dlg.Graph(0).trend->isEnabled() && !d.dlg.Graph(0).trend->isChecked());
}

void CGraphSelectDlgTest::bandsAreOfferedWithTheFittedCurve()
{
    Dialog d(1, 1, 0);
    const CGraphSelectDlg::GraphControls& c = d.dlg.Graph(0);
    d.Choose(0, 0, 1);
    // The boxes open one after another: X and Y enable the curve, and ticking the curve enables
    // the bands. None of them is ticked by itself.
    QVERIFY(c.fitted->isEnabled() && !c.bands->isEnabled());
    c.fitted->click();
    QVERIFY(c.bands->isEnabled() && !c.bands->isChecked());
    c.bands->click();
    // Unticking the curve takes its bands with it.
    c.fitted->click();
    QVERIFY(!c.bands->isEnabled() && !c.bands->isChecked());
    c.fitted->click();
    c.bands->click();
    QTest::mouseClick(d.dlg.PlotButton(), Qt::LeftButton);
    QCOMPARE(int(d.dlg.m_graph[0].bFitted), 1);
    QCOMPARE(int(d.dlg.m_graph[0].bBands), 1);
    // A new choice of X clears them as it clears the curve.
    QTest::mouseClick(c.x, Qt::LeftButton);
    QVERIFY(!c.bands->isEnabled() && !c.bands->isChecked());
    // The entry read as 1 after Plot is back to 0 without another Plot, so the click on X changes
    // the stored choice as well as the box.
    QCOMPARE(int(d.dlg.m_graph[0].bBands), 0);
}

void CGraphSelectDlgTest::normalZAndHelpExplainThemselves()
{
    CRecordingServices rec;
    // From here to the end of the test messages go to rec. Without it the hint and the help would
    // open boxes and wait for an answer.
    CScopedServices scope(rec);
    Dialog d(1, 1, 0);
    // Row 2 is an ordinary column and must give no message. Row 6, Normal Z, gives the hint, so
    // the list below holds exactly the hint and then the help.
    d.dlg.VariableList()->setCurrentRow(2);
    d.dlg.VariableList()->setCurrentRow(6);
    QTest::mouseClick(d.dlg.HelpButton(), Qt::LeftButton);
    QCOMPARE(rec.MessageIds(), (std::vector<int>{IDS_PROBABILITY_PLOT_HINT, IDS_GRAPH_SELECT_HELP}));
    QCOMPARE(rec.m_messages[0].icon, MsgIcon::Information);
    QCOMPARE(rec.m_messages[1].icon, MsgIcon::Information);
    QCOMPARE(int(d.dlg.m_nSel), 6);
}

void CGraphSelectDlgTest::plotNeedsACompleteGraph_data()
{
    QTest::addColumn<int>("layout");
    QTest::addColumn<int>("graph");  // the one graph chosen, -1 none
    QTest::addColumn<bool>("accepted");
    QTest::newRow("one, empty") << 1 << -1 << false;
    QTest::newRow("one, complete") << 1 << 0 << true;
    QTest::newRow("two, both empty") << 2 << -1 << false;
    QTest::newRow("two, first complete") << 2 << 0 << true;
    QTest::newRow("two, second complete") << 2 << 1 << true;
    QTest::newRow("four, all empty") << 4 << -1 << false;
    QTest::newRow("four, fourth complete") << 4 << 3 << true;
}

void CGraphSelectDlgTest::plotNeedsACompleteGraph()
{
    QFETCH(int, layout);
    QFETCH(int, graph);
    QFETCH(bool, accepted);
    CRecordingServices rec;
    CScopedServices scope(rec);
    // The braces are needed: with round brackets, Dialog d(int16_t(layout)) would declare a
    // function that takes a parameter named layout.
    Dialog d{int16_t(layout)};
    // The graph under test gets Dose and Response. On pages with more than one graph, another one
    // gets Batch as its X and no Y: for layout 4 and graph 3 that is graph 0, for layout 2 and
    // graph 0 it is graph 1, and with no graph chosen it is graph 0.
    if (graph >= 0)
        d.Choose(graph, 0, 1);
    // A graph with only its X counts as empty.
    if (layout > 1)
        d.Choose(graph == 0 ? layout - 1 : 0, 2, -1);
    QTest::mouseClick(d.dlg.PlotButton(), Qt::LeftButton);
    QCOMPARE(d.dlg.result() == QDialog::Accepted, accepted);
    // A refused Plot leaves the dialog open, so that the choice can be completed.
    QCOMPARE(d.dlg.isVisible(), !accepted);
    QCOMPARE(rec.MessageIds(), accepted ? std::vector<int>{} : std::vector<int>{IDS_GRAPH_DATA_INCOMPLETE});
}

void CGraphSelectDlgTest::plotPointsOutTheOriginalScale()
{
    CRecordingServices rec;
    CScopedServices scope(rec);
    Dialog d(1, 1, 0);
    // The flag is set after the dialog has been set up, so the note depends on its value being
    // read later than that.
    d.dlg.m_bFitYTransformed = true;
    d.Choose(0, 0, 1);
    d.dlg.Graph(0).fitted->click();
    QTest::mouseClick(d.dlg.PlotButton(), Qt::LeftButton);
    QCOMPARE(d.dlg.result(), int(QDialog::Accepted));
    // A note in the status bar, no box to click away.
    QVERIFY(rec.m_messages.empty());
    QCOMPARE(rec.m_statusNotes,
             std::vector<std::string>{"Y, Y calculated, and residuals are plotted in terms of original scale data."});
    QCOMPARE(int(d.dlg.m_graph[0].bFitted), 1);
    QCOMPARE(int(d.dlg.m_graph[0].bTrend), 0);
}

void CGraphSelectDlgTest::tabRunsFromTheListThroughTheBoxesToTheButtons()
{
    // What Tab visits, in its order: what is shown, enabled and takes Tab
    // (the curve boxes wait for an X and a Y).
    Dialog d{2, 1, 0};
    QStringList visited;
    QWidget* w = d.dlg.VariableList();
    // The focus chain is a ring, so the walk starts at the list and ends when it comes round to
    // it. The test stands at the end of the loop because at the start it would stop at once.
    do {
        // TabFocus is one bit of the policy. StrongFocus and WheelFocus contain it too, so it is
        // tested with & and not with ==.
        if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus))
            visited << w->objectName();
        w = w->nextInFocusChain();
    } while (w != d.dlg.VariableList());
    // Graphs 3 and 4 are hidden in this layout, so their boxes are missing from the list.
    QCOMPARE(visited, (QStringList{"variables", "x1", "y1", "x2", "y2", "plot", "cancel", "help"}));
}

void CGraphSelectDlgTest::smallLayoutsHideTheirOtherGraphsAndNarrow()
{
    int fullHeight = 0;
    // Layout 4 has to come first, since its height is the one the others are compared with.
    for (int layout : {4, 2, 1}) {
        Dialog d{int16_t(layout)};
        // Same height whatever the layout.
        if (layout == 4)
            fullHeight = d.dlg.height();
        QCOMPARE(d.dlg.height(), fullHeight);
        const int shown = layout;
        // isVisible() is true only while the window itself is on screen, which the Dialog
        // constructor has seen to.
        for (int g = 0; g < 4; ++g)
            QCOMPARE(d.dlg.Graph(g).group->isVisible(), g < shown);
        // Layouts 2 and 1 share one narrowed width. The product is cut down to a whole number, so
        // the dialog has to round the same way or the widths differ by a pixel.
        const int expected = layout == 4 ? d.dlg.FullWidth()
                                         : int(d.dlg.FullWidth() * CGraphSelectDlg::kNarrowWidth);
        QCOMPARE(d.dlg.width(), expected);
        // The groups kept on the page lie inside the narrowed window.
        for (int g = 0; g < shown; ++g) {
            const QRect box = d.dlg.Graph(g).group->geometry();
            // QRect::right() is the last pixel inside the box, so in a window 400 wide a right
            // edge of 399 still fits and 400 does not.
            QVERIFY2(box.right() < d.dlg.width(),
                     qPrintable(QStringLiteral("layout %1 graph %2 right %3 width %4")
                                    .arg(layout).arg(g + 1).arg(box.right()).arg(d.dlg.width())));
        }
    }
}

void CGraphSelectDlgTest::screenshots()
{
    QDir().mkpath(QStringLiteral(TARVO_SHOTS));
    for (int layout : {1, 2, 4}) {
        Dialog d{int16_t(layout), 1, 0};
        d.Choose(0, 0, 1);
        QVERIFY(d.dlg.grab().save(QStringLiteral(TARVO_SHOTS "/CGraphSelectDlg-%1.png").arg(layout)));
    }
}

void CGraphSelectDlgTest::plotSetsUpThePage()
{
    // This class has no init(), so the tests that run through the frame ask for private settings
    // themselves, before the frame is made.
    UsePrivateSettings();
    CTestApp t;
    CKeloDoc& doc = t.NewDocument(5, 3);
    // The page starts as an ogive, so that the 0 found below shows that the scatter has cleared
    // it.
    doc.m_graph.m_bHistOgive = 1;
    // Drops what opening the document recorded, so that the list at the end holds just what the
    // scatter sent.
    t.Rec().m_frameCommands.clear();
    {
        CScopedModalDriver scope([](QDialog& dialog) {
            // The cast to a reference throws if some other kind of dialog is opened, so the test
            // cannot pass on the wrong one.
            auto& dlg = dynamic_cast<CGraphSelectDlg&>(dialog);
            dlg.show();
            // Each triple is a graph, the row for X and the row for Y. The first graph plots
            // column 1 against column 2, the second column 1 against column 0.
            for (auto [g, x, y] : {std::tuple{0, 2, 1}, std::tuple{1, 0, 1}}) {
                dlg.VariableList()->setCurrentRow(x);
                QTest::mouseClick(dlg.Graph(g).x, Qt::LeftButton);
                dlg.VariableList()->setCurrentRow(y);
                QTest::mouseClick(dlg.Graph(g).y, Qt::LeftButton);
            }
            dlg.Graph(1).trend->click();
            QTest::mouseClick(dlg.PlotButton(), Qt::LeftButton);
            return dlg.result();
        });
        OnGraphScatterFour(doc, t.Frame());
    }
    QCOMPARE(int(doc.m_graph.m_nGraphsPerPage), 4);
    QCOMPARE(int(doc.m_graph.m_bHistOgive), 0);
    const auto& graphs = doc.m_graph.m_graphs;
    QCOMPARE(int(graphs[0].nXCol), 2);
    QCOMPARE(int(graphs[0].nYCol), 1);
    QCOMPARE(int(graphs[0].bTrendLine), 0);
    QCOMPARE(int(graphs[1].nXCol), 0);
    QCOMPARE(int(graphs[1].bTrendLine), 1);
    // A graph that was chosen has points, and one left empty has a count of 0.
    QVERIFY(graphs[0].nPoints > 0 && graphs[1].nPoints > 0);
    // Graphs 3 and 4 were left empty.
    QCOMPARE(int(graphs[2].nPoints), 0);
    QCOMPARE(int(graphs[3].nPoints), 0);
    QCOMPARE(t.Rec().m_frameCommands, std::vector<int>{ID_VIEW_GRAPH});
}

void CGraphSelectDlgTest::thePageComesBackNextTime()
{
    UsePrivateSettings();
    CTestApp t;
    CKeloDoc& doc = t.NewDocument(5, 3);
    // Plotted once: graph 1 is C3 against C1 with its trend line.
    {
        CScopedModalDriver scope([](QDialog& dialog) {
            auto& dlg = dynamic_cast<CGraphSelectDlg&>(dialog);
            dlg.show();
            dlg.VariableList()->setCurrentRow(0);
            QTest::mouseClick(dlg.Graph(0).x, Qt::LeftButton);
            dlg.VariableList()->setCurrentRow(2);
            QTest::mouseClick(dlg.Graph(0).y, Qt::LeftButton);
            dlg.Graph(0).trend->click();
            QTest::mouseClick(dlg.PlotButton(), Qt::LeftButton);
            return dlg.result();
        });
        OnGraphScatterOne(doc, t.Frame());
    }
    // The next Scatter One shows it again; Plot at once draws it again.
    QStringList shown;
    {
        CScopedModalDriver scope([&shown](QDialog& dialog) {
            auto& dlg = dynamic_cast<CGraphSelectDlg&>(dialog);
            dlg.show();
            shown << dlg.Graph(0).xName->text() << dlg.Graph(0).yName->text();
            shown << (dlg.Graph(0).x->isChecked() && dlg.Graph(0).trend->isChecked() ? "ticked" : "not");
            // Nothing is chosen in this run. Plot can be accepted only if the X, the Y and the
            // trend line have come back by themselves.
            QTest::mouseClick(dlg.PlotButton(), Qt::LeftButton);
            return dlg.result();
        });
        OnGraphScatterOne(doc, t.Frame());
    }
    QCOMPARE(shown, (QStringList{"C1", "C3", "ticked"}));
    QCOMPARE(int(doc.m_graph.m_graphs[0].nYCol), 2);
    QCOMPARE(int(doc.m_graph.m_graphs[0].bTrendLine), 1);
    // Another layout keeps its own page: Scatter Two starts empty.
    {
        CScopedModalDriver scope([&shown](QDialog& dialog) {
            auto& dlg = dynamic_cast<CGraphSelectDlg&>(dialog);
            // The assignment replaces the three strings of the run before, so one empty string is
            // left to compare.
            shown = {dlg.Graph(0).xName->text()};
            return int(QDialog::Rejected);
        });
        OnGraphScatterTwo(doc, t.Frame());
    }
    QCOMPARE(shown, QStringList{""});
}

void CGraphSelectDlgTest::cancelledScatterLeavesTheOgivePage()
{
    UsePrivateSettings();
    CTestApp t;
    CKeloDoc& doc = t.NewDocument(5, 3);
    // The three values describe a page of one graph that holds an ogive. Scatter Two would set two
    // graphs and clear the ogive, so a change made before the dialog is accepted would show.
    doc.m_graph.m_nGraphsPerPage = 1;
    doc.m_graph.m_bHistOgive = 1;
    doc.m_graph.m_graphs[0].bBars = 1;
    t.Rec().m_frameCommands.clear();
    {
        CScopedModalDriver scope([](QDialog&) { return int(QDialog::Rejected); });
        OnGraphScatterTwo(doc, t.Frame());
    }
    // Slot 0 still describes the ogive and is drawn as one.
    QCOMPARE(int(doc.m_graph.m_bHistOgive), 1);
    QCOMPARE(int(doc.m_graph.m_nGraphsPerPage), 1);
    QCOMPARE(int(doc.m_graph.m_graphs[0].bBars), 1);
    // Cancel leaves the page alone, but the command that shows the graph view is still sent once.
    QCOMPARE(t.Rec().m_frameCommands, std::vector<int>{ID_VIEW_GRAPH});
}

QTEST_MAIN(CGraphSelectDlgTest)
#include "CGraphSelectDlgTest.moc"
