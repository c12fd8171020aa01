#include "data/DataEdits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "DataTestSupport.h"
#include "data/TokenScanner.h"

namespace {

// A text data file as its reader loads it, and the names and values text its
// Edit Data loader gives: the names line and the bytes after the first line
// feed.
struct Loaded {
    explicit Loaded(const std::string& file) : outcome(LoadTextBytes(file))
    {
        const size_t lf = file.find('\n');
        names = outcome.data.m_strNamesLine;
        values = file.substr(lf + 1);
    }
    LoadOutcome outcome;
    std::string names;
    std::string values;
};

const char* const kFile = "X   Y\r\n1.50  2\r\n3\t 4e0\r\n5  6";

} // namespace

TEST(DataEdits, UntouchedGivesBackTheLoadedTextWhole)
{
    Loaded loaded(kFile);
    ASSERT_TRUE(loaded.outcome.ok);
    CDataEdits edits(loaded.outcome.data);
    EXPECT_FALSE(edits.IsModified());
    EXPECT_EQ(edits.Rows(), 3u);
    EXPECT_EQ(edits.Cols(), 2u);
    EXPECT_EQ(edits.Value(1, 1), 4.0);
    EXPECT_EQ(edits.NamesLine(loaded.names), loaded.names);
    EXPECT_EQ(edits.ValuesText(loaded.values), loaded.values);
}

struct EditCase {
    const char* name;
    void (*edit)(CDataEdits&);
    const char* values;      // the values text to save
    const char* namesLine;   // the names line to save
};

const EditCase kEditCases[] = {
    // Only the edited value's bytes change: blanks, a tab and the other
    // values' own spelling ("1.50", "4e0") stay.
    {"one cell", [](CDataEdits& e) { e.SetValue(1, 0, 0.1); }, "1.50  2\r\n0.1\t 4e0\r\n5  6", "X   Y"},
    {"a cell given back its value",
     [](CDataEdits& e) {
         e.SetValue(0, 0, 7);
         e.SetValue(0, 0, 1.5);
     },
     "1.50  2\r\n3\t 4e0\r\n5  6", "X   Y"},
    // A row added after a last line without a line end: the lines are
    // joined by CR LF and the file still ends without one.
    {"row added at the end",
     [](CDataEdits& e) {
         e.PutRows(3, e.NewRowIds(1));
         e.SetValue(3, 0, 7);
         e.SetValue(3, 1, 1.0 / 3);
     },
     "1.50  2\r\n3\t 4e0\r\n5  6\r\n7 0.3333333333333333", "X   Y"},
    {"row removed", [](CDataEdits& e) { e.TakeRows(1, 1); }, "1.50  2\r\n5  6", "X   Y"},
    {"last row removed", [](CDataEdits& e) { e.TakeRows(2, 1); }, "1.50  2\r\n3\t 4e0\r\n", "X   Y"},
    // A column added: the lines are joined afresh, each value read keeping
    // its own spelling.
    {"column added",
     [](CDataEdits& e) {
         e.PutCols(1, e.NewColIds(1));
         e.SetName(1, "Z");
         for (size_t i = 0; i < 3; ++i) e.SetValue(i, 1, double(i) * 1e20);
     },
     "1.50 0 2\r\n3 1e+20 4e0\r\n5 2e+20 6", "X Z Y"},
    {"column renamed", [](CDataEdits& e) { e.SetName(1, "Rate"); }, "1.50  2\r\n3\t 4e0\r\n5  6", "X Rate"},
};

TEST(DataEdits, SavedTextChangesOnlyWhatWasEdited)
{
    for (const EditCase& c : kEditCases) {
        SCOPED_TRACE(c.name);
        Loaded loaded(kFile);
        CDataEdits edits(loaded.outcome.data);
        c.edit(edits);
        EXPECT_FALSE(edits.FirstEmptyCell());
        EXPECT_EQ(edits.ValuesText(loaded.values), c.values);
        EXPECT_EQ(edits.NamesLine(loaded.names), c.namesLine);
        // The saved text reads back as the grid shows it.
        const LoadOutcome back = LoadTextBytes(edits.NamesLine(loaded.names) + "\r\n" +
                                               edits.ValuesText(loaded.values));
        ASSERT_TRUE(back.ok);
        ASSERT_EQ(size_t(back.data.m_nRows), edits.Rows());
        ASSERT_EQ(size_t(back.data.m_nCols), edits.Cols());
        for (size_t i = 0; i < edits.Rows(); ++i)
            for (size_t j = 0; j < edits.Cols(); ++j)
                EXPECT_EQ(back.data.Value(int64_t(i), int64_t(j)), *edits.Value(i, j));
    }
}

TEST(DataEdits, UndoneEditsLeaveNoTrace)
{
    Loaded loaded(kFile);
    CDataEdits edits(loaded.outcome.data);
    // Remove the middle row, then put it back as an undo does.
    const std::vector<CDataEdits::Id> taken = edits.TakeRows(1, 1);
    EXPECT_TRUE(edits.IsModified());
    EXPECT_EQ(edits.Value(1, 0), 5.0);
    edits.PutRows(1, taken);
    EXPECT_FALSE(edits.IsModified());
    // A cell edited on a removed row comes back with the row.
    edits.SetValue(2, 1, 9);
    const std::vector<CDataEdits::Id> last = edits.TakeRows(2, 1);
    edits.PutRows(2, last);
    EXPECT_EQ(edits.Value(2, 1), 9.0);
    edits.SetValue(2, 1, 6);
    EXPECT_FALSE(edits.IsModified());
    EXPECT_EQ(edits.ValuesText(loaded.values), loaded.values);
}

TEST(DataEdits, AddedCellsMustBeFilled)
{
    Loaded loaded(kFile);
    CDataEdits edits(loaded.outcome.data);
    edits.PutRows(1, edits.NewRowIds(2));
    EXPECT_FALSE(edits.Value(1, 0));
    edits.SetValue(1, 0, 1);
    edits.SetValue(1, 1, 2);
    EXPECT_EQ(edits.FirstEmptyCell(), (std::pair<size_t, size_t>{2, 0}));
    // An emptied cell of a row read is empty too.
    edits.TakeRows(2, 1);
    edits.SetValue(0, 1, std::nullopt);
    EXPECT_EQ(edits.FirstEmptyCell(), (std::pair<size_t, size_t>{0, 1}));
}

TEST(DataEdits, AFileChangedSinceItWasReadIsWrittenFromTheValues)
{
    Loaded loaded(kFile);
    CDataEdits edits(loaded.outcome.data);
    edits.SetValue(0, 0, 2);
    // The lines no longer hold the data set's numbers: each row is written
    // from what the grid shows.
    EXPECT_EQ(edits.ValuesText("1 1\r\n3 4\r\n5 6"), "2 2\r\n3 4\r\n5 6");
    EXPECT_EQ(edits.ValuesText("1 2\r\n3 4"), "2 2\r\n3 4\r\n5 6");
}

TEST(DataEdits, ValuesAreWrittenInTheirShortestExactForm)
{
    const struct {
        double value;
        const char* text;
    } cases[] = {{0.1, "0.1"}, {1.0 / 3, "0.3333333333333333"}, {-2.5e-300, "-2.5e-300"},
                 {1e20, "1e+20"}, {123456.0, "123456"}, {-0.0, "-0"}};
    for (const auto& c : cases) {
        EXPECT_EQ(CDataEdits::FormatValue(c.value), c.text);
        EXPECT_EQ(ConvertToken(CDataEdits::FormatValue(c.value)), c.value);
    }
}

TEST(DataEdits, ATableKeepsItsTabs)
{
    // A dBase table's records come to the editor as tab-separated fields.
    LoadOutcome table = LoadTextBytes("A B\r\n1 2\r\n3 4");
    ASSERT_TRUE(table.ok);
    CDataEdits edits(table.data);
    edits.PutCols(2, edits.NewColIds(1));
    edits.SetName(2, "C");
    edits.SetValue(0, 2, 5);
    edits.SetValue(1, 2, 6);
    EXPECT_EQ(edits.ValuesText("1\t2\r\n3\t4"), "1\t2\t5\r\n3\t4\t6");
    EXPECT_EQ(edits.NamesLine("A\tB"), "A\tB\tC");
}
