/*
 * Tests the Edit Data dialog with key and mouse events, both on its own and behind the frame's New
 * Data and Edit Data commands. The stand-alone tests fill the dialog's members where needed, call
 * OnInitDialog, which loads them into the boxes, and then look at messages, beeps and text. The
 * command tests build a CTestApp, queue the answers to questions and file prompts, and install a
 * driver that plays the user while the dialog runs. They then compare the file's bytes with what
 * was typed and check the document that was read back. Answers and driver have to be in place
 * before the command is sent, because the dialog and its prompts run in answer to it.
 */
#include "app/CEditDataDlg.h"

// Screenshots go to the build folder; the build names it.
#ifndef TARVO_SHOTS
#define TARVO_SHOTS "shots"
#endif

#include <QDir>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>

#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>

#include "GuiTestSupport.h"
#include "app/ControlIds.h"
#include "app/DataView.h"
#include "app/MainFrame.h"
#include "app/ModalDialog.h"
#include "app/QtEditControl.h"
#include "doc/DataSaveMode.h"
#include "doc/KeloDoc.h"
#include "platform/RecordingServices.h"
#include "platform/Strings.h"

// A slot ending in _data is not a test itself: it supplies the rows for the slot with the same
// name before the suffix, which then runs once for each row. The two names have to stay in step.
class CEditDataDlgTest : public QObject {
    Q_OBJECT
private slots:
    void typedDataIsCheckedAndTaken();
    void refusedKeystrokesAreTakenBack();
    void okRefusesIncompleteData_data();
    void okRefusesIncompleteData();
    void okRefusesAValueTooLargeForADouble();
    void pasteIsOfferedForClipboardTextsOf15To29500Characters_data();
    void pasteIsOfferedForClipboardTextsOf15To29500Characters();
    void pasteInsertsTheClipboardText();
    void loadedTextIsShownUnchangedAndNotMarkedChanged();
    void fullBoxCutsTheInsertAndSaysSo();
    void screenshot();
    void newDataIsSavedAndReadBack();
    void newDataCancelledClosesTheDocument();
    void newDataWithoutAFileReturnsToTheEditor();
    void noThenCancelledSaveAsReturnsToTheEditor();
    void changedDataIsGivenUpOnlyWhenTheUserSaysSo_data();
    void changedDataIsGivenUpOnlyWhenTheUserSaysSo();
    void savedFileThatFailsItsReadingLeavesAnEmptyDataSet();
    void revisedDBaseDataIsWrittenOverTheTable();
    void revisedDataGoesToANewFileOnNo();
    void unchangedOrCancelledLeavesTheDataSetAlone_data();
    void unchangedOrCancelledLeavesTheDataSetAlone();
    void largeFileIsOfferedToTheDataWindow_data();
    void largeFileIsOfferedToTheDataWindow();
    void lineOfSeventeenDigitValuesIsEdited();
    void failedSaveKeepsTheTypedText();
    void revisedFileKeepsTheBytesNotEdited_data();
    void revisedFileKeepsTheBytesNotEdited();
    void dBaseNamesKeepTheirBytes();
    void delimitedFileIsSavedInItsOwnDialect();
};

namespace {

// Return is pressed between lines, not before the first. "\n5 6" splits into an empty part and "5
// 6", so it gives Return and then the digits, which starts a new row after text without a final
// line break. An empty string presses no key.
void TypeValues(CEditDataDlg& dlg, const QString& lines)
{
    const QStringList parts = lines.split(QLatin1Char('\n'));
    for (int i = 0; i < parts.size(); ++i) {
        if (i > 0)
            QTest::keyClick(dlg.ValuesBox(), Qt::Key_Return);
        QTest::keyClicks(dlg.ValuesBox(), parts[i]);
    }
}

} // namespace

void CEditDataDlgTest::typedDataIsCheckedAndTaken()
{
    CRecordingServices rec;
    CScopedServices scope(rec);
    CEditDataDlg dlg;
    dlg.OnInitDialog();
    dlg.show();
    QTest::keyClicks(dlg.NamesEdit(), QStringLiteral("X Y"));
    // The counts follow the typing, before OK is pressed: two names give 2 columns, and the three
    // lines typed below give 3 rows.
    QCOMPARE(dlg.ColsEdit()->text(), QStringLiteral("2"));
    TypeValues(dlg, QStringLiteral("1 2\n3 4\n5 6"));
    QCOMPARE(dlg.RowsEdit()->text(), QStringLiteral("3"));
    QVERIFY(dlg.m_bChanged);
    QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QVERIFY(rec.m_messages.empty());
    QCOMPARE(dlg.m_strNames, std::string("X Y"));
    // The box is typed into with Return, but its text is handed over with CR LF between lines and
    // none after the last.
    QCOMPARE(dlg.m_strValues, std::string("1 2\r\n3 4\r\n5 6"));
    QCOMPARE(int(dlg.m_nRowsShown), 3);
    QCOMPARE(int(dlg.m_nColsShown), 2);
}

void CEditDataDlgTest::refusedKeystrokesAreTakenBack()
{
    CRecordingServices rec;
    CScopedServices scope(rec);
    CEditDataDlg dlg;
    dlg.OnInitDialog();
    dlg.show();
    // Any number a data file holds is taken (17 digits, 0e5, 1e21); what
    // no reader takes is not.
    TypeValues(dlg, QStringLiteral("0.12345678901234567 0e5 1e21\n1.2.3 e5 2x 1e309"));
    // Four keys are taken back, one beep each: the second point of 1.2.3 (leaving 1.23), the e of
    // e5 (5), the x of 2x (2) and the last 9 of 1e309 (1e30). Only the last of these also brings
    // up a message, since 1e309 is a well-formed number that is merely too large.
    QCOMPARE(dlg.ValuesControl().GetText(), std::string("0.12345678901234567 0e5 1e21\r\n1.23 5 2 1e30"));
    QCOMPARE(rec.m_nBeeps, 4);
    QCOMPARE(rec.MessageIds(), std::vector<int>{IDS_NUMBER_OUT_OF_RANGE});
}

void CEditDataDlgTest::okRefusesIncompleteData_data()
{
    QTest::addColumn<QString>("names");
    QTest::addColumn<QString>("values");
    QTest::addColumn<int>("message");
    QTest::addColumn<QString>("text");
    QTest::newRow("no names") << "" << "1 2\n3 4" << int(IDS_ENTER_COLUMN_NAMES)
                              << "Please enter column names for data!";
    QTest::newRow("one line") << "X Y" << "1 2" << int(IDS_NOT_ENOUGH_DATA)
                              << "Not enough data for calculation or graphing!";
    QTest::newRow("three numbers") << "X Y" << "1 2\n3 4 5" << int(IDS_CHECK_MISSING_NUMBER)
                                   << "Check for missing or extra number on line 2 !";
    QTest::newRow("no values") << "X Y" << "" << int(IDS_PLEASE_ENTER_DATA)
                               << "Please enter data...";
}

void CEditDataDlgTest::okRefusesIncompleteData()
{
    QFETCH(QString, names);
    QFETCH(QString, values);
    QFETCH(int, message);
    QFETCH(QString, text);
    CRecordingServices rec;
    CScopedServices scope(rec);
    CEditDataDlg dlg;
    dlg.OnInitDialog();
    dlg.show();
    QTest::keyClicks(dlg.NamesEdit(), names);
    TypeValues(dlg, values);
    QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
    // A dialog still visible is the sign that OK refused, as accepting would have hidden it.
    QVERIFY(dlg.isVisible());
    QCOMPARE(rec.MessageIds(), std::vector<int>{message});
    QCOMPARE(QString::fromStdString(rec.m_messages[0].text), text);
}

void CEditDataDlgTest::okRefusesAValueTooLargeForADouble()
{
    // Typing stops at 1e309 (past the doubles); a pasted 1e400 reaches OK,
    // which names its row instead of saving a value that reads as infinite.
    CRecordingServices rec;
    rec.m_clipboard = "1 2\r\n3 1e400\r\n5 6";
    CScopedServices scope(rec);
    CEditDataDlg dlg;
    dlg.OnInitDialog();
    dlg.show();
    QTest::keyClicks(dlg.NamesEdit(), QStringLiteral("X Y"));
    QTest::mouseClick(dlg.PasteButton(), Qt::LeftButton);
    // Whatever the paste itself reported is dropped here, so the list checked below holds only
    // what OK says.
    rec.m_messages.clear();
    QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
    QVERIFY(dlg.isVisible());
    QCOMPARE(rec.MessageIds(), std::vector<int>{IDS_NUMBER_OUT_OF_RANGE});
    QCOMPARE(rec.m_messages[0].text, std::string("number out of range in row 2!"));
}

// The rows sit on both sides of each limit, 14 and 15, 29500 and 29501. The length -1 stands for a
// clipboard that holds no text at all.
void CEditDataDlgTest::pasteIsOfferedForClipboardTextsOf15To29500Characters_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("none") << -1 << false;
    QTest::newRow("14") << 14 << false;
    QTest::newRow("15") << 15 << true;
    QTest::newRow("29500") << 29500 << true;
    QTest::newRow("29501") << 29501 << false;
}

void CEditDataDlgTest::pasteIsOfferedForClipboardTextsOf15To29500Characters()
{
    QFETCH(int, length);
    QFETCH(bool, enabled);
    CRecordingServices rec;
    // For -1 the clipboard is left unset, which is a different case from an empty string.
    if (length >= 0)
        rec.m_clipboard = std::string(size_t(length), '1');
    CScopedServices scope(rec);
    CEditDataDlg dlg;
    // The button is checked straight after OnInitDialog, without showing the dialog, so its state
    // has to be settled by then from the clipboard set above.
    dlg.OnInitDialog();
    QCOMPARE(dlg.PasteButton()->isEnabled(), enabled);
}

void CEditDataDlgTest::pasteInsertsTheClipboardText()
{
    CRecordingServices rec;
    rec.m_clipboard = "1 2\r\n3 4\r\n5 6\r\n";
    CScopedServices scope(rec);
    CEditDataDlg dlg;
    dlg.OnInitDialog();
    dlg.show();
    QTest::mouseClick(dlg.PasteButton(), Qt::LeftButton);
    // The final CR LF of the clipboard text has to survive the paste too, so the comparison is
    // with the whole clipboard.
    QCOMPARE(dlg.ValuesControl().GetText(), *rec.m_clipboard);
    QVERIFY(dlg.m_bChanged);
}

void CEditDataDlgTest::loadedTextIsShownUnchangedAndNotMarkedChanged()
{
    CRecordingServices rec;
    CScopedServices scope(rec);
    CEditDataDlg dlg;
    // The texts and counts have to be set before OnInitDialog, which copies them into the boxes.
    // Tabs and the final line break are there to show that loading does not tidy the text.
    dlg.m_strNames = "A\tB";
    dlg.m_strValues = "1\t2\r\n3\t4\r\n";
    dlg.m_nColsShown = 2;
    dlg.m_nRowsShown = 2;
    dlg.OnInitDialog();
    QCOMPARE(dlg.NamesEdit()->text(), QStringLiteral("A\tB"));
    QCOMPARE(dlg.ValuesControl().GetText(), dlg.m_strValues);
    QCOMPARE(dlg.RowsEdit()->text(), QStringLiteral("2"));
    // Filling the boxes also alters their contents, but it must not count as an edit. Otherwise OK
    // on untouched data would ask to save.
    QVERIFY(!dlg.m_bChanged);
    QVERIFY(rec.m_messages.empty());
}

void CEditDataDlgTest::fullBoxCutsTheInsertAndSaysSo()
{
    CRecordingServices rec;
    CScopedServices scope(rec);
    CEditDataDlg dlg;
    dlg.OnInitDialog();
    std::string big;
    // The loop may overshoot, so the text is cut to exactly four characters below the limit. Of
    // the seven characters inserted next only "5 6 " finds room, which brings the length to
    // kMaxValues. That sum works out only if a line break counts as two characters.
    while (big.size() < size_t(CEditDataDlg::kMaxValues) - 4)
        big += "12 34\r\n";
    dlg.ValuesControl().SetText(big.substr(0, size_t(CEditDataDlg::kMaxValues) - 4));
    dlg.ValuesControl().InsertText("5 6 7 8");
    QCOMPARE(dlg.ValuesControl().TextLength(), int(CEditDataDlg::kMaxValues));
    QCOMPARE(rec.MessageIds(), std::vector<int>{IDS_EDIT_FULL});
    QCOMPARE(rec.m_messages[0].icon, MsgIcon::Stop);
}

void CEditDataDlgTest::screenshot()
{
    CRecordingServices rec;
    CScopedServices scope(rec);
    CEditDataDlg dlg;
    dlg.m_strNames = "X1 X2 Y";
    dlg.m_strValues = "1 2 3\r\n4 5 6\r\n7 8 9.5";
    dlg.m_nColsShown = 3;
    dlg.m_nRowsShown = 3;
    dlg.OnInitDialog();
    dlg.show();
    QDir().mkpath(QStringLiteral(TARVO_SHOTS));
    QVERIFY(dlg.grab().save(QStringLiteral(TARVO_SHOTS "/CEditDataDlg.png")));
}


namespace {

// Binary mode keeps CR LF and bare LF apart, which the byte comparisons below rely on. A file that
// cannot be opened gives an empty string, not an error, so a missing file shows up as a failed
// comparison.
std::string ReadFile(const QString& path)
{
    std::ifstream in(path.toStdString(), std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The stream is flushed and closed when the function returns, so the bytes are in the file before
// a test opens it.
void WriteFile(const QString& path, const std::string& bytes)
{
    std::ofstream out(path.toStdString(), std::ios::binary);
    out << bytes;
}

// A driver that types names and value lines into the Edit Data dialog and
// presses OK; later runs of the dialog are cancelled.
struct TypeAndConfirm {
    // A null names string, QString(), leaves the names box as it is. Any other string replaces its
    // contents. The values are always added to the end of what the box already holds.
    TypeAndConfirm(QString n, QString v) : names(std::move(n)), values(std::move(v)) {}
    QString names;
    QString values;
    // Called, if set, after the typing and just before OK, so that a test can change the
    // surroundings while the dialog is open.
    std::function<void()> beforeOk;
    int runs = 0;
    std::string shownValues;  // what the values box held when it opened
    QString shownNames;       // and the names box, Rows and Columns
    QString shownRows;
    QString shownCols;
    // Stands in for the user during one run of the dialog and returns its result code. The shown
    // texts are overwritten on each run, so after a second run they tell what the dialog came back
    // with, not what it first opened with.
    int operator()(QDialog& dialog)
    {
        auto& dlg = dynamic_cast<CEditDataDlg&>(dialog);
        ++runs;
        shownValues = dlg.ValuesControl().GetText();
        shownNames = dlg.NamesEdit()->text();
        shownRows = dlg.RowsEdit()->text();
        shownCols = dlg.ColsEdit()->text();
        // A dialog that returns after a failed or cancelled save is ended here without typing.
        // Repeating the input instead could bring it back again and again.
        if (runs > 1)
            return QDialog::Rejected;
        dlg.show();
        if (!names.isNull()) {
            dlg.NamesEdit()->clear();
            QTest::keyClicks(dlg.NamesEdit(), names);
        }
        // A loaded text is extended, not typed into at its start. In a new document the box is
        // empty and this changes nothing.
        dlg.ValuesBox()->moveCursor(QTextCursor::End);
        TypeValues(dlg, values);
        if (beforeOk)
            beforeOk();
        QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
        return dlg.result();
    }
};

// A driver that only counts the runs of the dialog and ends it with `result`.
struct CountAndEnd {
    // Suits tests that care only whether and how often the dialog ran, such as the large file,
    // where the count has to stay at 0.
    explicit CountAndEnd(int r) : result(r) {}
    int result;
    int runs = 0;
    int operator()(QDialog&)
    {
        ++runs;
        return result;
    }
};

// Opens `path` as Open Data does; nullptr when it does not open.
CKeloDoc* OpenData(CTestApp& t, const QString& path)
{
    // The record is cleared after opening, so later checks see only what Edit Data caused. Tests
    // therefore queue their answers after this call, not before it.
    CKeloDoc* doc = t.App().OpenDocumentFile(path.toStdString());
    t.Rec().Clear();
    return doc;
}

} // namespace

void CEditDataDlgTest::newDataIsSavedAndReadBack()
{
    // In the tests that build a CTestApp this call comes first, so that the application starts
    // with the private settings already in force.
    UsePrivateSettings();
    QTemporaryDir dir;
    CTestApp t;
    QVERIFY(!t.Frame().Action(ID_EDIT_DATA)->isEnabled());
    const QString path = dir.filePath(QStringLiteral("new.txt"));
    t.Rec().m_fileAnswers = {path.toStdString()};
    // The driver is handed over below through std::ref. The run count and shown texts are thus
    // written to this object, where the checks can read them, and not to a copy.
    TypeAndConfirm driver{QStringLiteral("X Y"), QStringLiteral("1 2\n3 4\n5 6")};
    {
        // New Data runs Edit Data as soon as the new document exists.
        CScopedModalDriver scope(std::ref(driver));
        t.Frame().OnCommand(ID_FILE_NEW);
        CTestApp::Settle();
    }
    QCOMPARE(driver.runs, 1);
    CKeloDoc* doc = t.App().Document();
    QVERIFY(doc);
    // The names line, a CR LF and the values exactly as typed: no line break is added after the
    // last row.
    QCOMPARE(ReadFile(path), std::string("X Y\r\n1 2\r\n3 4\r\n5 6"));
    QCOMPARE(int(doc->m_data.m_nRows), 3);
    QCOMPARE(int(doc->m_data.m_nCols), 2);
    // Indexes start at 0, so this is the Y value of the third line, 6, read back from the saved
    // file.
    QCOMPARE(doc->m_data.theDataMatrix(2, 1), 6.0);
    QCOMPARE(doc->GetPathName(), path.toStdString());
    QCOMPARE(doc->GetTitle(), std::string("new.txt"));
    QCOMPARE(t.Frame().ActiveChild()->windowTitle(), QStringLiteral("new.txt - Results"));
    const std::vector<std::string>& recent = t.Rec().m_recentFiles;
    QVERIFY(std::find(recent.begin(), recent.end(), path.toStdString()) != recent.end());
    // These two belong to a save in progress, so both have to be back at rest once the file has
    // been read.
    QVERIFY(!doc->m_data.m_bSavingData);
    QVERIFY(doc->m_data.m_pPendingText == nullptr);
    // No question about the current file: a new data set has none.
    QVERIFY(t.Rec().m_messages.empty());
    QCOMPARE(t.Rec().m_filePrompts.size(), size_t(1));
    QVERIFY(t.Rec().m_filePrompts[0].save);
    // Proposed as a data file, under the data-file filter.
    QCOMPARE(t.Rec().m_filePrompts[0].defaultName, std::string("Tarvo1.dat"));
    QCOMPARE(t.Rec().m_filePrompts[0].filters.at(t.Rec().m_filePrompts[0].selectedFilter),
             std::string("Data Files (.dat)|*.dat"));
    QVERIFY(t.Frame().Action(ID_EDIT_DATA)->isEnabled());
}

void CEditDataDlgTest::newDataCancelledClosesTheDocument()
{
    UsePrivateSettings();
    CTestApp t;
    CountAndEnd driver(QDialog::Rejected);
    {
        CScopedModalDriver scope(std::ref(driver));
        t.Frame().OnCommand(ID_FILE_NEW);
        CTestApp::Settle();
    }
    QCOMPARE(driver.runs, 1);
    // Cancelling New Data must leave neither a document nor an MDI window behind, and New must be
    // available again.
    QVERIFY(t.App().Document() == nullptr);
    QVERIFY(t.Frame().MdiArea()->subWindowList().isEmpty());
    QVERIFY(t.Frame().Action(ID_FILE_NEW)->isEnabled());
}

void CEditDataDlgTest::newDataWithoutAFileReturnsToTheEditor()
{
    UsePrivateSettings();
    CTestApp t;
    // No file answer is queued in this test, so the recorded file prompt counts as cancelled.
    TypeAndConfirm driver{QStringLiteral("X Y"), QStringLiteral("1 2\n3 4")};
    {
        CScopedModalDriver scope(std::ref(driver));
        t.Frame().OnCommand(ID_FILE_NEW);
        CTestApp::Settle();
    }
    // The file prompt was cancelled: the editor came back with what was
    // typed; cancelled there, the new document closes.
    QCOMPARE(t.Rec().m_filePrompts.size(), size_t(1));
    QCOMPARE(driver.runs, 2);
    QCOMPARE(driver.shownNames, QStringLiteral("X Y"));
    QCOMPARE(driver.shownValues, std::string("1 2\r\n3 4"));
    QVERIFY(t.App().Document() == nullptr);
}

void CEditDataDlgTest::noThenCancelledSaveAsReturnsToTheEditor()
{
    UsePrivateSettings();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("data.txt"));
    WriteFile(path, "X Y\r\n1 2\r\n3 4");
    CTestApp t;
    CKeloDoc* doc = OpenData(t, path);
    QVERIFY(doc);
    // No to the current file, then the Save As prompt is cancelled.
    t.Rec().m_answers = {MsgAnswer::No};
    // The file does not end with a line break, so the typed text starts with one. Without it the 5
    // would be appended to the 4 of the last row.
    TypeAndConfirm driver{QString(), QStringLiteral("\n5 6")};
    {
        CScopedModalDriver scope(std::ref(driver));
        t.Frame().OnCommand(ID_EDIT_DATA);
        CTestApp::Settle();
    }
    QCOMPARE(t.Rec().MessageIds(), std::vector<int>{IDS_SAVE_TO_CURRENT_FILE});
    QCOMPARE(t.Rec().m_filePrompts.size(), size_t(1));
    QCOMPARE(driver.runs, 2);
    // The reopened dialog shows the revised text and its 3 rows, while the document below still
    // has the 2 rows of the file. Edits reach the data set only through a completed save.
    QCOMPARE(driver.shownValues, std::string("1 2\r\n3 4\r\n5 6"));
    QCOMPARE(driver.shownRows, QStringLiteral("3"));
    // Nothing was written and the data set is the file's.
    QCOMPARE(ReadFile(path), std::string("X Y\r\n1 2\r\n3 4"));
    QCOMPARE(t.App().Document(), doc);
    QCOMPARE(int(doc->m_data.m_nRows), 2);
    QCOMPARE(doc->GetPathName(), path.toStdString());
}

// Without changes no question is expected, so that row queues no answer. With changes there is
// exactly one, and the dialog closes on Yes only.
void CEditDataDlgTest::changedDataIsGivenUpOnlyWhenTheUserSaysSo_data()
{
    QTest::addColumn<bool>("changed");
    QTest::addColumn<bool>("escape");
    QTest::addColumn<QList<int>>("answers");  // to the question, in order
    QTest::addColumn<int>("questions");
    QTest::addColumn<bool>("closed");
    QTest::newRow("unchanged, Escape") << false << true << QList<int>{} << 0 << true;
    QTest::newRow("changed, Escape, No") << true << true << QList<int>{int(MsgAnswer::No)} << 1 << false;
    QTest::newRow("changed, Escape, Yes") << true << true << QList<int>{int(MsgAnswer::Yes)} << 1 << true;
    QTest::newRow("changed, Cancel, No") << true << false << QList<int>{int(MsgAnswer::No)} << 1 << false;
}

void CEditDataDlgTest::changedDataIsGivenUpOnlyWhenTheUserSaysSo()
{
    QFETCH(bool, changed);
    QFETCH(bool, escape);
    QFETCH(QList<int>, answers);
    QFETCH(int, questions);
    QFETCH(bool, closed);
    CRecordingServices rec;
    CScopedServices scope(rec);
    for (int a : answers)
        rec.m_answers.push_back(MsgAnswer(a));
    CEditDataDlg dlg;
    dlg.m_strNames = "X Y";
    dlg.m_strValues = "1 2\r\n3 4";
    dlg.m_nColsShown = 2;
    dlg.m_nRowsShown = 2;
    dlg.OnInitDialog();
    dlg.show();
    // The window has to be on screen before keys and clicks are sent to it.
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    if (changed) {
        dlg.ValuesBox()->moveCursor(QTextCursor::End);
        TypeValues(dlg, QStringLiteral("\n5 6"));
    }
    // Escape goes to the values box, where the focus is while typing, so the box must not swallow
    // it. The Cancel button is found by its object name, "cancel"; renaming it breaks this test.
    if (escape)
        QTest::keyClick(dlg.ValuesBox(), Qt::Key_Escape);
    else
        QTest::mouseClick(dlg.findChild<QPushButton*>(QStringLiteral("cancel")), Qt::LeftButton);
    QCOMPARE(int(rec.m_messages.size()), questions);
    // The first message is looked at only if one is expected, since indexing an empty list would
    // be undefined behaviour.
    if (questions) {
        QCOMPARE(rec.m_messages[0].id, int(IDS_DISCARD_DATA_EDITS));
        QCOMPARE(rec.m_messages[0].buttons, MsgButtons::YesNo);
    }
    QCOMPARE(dlg.isVisible(), !closed);
    if (!closed)
        QCOMPARE(dlg.ValuesControl().GetText(), std::string("1 2\r\n3 4\r\n5 6"));
}

void CEditDataDlgTest::savedFileThatFailsItsReadingLeavesAnEmptyDataSet()
{
    UsePrivateSettings();
    QTemporaryDir dir;
    CTestApp t;
    const QString path = dir.filePath(QStringLiteral("numeric.txt"));
    t.Rec().m_fileAnswers = {path.toStdString()};
    // Names are not checked as typed; the reader refuses numeric ones.
    TypeAndConfirm driver{QStringLiteral("1 2"), QStringLiteral("3 4\n5 6")};
    {
        CScopedModalDriver scope(std::ref(driver));
        t.Frame().OnCommand(ID_FILE_NEW);
        CTestApp::Settle();
    }
    // Saving comes before reading, so the file holds the typed text although the reader then
    // refuses it. The document keeps the path but has no rows or columns.
    QCOMPARE(ReadFile(path), std::string("1 2\r\n3 4\r\n5 6"));
    QCOMPARE(t.Rec().MessageIds(), std::vector<int>{IDS_NAMES_APPEAR_NUMERIC});
    CKeloDoc* doc = t.App().Document();
    QVERIFY(doc);
    QCOMPARE(int(doc->m_data.m_nRows), 0);
    QCOMPARE(int(doc->m_data.m_nCols), 0);
    QCOMPARE(doc->GetPathName(), path.toStdString());
    QVERIFY(!doc->m_data.m_bSavingData);

    // Edit Data shows the saved values again, so they can be mended.
    t.Rec().Clear();
    t.Rec().m_answers = {MsgAnswer::Yes};
    // Only the names are replaced; the null values string adds nothing to the rows already shown.
    TypeAndConfirm mend{QStringLiteral("X Y"), QString()};
    {
        CScopedModalDriver scope(std::ref(mend));
        t.Frame().OnCommand(ID_EDIT_DATA);
    }
    QCOMPARE(mend.runs, 1);
    QCOMPARE(mend.shownValues, std::string("3 4\r\n5 6"));
    // The names typed into the file are shown too, with the counts of
    // what is shown, so that only what the reader refused needs retyping.
    QCOMPARE(mend.shownNames, QStringLiteral("1 2"));
    QCOMPARE(mend.shownRows, QStringLiteral("2"));
    QCOMPARE(mend.shownCols, QStringLiteral("2"));
    QCOMPARE(t.Rec().MessageIds(), std::vector<int>{IDS_SAVE_TO_CURRENT_FILE});
    // The refused names line "1 2" is replaced by "X Y" and the two value rows are as they were,
    // so this time the reading succeeds.
    QCOMPARE(ReadFile(path), std::string("X Y\r\n3 4\r\n5 6"));
    QCOMPARE(int(doc->m_data.m_nRows), 2);
    QCOMPARE(int(doc->m_data.m_nCols), 2);
    QCOMPARE(doc->m_data.m_strDataPath, path.toStdString());
}

void CEditDataDlgTest::revisedDBaseDataIsWrittenOverTheTable()
{
    UsePrivateSettings();
    QTemporaryDir dir;
    CTestApp t;
    const QString path = dir.filePath(QStringLiteral("table.dbf"));
    t.Rec().m_fileAnswers = {path.toStdString()};
    {
        // This first driver lives in its own block, so it is out of use before the second one is
        // installed for the revision.
        TypeAndConfirm driver{QStringLiteral("A B"), QStringLiteral("1 2\n3 4")};
        CScopedModalDriver scope(std::ref(driver));
        t.Frame().OnCommand(ID_FILE_NEW);
        CTestApp::Settle();
    }
    CKeloDoc* doc = t.App().Document();
    QVERIFY(doc);
    QVERIFY(doc->m_data.m_bDBase);
    QCOMPARE(int(doc->m_data.m_nRows), 2);
    const std::string firstTable = ReadFile(path);
    // A text file would begin with the names line and so with 'A'. Another first byte shows that
    // the .dbf name led to a real table and not to text under that name.
    QVERIFY(!firstTable.empty() && firstTable[0] != 'A');

    // Edit Data on the open document revises it.
    t.Rec().Clear();
    t.Rec().m_answers = {MsgAnswer::Yes};
    TypeAndConfirm driver{QString(), QStringLiteral("\n5 6")};
    {
        CScopedModalDriver scope(std::ref(driver));
        t.Frame().OnCommand(ID_EDIT_DATA);
    }
    QCOMPARE(driver.runs, 1);
    // The records were shown with their fields separated by tabs.
    QVERIFY(driver.shownValues.find('\t') != std::string::npos);
    QCOMPARE(t.Rec().MessageIds(), std::vector<int>{IDS_SAVE_TO_CURRENT_FILE});
    QCOMPARE(t.Rec().m_messages[0].buttons, MsgButtons::YesNo);
    QCOMPARE(t.Rec().m_messages[0].icon, MsgIcon::Question);
    QVERIFY(t.Rec().m_filePrompts.empty());
    QCOMPARE(t.App().Document(), doc);
    QVERIFY(doc->m_data.m_bDBase);
    QCOMPARE(int(doc->m_data.m_nRows), 3);
    QCOMPARE(doc->m_data.theDataMatrix(2, 0), 5.0);
    QCOMPARE(doc->GetPathName(), path.toStdString());
    // The row count alone could come from memory; the changed bytes show that the table on disk
    // was rewritten.
    QVERIFY(ReadFile(path) != firstTable);
}

void CEditDataDlgTest::revisedDataGoesToANewFileOnNo()
{
    UsePrivateSettings();
    QTemporaryDir dir;
    const QString oldPath = dir.filePath(QStringLiteral("old.txt"));
    const QString newPath = dir.filePath(QStringLiteral("revised.txt"));
    WriteFile(oldPath, "X Y\r\n1 2\r\n3 4");
    CTestApp t;
    CKeloDoc* doc = OpenData(t, oldPath);
    QVERIFY(doc);
    t.Rec().m_answers = {MsgAnswer::No};
    // The answer No leads to a file prompt, and this queued path answers it. Without it the prompt
    // would count as cancelled and the editor would come back.
    t.Rec().m_fileAnswers = {newPath.toStdString()};
    TypeAndConfirm driver{QString(), QStringLiteral("\n5 6")};
    {
        CScopedModalDriver scope(std::ref(driver));
        t.Frame().OnCommand(ID_EDIT_DATA);
    }
    QCOMPARE(t.Rec().MessageIds(), std::vector<int>{IDS_SAVE_TO_CURRENT_FILE});
    // The file prompt proposes the data file; the old file is untouched.
    QCOMPARE(t.Rec().m_filePrompts.size(), size_t(1));
    QCOMPARE(t.Rec().m_filePrompts[0].defaultName, oldPath.toStdString());
    QCOMPARE(ReadFile(oldPath), std::string("X Y\r\n1 2\r\n3 4"));
    QCOMPARE(ReadFile(newPath), std::string("X Y\r\n1 2\r\n3 4\r\n5 6"));
    // After the save the document belongs to the new file: its path, its row count and the window
    // title all have to follow.
    QCOMPARE(doc->GetPathName(), newPath.toStdString());
    QCOMPARE(int(doc->m_data.m_nRows), 3);
    QCOMPARE(t.Frame().ActiveChild()->windowTitle(), QStringLiteral("revised.txt - Results"));
}

void CEditDataDlgTest::unchangedOrCancelledLeavesTheDataSetAlone_data()
{
    QTest::addColumn<bool>("ok");
    QTest::newRow("OK without changes") << true;
    QTest::newRow("Cancel") << false;
}

void CEditDataDlgTest::unchangedOrCancelledLeavesTheDataSetAlone()
{
    QFETCH(bool, ok);
    UsePrivateSettings();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("data.txt"));
    WriteFile(path, "X Y\r\n1 2\r\n3 4");
    CTestApp t;
    CKeloDoc* doc = OpenData(t, path);
    QVERIFY(doc);
    int runs = 0;
    {
        CScopedModalDriver scope([&runs, ok](QDialog& dialog) {
            ++runs;
            auto& dlg = dynamic_cast<CEditDataDlg&>(dialog);
            dlg.show();
            // The cast to int is needed because both returns of the lambda must have the same
            // type, and result() returns an int.
            if (!ok)
                return int(QDialog::Rejected);
            QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
            return dlg.result();
        });
        t.Frame().OnCommand(ID_EDIT_DATA);
        CTestApp::Settle();
    }
    QCOMPARE(runs, 1);
    QVERIFY(t.Rec().m_messages.empty());
    QVERIFY(t.Rec().m_filePrompts.empty());
    QCOMPARE(t.App().Document(), doc);
    QCOMPARE(int(doc->m_data.m_nRows), 2);
    QCOMPARE(doc->GetPathName(), path.toStdString());
    // OK without changes must not write at all, not even the same text again, and must not ask
    // about the current file.
    QCOMPARE(ReadFile(path), std::string("X Y\r\n1 2\r\n3 4"));
}

void CEditDataDlgTest::largeFileIsOfferedToTheDataWindow_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("no") << false;
    QTest::newRow("yes") << true;
}

void CEditDataDlgTest::largeFileIsOfferedToTheDataWindow()
{
    QFETCH(bool, yes);
    UsePrivateSettings();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.txt"));
    std::string text = "X Y";
    // Starting from 3 characters, each line adds 16, so the loop stops at 3 + 1844 * 16 = 29507,
    // the first length past 29500. The file thus has 1844 rows and is just too large for the
    // editor.
    while (text.size() <= 29500)
        text += "\r\n1234.5 6789.25";
    WriteFile(path, text);
    CTestApp t;
    CKeloDoc* doc = OpenData(t, path);
    QVERIFY(doc);
    // The expected message takes its row count from the opened document, so changing the size of
    // the file above does not break the check.
    const int64_t rows = doc->m_data.m_nRows;
    t.Rec().m_answers = {yes ? MsgAnswer::Yes : MsgAnswer::No};
    CountAndEnd driver(QDialog::Rejected);
    {
        CScopedModalDriver scope(std::ref(driver));
        t.Frame().OnCommand(ID_EDIT_DATA);
        CTestApp::Settle();
    }
    QCOMPARE(driver.runs, 0);
    QCOMPARE(t.Rec().MessageIds(), std::vector<int>{IDS_TOO_LARGE_OPEN_DATA_WINDOW});
    QCOMPARE(t.Rec().m_messages[0].text,
             "Data File: too large for Editor!\n\nIts " + std::to_string(rows) +
                 " rows can be shown and edited in the Data window.\n\nOpen the Data window?");
    QCOMPARE(doc->m_data.m_nRows, rows);
    // Yes has to bring the Data window to the front, while No must leave another view active. The
    // cast gives a null pointer for any other kind of view.
    QCOMPARE(dynamic_cast<CDataView*>(t.Frame().ActiveView()) != nullptr, yes);
}

void CEditDataDlgTest::lineOfSeventeenDigitValuesIsEdited()
{
    // As pandas writes doubles: 17 significant digits, magnitudes past 1e20.
    // One value of the first row is changed; the other row keeps its bytes.
    UsePrivateSettings();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pandas.csv"));
    const std::string first = "0.10000000000000001,1.2345678901234567e+21,-3.0000000000000004\n";
    const std::string second = "0.20000000000000001,2.5000000000000001e-07,4.0\n";
    WriteFile(path, "x,y,z\n" + first + second);
    CTestApp t;
    CKeloDoc* doc = OpenData(t, path);
    QVERIFY(doc);
    t.Rec().m_answers = {MsgAnswer::Yes};
    // Starts at -1 so that the check for 0 beeps fails if the driver never ran.
    int beeps = -1;
    {
        CScopedModalDriver scope([&](QDialog& dialog) {
            auto& dlg = dynamic_cast<CEditDataDlg&>(dialog);
            dlg.show();
            // Block 0 is the first line of values, not the names line, as the names have a box of
            // their own.
            QTextCursor cursor(dlg.ValuesBox()->document()->findBlockByNumber(0));
            cursor.movePosition(QTextCursor::EndOfBlock);
            dlg.ValuesBox()->setTextCursor(cursor);
            // Added at the end of the line, the 5 turns -3.0000000000000004 into
            // -3.00000000000000045.
            QTest::keyClicks(dlg.ValuesBox(), QStringLiteral("5"));
            beeps = t.Rec().m_nBeeps;
            QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
            return dlg.result();
        });
        t.Frame().OnCommand(ID_EDIT_DATA);
        CTestApp::Settle();
    }
    QCOMPARE(beeps, 0);
    QCOMPARE(t.Rec().MessageIds(), std::vector<int>{IDS_SAVE_TO_CURRENT_FILE});
    // The edited row keeps its commas, its bare LF and the digits of the other two values. A value
    // turned into a double and written out again could come back with different digits.
    QCOMPARE(ReadFile(path), "x,y,z\n0.10000000000000001,1.2345678901234567e+21,-3.00000000000000045\n" + second);
    QCOMPARE(int(doc->m_data.m_nRows), 2);
    QCOMPARE(doc->m_data.Value(0, 2), -3.00000000000000045);
}

void CEditDataDlgTest::failedSaveKeepsTheTypedText()
{
    UsePrivateSettings();
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("gone")));
    const QString path = dir.filePath(QStringLiteral("gone/data.txt"));
    WriteFile(path, "X Y\r\n1 2\r\n3 4");
    CTestApp t;
    CKeloDoc* doc = OpenData(t, path);
    QVERIFY(doc);
    t.Rec().m_answers = {MsgAnswer::Yes};
    // The names are typed with two spaces between them. They are still two names, but the line
    // differs from the file's "X Y", so the last check would notice if the typed line had reached
    // the data set.
    TypeAndConfirm driver{QStringLiteral("X  Y"), QStringLiteral("\n5 6")};
    // The folder goes away while the dialog is open, so the file cannot be
    // saved again.
    driver.beforeOk = [&dir] { QDir(dir.filePath(QStringLiteral("gone"))).removeRecursively(); };
    {
        CScopedModalDriver scope(std::ref(driver));
        t.Frame().OnCommand(ID_EDIT_DATA);
    }
    // The order counts: first the question about the current file, then the report that saving to
    // it failed.
    QCOMPARE(t.Rec().MessageIds(), (std::vector<int>{IDS_SAVE_TO_CURRENT_FILE, IDS_DATA_SAVE_FAILED}));
    // The dialog came back with what was typed, and the data set is the old one.
    QCOMPARE(driver.runs, 2);
    QCOMPARE(driver.shownValues, std::string("1 2\r\n3 4\r\n5 6"));
    QCOMPARE(int(doc->m_data.m_nRows), 2);
    QCOMPARE(doc->m_data.m_strNamesLine, std::string("X Y"));
}

// Only the class declaration is needed here. The slots defined after this line are run like the
// others, in the order in which the class declares them.
QTEST_MAIN(CEditDataDlgTest)
#include "CEditDataDlgTest.moc"

namespace {

// Runs Edit Data on the open document, typing `typed` at the end of the values box
// (lines split at '\n', each a Return), answers Yes (the current file) and
// returns what the dialog showed: names, values text and the Rows count
// after typing.
struct EditOutcome {
    QString names;
    std::string values;
    QString rowsAfterTyping;
};

// The document must already be open and its file must be one that can be saved, because only a
// single Yes is queued. If the dialog came back after a failed save, the driver would type the
// same text once more.
EditOutcome ReviseAtTheEnd(CTestApp& t, const QString& typed)
{
    EditOutcome out;
    t.Rec().m_answers = {MsgAnswer::Yes};
    // The lambda writes into out by reference, which works because the dialog runs and ends inside
    // this function, before out is returned.
    CScopedModalDriver scope([&](QDialog& dialog) {
        auto& dlg = dynamic_cast<CEditDataDlg&>(dialog);
        dlg.show();
        out.names = dlg.NamesEdit()->text();
        out.values = dlg.ValuesControl().GetText();
        dlg.ValuesBox()->moveCursor(QTextCursor::End);
        TypeValues(dlg, typed);
        // Read before OK, so this is the dialog's own count while typing and not the one the
        // document gets from reading the file.
        out.rowsAfterTyping = dlg.RowsEdit()->text();
        QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
        return dlg.result();
    });
    t.Frame().OnCommand(ID_EDIT_DATA);
    CTestApp::Settle();
    return out;
}

} // namespace

// In the rows whose file ends in CR LF the typed text starts straight away on the empty last line.
// The row without a final break types a Return first.
void CEditDataDlgTest::revisedFileKeepsTheBytesNotEdited_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shownNames");
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QByteArray>("saved");
    // Single-byte names go through the names box byte for byte.
    QTest::newRow("Latin-1 names") << QByteArray("Gr\xf6\xdf" "e Y\r\n1 2\r\n3 4\r\n") << QStringLiteral("5 6")
                                   << QString::fromUtf8("Gr\u00f6\u00dfe Y") << QStringLiteral("3")
                                   << QByteArray("Gr\xf6\xdf" "e Y\r\n1 2\r\n3 4\r\n5 6");
    // The literal is split before the e because that letter is a hexadecimal digit and would
    // otherwise be taken as part of the escape before it.
    QTest::newRow("UTF-8 names") << QByteArray("Gr\xc3\xb6\xc3\x9f" "e Y\r\n1 2\r\n3 4\r\n") << QStringLiteral("5 6")
                                 << QString::fromUtf8("Gr\u00f6\u00dfe Y") << QStringLiteral("3")
                                 << QByteArray("Gr\xc3\xb6\xc3\x9f" "e Y\r\n1 2\r\n3 4\r\n5 6");
    // A bare LF separates values inside a line: two rows, as Open Data reads them.
    QTest::newRow("bare LF") << QByteArray("X Y\r\n1\n2\r\n3\n4\r\n") << QStringLiteral("5 6")
                             << QStringLiteral("X Y") << QStringLiteral("3")
                             << QByteArray("X Y\r\n1\n2\r\n3\n4\r\n5 6");
    // A UTF-8 text holding the arrow that shows a bare LF goes through as
    // single bytes, so the arrow stays an arrow.
    QTest::newRow("UTF-8 arrow") << QByteArray("X \xe2\x86\xb5Y\r\n1 2\r\n3\n4\r\n") << QStringLiteral("5 6")
                                 << QString::fromLatin1("X \xe2\x86\xb5Y") << QStringLiteral("3")
                                 << QByteArray("X \xe2\x86\xb5Y\r\n1 2\r\n3\n4\r\n5 6");
    // The empty line after a final line break holds no values.
    QTest::newRow("final line break") << QByteArray("X Y\r\n1 2\r\n3 4") << QStringLiteral("\n5 6\n7 8\n")
                                      << QStringLiteral("X Y") << QStringLiteral("4")
                                      << QByteArray("X Y\r\n1 2\r\n3 4\r\n5 6\r\n7 8\r\n");
}

void CEditDataDlgTest::revisedFileKeepsTheBytesNotEdited()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, typed);
    QFETCH(QString, shownNames);
    QFETCH(QString, rows);
    QFETCH(QByteArray, saved);
    UsePrivateSettings();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("data.txt"));
    WriteFile(path, file.toStdString());
    CTestApp t;
    CKeloDoc* doc = OpenData(t, path);
    QVERIFY(doc);
    const EditOutcome shown = ReviseAtTheEnd(t, typed);
    QCOMPARE(shown.names, shownNames);
    // The values begin after the first LF of the file, which ends the names line. Bare LFs come
    // only later, inside the values, so they do not disturb this cut, and the box must give them
    // back unchanged.
    QCOMPARE(shown.values, file.toStdString().substr(file.indexOf('\n') + 1));
    QCOMPARE(shown.rowsAfterTyping, rows);
    QCOMPARE(ReadFile(path), saved.toStdString());
    // Dialog and reader have to agree on what a row is. With "1\n2\r\n3\n4\r\n" plus "5 6" both
    // count 3, and an empty last line adds nothing to either.
    QCOMPARE(QString::number(doc->m_data.m_nRows), rows);
}

void CEditDataDlgTest::dBaseNamesKeepTheirBytes()
{
    UsePrivateSettings();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("table.dbf"));
    {
        CRecordingServices rec;
        CScopedServices scope(rec);
        CKeloDoc writer;
        // Writes the table without a running application. The enclosing block ends the recording
        // services before CTestApp is built. The name is given as the single byte E4 for the
        // umlaut, not as UTF-8.
        QVERIFY(SaveRevisedData(writer, path.toStdString(), "T\xe4t B", "1 2\r\n3 4"));
    }
    CTestApp t;
    CKeloDoc* doc = OpenData(t, path);
    QVERIFY(doc);
    const EditOutcome shown = ReviseAtTheEnd(t, QStringLiteral("\n5 6"));
    QCOMPARE(shown.names, QString::fromUtf8("T\u00e4t B"));
    QCOMPARE(int(doc->m_data.m_nRows), 3);
    // The first field's name in its descriptor, as it was written.
    const std::string table = ReadFile(path);
    // A dBase header takes 32 bytes and the first field descriptor follows it, beginning with the
    // field's name. The length 4 is given explicitly so that the zero byte ending the name is
    // compared too; without it the string would stop after three characters.
    QCOMPARE(table.substr(32, 4), std::string("T\xe4t\0", 4));
    // The data set holds it in UTF-8, read as Windows-1252.
    QCOMPARE(doc->m_data.m_names[0], std::string("T\xc3\xa4t"));
}

void CEditDataDlgTest::delimitedFileIsSavedInItsOwnDialect()
{
    UsePrivateSettings();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("export.csv"));
    // The sample combines a UTF-8 byte order mark, quoted names, semicolons, decimal commas and
    // extra blanks before 1,02, so that a plain rewrite of the file would lose something.
    const std::string bytes = "\xEF\xBB\xBF\"Temp C\";\"Druck\"\r\n20,50;1,013\r\n21;  1,02\r\n";
    WriteFile(path, bytes);
    CTestApp t;
    CKeloDoc* doc = OpenData(t, path);
    QVERIFY(doc);
    // The new row is typed as the box shows numbers, with decimal points and a blank between
    // values. It starts with a Return because the shown text has no final line break, although the
    // file does.
    const EditOutcome shown = ReviseAtTheEnd(t, QStringLiteral("\n22.5 1.5"));
    // The blank inside "Temp C" is shown as an underscore, since a blank in the names box
    // separates one name from the next.
    QCOMPARE(shown.names, QStringLiteral("Temp_C Druck"));
    // The quantities are shown with points and tabs and without the padding, but 20,50 keeps its
    // last zero. The form shown thus differs from the file's, and writing it back unconverted
    // would change every row.
    QCOMPARE(shown.values, std::string("20.50\t1.013\r\n21\t1.02"));
    // Untouched rows keep every byte; the new one is written the file's way.
    QCOMPARE(ReadFile(path), bytes + "22,5;1,5\r\n");
    // The saved file has to be readable in its own dialect: the new row counts as the third, and
    // the dialect is still set after the reading.
    QCOMPARE(int(doc->m_data.m_nRows), 3);
    QVERIFY(doc->m_data.m_dialect);
}
