/*
 * Checks the histogram dialog, first by itself and then through OnGraphHistogram. The direct tests
 * give it a document with column names and a row count, take a column through the X box, click the
 * kind and curve buttons and read the dialog's members. The row count sets the number of bars
 * offered at the start. The last test works the dialog through a driver while the command runs,
 * and then reads the graph page in the document, where Plot has stored the choices that the next
 * dialog opens with.
 */
#include "app/CHistogramDlg.h"

// Screenshots go to the build folder; the build names it.
#ifndef TARVO_SHOTS
#define TARVO_SHOTS "shots"
#endif

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "GuiTestSupport.h"
#include "app/ControlIds.h"
#include "app/MainFrame.h"
#include "app/ModalDialog.h"
#include "app/ProgramCheckBox.h"
#include "doc/KeloDoc.h"
#include "platform/RecordingServices.h"
#include "platform/Strings.h"

class CHistogramDlgTest : public QObject {
    Q_OBJECT
private slots:
    void barCountFollowsTheRowCount_data();
    void barCountFollowsTheRowCount();
    void xBoxTakesTheSelectedColumnAndGivesItBack();
    void plotNeedsAVariable();
    void plotTakesKindNormalCurveAndBars();
    void screenshot();
    void plotStoresTheHistogramSettings();
};

namespace {

// The row count is what the dialog takes its number of bars from, so no values are filled in.
void SetData(CKeloDoc& doc, int64_t rows)
{
    doc.m_data.m_names = {"Height", "Weight"};
    doc.m_data.m_nCols = 2;
    doc.m_data.m_nRows = rows;
}

// Returns the document it was given, so that ShownDialog can fill doc inside the initialiser of
// dlg, before the dialog's constructor sees it.
CKeloDoc& WithThirtyRows(CKeloDoc& doc)
{
    SetData(doc, 30);
    return doc;
}

// The dialog over thirty rows of two columns, initialised and on screen.
struct ShownDialog {
    // Members are initialised in the order they are declared, so doc must stand above dlg, which
    // is built on it.
    CKeloDoc doc;
    CHistogramDlg dlg{WithThirtyRows(doc)};
    ShownDialog()
    {
        dlg.OnInitDialog();
        dlg.show();
    }
};

} // namespace

void CHistogramDlgTest::barCountFollowsTheRowCount_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("bars");
    // The rows sit on both sides of the steps: 7 rows give 3 bars and 8 give 5, 30 give 5 and 32
    // give 7, 16383 give 14 and 16384 give 17.
    QTest::newRow("2") << 2 << "3";
    QTest::newRow("7") << 7 << "3";
    QTest::newRow("8") << 8 << "5";
    QTest::newRow("30") << 30 << "5";
    QTest::newRow("32") << 32 << "7";
    QTest::newRow("2047") << 2047 << "11";
    QTest::newRow("5000") << 5000 << "14";
    QTest::newRow("16383") << 16383 << "14";
    QTest::newRow("16384") << 16384 << "17";
    QTest::newRow("40000") << 40000 << "17";
}

void CHistogramDlgTest::barCountFollowsTheRowCount()
{
    QFETCH(int, rows);
    QFETCH(QString, bars);
    CKeloDoc doc;
    SetData(doc, int64_t(rows));
    CHistogramDlg dlg(doc);
    dlg.OnInitDialog();
    QCOMPARE(dlg.BarsList()->currentText(), bars);
    QVERIFY(dlg.FrequencyButton()->isChecked());
    QCOMPARE(dlg.VariableList()->count(), 2);
}

void CHistogramDlgTest::xBoxTakesTheSelectedColumnAndGivesItBack()
{
    ShownDialog shown;
    CHistogramDlg& dlg = shown.dlg;
    // Active, with the focus in the list: its first row is current but not
    // selected, so nothing is taken.
    dlg.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
    QVERIFY(dlg.VariableList()->hasFocus());
    QTest::mouseClick(dlg.XBox(), Qt::LeftButton);
    QVERIFY(!dlg.XBox()->isChecked());
    // The value -1 means that no column has been taken; columns count from 0.
    QCOMPARE(dlg.m_nVar, -1);

    dlg.VariableList()->setCurrentRow(1);
    QTest::mouseClick(dlg.XBox(), Qt::LeftButton);
    QVERIFY(dlg.XBox()->isChecked());
    QCOMPARE(dlg.XName()->text(), QStringLiteral("Weight"));
    QCOMPARE(dlg.m_nVar, 1);

    // The row is still selected, yet a second click on the marked box empties it and does not take
    // Weight again.
    QTest::mouseClick(dlg.XBox(), Qt::LeftButton);
    QVERIFY(!dlg.XBox()->isChecked());
    QVERIFY(dlg.XName()->text().isEmpty());
    QCOMPARE(dlg.m_nVar, -1);
}

void CHistogramDlgTest::plotNeedsAVariable()
{
    CRecordingServices rec;
    CScopedServices scope(rec);
    ShownDialog shown;
    CHistogramDlg& dlg = shown.dlg;
    QTest::mouseClick(dlg.PlotButton(), Qt::LeftButton);
    QVERIFY(dlg.isVisible());
    QCOMPARE(rec.MessageIds(), std::vector<int>{IDS_GRAPH_DATA_INCOMPLETE});
    QCOMPARE(rec.m_messages[0].text, std::string("Graph: Data to plot incomplete!"));
    QCOMPARE(rec.m_messages[0].icon, MsgIcon::Stop);
}

void CHistogramDlgTest::plotTakesKindNormalCurveAndBars()
{
    CRecordingServices rec;
    CScopedServices scope(rec);
    ShownDialog shown;
    CHistogramDlg& dlg = shown.dlg;
    dlg.VariableList()->setCurrentRow(0);
    QTest::mouseClick(dlg.XBox(), Qt::LeftButton);
    // The normal curve has to be ticked before the ogive is chosen, because its box takes no
    // clicks after that.
    QTest::mouseClick(dlg.NormalBox(), Qt::LeftButton);
    QTest::mouseClick(dlg.OgiveButton(), Qt::LeftButton);
    // The ogive has no normal curve: the box is disabled but keeps its mark.
    QVERIFY(!dlg.NormalBox()->isEnabled());
    QVERIFY(dlg.NormalBox()->isChecked());
    QTest::mouseClick(dlg.RelativeButton(), Qt::LeftButton);
    QVERIFY(dlg.NormalBox()->isEnabled());
    // Back to the ogive, so that Plot is pressed while the normal box is disabled. Its mark must
    // still reach m_bNormal.
    QTest::mouseClick(dlg.OgiveButton(), Qt::LeftButton);
    // Entry 7 of the list, counted from 0, is 23 bars.
    dlg.BarsList()->setCurrentIndex(7);
    QTest::mouseClick(dlg.PlotButton(), Qt::LeftButton);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QVERIFY(rec.m_messages.empty());
    QCOMPARE(dlg.m_nVar, 0);
    // Exactly one of the three kinds may be set.
    QVERIFY(dlg.m_bOgive && !dlg.m_bFrequency && !dlg.m_bRelative);
    QVERIFY(dlg.m_bNormal);
    QCOMPARE(dlg.m_nBars, 23);
}

void CHistogramDlgTest::screenshot()
{
    ShownDialog shown;
    CHistogramDlg& dlg = shown.dlg;
    dlg.VariableList()->setCurrentRow(0);
    QTest::mouseClick(dlg.XBox(), Qt::LeftButton);
    QDir().mkpath(QStringLiteral(TARVO_SHOTS));
    QVERIFY(dlg.grab().save(QStringLiteral(TARVO_SHOTS "/CHistogramDlg.png")));
}

void CHistogramDlgTest::plotStoresTheHistogramSettings()
{
    UsePrivateSettings();
    CTestApp t;
    CKeloDoc& doc = t.NewDocument(30, 2);
    // The page starts with four graphs, so that the 1 found below must have been set by the
    // histogram.
    doc.m_graph.m_nGraphsPerPage = 4;
    t.Rec().m_frameCommands.clear();
    {
        CScopedModalDriver scope([](QDialog& dialog) {
            auto& dlg = dynamic_cast<CHistogramDlg&>(dialog);
            dlg.show();
            dlg.VariableList()->setCurrentRow(1);
            QTest::mouseClick(dlg.XBox(), Qt::LeftButton);
            QTest::mouseClick(dlg.RelativeButton(), Qt::LeftButton);
            dlg.NormalBox()->click();
            QTest::mouseClick(dlg.PlotButton(), Qt::LeftButton);
            return dlg.result();
        });
        OnGraphHistogram(doc, t.Frame());
    }
    const CGraphPage& page = doc.m_graph;
    QCOMPARE(int(page.m_nHistVariable), 1);
    // The driver leaves the bars alone, so this is the number offered for 30 rows.
    QCOMPARE(int(page.m_nHistBars), 5);
    QCOMPARE(int(page.m_bHistRelative), 1);
    QCOMPARE(int(page.m_bHistFrequency), 0);
    QCOMPARE(int(page.m_bHistOgive), 0);
    QCOMPARE(int(page.m_bHistNormalCurve), 1);
    QCOMPARE(int(page.m_nGraphsPerPage), 1);
    // The histogram is drawn from the first graph of the page, which is marked as bars.
    QCOMPARE(int(page.m_graphs[0].bBars), 1);
    QCOMPARE(t.Rec().m_frameCommands, std::vector<int>{ID_VIEW_GRAPH});

    // The next Histogram shows the same choices; Cancel keeps them.
    for (int run = 0; run < 2; ++run) {
        QStringList shown;
        // The driver is made anew in each round, because it writes to the list of that round.
        CScopedModalDriver scope([&shown](QDialog& dialog) {
            auto& dlg = dynamic_cast<CHistogramDlg&>(dialog);
            shown << dlg.XName()->text() << dlg.BarsList()->currentText()
                  << (dlg.RelativeButton()->isChecked() && dlg.NormalBox()->isChecked() ? "ticked" : "not");
            return int(QDialog::Rejected);
        });
        OnGraphHistogram(doc, t.Frame());
        QCOMPARE(shown, (QStringList{"C2", "5", "ticked"}));
    }
}

QTEST_MAIN(CHistogramDlgTest)
#include "CHistogramDlgTest.moc"
