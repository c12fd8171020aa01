// The Data window driven offscreen: the grid over the data set, sorting that
// leaves the data alone, copy and paste of blocks, edits undone and redone,
// saving in the file's own dialect, and the questions before unsaved edits
// are lost.
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSettings>
#include <QSortFilterProxyModel>
#include <QTemporaryDir>
#include <QTest>

#include "GuiTestSupport.h"
#include "app/ControlIds.h"
#include "app/DataGridModel.h"
#include "app/DataView.h"
#include "app/MainFrame.h"
#include "doc/KeloDoc.h"
#include "platform/Strings.h"

#ifndef TARVO_SHOTS
// This has to be a string literal, because the screenshot test joins it to the file name at
// compile time. Being relative, it is taken from the working folder.
#define TARVO_SHOTS "shots"
#endif

namespace {

// A file that cannot be opened reads as empty, so a test that relies on the contents has to check
// for that or compare them with known bytes.
QByteArray ReadBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The file is opened without text translation, so CR LF and LF reach the disk as given, and
// truncated, so that nothing of a longer older file remains. It is closed on return, before the
// program opens it.
void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(bytes);
}

// A fixture that is missing comes back empty instead of stopping the test here.
QByteArray Fixture(const char* name)
{
    return ReadBytes(QStringLiteral(TARVO_FIXTURES "/import/") + QString::fromLatin1(name));
}

// Opens `path` and its Data window; the view, or nullptr.
CDataView* OpenGrid(CTestApp& t, const QString& path)
{
    if (!t.App().OpenDocumentFile(path.toStdString())) return nullptr;
    // Whatever opening the file recorded is dropped, so that a test counts only the messages it
    // causes itself.
    t.Rec().Clear();
    t.Frame().OnCommand(ID_VIEW_DATA);
    CTestApp::Settle();
    // The cast gives nullptr when the active view is of another kind or there is none, and each
    // caller checks for it.
    auto* view = dynamic_cast<CDataView*>(t.Frame().ActiveView());
    if (view) view->Frame()->showMaximized();
    return view;
}

// A data file holding `bytes`, opened with its Data window.
struct CGridOnFile {
    // The file is written before it is opened. The constructor cannot fail a test itself, so a
    // failed opening shows only as a null `view`, which the tests verify first.
    CGridOnFile(const QString& name, const QByteArray& bytes) : path(dir.filePath(name))
    {
        WriteBytes(path, bytes);
        view = OpenGrid(t, path);
    }
    // The order of the members matters. `path` is built from `dir`, and destruction runs
    // backwards, so the application is gone before the temporary folder is removed.
    QTemporaryDir dir;
    QString path;
    CTestApp t;
    CDataView* view = nullptr;
};

// The text a cell shows, in the view's order.
QString Shown(const CDataView& view, int row, int col)
{
    // The index goes through the sorting model, so row 0 is the top row on screen, whichever row
    // of the file that is.
    return view.SortModel().index(row, col).data().toString();
}

// Types `text` into a cell as a user does: the cell is made current, the
// keys start the editor, Return ends it.
void TypeInto(CDataView& view, int row, int col, const QString& text)
{
    view.setCurrentIndex(view.SortModel().index(row, col));
    // The first key goes to the grid and opens the editor, and the rest go to the editor: "2.75"
    // is sent as "2" and then ".75". Without an editor the function returns quietly, and the
    // caller's next check fails.
    QTest::keyClicks(&view, text.left(1));
    auto* editor = view.findChild<QLineEdit*>();
    if (!editor) return;
    QTest::keyClicks(editor, text.mid(1));
    QTest::keyClick(editor, Qt::Key_Return);
    // The editor hands its text over once the key's event is done.
    CTestApp::Settle();
}

// Both corners belong to the block and are given in the view's order. The current cell is set
// first because setCurrentIndex changes the selection itself; done afterwards, it would replace
// the block with a single cell.
void SelectBlock(CDataView& view, int top, int left, int bottom, int right)
{
    view.setCurrentIndex(view.SortModel().index(top, left));
    view.selectionModel()->select(QItemSelection(view.SortModel().index(top, left),
                                                 view.SortModel().index(bottom, right)),
                                  QItemSelectionModel::ClearAndSelect);
}

} // namespace

// Tests of the Data window through the whole application: a file is written to a temporary folder,
// opened, and worked on with commands, keys and clicks. The outcome is read from the grid, the
// document, the bytes on disk and what t.Rec() recorded of messages, clipboard and prompts.
// Answers to questions and file prompts are put into t.Rec() before the command that asks.
class DataViewTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and each data row, so no test sees settings
    // left by another.
    void init()
    {
        UsePrivateSettings();
        // Opening a file must not show the Data window by itself here, as OpenGrid does that with
        // its own command. The value is written after the settings are made private, so the user's
        // own stay untouched.
        QSettings().setValue(kDataOnOpeningSetting, false);
    }

    void theGridShowsTheDataSetItself()
    {
        // 0.30000000000000004 is the double that 0.1 + 0.2 gives and needs 17 significant digits;
        // shown with 15 it would read 0.3.
        CGridOnFile g("rates.txt", "Substrate Rate\r\n0.5 0.30000000000000004\r\n1 -2.5e-300\r\n4 12");
        QVERIFY(g.view);
        CTestApp& t = g.t;
        CDataView* view = g.view;
        QCOMPARE(t.Frame().ActiveChild()->windowTitle(), QStringLiteral("rates.txt - Data"));
        QCOMPARE(view->SortModel().rowCount(), 3);
        QCOMPARE(view->SortModel().headerData(1, Qt::Horizontal).toString(), QStringLiteral("Rate"));
        // Row headers count from 1, so section 2 is labelled 3.
        QCOMPARE(view->SortModel().headerData(2, Qt::Vertical).toInt(), 3);
        // Every digit a double holds.
        QCOMPARE(Shown(*view, 0, 1), QStringLiteral("0.30000000000000004"));
        QCOMPARE(Shown(*view, 1, 1), QStringLiteral("-2.5e-300"));
        // The grid reads the data set, it holds no copy of it.
        CKeloDoc& doc = *t.App().Document();
        // The value is written past the grid's model. The grid can show 8 only if it asks the data
        // set anew.
        doc.m_data.theDataMatrix(2, 0) = 8;
        QCOMPARE(Shown(*view, 2, 0), QStringLiteral("8"));
        // A second View / Data activates the same window.
        t.Frame().OnCommand(ID_VIEW_RESULTS);
        t.Frame().OnCommand(ID_VIEW_DATA);
        QCOMPARE(t.Frame().ActiveView(), static_cast<CAppView*>(view));
        // The two windows are Results and Data; a second Data window would make three.
        QCOMPARE(t.Frame().MdiArea()->subWindowList().size(), 2);
    }

    void openingShowsTheDataWhenAsked()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("d.txt");
        WriteBytes(path, "A B\r\n1 2\r\n3 4");
        // This overrides the false written by init and is set before the application starts, so
        // that the menu item is already checked in the new window.
        QSettings().setValue(kDataOnOpeningSetting, true);
        CTestApp t;
        QVERIFY(t.Frame().Action(ID_VIEW_DATA_ON_OPEN)->isChecked());
        QVERIFY(t.App().OpenDocumentFile(path.toStdString()));
        CTestApp::Settle();
        // No View / Data command was sent, so the window can only come from opening the file.
        QVERIFY(dynamic_cast<CDataView*>(t.Frame().ActiveView()));
        QVERIFY(t.Frame().ActiveChild()->isMaximized());
        // Off again from the View menu, remembered.
        t.Frame().OnCommand(ID_VIEW_DATA_ON_OPEN);
        QVERIFY(!QSettings().value(kDataOnOpeningSetting).toBool());
    }

    void sortingLeavesTheDataAlone()
    {
        CGridOnFile g("d.txt", "A B\r\n3 30\r\n1 10\r\n2 20");
        QVERIFY(g.view);
        CTestApp& t = g.t;
        CDataView* view = g.view;
        // The click lands five pixels inside the header of column A, measured from the section's
        // left edge.
        QTest::mouseClick(view->horizontalHeader()->viewport(), Qt::LeftButton, {},
                          QPoint(view->horizontalHeader()->sectionViewportPosition(0) + 5, 5));
        // Sorted by A the rows read 1 10, 2 20, 3 30, so whole rows move together.
        QCOMPARE(Shown(*view, 0, 0), QStringLiteral("1"));
        QCOMPARE(Shown(*view, 2, 1), QStringLiteral("30"));
        // The row numbers are the file's.
        QCOMPARE(view->SortModel().headerData(0, Qt::Vertical).toInt(), 2);
        const CKeloDoc& doc = *t.App().Document();
        // The first row of the data set is still 3 30, and sorting does not count as an edit.
        QCOMPARE(doc.m_data.theDataMatrix(0, 0), 3.0);
        QVERIFY(!view->Model().IsModified());
        QVERIFY(t.Frame().IsCommandEnabled(ID_GRID_ORIGINAL_ORDER));
        t.Frame().OnCommand(ID_GRID_ORIGINAL_ORDER);
        QCOMPARE(Shown(*view, 0, 0), QStringLiteral("3"));
    }

    void copyGivesTabSeparatedLines()
    {
        CGridOnFile g("d.txt", "A B C\r\n1 2 3\r\n4 5 6\r\n7 8 9");
        QVERIFY(g.view);
        CTestApp& t = g.t;
        CDataView* view = g.view;
        // Rows 1 to 2 and columns 1 to 2, counted from 0, hold 5 6 and 8 9.
        SelectBlock(*view, 1, 1, 2, 2);
        t.Frame().OnCommand(ID_EDIT_COPY);
        // The last line ends with a line feed as well. An unset clipboard compares as empty text,
        // which fails the check instead of throwing.
        QCOMPARE(t.Rec().m_clipboard.value_or(""), std::string("5\t6\n8\t9\n"));
        t.Frame().OnCommand(ID_GRID_COPY_WITH_NAMES);
        QCOMPARE(t.Rec().m_clipboard.value_or(""), std::string("B\tC\n5\t6\n8\t9\n"));
        // Ctrl+C from the keyboard too.
        t.Rec().m_clipboard.reset();
        SelectBlock(*view, 0, 0, 0, 0);
        // The clipboard was emptied before this, so a match shows that the key itself made the
        // copy.
        QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(t.Rec().m_clipboard.value_or(""), std::string("1\n"));
    }

    void aPastedBlockLandsAtTheCurrentCellInOneStep()
    {
        CGridOnFile g("d.txt", "A B\r\n1 2\r\n3 4");
        QVERIFY(g.view);
        CTestApp& t = g.t;
        CDataView* view = g.view;
        // A block as a spreadsheet copies it: names over numbers, tabs,
        // CR LF, a decimal comma; it runs past the last row and column.
        t.Rec().m_clipboard = "Rate\tTemp\r\n7,5\t25\r\n8\t26\r\n";
        // The numbers go in from row 1, column 1. Two rows and two columns from there reach index
        // 2 both ways, so the 2 by 2 grid has to grow to 3 by 3.
        view->setCurrentIndex(view->SortModel().index(1, 1));
        t.Frame().OnCommand(ID_EDIT_PASTE);
        QCOMPARE(view->SortModel().rowCount(), 3);
        QCOMPARE(view->SortModel().columnCount(), 3);
        // The line of names is not pasted as a row: it renames B, the column of the current cell,
        // and names the new one.
        QCOMPARE(view->SortModel().headerData(1, Qt::Horizontal).toString(), QStringLiteral("Rate"));
        QCOMPARE(view->SortModel().headerData(2, Qt::Horizontal).toString(), QStringLiteral("Temp"));
        QCOMPARE(Shown(*view, 1, 1), QStringLiteral("7.5"));
        QCOMPARE(Shown(*view, 2, 2), QStringLiteral("26"));
        // The new row has a cell in column A that the block does not cover, and it stays empty.
        QCOMPARE(Shown(*view, 2, 0), QString());
        QVERIFY(t.Rec().m_messages.empty());
        // One undo takes the whole paste back.
        t.Frame().OnCommand(ID_EDIT_UNDO);
        QCOMPARE(view->SortModel().rowCount(), 2);
        QCOMPARE(view->SortModel().columnCount(), 2);
        QCOMPARE(Shown(*view, 1, 1), QStringLiteral("4"));
        QCOMPARE(view->SortModel().headerData(1, Qt::Horizontal).toString(), QStringLiteral("B"));
        QVERIFY(!view->Model().IsModified());
        // Text that is not numbers is refused whole.
        t.Rec().m_clipboard = "1\t2\r\n3\tabc\r\n";
        t.Frame().OnCommand(ID_EDIT_PASTE);
        // The first line, 1 and 2, would be valid by itself, but "abc" in the second keeps the
        // whole block out.
        QCOMPARE(t.Rec().MessageIds(), std::vector<int>{IDS_GRID_PASTE_NOT_A_NUMBER});
        QVERIFY(!view->Model().IsModified());
    }

    void anEditIsUndoneAndRedone()
    {
        CGridOnFile g("d.txt", "A B\r\n1 2\r\n3 4");
        QVERIFY(g.view);
        CTestApp& t = g.t;
        CDataView* view = g.view;
        // The edit is held by the grid's model on top of the data set: the cell shows 2.75 while
        // the document still has 2.
        TypeInto(*view, 0, 1, QStringLiteral("2.75"));
        QCOMPARE(Shown(*view, 0, 1), QStringLiteral("2.75"));
        QVERIFY(view->Model().IsModified());
        QCOMPARE(t.Frame().ActiveChild()->windowTitle(), QStringLiteral("d.txt - Data *"));
        // The data set is the file's until the grid is saved.
        QCOMPARE(t.App().Document()->m_data.theDataMatrix(0, 1), 2.0);
        // The state of the menu actions is brought up to date here before it is read.
        t.Frame().UpdateCommandUI();
        QVERIFY(t.Frame().Action(ID_EDIT_UNDO)->isEnabled());
        QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Shown(*view, 0, 1), QStringLiteral("2"));
        // Undoing back to the saved state clears the modified mark, and the star in the title goes
        // with it.
        QVERIFY(!view->Model().IsModified());
        QCOMPARE(t.Frame().ActiveChild()->windowTitle(), QStringLiteral("d.txt - Data"));
        t.Frame().OnCommand(ID_EDIT_REDO);
        QCOMPARE(Shown(*view, 0, 1), QStringLiteral("2.75"));
        // Text that is no number leaves the cell as it was, with a note.
        TypeInto(*view, 1, 0, QStringLiteral("x7"));
        // The letter opens the editor, so the refusal comes when Return ends the edit: the old 3
        // stays, with one beep.
        QCOMPARE(Shown(*view, 1, 0), QStringLiteral("3"));
        QCOMPARE(t.Rec().m_nBeeps, 1);
        QVERIFY(!t.Rec().m_statusNotes.empty());
    }

    void rowsAndColumnsComeAndGo()
    {
        CGridOnFile g("d.txt", "A B\r\n1 2\r\n3 4\r\n5 6");
        QVERIFY(g.view);
        CTestApp& t = g.t;
        CDataView* view = g.view;
        // The selection covers row 1, which holds 3 4, so 5 6 moves up into its place.
        SelectBlock(*view, 1, 0, 1, 1);
        t.Frame().OnCommand(ID_GRID_DELETE_ROWS);
        QCOMPARE(view->SortModel().rowCount(), 2);
        QCOMPARE(Shown(*view, 1, 0), QStringLiteral("5"));
        view->setCurrentIndex(view->SortModel().index(0, 1));
        t.Frame().OnCommand(ID_GRID_INSERT_COL_RIGHT);
        QCOMPARE(view->SortModel().columnCount(), 3);
        // A new column gets a name from its position; this one is the third, hence C3.
        QCOMPARE(view->SortModel().headerData(2, Qt::Horizontal).toString(), QStringLiteral("C3"));
        // Ctrl++ adds a row below the current one.
        view->setCurrentIndex(view->SortModel().index(0, 0));
        QTest::keyClick(view, Qt::Key_Plus, Qt::ControlModifier);
        QCOMPARE(view->SortModel().rowCount(), 3);
        QCOMPARE(Shown(*view, 1, 0), QString());
        // Every step undone brings the file's grid back.
        for (int i = 0; i < 3; ++i) t.Frame().OnCommand(ID_EDIT_UNDO);
        // Deleting the row, adding the column and adding the row are one step each, so three undos
        // reach the unmodified grid.
        QVERIFY(!view->Model().IsModified());
        QCOMPARE(Shown(*view, 1, 0), QStringLiteral("3"));
    }

    void saveKeepsTheFileAsItWasOutsideTheEditedCell_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        // The whole file as expected after 0.25 is typed at `row` and `col`, which count from 0
        // below the line of names. In the first case (1, 0) is the 3, and only that character
        // gives way to 0.25.
        QTest::addColumn<QByteArray>("saved");
        // Blanks and tabs, the spelling of the other values, the lack of a
        // last line end: all kept.
        QTest::newRow("blank-separated text")
            << "text.txt" << QByteArray("X   Y\r\n1.50  2\r\n3\t 4e0\r\n5  6") << 1 << 0
            << QByteArray("X   Y\r\n1.50  2\r\n0.25\t 4e0\r\n5  6");
        // A byte-order mark, semicolons, decimal commas and CR LF.
        QTest::newRow("spreadsheet CSV") << "semicolon.csv" << Fixture("spreadsheet-semicolon.csv") << 1 << 1
                                          << Fixture("spreadsheet-semicolon.csv").replace("21;1,02", "21;0,25");
        // Quoted names and LF line ends.
        QTest::newRow("quoted names, LF") << "quoted.csv" << Fixture("libreoffice-quoted.csv") << 1 << 2
                                           << Fixture("libreoffice-quoted.csv").replace("2,1,3.5", "2,1,0.25");
        // Quoted numbers beside the edited one keep their quotes and spacing;
        // the edited one is quoted as the value it replaces was.
        QTest::newRow("quoted numbers") << "numbers.csv"
                                        << QByteArray("\"x\",\"y\",\"z\"\r\n\"1.5\", \"2\" ,3\r\n\"4\",5,6\r\n") << 0 << 1
                                        << QByteArray("\"x\",\"y\",\"z\"\r\n\"1.5\", \"0.25\" ,3\r\n\"4\",5,6\r\n");
        // Replacing changes each match in the bytes, so the search text includes the value beside
        // the edited one; a bare 5 might match elsewhere in the file.
        QTest::newRow("tab-separated") << "tab.txt" << Fixture("clipboard-tab.txt") << 2 << 1
                                        << Fixture("clipboard-tab.txt").replace("3\t5", "3\t0.25");
    }

    void saveKeepsTheFileAsItWasOutsideTheEditedCell()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, file);
        QFETCH(int, row);
        QFETCH(int, col);
        QFETCH(QByteArray, saved);
        CGridOnFile g(name, file);
        QVERIFY(g.view);
        CTestApp& t = g.t;
        CDataView* view = g.view;
        // The value is typed with a decimal point for each file; the one with decimal commas must
        // still be saved with 0,25.
        TypeInto(*view, row, col, QStringLiteral("0.25"));
        QVERIFY(t.Frame().IsCommandEnabled(ID_FILE_SAVE));
        t.Frame().UpdateCommandUI();
        // The text of File / Save follows the active window, so it names the data while the grid
        // is in front.
        QCOMPARE(t.Frame().Action(ID_FILE_SAVE)->text(), QStringLiteral("&Save Data"));
        t.Frame().OnCommand(ID_FILE_SAVE);
        QCOMPARE(t.Rec().MessageIds(), std::vector<int>{});
        // Saving goes to the file that was opened, without asking for a name.
        QVERIFY(t.Rec().m_filePrompts.empty());
        QCOMPARE(ReadBytes(g.path), saved);
        // The data set is read back from the file, and the grid shows it.
        const CKeloDoc& doc = *t.App().Document();
        QCOMPARE(doc.m_data.theDataMatrix(uint16_t(row), uint16_t(col)), 0.25);
        QVERIFY(!view->Model().IsModified());
        // A save also empties the undo history, because the grid now stands on the data read back
        // from the file.
        QVERIFY(!view->Model().UndoStack().canUndo());
        QCOMPARE(Shown(*view, row, col), QStringLiteral("0.25"));
        // With the Results window active, File / Save is the Results' again.
        t.Frame().OnCommand(ID_VIEW_RESULTS);
        t.Frame().UpdateCommandUI();
        QCOMPARE(t.Frame().Action(ID_FILE_SAVE)->text(), QStringLiteral("&Save Results"));
    }

    void aTableKeepsItsBytesOutsideTheEditedValues()
    {
        QTemporaryDir dir;
        const QString text = dir.filePath("t.txt");
        const QString table = dir.filePath("t.dbf");
        WriteBytes(text, "A B\r\n1.5 2\r\n3.25 4\r\n5 6");
        // The table is made by the program's own convert command, so the test needs no binary
        // fixture.
        RunCli({"convert", text, table});
        const QByteArray before = ReadBytes(table);
        // ReadBytes gives an empty array for a missing file, so this shows that the conversion
        // wrote one.
        QVERIFY(!before.isEmpty());
        CTestApp t;
        CDataView* view = OpenGrid(t, table);
        QVERIFY(view);
        // Row 1 of column A holds 3.25, which becomes 0.5.
        TypeInto(*view, 1, 0, QStringLiteral("0.5"));
        t.Frame().OnCommand(ID_FILE_SAVE);
        QVERIFY(t.Rec().m_messages.empty());
        // One field's bytes changed, and nothing else: not the header's
        // date, not the other records.
        const QByteArray after = ReadBytes(table);
        // The equal sizes are checked first: the loop below indexes both arrays by the length of
        // `after`, and a failed check leaves the test here.
        QCOMPARE(after.size(), before.size());
        QList<int> changed;
        for (int i = 0; i < after.size(); ++i)
            if (after[i] != before[i]) changed << i;
        QVERIFY(!changed.isEmpty());
        // The first and last changed bytes may be at most three apart: changes at n and n + 3
        // pass, n and n + 4 do not.
        QVERIFY(changed.back() - changed.front() < 4);
        QCOMPARE(t.App().Document()->m_data.theDataMatrix(1, 0), 0.5);
        // A value with more decimals than its field: the table is written
        // afresh, and holds it.
        TypeInto(*view, 0, 0, QStringLiteral("0.125"));
        t.Frame().OnCommand(ID_FILE_SAVE);
        QVERIFY(t.Rec().m_messages.empty());
        QCOMPARE(t.App().Document()->m_data.theDataMatrix(0, 0), 0.125);
        // The earlier edit has to survive when the table is written afresh.
        QCOMPARE(t.App().Document()->m_data.theDataMatrix(1, 0), 0.5);
    }

    void anEmptyCellIsNotSaved()
    {
        CGridOnFile g("d.txt", "A B\r\n1 2\r\n3 4");
        QVERIFY(g.view);
        CTestApp& t = g.t;
        CDataView* view = g.view;
        view->setCurrentIndex(view->SortModel().index(1, 0));
        // The new row becomes row 2 with both cells empty. Only its A is filled next, which leaves
        // exactly one gap.
        t.Frame().OnCommand(ID_GRID_INSERT_ROW_BELOW);
        TypeInto(*view, 2, 0, QStringLiteral("5"));
        t.Frame().OnCommand(ID_FILE_SAVE);
        QCOMPARE(t.Rec().MessageIds(), std::vector<int>{IDS_GRID_CELL_EMPTY});
        // The message counts rows from 1 and gives the column's name, so the cell at (2, 1) is row
        // 3 of B.
        QCOMPARE(t.Rec().m_messages[0].text,
                 std::string("Row 3 of B has no value.\nEvery cell needs a number before the data can be saved."));
        // The refused save makes the empty cell the current one, so the user can type into it at
        // once.
        QCOMPARE(view->currentIndex(), view->SortModel().index(2, 1));
        QCOMPARE(ReadBytes(g.path), QByteArray("A B\r\n1 2\r\n3 4"));
        TypeInto(*view, 2, 1, QStringLiteral("6"));
        t.Frame().OnCommand(ID_FILE_SAVE);
        // The added row follows the file's own style: blanks between values, CR LF before it and
        // no line end after it.
        QCOMPARE(ReadBytes(g.path), QByteArray("A B\r\n1 2\r\n3 4\r\n5 6"));
        QCOMPARE(int(t.App().Document()->m_data.m_nRows), 3);
    }

    void saveAsWritesTheChosenKind()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("d.txt");
        const QString csv = dir.filePath("d.csv");
        WriteBytes(path, "A B\r\n1 2\r\n3 4");
        CTestApp t;
        CDataView* view = OpenGrid(t, path);
        QVERIFY(view);
        TypeInto(*view, 0, 0, QStringLiteral("1.5"));
        // The answer to the file prompt is queued before the command, as no one is there to choose
        // a file.
        t.Rec().m_fileAnswers = {csv.toStdString()};
        t.Frame().OnCommand(ID_FILE_SAVE_AS);
        // The new extension decides the form: commas instead of blanks, and a last line end that
        // the text file did not have.
        QCOMPARE(ReadBytes(csv), QByteArray("A,B\r\n1.5,2\r\n3,4\r\n"));
        QCOMPARE(ReadBytes(path), QByteArray("A B\r\n1 2\r\n3 4"));
        // After Save As the document belongs to the new file, and its title carries no star.
        QCOMPARE(t.App().Document()->GetPathName(), csv.toStdString());
        QCOMPARE(t.Frame().ActiveChild()->windowTitle(), QStringLiteral("d.csv - Data"));
    }

    // `closed` tells whether the document is gone after the answer, and `file` is what the disk
    // then holds. Only Yes writes the 9.
    void unsavedEditsAreNeverLostUnasked_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("Yes saves") << int(MsgAnswer::Yes) << true << QByteArray("A B\r\n9 2\r\n3 4");
        QTest::newRow("No gives them up") << int(MsgAnswer::No) << true << QByteArray("A B\r\n1 2\r\n3 4");
        QTest::newRow("Cancel keeps them") << int(MsgAnswer::Cancel) << false << QByteArray("A B\r\n1 2\r\n3 4");
    }

    void unsavedEditsAreNeverLostUnasked()
    {
        QFETCH(int, answer);
        QFETCH(bool, closed);
        QFETCH(QByteArray, file);
        CGridOnFile g("d.txt", "A B\r\n1 2\r\n3 4");
        QVERIFY(g.view);
        CTestApp& t = g.t;
        CDataView* view = g.view;
        TypeInto(*view, 0, 0, QStringLiteral("9"));
        t.Rec().m_answers = {MsgAnswer(answer)};
        t.Frame().OnCommand(ID_FILE_CLOSE);
        CTestApp::Settle();
        // at(0) throws if nothing was asked, so a close without the question cannot pass
        // unnoticed.
        QCOMPARE(t.Rec().MessageIds().at(0), int(IDS_GRID_SAVE_EDITS));
        QCOMPARE(t.App().Document() == nullptr, closed);
        QCOMPARE(ReadBytes(g.path), file);
    }

    void closingTheDataWindowAsksToo()
    {
        CGridOnFile g("d.txt", "A B\r\n1 2\r\n3 4");
        QVERIFY(g.view);
        CTestApp& t = g.t;
        CDataView* view = g.view;
        TypeInto(*view, 0, 0, QStringLiteral("9"));
        t.Rec().m_answers = {MsgAnswer::Cancel};
        // close() returns false when the window refuses to close, which is what Cancel must bring
        // about.
        QVERIFY(!view->Frame()->close());
        QCOMPARE(t.Rec().MessageIds(), std::vector<int>{IDS_GRID_SAVE_EDITS});
        QCOMPARE(Shown(*view, 0, 0), QStringLiteral("9"));
    }

    void editDataAsksAboutTheGridsEdits()
    {
        CGridOnFile g("d.txt", "A B\r\n1 2\r\n3 4");
        QVERIFY(g.view);
        CTestApp& t = g.t;
        CDataView* view = g.view;
        TypeInto(*view, 0, 0, QStringLiteral("9"));
        // Cancel: Edit Data does not start, the grid keeps its edit.
        t.Rec().m_answers = {MsgAnswer::Cancel};
        t.Frame().OnCommand(ID_EDIT_DATA);
        // No driver is set up in this test, so a dialog that opens is counted as unexpected. The
        // count thus tells whether Edit Data started: 0 after Cancel, 1 after Yes.
        QCOMPARE(t.m_nUnexpectedDialogs, 0);
        QCOMPARE(Shown(*view, 0, 0), QStringLiteral("9"));
        // Yes: the grid is saved, then Edit Data shows the saved file.
        t.Rec().m_answers = {MsgAnswer::Yes};
        t.Frame().OnCommand(ID_EDIT_DATA);
        QCOMPARE(t.m_nUnexpectedDialogs, 1);
        QCOMPARE(ReadBytes(g.path), QByteArray("A B\r\n9 2\r\n3 4"));
    }

    void aMillionRowsAreAModelNotAWidgetEach()
    {
        CTestApp t;
        CKeloDoc& doc = t.NewDocument(3, 2);
        // A million rows put in place as a reader would.
        const int64_t rows = 1000000;
        doc.m_data.DeleteContents();
        doc.m_data.m_names = {"X", "Y"};
        doc.m_data.m_nCols = 2;
        doc.m_data.m_nRows = rows;
        // The matrix gets its size before the loop writes into it, and the size has to agree with
        // m_nRows and m_nCols.
        doc.m_data.theDataMatrix.Resize(rows, 2);
        for (int64_t i = 0; i < rows; ++i) {
            doc.m_data.theDataMatrix(i, 0) = double(i);
            doc.m_data.theDataMatrix(i, 1) = double(i) / 8;
        }
        // The Data window is opened only once the rows are in place, so no grid has to be told
        // that the data changed under it.
        t.Frame().OnCommand(ID_VIEW_DATA);
        CTestApp::Settle();
        auto* view = dynamic_cast<CDataView*>(t.Frame().ActiveView());
        QVERIFY(view);
        QCOMPARE(view->SortModel().rowCount(), int(rows));
        view->scrollToBottom();
        CTestApp::Settle();
        // The last row has index 999999, and 999999 / 8 = 124999.875 is exact as a double, so the
        // text can be compared.
        QCOMPARE(Shown(*view, int(rows) - 1, 1), QStringLiteral("124999.875"));
        QCOMPARE(view->SortModel().headerData(int(rows) - 1, Qt::Vertical).toInt(), int(rows));
        // The cells are painted, never made widgets of.
        QVERIFY(view->findChildren<QWidget*>().size() < 50);
        // Editing and undoing in the very last row shows that row numbers of this size work
        // through sorting, editor and undo.
        TypeInto(*view, int(rows) - 1, 0, QStringLiteral("5"));
        QVERIFY(view->Model().IsModified());
        t.Frame().OnCommand(ID_EDIT_UNDO);
        QVERIFY(!view->Model().IsModified());
    }

    void screenshots_data() { AddScreenSizes(); }

    void screenshots()
    {
        QFETCH(QSize, screen);
        QTemporaryDir dir;
        const QString path = dir.filePath("enzyme.csv");
        QByteArray csv = "Substrate_concentration_mM;Rate_umol_per_min;Temperature_C\r\n";
        // Semicolons separate the values because the decimals use commas. For i = 0 the
        // concentration is 0.5 and the rate 12.3 * 0.5 / 2.6 = 2.36538, so the line reads
        // 0,5;2,36538;25,0.
        for (int i = 0; i < 60; ++i)
            csv += QByteArray::number(0.5 + 0.75 * i).replace('.', ',') + ';' +
                   QByteArray::number(12.3 * (0.5 + 0.75 * i) / (2.1 + 0.5 + 0.75 * i), 'g', 6).replace('.', ',') +
                   ";25," + QByteArray::number(i % 10) + "\r\n";
        WriteBytes(path, csv);
        CTestApp t;
        // The window is 60 pixels lower than the screen and just as wide, while the picture's name
        // carries the full screen size.
        t.Frame().resize(screen - QSize(0, 60));
        CDataView* view = OpenGrid(t, path);
        QVERIFY(view);
        // One edit and a selected block are made so that the picture shows both states; the test
        // itself checks only that the image was saved.
        TypeInto(*view, 2, 1, QStringLiteral("3.1"));
        SelectBlock(*view, 4, 0, 6, 1);
        QDir().mkpath(QStringLiteral(TARVO_SHOTS));
        QVERIFY(t.Frame().grab().save(QStringLiteral(TARVO_SHOTS "/DataView-%1x%2.png")
                                          .arg(screen.width())
                                          .arg(screen.height())));
    }
};

// Supplies main with a QApplication. The moc file is included after it because the class with
// Q_OBJECT is declared in this source file, not in a header.
QTEST_MAIN(DataViewTest)
#include "DataViewTest.moc"
