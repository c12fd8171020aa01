/*
 * Drives CKeloDoc over real files and checks both what the document then holds and what is left on
 * disk. Data goes out through SaveRevisedData and results through OnSaveDocument, and several
 * tests open the saved file again to see what a reader makes of it. In the fixture, m_scope makes
 * the document's messages, status notes, recent files and frame commands land in m_rec. The
 * recorder accumulates, so the loops that check it clear it for each case and start with a new
 * document.
 */
#include "doc/DataSaveMode.h"
#include "doc/KeloDoc.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "data/DelimitedDialect.h"
#include "platform/Commands.h"
#include "platform/RecordingServices.h"
#include "platform/Strings.h"

namespace {

namespace fs = std::filesystem;

// Gives each test an empty folder and its own recorder. The plain KeloDoc tests do without it
// because they work on the document's fields in memory.
class KeloDocFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = fs::path(testing::TempDir()) /
                ("tarvo_doc_" + std::to_string(getpid()) + "_" +
                 testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string PathOf(const std::string& name) const { return (m_dir / name).string(); }
    // Returns the full path so that a call can stand directly inside OnOpenDocument. The unnamed
    // stream is closed at the end of its statement, so the bytes are on disk before the path is
    // handed out.
    std::string Write(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(PathOf(name), std::ios::binary) << bytes;
        return PathOf(name);
    }
    // A file that can't be opened gives an empty string, the same as an empty file.
    static std::string Contents(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // Files in the folder: a save must leave no temporary file behind.
    std::vector<std::string> Entries() const
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(m_dir)) names.push_back(e.path().filename());
        // A directory iterator gives names in no set order, so they are sorted to be compared with
        // a fixed list.
        std::sort(names.begin(), names.end());
        return names;
    }
    // Saves revised data as Edit Data does.
    bool SaveData(CKeloDoc& doc, const std::string& path, const std::string& names,
                  const std::string& values)
    {
        return SaveRevisedData(doc, path, names, values);
    }

    fs::path m_dir;
    // The order of these two members matters: m_scope takes m_rec when it is built and must be
    // gone before it.
    CRecordingServices m_rec;
    CScopedServices m_scope{m_rec};
};

TEST(KeloDoc, ChoosesTheDBaseReaderByTheExtensionInAnyCase)
{
    // Only the end of the last path component counts: x.tar.dbf is a table, while data.dbf.txt and
    // a plain file inside the folder a.dbf are not.
    struct { const char* path; bool dbase; } cases[] = {
        {"data.dbf", true}, {"DATA.DBF", true}, {"/a/b/Data.Dbf", true}, {"x.tar.dbf", true},
        {"data.dbx", false}, {"data.txt", false}, {"data", false}, {"/a.dbf/data", false},
        {"data.dbf.txt", false},
    };
    for (const auto& c : cases) {
        CKeloDoc doc;
        // The flag starts out wrong for each case, so a call that left it alone would fail.
        doc.m_data.m_bDBase = !c.dbase;
        doc.IsDBaseFileName(c.path);
        EXPECT_EQ(doc.m_data.m_bDBase, c.dbase) << c.path;
    }
}

TEST(KeloDoc, DeleteContentsKeepsTheDBaseFlagPendingTextAndReportHeader)
{
    CKeloDoc doc;
    // The document holds only a pointer to this string, and the check at the end compares
    // addresses, so the string has to live as long as the test uses it.
    const std::string pending = "1 2";
    doc.m_data.m_bDBase = true;
    doc.m_data.m_pPendingText = &pending;
    doc.m_data.m_bSavingData = true;
    doc.m_data.m_nRows = 2;
    doc.m_data.m_nCols = 1;
    doc.m_data.m_names = {"X"};
    doc.m_data.m_strNamesLine = "X";
    doc.m_data.m_strDataPath = "/x.dbf";
    doc.m_data.theDataMatrix.Resize(2, 1);
    doc.m_report.m_strResultsName = "OTHER.TXT";
    doc.m_report.m_strReportHeader = "header";
    doc.m_report.m_bResultsChanged = true;
    // The analysis and report fields get values other than their reset ones, so that a missed
    // reset shows. Resetting does not mean zeroing: state 0 must become -2, form 3 must become -1,
    // and the results name goes back to RESULTS.TXT.
    doc.m_analysis.m_nRegressionState = 0;
    doc.m_analysis.m_nSimpleForm = 3;
    doc.DeleteContents();
    EXPECT_EQ(doc.m_data.m_nRows, 0);
    EXPECT_EQ(doc.m_data.m_nCols, 0);
    EXPECT_TRUE(doc.m_data.theDataMatrix.IsEmpty());
    EXPECT_TRUE(doc.m_data.m_names.empty());
    EXPECT_TRUE(doc.m_data.m_strNamesLine.empty());
    EXPECT_TRUE(doc.m_data.m_strDataPath.empty());
    EXPECT_FALSE(doc.m_data.m_bSavingData);
    EXPECT_EQ(doc.m_report.m_strResultsName, "RESULTS.TXT");
    EXPECT_FALSE(doc.m_report.m_bResultsChanged);
    EXPECT_EQ(doc.m_analysis.m_nRegressionState, -2);
    EXPECT_EQ(doc.m_analysis.m_nSimpleForm, -1);
    // From here on the fields must survive.
    EXPECT_TRUE(doc.m_data.m_bDBase);
    EXPECT_EQ(doc.m_data.m_pPendingText, &pending);
    EXPECT_EQ(doc.m_report.m_strReportHeader, "header");
}

TEST(KeloDoc, NamesDataColumnsThenTheDerivedVariables)
{
    CKeloDoc doc;
    doc.m_data.m_nCols = 2;
    doc.m_data.m_names = {"X", "Y"};
    // With two columns, 0 and 1 are the data, 2 to 5 the derived variables and 6 is past the end,
    // which gives an empty name. The first derived name is built from the name of the last column,
    // Y.
    const char* expected[] = {"X", "Y", "Predicted Y", "Residuals", "Std. Residuals", "Normal Z", ""};
    for (unsigned i = 0; i < 7; ++i) EXPECT_EQ(doc.VariableName(i), expected[i]) << i;
}

TEST_F(KeloDocFiles, NewDocumentAsksTheFrameForEditData)
{
    CKeloDoc doc;
    EXPECT_TRUE(doc.OnNewDocument());
    // The document brings up no data itself: it sends the frame one command and stays empty and
    // without a path.
    EXPECT_EQ(m_rec.m_frameCommands, std::vector<int>{kCmdEditData});
    EXPECT_EQ(doc.m_data.m_nRows, 0);
    EXPECT_TRUE(doc.GetPathName().empty());
}

TEST_F(KeloDocFiles, OpenLoadsTheFileAndRemembersIt)
{
    const std::string path = Write("pressure.txt", "X Y\r\n1 2\r\n3 4\r\n");
    CKeloDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path));
    EXPECT_TRUE(m_rec.m_messages.empty());
    EXPECT_EQ(doc.m_data.m_nRows, 2);
    EXPECT_EQ(doc.m_data.m_nCols, 2);
    // Rows and columns count from 0 and the names line is not a row, so (1, 1) is the 4 in the
    // file's third line.
    EXPECT_EQ(doc.m_data.Value(1, 1), 4);
    EXPECT_EQ(doc.m_data.m_strDataPath, path);
    EXPECT_EQ(m_rec.m_recentFiles, std::vector<std::string>{path});
    EXPECT_FALSE(doc.m_data.m_bDBase);
}

TEST_F(KeloDocFiles, OpenChoosesTheReaderByName)
{
    CKeloDoc writer;
    // The mixed-case name has to select dBase twice, once for the writer and once for the reader.
    ASSERT_TRUE(SaveData(writer, PathOf("t.DbF"), "X Y", "1 2\r\n3 4"));
    CKeloDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(PathOf("t.DbF")));
    EXPECT_TRUE(doc.m_data.m_bDBase);
    EXPECT_EQ(doc.m_data.m_strNamesLine, "X Y");
    EXPECT_EQ(doc.m_data.Value(1, 0), 3);
    // The same bytes under a text name go to the text reader, which refuses them.
    fs::copy_file(PathOf("t.DbF"), PathOf("t.dat"));
    CKeloDoc text;
    EXPECT_FALSE(text.OnOpenDocument(PathOf("t.dat")));
    EXPECT_FALSE(text.m_data.m_bDBase);
}

TEST_F(KeloDocFiles, FailedOpenShowsOneMessageAndLeavesTheDataSetEmpty)
{
    // Each file fails at a different point: a first line of 1 2 reads as numbers instead of names,
    // one row under X Y is too few, and zero bytes cannot hold a dBase header.
    struct { const char* name; std::string bytes; int id; } cases[] = {
        {"numeric.txt", "1 2\r\n1 2\r\n3 4", IDS_NAMES_APPEAR_NUMERIC},
        {"short.txt", "X Y\r\n1 2", IDS_NOT_ENOUGH_DATA},
        {"empty.dbf", "", IDS_NOT_DBASE_FILE},
    };
    for (const auto& c : cases) {
        m_rec.Clear();
        const std::string path = Write(c.name, c.bytes);
        CKeloDoc doc;
        EXPECT_FALSE(doc.OnOpenDocument(path)) << c.name;
        // Comparing the whole list also catches a second message for the same failure.
        EXPECT_EQ(m_rec.MessageIds(), std::vector<int>{c.id}) << c.name;
        EXPECT_EQ(doc.m_data.m_nRows, 0) << c.name;
        EXPECT_EQ(doc.m_data.m_nCols, 0) << c.name;
        EXPECT_TRUE(doc.m_data.m_names.empty()) << c.name;
        EXPECT_TRUE(doc.m_data.m_strNamesLine.empty()) << c.name;
        EXPECT_TRUE(doc.m_data.theDataMatrix.IsEmpty()) << c.name;
        EXPECT_TRUE(doc.m_data.m_strDataPath.empty()) << c.name;
        // A path joins the recent list only once its file has loaded.
        EXPECT_TRUE(m_rec.m_recentFiles.empty()) << c.name;
    }
}

TEST_F(KeloDocFiles, OpenOfAMissingFileSaysSo)
{
    CKeloDoc doc;
    const std::string path = PathOf("missing.txt");
    EXPECT_FALSE(doc.OnOpenDocument(path));
    ASSERT_EQ(m_rec.MessageIds(), std::vector<int>{IDS_CANNOT_OPEN_FILE});
    EXPECT_EQ(m_rec.m_messages[0].text, "Could not open file " + path + "!");
}

TEST_F(KeloDocFiles, OnlyADataSaveAddsToTheRecentList)
{
    CKeloDoc doc;
    doc.SetPathName("RESULTS.TXT");
    EXPECT_TRUE(m_rec.m_recentFiles.empty());
    EXPECT_EQ(doc.GetTitle(), "RESULTS.TXT");
    // m_bSavingData decides here: the same call that left RESULTS.TXT off the list now adds the
    // path, even with false as its second argument.
    doc.m_data.m_bSavingData = true;
    doc.SetPathName("/d/new.txt", false);
    EXPECT_EQ(m_rec.m_recentFiles, std::vector<std::string>{"/d/new.txt"});
}

TEST_F(KeloDocFiles, DataSaveWritesTextOrDBaseByTheNewName)
{
    CKeloDoc doc;
    ASSERT_TRUE(SaveData(doc, PathOf("new.txt"), "X Y", "1 2\r\n3 4\r\n"));
    // The values text is written as it was given, final line end included; text without one gives
    // a file without one.
    EXPECT_EQ(Contents(PathOf("new.txt")), "X Y\r\n1 2\r\n3 4\r\n");
    EXPECT_FALSE(doc.m_data.m_bDBase);
    // The same document is saved again under a table name, so the flag must follow the new name
    // and not the last save.
    ASSERT_TRUE(SaveData(doc, PathOf("new.dbf"), "X Y", "1 2\r\n3 4\r\n"));
    EXPECT_TRUE(doc.m_data.m_bDBase);
    const std::string table = Contents(PathOf("new.dbf"));
    ASSERT_FALSE(table.empty());
    // A dBase table starts with its version byte, and 3 marks a table without a memo file.
    EXPECT_EQ(table[0], 3);
    EXPECT_TRUE(m_rec.m_messages.empty());
    EXPECT_EQ(Entries(), (std::vector<std::string>{"new.dbf", "new.txt"}));
}

TEST_F(KeloDocFiles, RevisedNamesComeBackAsTheFileHoldsThem)
{
    // The first name has 17 letters. A text file keeps them all, while a dBase field name holds
    // ten, so the table gives back A to J.
    struct { const char* name; const char* stored; } cases[] = {
        {"cut.txt", "ABCDEFGHIJKLMNOPQ"}, {"cut.dbf", "ABCDEFGHIJ"}};
    for (const auto& c : cases) {
        CKeloDoc doc;
        ASSERT_TRUE(SaveData(doc, PathOf(c.name), "ABCDEFGHIJKLMNOPQ Y", "1 2\r\n3 4"));
        // Clearing the document first makes sure that the name checked below comes from the file
        // and not from the save.
        doc.DeleteContents();
        ASSERT_TRUE(doc.OnOpenDocument(PathOf(c.name)));
        EXPECT_EQ(doc.m_data.m_names[0], c.stored) << c.name;
    }
}

TEST_F(KeloDocFiles, ResultsSaveWritesTheResultsTextAndKeepsTheDBaseFlag)
{
    CKeloDoc doc;
    doc.m_data.m_bDBase = false;
    doc.SetModifiedFlag(true);
    // Without m_bSavingData, OnSaveDocument takes its text from this callback. The .DBF ending
    // used below must neither turn the output into a table nor set the dBase flag.
    doc.m_resultsWriter = [](CArchive& ar) {
        ar.Write("INPUT DATA\r\n");
        return true;
    };
    ASSERT_TRUE(doc.OnSaveDocument(PathOf("RESULTS.DBF")));
    EXPECT_EQ(Contents(PathOf("RESULTS.DBF")), "INPUT DATA\r\n");
    EXPECT_FALSE(doc.m_data.m_bDBase);
    // A results save clears the modified flag, which a data save leaves alone.
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(m_rec.m_frameCommands, std::vector<int>{kCmdResultsWindow});
}

TEST_F(KeloDocFiles, ResultsSaveWithoutAResultsWindowKeepsTheOldFile)
{
    const std::string path = Write("RESULTS.TXT", "old results");
    // No m_resultsWriter is set, so there is nothing to save. The save must fail before the old
    // file is touched, keep the modified flag and leave no temporary file.
    CKeloDoc doc;
    doc.SetModifiedFlag(true);
    EXPECT_FALSE(doc.OnSaveDocument(path));
    ASSERT_EQ(m_rec.MessageIds(), std::vector<int>{IDS_COULD_NOT_SAVE_RESULTS});
    EXPECT_EQ(m_rec.m_messages[0].text, "Could not save Results to file!");
    EXPECT_EQ(Contents(path), "old results");
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(Entries(), std::vector<std::string>{"RESULTS.TXT"});
}

TEST_F(KeloDocFiles, DataSaveDoesNotMarkUnsavedResultsAsSaved)
{
    CKeloDoc doc;
    // The modified flag stands for unsaved results. Were a data save or a reload to clear it,
    // results not yet written would pass for saved.
    doc.SetModifiedFlag(true);
    ASSERT_TRUE(SaveData(doc, PathOf("d.txt"), "X", "1\r\n2"));
    EXPECT_TRUE(doc.IsModified());
    // Nor does reading the saved data back, as Edit Data does.
    doc.DeleteContents();
    ASSERT_TRUE(doc.OnOpenDocument(PathOf("d.txt")));
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(KeloDocFiles, FailedDataSaveLeavesTheOldFileAsItWas)
{
    const std::string old = "X Y\r\n1 2\r\n3 4\r\n";
    // The old file holds plain text in spite of its name, which is enough because the test only
    // compares its bytes before and after.
    const std::string path = Write("keep.dbf", old);
    CKeloDoc doc;
    // The writer refuses a value too wide for a dBase field.
    EXPECT_FALSE(SaveData(doc, path, "X Y", "1 " + std::string(60, '1') + "\r\n1 2"));
    // Only the second value of the first row, 60 digits long, is too wide; a single such value
    // refuses the whole save.
    EXPECT_EQ(m_rec.MessageIds(), std::vector<int>{IDS_DATA_TOO_WIDE_FOR_DBASE});
    EXPECT_EQ(Contents(path), old);
    EXPECT_EQ(Entries(), std::vector<std::string>{"keep.dbf"});
}

TEST_F(KeloDocFiles, SaveThatCannotBeWrittenSaysSoAndChangesNothing)
{
    // The target is a folder, which is never replaced; and a target in a
    // missing folder cannot even be started. The message says why.
    fs::create_directory(PathOf("taken.txt"));
    // The first reason is Tarvo's own wording and names the target; the second is the system's
    // text for a missing path. Either one follows the fixed sentence on a new line.
    struct { std::string path, reason; } cases[] = {
        {PathOf("taken.txt"), PathOf("taken.txt") + " is not a regular file!"},
        {PathOf("nowhere/d.txt"), "No such file or directory"}};
    for (const auto& c : cases) {
        m_rec.Clear();
        CKeloDoc doc;
        EXPECT_FALSE(SaveData(doc, c.path, "X", "1\r\n2")) << c.path;
        // This has to be an assertion, since the next check reads the first message.
        ASSERT_EQ(m_rec.MessageIds(), std::vector<int>{IDS_DATA_SAVE_FAILED}) << c.path;
        EXPECT_EQ(m_rec.m_messages[0].text,
                  "Could not save the data file! The old file was not changed.\r\n" + c.reason);
    }
    EXPECT_TRUE(fs::is_directory(PathOf("taken.txt")));
    EXPECT_TRUE(fs::is_empty(PathOf("taken.txt")));
    EXPECT_EQ(Entries(), std::vector<std::string>{"taken.txt"});
}

TEST_F(KeloDocFiles, SaveKeepsPermissionsAndSymbolicLinks)
{
    const std::string real = Write("real.txt", "X\r\n1\r\n2");
    // 0640 differs from what a new file gets under the usual umask, so a save that wrote a new
    // file without copying the mode would show.
    chmod(real.c_str(), 0640);
    fs::create_symlink(real, PathOf("link.txt"));
    CKeloDoc doc;
    ASSERT_TRUE(SaveData(doc, PathOf("link.txt"), "Y", "5\r\n6"));
    // Replacing the link itself would leave a regular file here and the old text in real.txt. The
    // save has to follow the link and change the file it points to.
    EXPECT_TRUE(fs::is_symlink(PathOf("link.txt")));
    EXPECT_EQ(Contents(real), "Y\r\n5\r\n6");
    struct stat st;
    ASSERT_EQ(stat(real.c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also carries.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}


// One fixture file and what opening it must give. Names and values leave out columns the reader
// drops, such as row numbers, and skipped defaults to 0 so that cases without skipped rows need
// not give it.
struct ImportCase {
    const char* file;
    DelimitedOptions options;
    std::vector<std::string> names;
    std::vector<double> values;  // row-major
    std::string note;            // the status-bar text
    uint32_t skipped = 0;
};

// Returns default options with one flag changed, so that an entry in the case table can hold them
// in place.
DelimitedOptions SkipMissing()
{
    DelimitedOptions o;
    o.skipMissing = true;
    return o;
}

// Files in the shapes other programs write (tests/fixtures/import) open as
// Open Data opens them.
TEST_F(KeloDocFiles, OpensTheFilesOtherProgramsWrite)
{
    // The row count in a note covers only rows kept: r-write-csv.csv has 3 rows of 2 values, so 6
    // numbers, and its skipped row is counted apart. The decimal comma is named in the note as
    // well, since it changes how 20,5 is read.
    const ImportCase cases[] = {
        {"r-write-csv.csv", SkipMissing(), {"height", "weight (kg)"}, {1.62, 60.5, 1.75, 72, 1.68, 65.25},
         "Read as comma-separated, 3 rows (rows with missing values skipped: 1); row numbers in column 1 left out",
         1},
        {"r-write-table.txt", {}, {"dose", "response"}, {0.5, 1.25, 1, 2.5, 2, 4},
         "Read as blank-separated, 3 rows; row numbers in column 1 left out"},
        {"pandas-to-csv.csv", SkipMissing(), {"dose", "response"}, {0.5, 1.25, 2, 3.5, 4, 4.75},
         "Read as comma-separated, 3 rows (rows with missing values skipped: 1); row numbers in column 1 left out",
         1},
        {"spreadsheet-semicolon.csv", {}, {"Temperatur", "Druck bar"}, {20.5, 1.013, 21, 1.02, 22.25, 1.5},
         "Read as semicolon-separated with decimal comma, 3 rows"},
        {"libreoffice-quoted.csv", {}, {"Run", "Dose, mg", "Response"}, {1, 0.5, 2.25, 2, 1, 3.5, 3, 2, 4},
         "Read as comma-separated, 3 rows"},
        {"clipboard-tab.txt", {}, {"X", "Y"}, {1, 2.5, 2, 3.5, 3, 5}, "Read as tab-separated, 3 rows"},
        {"lf-blank.txt", {}, {"x", "y"}, {1, 2, 3, 4, 5, 7}, "Read as blank-separated, 3 rows"},
    };
    for (const auto& c : cases) {
        m_rec.Clear();
        CKeloDoc doc;
        // The options must be in place before the open, which reads the file by them.
        doc.m_data.m_readOptions = c.options;
        const std::string path = std::string(TARVO_FIXTURES) + "/import/" + c.file;
        ASSERT_TRUE(doc.OnOpenDocument(path)) << c.file << ": "
                                              << (m_rec.m_messages.empty() ? "" : m_rec.m_messages[0].text);
        EXPECT_TRUE(m_rec.m_messages.empty()) << c.file;
        EXPECT_EQ(doc.m_data.m_names, c.names) << c.file;
        // Equal sizes are required before the loop indexes both lists by the same k.
        ASSERT_EQ(doc.m_data.theDataMatrix.Size(), c.values.size()) << c.file;
        for (size_t k = 0; k < c.values.size(); ++k)
            EXPECT_EQ(doc.m_data.theDataMatrix.Data()[k], c.values[k]) << c.file << " element " << k;
        EXPECT_EQ(m_rec.m_statusNotes, std::vector<std::string>{c.note}) << c.file;
        EXPECT_EQ(doc.m_data.m_nSkippedRows, c.skipped) << c.file;
    }
}

// Files the blank-separated reader once misread without a word: lines
// ended by a CR alone lost the first byte of every line, and a token was
// read by its numeric start.
TEST_F(KeloDocFiles, ReadsCrOnlyLinesWholeAndRefusesWhatIsNoNumber)
{
    // The values are chosen so that a lost first byte changes them: -1.5 would turn into 1.5, and
    // 10 into 0.
    struct { const char* name; std::string bytes; std::vector<double> values; std::string note; } reads[] = {
        {"cr.txt", "x\ty\r-1.5\t2\r-3.25\t4\r-7\t8\r", {-1.5, 2, -3.25, 4, -7, 8}, "Read as tab-separated, 3 rows"},
        {"cr-one.txt", "x\r10\r20\r30\r", {10, 20, 30}, "Read as one column, 3 rows"},
    };
    for (const auto& c : reads) {
        m_rec.Clear();
        CKeloDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(Write(c.name, c.bytes))) << c.name;
        ASSERT_EQ(doc.m_data.theDataMatrix.Size(), int64_t(c.values.size())) << c.name;
        for (size_t k = 0; k < c.values.size(); ++k)
            EXPECT_EQ(doc.m_data.theDataMatrix.Data()[k], c.values[k]) << c.name << " element " << k;
        EXPECT_EQ(m_rec.m_statusNotes, std::vector<std::string>{c.note}) << c.name;
    }
    m_rec.Clear();
    CKeloDoc doc;
    EXPECT_FALSE(doc.OnOpenDocument(Write("old.txt", "A B\r\n- 2.5.1\r\n1 2\r\n")));
    ASSERT_EQ(m_rec.m_messages.size(), 1u);
    EXPECT_EQ(m_rec.m_messages[0].text, "Data File: not a number in row 1 (line 2), column 1: '-'!");
}

// A file of one column shows no separator: it says so, the same whatever
// its line ends and whichever reader took it; a separator it does show is
// named.
TEST_F(KeloDocFiles, OneColumnSaysSoWhateverItsLineEnds)
{
    // All of these end with one data column. In index.csv and text.csv a second column was read
    // and left out, so the comma is named; in trailing.csv the empty field after each semicolon
    // adds no column, yet the semicolon is still named.
    struct { const char* name; std::string bytes; std::string note; } cases[] = {
        {"lf.txt", "x\n1\n2\n3\n", "Read as one column, 3 rows"},
        {"crlf.txt", "x\r\n1\r\n2\r\n3\r\n", "Read as one column, 3 rows"},
        {"cr.txt", "x\r1\r2\r3\r", "Read as one column, 3 rows"},
        {"quoted.csv", "\"x\"\n1\n2\n3\n", "Read as one column, 3 rows"},
        {"index.csv", "\"\",\"x\"\n\"1\",1\n\"2\",2\n\"3\",3\n",
         "Read as comma-separated, 3 rows; row numbers in column 1 left out"},
        {"text.csv", "s,x\na,1\nb,2\nc,3\n", "Read as comma-separated, 3 rows; column 's' holds text; left out"},
        {"trailing.csv", "x;\n1;\n2;\n3;\n", "Read as semicolon-separated, 3 rows"},
    };
    for (const auto& c : cases) {
        m_rec.Clear();
        CKeloDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(Write(c.name, c.bytes))) << c.name;
        EXPECT_EQ(doc.m_data.m_nCols, 1) << c.name;
        EXPECT_EQ(m_rec.m_statusNotes, std::vector<std::string>{c.note}) << c.name;
    }
}

TEST_F(KeloDocFiles, ARefusedFileGetsTheMessageOfItsKind)
{
    struct { const char* name; std::string bytes; int id; std::string text; } cases[] = {
        // Shaped as a blank-separated file: that reader's message.
        {"classic.txt", "X Y\r\n1 2\r\n3\r\n", IDS_ROW_COLUMN_COUNT,
         "Data File: number of columns different in row 2\n"},
        {"classic-text.txt", "X Y\r\n1 2\r\n3 a\r\n", IDS_NOT_A_NUMBER_AT,
         "Data File: not a number in row 2 (line 3), column 2: 'a'!"},
        // Any other shape: the delimited reader's, naming row and column.
        {"csv.csv", "x,y\n1,2\n3,a\n", IDS_NOT_A_NUMBER_AT, "Data File: not a number in row 2 (line 3), column 2: 'a'!"},
        {"lf.txt", "x y\n1 2\n3\n", IDS_FIELD_COUNT_AT, "Data File: row 2 (line 3) has 1 values, the first row 2!"},
    };
    for (const auto& c : cases) {
        m_rec.Clear();
        CKeloDoc doc;
        EXPECT_FALSE(doc.OnOpenDocument(Write(c.name, c.bytes))) << c.name;
        ASSERT_EQ(m_rec.MessageIds(), std::vector<int>{c.id}) << c.name;
        EXPECT_EQ(m_rec.m_messages[0].text, c.text) << c.name;
        EXPECT_EQ(doc.m_data.m_nRows, 0) << c.name;
        // A status note describes a file that was read, so a refused one must leave none.
        EXPECT_TRUE(m_rec.m_statusNotes.empty()) << c.name;
    }
}

TEST_F(KeloDocFiles, RevisedDataOfADelimitedFileKeepsItsDialect)
{
    // The literal is split after the byte order mark because A is a hex digit and would otherwise
    // be taken into the \xBF escape.
    const std::string bytes = "\xEF\xBB\xBF" "A;B c\r\n1,5;2\r\n3;4,25\r\n";
    const std::string path = Write("data.csv", bytes);
    CKeloDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path));
    doc.SetPathName(path, false);
    std::string names, values;
    ASSERT_EQ(doc.LoadForEdit(names, values), 0);
    // The text for editing uses decimal points and tabs whatever the file uses, and has no final
    // line end.
    EXPECT_EQ(values, "1.5\t2\r\n3\t4.25");
    // Saved under a .txt name the file stays semicolon-separated: only the
    // edited row changes.
    const std::string copy = PathOf("copy.txt");
    ASSERT_TRUE(SaveData(doc, copy, names, "1.5\t2\r\n3\t4.5"));
    // The edited 4.5 goes back as 4,5, the first row keeps its bytes, and the byte order mark and
    // final line end return although the edited text had neither.
    EXPECT_EQ(Contents(copy), "\xEF\xBB\xBF" "A;B c\r\n1,5;2\r\n3;4,5\r\n");
    CKeloDoc reread;
    // Opening the copy shows that the semicolons and decimal commas are recognised from the
    // contents, in spite of the .txt name.
    ASSERT_TRUE(reread.OnOpenDocument(copy));
    EXPECT_EQ(reread.m_data.Value(1, 1), 4.5);
}

} // namespace
