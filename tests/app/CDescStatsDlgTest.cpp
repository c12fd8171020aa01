/*
 * Checks the descriptive statistics dialog by sending it mouse clicks and reading back its edits
 * and buttons. Most tests build a small two-column document, initialise and show the dialog over
 * it, select a row in the list and tick the calculate box, since the panel is filled from the
 * selection and the tick together. The last test goes through OnStatDescriptive instead, with a
 * driver acting as the user while the dialog runs, and then reads the results view.
 */
#include "app/CDescStatsDlg.h"

// Screenshots go to the build folder; the build names it.
#ifndef TARVO_SHOTS
#define TARVO_SHOTS "shots"
#endif

#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "GuiTestSupport.h"
#include "app/KeloView.h"
#include "app/MainFrame.h"
#include "app/ModalDialog.h"
#include "app/ProgramCheckBox.h"
#include "doc/KeloDoc.h"
#include "platform/RecordingServices.h"

// Qt Test runs the private slots in the order they are declared here, so a new test has to be
// declared in this list as well as defined below.
class CDescStatsDlgTest : public QObject {
    Q_OBJECT
private slots:
    void tickingWithNothingSelectedDoesNothing();
    void tickShowsTheSummaryAndUntickEmptiesIt();
    void anotherSelectionUpdatesThePanel();
    void longNamesShowFromTheirStart();
    void screenshot();
    void recordReportsTheSelectedColumn();
};

namespace {

// Column A holds 1, 2, 3, 4; column B holds 10, 40, 20, 30.5. The expected
// figures were worked out separately (sample variance with divisor n - 1).
void SetData(CKeloDoc& doc)
{
    doc.m_data.m_names = {"A", "B"};
    doc.m_data.m_nCols = 2;
    doc.m_data.m_nRows = 4;
    doc.m_data.theDataMatrix.Resize(4, 2);
    const double values[4][2] = {{1, 10}, {2, 40}, {3, 20}, {4, 30.5}};
    for (int64_t i = 0; i < 4; ++i)
        for (int64_t j = 0; j < 2; ++j)
            doc.m_data.theDataMatrix(i, j) = values[i][j];
}

// Reads the edits in the order of kResultIds. The expected lists below depend on that order, so a
// change to it moves the figures in each of them.
QStringList Results(const CDescStatsDlg& dlg)
{
    QStringList texts;
    for (uint16_t id : CDescStatsDlg::kResultIds)
        texts << dlg.ResultEdit(id)->text();
    return texts;
}

// One empty string for each of the seven figures. QCOMPARE also compares list lengths, so a result
// added to kResultIds needs another entry here.
const QStringList kEmpty = {"", "", "", "", "", "", ""};

// The dialog over SetData's columns, initialised and on screen.
CKeloDoc& WithData(CKeloDoc& doc)
{
    SetData(doc);
    return doc;
}

// Member order matters: doc is built before dlg, and dlg's initialiser fills it through WithData,
// so the dialog's constructor already sees the two columns. Swapping the two members would hand
// over a document not yet constructed.
struct ShownDialog {
    CKeloDoc doc;
    CDescStatsDlg dlg{WithData(doc)};
    ShownDialog()
    {
        dlg.OnInitDialog();
        dlg.show();
    }
};

} // namespace

void CDescStatsDlgTest::tickingWithNothingSelectedDoesNothing()
{
    ShownDialog shown;
    CDescStatsDlg& dlg = shown.dlg;
    // As on the desktop: the window is active and its list has the focus,
    // which makes the first row current without selecting it.
    dlg.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
    QVERIFY(dlg.VariableList()->hasFocus());
    QCOMPARE(dlg.VariableList()->count(), 2);
    QVERIFY(!dlg.RecordButton()->isEnabled());
    QTest::mouseClick(dlg.CalculateBox(), Qt::LeftButton);
    QVERIFY(!dlg.CalculateBox()->isChecked());
    QCOMPARE(Results(dlg), kEmpty);
    QVERIFY(!dlg.RecordButton()->isEnabled());

    // A click on a name selects it.
    QListWidget* list = dlg.VariableList();
    // visualItemRect gives viewport coordinates, which is why the click goes to the viewport and
    // not to the list widget itself.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(1)).center());
    QTest::mouseClick(dlg.CalculateBox(), Qt::LeftButton);
    QVERIFY(dlg.CalculateBox()->isChecked());
    QCOMPARE(dlg.VariableEdit()->text(), QStringLiteral("B"));
}

// For column A the mean is 10 / 4 = 2.5 and the squared deviations add up to 2.25 + 0.25 + 0.25 +
// 2.25 = 5. Divided by 3 that is 1.66666667, whose square root is 1.29099445.
void CDescStatsDlgTest::tickShowsTheSummaryAndUntickEmptiesIt()
{
    CRecordingServices rec;
    CScopedServices scope(rec);
    ShownDialog shown;
    CDescStatsDlg& dlg = shown.dlg;
    dlg.VariableList()->setCurrentRow(0);
    QTest::mouseClick(dlg.CalculateBox(), Qt::LeftButton);
    QVERIFY(dlg.CalculateBox()->isChecked());
    QCOMPARE(dlg.VariableEdit()->text(), QStringLiteral("A"));
    // n, minimum, mean, median, maximum, variance (n - 1), standard deviation.
    QCOMPARE(Results(dlg), (QStringList{"4", "1", "2.5", "2.5", "4", "1.66666667", "1.29099445"}));
    QVERIFY(dlg.RecordButton()->isEnabled());

    QTest::mouseClick(dlg.CalculateBox(), Qt::LeftButton);
    QVERIFY(!dlg.CalculateBox()->isChecked());
    QVERIFY(dlg.VariableEdit()->text().isEmpty());
    QCOMPARE(Results(dlg), kEmpty);
    // Record stays available once a variable has been calculated.
    QVERIFY(dlg.RecordButton()->isEnabled());
    QVERIFY(rec.m_messages.empty());
}

void CDescStatsDlgTest::anotherSelectionUpdatesThePanel()
{
    ShownDialog shown;
    CDescStatsDlg& dlg = shown.dlg;
    dlg.VariableList()->setCurrentRow(0);
    QTest::mouseClick(dlg.CalculateBox(), Qt::LeftButton);
    QCOMPARE(dlg.ResultEdit(CDescStatsDlg::IDC_MEAN)->text(), QStringLiteral("2.5"));
    // With the box ticked the panel shows the newly selected column.
    dlg.VariableList()->setCurrentRow(1);
    QVERIFY(dlg.CalculateBox()->isChecked());
    // Column B sums to 100.5, so its mean is 25.125. Sorted it is 10, 20, 30.5, 40, and the median
    // is (20 + 30.5) / 2 = 25.25.
    QCOMPARE(dlg.VariableEdit()->text(), QStringLiteral("B"));
    QCOMPARE(Results(dlg), (QStringList{"4", "10", "25.125", "25.25", "40", "168.395833",
                                        "12.976742"}));
    // Unticked, a selection leaves the empty panel empty.
    QTest::mouseClick(dlg.CalculateBox(), Qt::LeftButton);
    dlg.VariableList()->setCurrentRow(0);
    QVERIFY(!dlg.CalculateBox()->isChecked());
    QCOMPARE(Results(dlg), kEmpty);
}

void CDescStatsDlgTest::longNamesShowFromTheirStart()
{
    CKeloDoc doc;
    SetData(doc);
    doc.m_data.m_names = {"Substrate concentration at the start of the run (mmol/L)", "B"};
    CDescStatsDlg dlg(doc);
    dlg.OnInitDialog();
    dlg.show();
    dlg.VariableList()->setCurrentRow(0);
    QTest::mouseClick(dlg.CalculateBox(), Qt::LeftButton);
    // A line edit scrolls to keep its cursor in sight, so a cursor left at the end of a long name
    // would hide the beginning.
    QCOMPARE(dlg.VariableEdit()->cursorPosition(), 0);
    QCOMPARE(dlg.VariableEdit()->toolTip(), QString::fromStdString(doc.m_data.m_names[0]));
    QCOMPARE(dlg.VariableList()->item(0)->toolTip(), QString::fromStdString(doc.m_data.m_names[0]));
    // The list grows towards its longest name.
    QVERIFY(dlg.VariableList()->width() > dlg.fontMetrics().horizontalAdvance(QStringLiteral("Substrate concentration")));
}

void CDescStatsDlgTest::screenshot()
{
    ShownDialog shown;
    CDescStatsDlg& dlg = shown.dlg;
    dlg.VariableList()->setCurrentRow(1);
    QTest::mouseClick(dlg.CalculateBox(), Qt::LeftButton);
    // Saving an image does not create folders, so the folder has to exist before the grab is
    // written.
    QDir().mkpath(QStringLiteral(TARVO_SHOTS));
    QVERIFY(dlg.grab().save(QStringLiteral(TARVO_SHOTS "/CDescStatsDlg.png")));
}

void CDescStatsDlgTest::recordReportsTheSelectedColumn()
{
    UsePrivateSettings();
    CTestApp t;
    CKeloDoc& doc = t.NewDocument(4, 3);
    {
        CScopedModalDriver scope([](QDialog& dialog) {
            auto& dlg = dynamic_cast<CDescStatsDlg&>(dialog);
            dlg.show();
            dlg.VariableList()->setCurrentRow(0);
            QTest::mouseClick(dlg.CalculateBox(), Qt::LeftButton);
            // Another column selected: the panel and Record follow it.
            dlg.VariableList()->setCurrentRow(2);
            // Row 0 was calculated and row 2 selected afterwards, so the report must name C3 and
            // must not mention C1.
            QTest::mouseClick(dlg.RecordButton(), Qt::LeftButton);
            QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
            return dlg.result();
        });
        OnStatDescriptive(doc, t.Frame());
    }
    CTestApp::Settle();
    const std::string text = t.ResultsView()->GetResultsText();
    // The whole results text is passed as the failure message, so a failing run shows what was
    // reported instead.
    QVERIFY2(text.find("C3") != std::string::npos, text.c_str());
    QVERIFY(text.find("C1") == std::string::npos);
    QVERIFY(doc.IsModified());
}

QTEST_MAIN(CDescStatsDlgTest)
#include "CDescStatsDlgTest.moc"
