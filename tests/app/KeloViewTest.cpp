// The Results window driven offscreen: Clear All and its enabling, the text
// limit, Save Results and Save Results As with the path switching, and
// printed pages.
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QInputMethodEvent>
#include <QTest>

#include "GuiTestSupport.h"
#include "app/ControlIds.h"
#include "app/KeloView.h"
#include "app/MainFrame.h"
#include "app/ResultsPrinting.h"
#include "doc/KeloDoc.h"
#include "platform/Strings.h"

namespace {

// An unreadable file gives the same empty array as an empty one, so comparing with non-empty text
// also proves that the file was written.
QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}



} // namespace

// Drives the Results window through frame commands and key events, then reads back its text, the
// document's modified flag and the recorded prompts. A test that needs the program makes its own
// CTestApp, so no document carries over to the next test, while the private settings file lasts
// for the whole run.
class KeloViewTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { UsePrivateSettings(); }

    void clearAllFollowsTheText()
    {
        CTestApp t;
        CKeloDoc& doc = t.NewDocument(3, 2);
        CKeloView* view = t.ResultsView();
        QVERIFY(!t.Frame().IsCommandEnabled(ID_EDIT_CLEAR_ALL));
        // A lone line end has no visible character but makes two lines, which is enough to enable
        // Clear All. The cursor is moved to the start so that the result cannot depend on its
        // standing on the last line.
        view->SetResultsText("\r\n");
        view->moveCursor(QTextCursor::Start);
        QVERIFY2(t.Frame().IsCommandEnabled(ID_EDIT_CLEAR_ALL), "two lines");
        view->SetResultsText("x");
        QVERIFY2(t.Frame().IsCommandEnabled(ID_EDIT_CLEAR_ALL), "one line with text");

        // Setting the flag on the document also sets m_bResultsChanged, which is checked before
        // clearing. Without that check, the tests for both flags being down afterwards would pass
        // even if they had not been set.
        doc.SetModifiedFlag(true);
        t.Frame().UpdateCommandUI();
        QVERIFY(doc.m_report.m_bResultsChanged);
        t.Frame().OnCommand(ID_EDIT_CLEAR_ALL);
        QCOMPARE(view->GetResultsText(), std::string());
        QVERIFY(!doc.IsModified());
        QVERIFY(!doc.m_report.m_bResultsChanged);
        QVERIFY(!t.Frame().Action(ID_EDIT_CLEAR_ALL)->isEnabled());
        QVERIFY(!t.Frame().Action(ID_FILE_SAVE)->isEnabled());
        QVERIFY(!t.Frame().Action(ID_FILE_SAVE_AS)->isEnabled());
    }

    void clearAllIsUndone_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("byKey");
        QTest::newRow("report, Edit / Undo") << QByteArray("\r\n\r\nINPUT DATA\r\n\r\nA  B\r\n") << false;
        QTest::newRow("report, Ctrl+Z") << QByteArray("\r\n\r\nINPUT DATA\r\n\r\nA  B\r\n") << true;
        // The bytes come back, not what the editor would make of them.
        QTest::newRow("lone CR, Latin-1") << QByteArray("A\rB\xb0\r\n") << false;
    }

    // Clears a modified report and brings it back by either route. Undo has to restore the exact
    // bytes and the modified flag, and Redo has to clear the text again.
    void clearAllIsUndone()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, byKey);
        CTestApp t;
        CKeloDoc& doc = t.NewDocument(3, 2);
        CKeloView* view = t.ResultsView();
        view->SetResultsText(text.toStdString());
        // Gives Clear All a flag to drop, so that Undo has one to bring back.
        doc.SetModifiedFlag(true);
        t.Frame().OnCommand(ID_EDIT_CLEAR_ALL);
        QCOMPARE(view->GetResultsText(), std::string());
        QVERIFY(!doc.IsModified());
        t.Frame().UpdateCommandUI();
        QVERIFY(t.Frame().Action(ID_EDIT_UNDO)->isEnabled());
        // The key goes to the view itself, not through the frame, so this row fails if the view's
        // own answer to Ctrl+Z differs from the Edit / Undo command.
        if (byKey) {
            view->setFocus();
            QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
        } else {
            t.Frame().OnCommand(ID_EDIT_UNDO);
        }
        QCOMPARE(view->GetResultsText(), text.toStdString());
        // Unsaved again, so that closing asks about it.
        QVERIFY(doc.IsModified());
        t.Frame().UpdateCommandUI();
        QVERIFY(t.Frame().Action(ID_EDIT_REDO)->isEnabled());
        t.Frame().OnCommand(ID_EDIT_REDO);
        QCOMPARE(view->GetResultsText(), std::string());
    }

    // The four typed characters form one undo step and the recorded report another. The first Undo
    // takes off the whole of "note", the second the whole report, and nothing must be left to undo
    // after that, so opening the document may not leave a step of its own.
    void typingAndReportsAreUndoneStepByStep()
    {
        CTestApp t;
        t.NewDocument(3, 2);
        CKeloView* view = t.ResultsView();
        t.Frame().OnCommand(ID_RECORD_INPUT_DATA);
        // Lets posted commands run before the text is taken as the baseline for the later
        // comparisons.
        CTestApp::Settle();
        const std::string report = view->GetResultsText();
        QVERIFY(report.find("INPUT DATA") != std::string::npos);
        view->setFocus();
        view->moveCursor(QTextCursor::End);
        QTest::keyClicks(view, QStringLiteral("note"));
        QCOMPARE(view->GetResultsText(), report + "note");
        t.Frame().OnCommand(ID_EDIT_UNDO);
        QCOMPARE(view->GetResultsText(), report);
        t.Frame().OnCommand(ID_EDIT_UNDO);
        QCOMPARE(view->GetResultsText(), std::string());
        QVERIFY(!view->document()->isUndoAvailable());
    }

    // The rows hold what a Unicode text editor tends to alter: mixed line ends, bytes that are not
    // valid UTF-8, and the no-break space and separators that QTextDocument's plain text turns
    // into an ordinary space or line feeds.
    void textKeepsItsLineEndsAndBytes_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("report lines") << QByteArray("\r\n\r\nINPUT DATA\r\n\r\nA  B\r\n1  2\r\n");
        QTest::newRow("no final line end") << QByteArray("last line");
        // The literal is split because C is a hexadecimal digit: written in one piece, it would be
        // read as part of the escape before it. The B in the rows below is split off for the same
        // reason.
        QTest::newRow("UTF-8 name") << QByteArray("Temp\xc2\xb0" "C\r\n");
        QTest::newRow("Latin-1 name") << QByteArray("Temp\xb0" "C\r\n");
        QTest::newRow("no-break space") << QByteArray("A\xc2\xa0" "B\r\n");
        QTest::newRow("line separator") << QByteArray("A\xe2\x80\xa8" "B\r\n");
        QTest::newRow("paragraph separator") << QByteArray("A\xe2\x80\xa9" "B\r\n");
        QTest::newRow("lone CR and LF") << QByteArray("A\rB\nC\r\n");
        QTest::newRow("Latin-1 no-break space") << QByteArray("A\xa0" "B\xb0\r\n");
    }

    void textKeepsItsLineEndsAndBytes()
    {
        QFETCH(QByteArray, text);
        CTestApp t;
        t.NewDocument(3, 2);
        t.ResultsView()->SetResultsText(text.toStdString());
        QCOMPARE(QByteArray::fromStdString(t.ResultsView()->GetResultsText()), text);
        // The length is counted in bytes, line ends included: the "UTF-8 name" row has 8
        // characters but a length of 9, since its degree sign takes two bytes.
        QCOMPARE(t.ResultsView()->ResultsLength(), size_t(text.size()));
    }

    void savedResultsKeepTheCharactersTheUserDidNotTouch_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("no-break space") << QByteArray("A\xc2\xa0" "B\r\n");
        QTest::newRow("line separator") << QByteArray("A\xe2\x80\xa8" "B\r\n");
        QTest::newRow("Latin-1") << QByteArray("A\xa0" "B\xb0\r\n");
    }

    // A report recorded, a character typed at its end, the Results saved:
    // the file holds the report as it was, and the typed character.
    void savedResultsKeepTheCharactersTheUserDidNotTouch()
    {
        QFETCH(QByteArray, text);
        QTemporaryDir dir;
        CTestApp t;
        CKeloDoc& doc = t.NewDocument(3, 2);
        CKeloView* view = t.ResultsView();
        view->SetResultsText(text.toStdString());
        view->moveCursor(QTextCursor::End);
        view->setFocus();
        QTest::keyClicks(view, "x");
        QVERIFY(doc.IsModified());
        const QString results = dir.filePath("out.txt");
        // No Results file has been chosen yet, so Save will prompt; the answer has to be queued
        // before the command runs.
        t.Rec().m_fileAnswers = {results.toStdString()};
        t.Frame().OnCommand(ID_FILE_SAVE);
        // In the Latin-1 row the bytes A0 and B0 must reach the file as they are, although the
        // typed character made the editor change its text. Encoding the whole text again as UTF-8
        // would turn each of them into two bytes.
        QCOMPARE(ReadFile(results), text + "x");
    }

    void typingIsModifyingAndStopsAtTheLimit()
    {
        CTestApp t;
        CKeloDoc& doc = t.NewDocument(3, 2);
        CKeloView* view = t.ResultsView();
        view->setFocus();
        QTest::keyClicks(view, "ab");
        QVERIFY(doc.IsModified());
        QVERIFY(t.Rec().m_messages.empty());

        // One byte below the limit: "y" fills the window without a message, and "z" is refused
        // with one. The list of message ids below would hold two entries if reaching the limit
        // exactly already counted as full.
        view->SetResultsText(std::string(CKeloView::kTextLimit - 1, 'x'));
        QTest::keyClicks(view, "y");
        QCOMPARE(view->ResultsLength(), CKeloView::kTextLimit);
        QTest::keyClicks(view, "z");
        QCOMPARE(view->ResultsLength(), CKeloView::kTextLimit);
        QCOMPARE(t.Rec().MessageIds(), std::vector<int>{IDS_RESULTS_FULL});
        QCOMPARE(t.Rec().m_messages[0].text, std::string("Results window is full!"));

        // A character composed by the input method stops at the limit too.
        QInputMethodEvent composed;
        composed.setCommitString(QString(QChar(0xe9)));
        // Composed text arrives as an input method event and not as a key press, so a limit
        // checked on keys alone would let it through.
        QCoreApplication::sendEvent(view, &composed);
        QCOMPARE(view->ResultsLength(), CKeloView::kTextLimit);
        QCOMPARE(t.Rec().MessageIds(), (std::vector<int>{IDS_RESULTS_FULL, IDS_RESULTS_FULL}));
    }

    void saveResultsAsksOnceThenSavesStraight()
    {
        QTemporaryDir dir;
        CTestApp t;
        CKeloDoc& doc = t.NewDocument(3, 2);
        const std::string dataPath = dir.filePath("pressure.txt").toStdString();
        // The data file is named but not written, since the saves here concern the Results. The
        // path is checked again after both kinds of save, to show that saving Results does not
        // rename the document.
        doc.m_data.m_strDataPath = dataPath;
        doc.SetPathName(dataPath, false);
        t.ResultsView()->SetResultsText("first\r\n");
        doc.SetModifiedFlag(true);
        const QString results = dir.filePath("out.txt");
        t.Rec().m_fileAnswers = {results.toStdString()};
        t.Frame().OnCommand(ID_FILE_SAVE);

        QCOMPARE(t.Rec().m_filePrompts.size(), size_t(1));
        QCOMPARE(t.Rec().m_filePrompts[0].defaultName, std::string("RESULTS.TXT"));
        // The selected filter is an index into the prompt's own list; at() throws if it lies
        // outside that list.
        QCOMPARE(t.Rec().m_filePrompts[0].filters.at(t.Rec().m_filePrompts[0].selectedFilter),
                 std::string("Data Files (.txt)|*.txt"));
        QCOMPARE(ReadFile(results), QByteArray("first\r\n"));
        QVERIFY(!doc.IsModified());
        QCOMPARE(doc.m_report.m_strResultsName, results.toStdString());
        QCOMPARE(doc.GetPathName(), dataPath);
        QCOMPARE(doc.GetTitle(), std::string("pressure.txt"));
        // Save Results As stays available after the save.
        QVERIFY(t.Frame().Action(ID_FILE_SAVE_AS)->isEnabled());
        QVERIFY(!t.Frame().Action(ID_FILE_SAVE)->isEnabled());

        t.ResultsView()->SetResultsText("second\r\n");
        doc.SetModifiedFlag(true);
        t.Frame().OnCommand(ID_FILE_SAVE);
        // Still one prompt: the second Save writes to the file chosen the first time.
        QCOMPARE(t.Rec().m_filePrompts.size(), size_t(1));
        QCOMPARE(ReadFile(results), QByteArray("second\r\n"));

        const QString other = dir.filePath("other.txt");
        t.Rec().m_fileAnswers = {other.toStdString()};
        t.Frame().OnCommand(ID_FILE_SAVE_AS);
        QCOMPARE(t.Rec().m_filePrompts.size(), size_t(2));
        // Save Results As proposes the current Results file, no longer the initial RESULTS.TXT.
        QCOMPARE(t.Rec().m_filePrompts[1].defaultName, results.toStdString());
        QCOMPARE(ReadFile(other), QByteArray("second\r\n"));
        QCOMPARE(doc.m_report.m_strResultsName, other.toStdString());
        QCOMPARE(doc.GetPathName(), dataPath);
        // Saving the Results leaves the recent-file list alone.
        QVERIFY(t.Rec().m_recentFiles.empty());
    }

    void cancelledSaveKeepsEverything()
    {
        // A RESULTS.TXT that happens to lie in the working folder is the
        // user's: the first save asks for a name rather than replace it.
        QTemporaryDir dir;
        const QString old = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.path()));
        QFile existing("RESULTS.TXT");
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.write("precious\r\n");
        existing.close();
        CTestApp t;
        CKeloDoc& doc = t.NewDocument(3, 2);
        doc.SetModifiedFlag(true);
        // An empty optional stands for a prompt the user cancelled.
        t.Rec().m_fileAnswers = {std::nullopt};
        t.Frame().OnCommand(ID_FILE_SAVE);
        // The working folder belongs to the whole process. It is put back before the checks,
        // because a failing QCOMPARE returns at once and would leave later tests in a folder that
        // is deleted with this one.
        QDir::setCurrent(old);
        QCOMPARE(t.Rec().m_filePrompts.size(), size_t(1));
        QCOMPARE(ReadFile(dir.filePath("RESULTS.TXT")), QByteArray("precious\r\n"));
        QVERIFY(doc.IsModified());
        QCOMPARE(doc.m_report.m_strResultsName, std::string("RESULTS.TXT"));
    }

    void recordInputDataTwiceAppendsTwoReports()
    {
        CTestApp t;
        CKeloDoc& doc = t.NewDocument(2, 2);
        t.ResultsView()->SetResultsText("kept\r\n");
        t.Frame().OnCommand(ID_RECORD_INPUT_DATA);
        t.Frame().OnCommand(ID_RECORD_INPUT_DATA);
        // The report is 18 bytes of heading, 14 of column names, and 11 and 12 of values, together
        // 55. The limit tests below count on that figure, so a change of format here changes
        // theirs too.
        const std::string report = "\r\n\r\nINPUT DATA\r\n\r\n"
                                   "C1    C2    \r\n"
                                   "0.5   1.5\r\n"
                                   "10.5  11.5\r\n";
        QCOMPARE(t.ResultsView()->GetResultsText(), "kept\r\n" + report + report);
        QVERIFY(doc.IsModified());
        QVERIFY(t.Frame().Action(ID_FILE_SAVE)->isEnabled());
        QVERIFY(t.Frame().Action(ID_EDIT_CLEAR_ALL)->isEnabled());
        // The sink asked for the Results window through the main frame.
        QVERIFY(!t.Rec().m_frameCommands.empty());
        QCOMPARE(t.Rec().m_frameCommands.back(), int(ID_VIEW_RESULTS));
    }

    void recordFromTheGraphWindowGoesToTheResults()
    {
        CTestApp t;
        t.NewDocument(2, 2);
        // The graph window is in front when the command is given; recording must bring the Results
        // window forward as well as fill it.
        t.Frame().OnFrameCommand(ID_VIEW_GRAPH);
        t.Frame().OnCommand(ID_RECORD_INPUT_DATA);
        QVERIFY(t.Rec().m_messages.empty());
        QVERIFY(t.ResultsView()->GetResultsText().find("INPUT DATA") != std::string::npos);
        QCOMPARE(t.Frame().ActiveView(), static_cast<CAppView*>(t.ResultsView()));
    }

    void reportPastTheLimitIsOfferedForSaving_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("saved");
        QTest::newRow("No keeps nothing") << int(MsgAnswer::No) << false;
        QTest::newRow("Yes saves the whole text") << int(MsgAnswer::Yes) << true;
    }

    void reportPastTheLimitIsOfferedForSaving()
    {
        QFETCH(int, answer);
        QFETCH(bool, saved);
        QTemporaryDir dir;
        CTestApp t;
        CKeloDoc& doc = t.NewDocument(2, 2);
        // The INPUT DATA report of this data set is 55 bytes: the old text
        // leaves room for exactly that much and one byte less.
        const std::string old(52000 - 55 + 1, 'x');
        // 51946 bytes are in the window, and the 55 of the report would make 52001, one past the
        // limit of 52000.
        t.ResultsView()->SetResultsText(old);
        // Starts from a clean flag, so the later check would catch a refused report that still
        // marked the document as modified.
        doc.SetModifiedFlag(false);
        const QString file = dir.filePath("big.txt");
        t.Rec().m_answers = {static_cast<MsgAnswer>(answer)};
        // Queued for the "No" row too, where the missing file proves that nothing was saved.
        t.Rec().m_fileAnswers = {file.toStdString()};
        t.Frame().OnCommand(ID_RECORD_INPUT_DATA);
        QCOMPARE(t.Rec().MessageIds(), std::vector<int>{IDS_REPORT_TOO_LARGE});
        QCOMPARE(t.Rec().m_messages[0].buttons, MsgButtons::YesNo);
        QCOMPARE(t.ResultsView()->GetResultsText(), old);
        QVERIFY(!doc.IsModified());
        QCOMPARE(QFile::exists(file), saved);
        // The file holds the old text and the report together, 52001 bytes, which is more than the
        // window accepts.
        if (saved) QCOMPARE(ReadFile(file).size(), qsizetype(old.size() + 55));
    }

    void reportReachingTheLimitExactlyIsLoaded()
    {
        CTestApp t;
        t.NewDocument(2, 2);
        // 51945 bytes and the 55 of the report make exactly 52000, which is still allowed.
        t.ResultsView()->SetResultsText(std::string(52000 - 55, 'x'));
        t.Frame().OnCommand(ID_RECORD_INPUT_DATA);
        QVERIFY(t.Rec().m_messages.empty());
        QCOMPARE(t.ResultsView()->ResultsLength(), size_t(52000));
    }

    void printLinesBreakLongLinesAndExpandTabs()
    {
        // The final line end closes the last line and does not add an empty one.
        QCOMPARE(ResultsPrintLines("a\r\nb\r\n", 10), (QStringList{"a", "b"}));
        // Tab stops lie 8 columns apart: "a" fills column 0, so seven spaces follow and "b" lands
        // in column 8.
        QCOMPARE(ResultsPrintLines("a\tb", 10), (QStringList{"a       b"}));
        // A break falls at a space, which is dropped. The next case has no space to break at and
        // is cut after every fourth character, leaving "ij" for the last line.
        QCOMPARE(ResultsPrintLines("one two three", 8), (QStringList{"one two", "three"}));
        QCOMPARE(ResultsPrintLines("abcdefghij", 4), (QStringList{"abcd", "efgh", "ij"}));
        // Empty text still gives one empty line, not an empty list.
        QCOMPARE(ResultsPrintLines("", 4), (QStringList{""}));
    }

    void printedLinesCountCharactersNotBytes()
    {
        // 16 characters in 18 bytes fit a 16-character line.
        const QString name = QString::fromUtf8("Temp\u00e9rature \u00b0C");
        QCOMPARE(ResultsPrintLines(name, 16), QStringList{name});
        // A line of 65 characters in 125 bytes is far shorter than the
        // printed width and prints whole, every accent intact.
        QTemporaryDir dir;
        CTestApp t;
        t.NewDocument(3, 2);
        const QString line = "x" + QString(60, QChar(0xe9)) + " end";
        t.ResultsView()->SetResultsText((line + "\r\n").toStdString());
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString pdf = dir.filePath("names.pdf");
        printer.setOutputFileName(pdf);
        QCOMPARE(t.ResultsView()->PrintResults(printer), 1);
        const QString printed = PdfText(pdf);
        // Comes after the page count check, so that part is still tested where the tool is
        // missing.
        if (printed.isEmpty()) QSKIP("pdftotext is not available");
        QVERIFY2(printed.contains(line), qPrintable(printed));
    }

    void printedPageGeometry()
    {
        // 300 dpi, a 10-point face of 42 pixels with 0 leading and 25 pixels per character.
        const ResultsPageLayout page = MakeResultsPageLayout(300, 300, 42, 0, 25);
        QCOMPARE(page.left, 37 + 150);
        QCOMPARE(page.right, 187 + 2100);
        // At 300 dots per inch the page body runs from three quarters of an inch, 225, down to ten
        // inches, 3000.
        QCOMPARE(page.top, 225);
        QCOMPARE(page.bottom, 3000);
        QCOMPARE(page.lineHeight, 42);
        // The printed width of 2100 pixels at 25 pixels per character gives 84 characters.
        QCOMPARE(page.headerWidth, 84);
    }

    void printsResultsToPdf_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("pages");
        QTest::newRow("short report") << 20 << 1;
        QTest::newRow("three pages") << 150 << 3;
    }

    void printsResultsToPdf()
    {
        QFETCH(int, lines);
        QFETCH(int, pages);
        QTemporaryDir dir;
        CTestApp t;
        CKeloDoc& doc = t.NewDocument(3, 2);
        doc.SetPathName("/data/pressure.txt", false);
        std::string text;
        for (int i = 0; i < lines; ++i) text += FormatString("line %d\r\n", i + 1);
        t.ResultsView()->SetResultsText(text);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        // Paper and margins are fixed because the expected page counts depend on them and the
        // defaults can differ between machines.
        printer.setPageSize(QPageSize(QPageSize::Letter));
        printer.setPageMargins(QMarginsF(6.35, 6.35, 6.35, 6.35), QPageLayout::Millimeter);
        const QString pdf = dir.filePath("results.pdf");
        printer.setOutputFileName(pdf);
        QCOMPARE(t.ResultsView()->PrintResults(printer), pages);
        QCOMPARE(PdfPageCount(pdf), pages);
        // The header line was built for the printed width.
        QVERIFY(doc.m_report.m_strReportHeader.rfind("Tarvo - Data File: pressure.txt", 0) == 0);
        QVERIFY(doc.m_report.m_strReportHeader.size() >= 80);
        const QString printed = PdfText(pdf);
        // Without pdftotext the text checks are left out, but the page counts above have already
        // been compared.
        if (!printed.isEmpty()) {
            QCOMPARE(printed.count("Tarvo - Data File: pressure.txt"), pages);
            // The number of the last line must appear, which shows that the end of the text was
            // not lost at a page break.
            QVERIFY(printed.contains(QString("line %1").arg(lines)));
        }
        // Keeps a copy for looking at by eye. QFile::copy does not replace an existing file, so
        // the first data row to write to that path wins.
        if (qEnvironmentVariableIsSet("TARVO_KEEP_PDF")) QFile::copy(pdf, qEnvironmentVariable("TARVO_KEEP_PDF"));
    }
};

// QTEST_MAIN creates the QApplication that outlives the tests; a CTestApp adds and removes the
// program's own objects within it.
QTEST_MAIN(KeloViewTest)
#include "KeloViewTest.moc"
