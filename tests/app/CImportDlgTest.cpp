/*
 * Builds the import dialog from text or workbook bytes held in memory and compares its preview
 * table, status line, option boxes and Options() with expected values. A change to a box is
 * checked right after it is made, since the dialog reads its text again within the call. Two tests
 * go through the application instead: a menu command opens the dialog modally, a driver changes
 * and accepts it, and the loaded document is compared with the preview. The workbook tests take
 * their bytes from fixture files, and pictures are written to the TARVO_SHOTS directory.
 */
#include "app/CImportDlg.h"

#ifndef TARVO_SHOTS
// Without a definition from the build the pictures land in a directory relative to the working
// directory. It has to be a string literal, because file names are joined to it at compile time.
#define TARVO_SHOTS "shots"
#endif

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <fstream>
#include <sstream>

#include "GuiTestSupport.h"
#include "app/ControlIds.h"
#include "app/MainFrame.h"
#include "app/ModalDialog.h"
#include "doc/KeloDoc.h"
#include "platform/RecordingServices.h"
#include "platform/TextEncoding.h"

// Qt Test runs the private slots in the order of declaration. Each one builds its own dialog, so
// none relies on what another left behind.
class CImportDlgTest : public QObject {
    Q_OBJECT
private slots:
    void previewShowsWhatTheReaderMakes();
    void choicesChangeThePreview();
    void refusedTextDisablesOk();
    void aColumnOfRowNumbersIsKeptOnRequest();
    void theEncodingIsDetectedAndMayBeChosen();
    void titleLinesAndThousandsAreChoices();
    void importLoadsWhatThePreviewShows();
    void clipboardIsSavedAsItCameAndRead();
    void aWorkbookOffersItsSheets();
    void aRefusedSheetShowsItsCellsTheRefusedOneMarked();
    void screenshot();
};

namespace {

// Four data rows under a names row, with decimal commas and one NA. It refuses to read until rows
// with missing values are skipped, and then three rows remain. The leading UTF-8 mark must not
// become part of the first name, which the tests expect as plain Temperatur.
const std::string kSemicolon = "\xEF\xBB\xBF" "Temperatur;Druck bar\r\n20,5;1,013\r\n21;NA\r\n22,25;1,5\r\n23;1,6\r\n";

// Each column needs a header item, since Qt returns null for one that was never set.
QStringList HeaderLabels(const QTableWidget& table)
{
    QStringList labels;
    for (int j = 0; j < table.columnCount(); ++j) labels << table.horizontalHeaderItem(j)->text();
    return labels;
}

// The index counts the columns the preview shows, from 0. A column of row numbers that the dialog
// leaves out is not counted.
QStringList Column(const QTableWidget& table, int j)
{
    QStringList cells;
    for (int i = 0; i < table.rowCount(); ++i) cells << table.item(i, j)->text();
    return cells;
}

// Binary mode keeps the line ends as they are, so the result can be compared byte for byte. A file
// that does not open gives an empty string, which fails such a comparison.
std::string ReadFile(const QString& path)
{
    std::ifstream in(path.toStdString(), std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

} // namespace

void CImportDlgTest::previewShowsWhatTheReaderMakes()
{
    // The bytes are handed over directly and no data.csv is written, so the name serves the dialog
    // only as a name.
    CImportDlg dlg("x,y\n1,2.5\n3,4\n", QStringLiteral("data.csv"));
    QVERIFY(dlg.Readable());
    QVERIFY(dlg.OkButton()->isEnabled());
    QCOMPARE(HeaderLabels(*dlg.Preview()), (QStringList{"x", "y"}));
    QCOMPARE(Column(*dlg.Preview(), 1), (QStringList{"2.5", "4"}));
    QCOMPARE(dlg.StatusLabel()->text(), QStringLiteral("Read as comma-separated, 2 rows"));
    // The Detect entry stays the current one and names its finding in parentheses, so a detected
    // comma differs from a chosen one.
    QCOMPARE(dlg.SeparatorBox()->currentText(), QStringLiteral("Detect (comma)"));
    QCOMPARE(dlg.DecimalBox()->currentText(), QStringLiteral("Detect (point)"));
}

void CImportDlgTest::choicesChangeThePreview()
{
    CImportDlg dlg(kSemicolon, QStringLiteral("export.csv"));
    // Detected: semicolons and decimal commas; the NA row refuses the file.
    QVERIFY(!dlg.Readable());
    QCOMPARE(dlg.StatusLabel()->text(), QStringLiteral("Data File: missing value in row 2 (line 3), column 2: 'NA'!"));
    dlg.SkipMissingBox()->setChecked(true);
    QVERIFY(dlg.Readable());
    QCOMPARE(dlg.SeparatorBox()->currentText(), QStringLiteral("Detect (semicolon)"));
    QCOMPARE(dlg.DecimalBox()->currentText(), QStringLiteral("Detect (comma)"));
    QCOMPARE(HeaderLabels(*dlg.Preview()), (QStringList{"Temperatur", "Druck bar"}));
    // Decimal commas are shown as points, and the row 21;NA is gone, so 20.5 is followed directly
    // by 22.25.
    QCOMPARE(Column(*dlg.Preview(), 0), (QStringList{"20.5", "22.25", "23"}));
    QCOMPARE(dlg.StatusLabel()->text(),
             QStringLiteral("Read as semicolon-separated with decimal comma, 3 rows "
                            "(rows with missing values skipped: 1)"));
    // The decimal point asked for: 20,5 is no number.
    dlg.DecimalBox()->setCurrentIndex(1);
    QVERIFY(!dlg.Readable());
    QCOMPARE(dlg.StatusLabel()->text(), QStringLiteral("Data File: not a number in row 1 (line 2), column 1: '20,5'!"));
    // The text as it is, the refused cell marked.
    QCOMPARE(dlg.Preview()->verticalHeaderItem(1)->text(), QStringLiteral("2"));
    QCOMPARE(dlg.Preview()->item(1, 0)->text(), QStringLiteral("20,5"));
    // The mark is a string under Qt::UserRole. Other cells hold nothing there, which is why the
    // neighbour is tested with isValid().
    QCOMPARE(dlg.Preview()->item(1, 0)->data(Qt::UserRole).toString(), QStringLiteral("refused"));
    QVERIFY(!dlg.Preview()->item(1, 1)->data(Qt::UserRole).isValid());
    // Back to detection, so that the next refusal comes from the names row alone.
    dlg.DecimalBox()->setCurrentIndex(0);
    // Without a names row the names become values, which are no numbers.
    dlg.HeaderBox()->setChecked(false);
    QVERIFY(!dlg.Readable());
    // Options() reports the choices even while the text is refused. The box asks for a names row,
    // so clearing it sets noHeader, and the earlier skipMissing stays.
    QCOMPARE(dlg.Options().noHeader, true);
    QCOMPARE(dlg.Options().skipMissing, true);
}

void CImportDlgTest::aColumnOfRowNumbersIsKeptOnRequest()
{
    // The first column has a blank name over 0 and 1, the way pandas writes its index, and is
    // taken for row numbers.
    CImportDlg dlg(",x,y\n0,1.5,2\n1,2.5,3\n", QStringLiteral("pandas.csv"));
    QCOMPARE(HeaderLabels(*dlg.Preview()), (QStringList{"x", "y"}));
    QCOMPARE(dlg.StatusLabel()->text(),
             QStringLiteral("Read as comma-separated, 2 rows; row numbers in column 1 left out"));
    dlg.KeepFirstColumnBox()->setChecked(true);
    // The kept column has no name of its own and gets C1, which moves x and y one place to the
    // right.
    QCOMPARE(HeaderLabels(*dlg.Preview()), (QStringList{"C1", "x", "y"}));
    QCOMPARE(Column(*dlg.Preview(), 0), (QStringList{"0", "1"}));
    QCOMPARE(dlg.Options().keepFirstColumn, true);
}

void CImportDlgTest::theEncodingIsDetectedAndMayBeChosen()
{
    // UTF-16 with its mark, as spreadsheets save "Unicode text".
    const std::string text = "T (\xC2\xB0" "C)\tp\r\n1\t2\r\n3\t4\r\n";
    // The second argument must agree with the mark: false goes with the little-endian one. The
    // literal above is split after \xB0 because the C that follows is a hex digit and would be
    // read into the escape.
    CImportDlg dlg(std::string(kUtf16LeBom) + Utf8ToUtf16(text, false), QStringLiteral("unicode.txt"));
    QVERIFY(dlg.Readable());
    QCOMPARE(dlg.EncodingBox()->currentText(), QStringLiteral("Detect (UTF-16 LE)"));
    QCOMPARE(HeaderLabels(*dlg.Preview()), (QStringList{QString::fromUtf8("T (\u00b0C)"), "p"}));
    // A lone B0 byte is not valid UTF-8, as it can only continue a character there. In
    // Windows-1252 it is the degree sign.
    CImportDlg cp1252("T\xB0;p\r\n1;2\r\n3;4\r\n", QStringLiteral("ansi.csv"));
    QCOMPARE(cp1252.EncodingBox()->currentText(), QStringLiteral("Detect (Windows-1252)"));
    QCOMPARE(HeaderLabels(*cp1252.Preview()), (QStringList{QString::fromUtf8("T\u00b0"), "p"}));
    cp1252.EncodingBox()->setCurrentIndex(1);
    QCOMPARE(cp1252.Options().encoding, TextEncoding::Utf8);
}

void CImportDlgTest::titleLinesAndThousandsAreChoices()
{
    CImportDlg dlg("Run 4\nmeasured by hand\nx;y\n\"1,234.5\";2\n3;4\n", QStringLiteral("run.csv"));
    QVERIFY(!dlg.Readable());
    dlg.SkipLinesBox()->setValue(2);
    // Entry 1 is the comma, as Options() confirms below. With it 1,234.5 is read as 1234.5.
    dlg.ThousandsBox()->setCurrentIndex(1);
    QVERIFY(dlg.Readable());
    QCOMPARE(HeaderLabels(*dlg.Preview()), (QStringList{"x", "y"}));
    QCOMPARE(Column(*dlg.Preview(), 0), (QStringList{"1234.5", "3"}));
    QCOMPARE(dlg.Options().skipLines, size_t(2));
    QCOMPARE(dlg.Options().thousands, ',');
}

void CImportDlgTest::refusedTextDisablesOk()
{
    CImportDlg dlg("x,y\n1,2\n3\n", QStringLiteral("ragged.csv"));
    QVERIFY(!dlg.OkButton()->isEnabled());
    QCOMPARE(dlg.StatusLabel()->text(), QStringLiteral("Data File: row 2 (line 3) has 1 values, the first row 2!"));
    // A disabled button ignores the click, so result() keeps its initial 0, which is Rejected.
    QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
    QCOMPARE(dlg.result(), int(QDialog::Rejected));
}

void CImportDlgTest::importLoadsWhatThePreviewShows()
{
    // Comes before CTestApp, so the application starts with the private settings in place. This
    // test adds a recent-file entry.
    UsePrivateSettings();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("export.csv"));
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before the import reads it.
    std::ofstream(path.toStdString(), std::ios::binary) << kSemicolon;
    CTestApp t;
    QVERIFY(t.Frame().Action(ID_FILE_IMPORT)->isEnabled());
    t.Rec().m_fileAnswers = {path.toStdString()};
    QStringList shown;
    {
        // OnCommand does not return while the dialog is open, so the driver has to be in place
        // first. A dialog of another type makes the cast throw. The block ends the driver before
        // the file is opened again.
        CScopedModalDriver scope([&](QDialog& dialog) {
            auto& dlg = dynamic_cast<CImportDlg&>(dialog);
            dlg.SkipMissingBox()->setChecked(true);
            // Copied while the dialog still exists, for the comparison with the document
            // afterwards.
            shown = Column(*dlg.Preview(), 1);
            QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
            return dlg.result();
        });
        t.Frame().OnCommand(ID_FILE_IMPORT);
        CTestApp::Settle();
    }
    CKeloDoc* doc = t.App().Document();
    QVERIFY(doc);
    QCOMPARE(int(doc->m_data.m_nRows), 3);
    QCOMPARE(doc->m_data.m_nSkippedRows, 1u);
    QStringList loaded;
    // The NA row is left out, so the values are 1.013, 1.5 and 1.6, written as the preview shows
    // them.
    for (int64_t i = 0; i < doc->m_data.m_nRows; ++i) loaded << QString::number(doc->m_data.Value(i, 1));
    QCOMPARE(loaded, shown);
    QVERIFY(doc->m_data.m_readOptions.skipMissing);
    // Another file can be imported at once; the one open closes first.
    QVERIFY(t.Frame().Action(ID_FILE_IMPORT)->isEnabled());

    // Its recent-file entry reads it the same way again.
    QVERIFY(t.App().CloseDocument());
    t.App().AddToRecentFileList(path.toStdString());
    // No driver is active here, so the options of the first import have to apply without the
    // dialog. If skipMissing were lost, the NA would refuse the file.
    t.Frame().OnCommand(ID_FILE_MRU_FILE1);
    CTestApp::Settle();
    doc = t.App().Document();
    QVERIFY(doc);
    QCOMPARE(int(doc->m_data.m_nRows), 3);
    QCOMPARE(doc->m_data.m_nSkippedRows, 1u);
}

void CImportDlgTest::clipboardIsSavedAsItCameAndRead()
{
    UsePrivateSettings();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pasted.txt"));
    CTestApp t;
    // A block copied from a spreadsheet: tab-separated, LF line ends.
    const std::string block = "Dose\tResponse\n0,5\t1,25\n1\t2,5\n2\t4\n";
    // Offered only while the clipboard holds text.
    t.Frame().UpdateCommandUI();
    QVERIFY(!t.Frame().Action(ID_FILE_NEW_FROM_CLIPBOARD)->isEnabled());
    // The action is checked after another UpdateCommandUI, which takes the new clipboard text into
    // account.
    t.Rec().m_clipboard = block;
    t.Frame().UpdateCommandUI();
    QVERIFY(t.Frame().Action(ID_FILE_NEW_FROM_CLIPBOARD)->isEnabled());
    // Answers a save prompt: the text is written to this path first and the document is then read
    // from it.
    t.Rec().m_fileAnswers = {path.toStdString()};
    int runs = 0;
    QString shown;
    {
        CScopedModalDriver scope([&](QDialog& dialog) {
            auto& dlg = dynamic_cast<CImportDlg&>(dialog);
            ++runs;
            shown = dlg.SeparatorBox()->currentText();
            QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
            return dlg.result();
        });
        t.Frame().OnCommand(ID_FILE_NEW_FROM_CLIPBOARD);
        CTestApp::Settle();
    }
    QCOMPARE(runs, 1);
    QCOMPARE(shown, QStringLiteral("Detect (tab)"));
    // One prompt in all, the one for saving. The file just written is not asked for again.
    QCOMPARE(t.Rec().m_filePrompts.size(), size_t(1));
    QVERIFY(t.Rec().m_filePrompts[0].save);
    QCOMPARE(ReadFile(path), block);
    CKeloDoc* doc = t.App().Document();
    QVERIFY(doc);
    QCOMPARE(int(doc->m_data.m_nRows), 3);
    // The comma in 1,25 is read as a decimal point, while the saved file keeps it.
    QCOMPARE(doc->m_data.Value(0, 1), 1.25);
    QCOMPARE(doc->GetPathName(), path.toStdString());
}

void CImportDlgTest::aRefusedSheetShowsItsCellsTheRefusedOneMarked()
{
    // A workbook is a zip archive, so it has to be read in binary mode.
    std::ifstream in(std::string(TARVO_FIXTURES) + "/sheets/openpyxl.xlsx", std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    CImportDlg dlg(bytes.str(), QStringLiteral("openpyxl.xlsx"));
    // openpyxl stores the formulas of sheet Formulas without their values.
    dlg.SheetBox()->setCurrentIndex(dlg.SheetBox()->findText(QStringLiteral("Formulas")));
    QVERIFY(!dlg.Readable());
    QCOMPARE(dlg.StatusLabel()->text(),
             QStringLiteral("Data File: cell B2 of sheet 'Formulas' holds a formula whose value the file does not "
                            "hold; open the workbook in a spreadsheet program and save it there!"));
    // The same table is read through this reference after the sheet changes below, so the dialog
    // must refill it and not replace it.
    const QTableWidget& preview = *dlg.Preview();
    QCOMPARE(preview.rowCount(), 4);
    QCOMPARE(preview.horizontalHeaderItem(1)->text(), QStringLiteral("B"));
    QCOMPARE(preview.verticalHeaderItem(1)->text(), QStringLiteral("2"));
    QCOMPARE(preview.item(0, 1)->text(), QStringLiteral("twice"));
    QCOMPARE(Column(preview, 0), (QStringList{"x", "3", "4.5", "6"}));
    // Cell B2 is row 1, column 1 of the table. Its neighbour A2 and the cell B3 below carry no
    // mark.
    QCOMPARE(preview.item(1, 1)->data(Qt::UserRole).toString(), QStringLiteral("refused"));
    QVERIFY(!preview.item(1, 0)->data(Qt::UserRole).isValid());
    QVERIFY(!preview.item(2, 1)->data(Qt::UserRole).isValid());
    dlg.show();
    QDir().mkpath(QStringLiteral(TARVO_SHOTS));
    QVERIFY(dlg.grab().save(QStringLiteral(TARVO_SHOTS "/CImportDlg-refused-sheet.png")));
    // A sheet that reads shows its table again.
    dlg.SheetBox()->setCurrentIndex(dlg.SheetBox()->findText(QStringLiteral("Data")));
    QVERIFY(dlg.Readable());
    QCOMPARE(preview.horizontalHeaderItem(0)->text(), QStringLiteral("T (\u00b0C)"));
}

void CImportDlgTest::aWorkbookOffersItsSheets()
{
    std::ifstream in(std::string(TARVO_FIXTURES) + "/sheets/pandas.xlsx", std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    CImportDlg dlg(bytes.str(), QStringLiteral("pandas.xlsx"));
    QCOMPARE(dlg.SheetBox()->count(), 3);
    QCOMPARE(dlg.SheetBox()->itemText(2), QStringLiteral("Second"));
    // A workbook has cells already, so there is no separator to choose.
    QVERIFY(!dlg.SeparatorBox()->isEnabled());
    QCOMPARE(dlg.StatusLabel()->text(),
             QStringLiteral("Read as sheet 'First' of an xlsx workbook, 4 rows; row numbers in column 1 left out"));
    dlg.SheetBox()->setCurrentIndex(2);
    QCOMPARE(dlg.Options().sheet, std::string("Second"));
    QCOMPARE(Column(*dlg.Preview(), 0), (QStringList{"3", "4.5", "6", "0.2"}));
    dlg.show();
    QDir().mkpath(QStringLiteral(TARVO_SHOTS));
    QVERIFY(dlg.grab().save(QStringLiteral(TARVO_SHOTS "/CImportDlg-workbook.png")));
    DelimitedOptions first;
    // Options as they are made by default take the box from Second back to its first entry.
    dlg.SetOptions(first);
    QCOMPARE(dlg.SheetBox()->currentIndex(), 0);
    // A text offers no sheet.
    CImportDlg text("x,y\n1,2\n3,4\n", QStringLiteral("data.csv"));
    // The dialog is not shown, so isVisible() would be false in either case. isHidden() tells that
    // the box itself was hidden.
    QVERIFY(text.SheetBox()->isHidden());
    QVERIFY(text.Options().sheet.empty());
}

void CImportDlgTest::screenshot()
{
    CImportDlg dlg(kSemicolon, QStringLiteral("export.csv"));
    dlg.SkipMissingBox()->setChecked(true);
    dlg.show();
    QDir().mkpath(QStringLiteral(TARVO_SHOTS));
    QVERIFY(dlg.grab().save(QStringLiteral(TARVO_SHOTS "/CImportDlg.png")));
    // A refused text: its lines, the refused cell marked.
    CImportDlg refused("x,y\n1,2\n3,4\n5,abc\n6,7\n", QStringLiteral("typo.csv"));
    refused.show();
    QVERIFY(refused.grab().save(QStringLiteral(TARVO_SHOTS "/CImportDlg-refused.png")));
}

// The class with Q_OBJECT is defined in this source file, so its moc code has to be included here.
QTEST_MAIN(CImportDlgTest)
#include "CImportDlgTest.moc"
