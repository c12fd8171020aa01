#include "data/DBasePatch.h"

#include <gtest/gtest.h>

#include "DataTestSupport.h"

namespace {

// Two fields N(6,2) and N(4,0); three records, the second deleted.
std::string Table()
{
    std::string table = MakeDBaseTable({{"A", 6}, {"B", 4}}, {"   1.50  12", "*  9.99  99", "  -2.25   3"});
    table[32 + 17] = 2;  // field A's decimals
    return table;
}

// The byte positions where two strings of one length differ.
std::vector<size_t> Differences(const std::string& a, const std::string& b)
{
    std::vector<size_t> at;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (a[i] != b[i]) at.push_back(i);
    return at;
}

} // namespace

TEST(DBasePatch, AValueGoesIntoItsFieldAndNothingElseChanges)
{
    const std::string table = Table();
    // The second record the reader keeps is the file's third: the deleted
    // one is passed.
    const std::optional<std::string> patched = PatchDBaseCells(table, {{1, 0, 0.25}});
    ASSERT_TRUE(patched);
    ASSERT_EQ(patched->size(), table.size());
    const std::vector<size_t> changed = Differences(table, *patched);
    ASSERT_FALSE(changed.empty());
    EXPECT_LE(changed.back() - changed.front(), 5u);
    const LoadOutcome back = LoadDBaseBytes(*patched);
    ASSERT_TRUE(back.ok);
    EXPECT_EQ(back.data.Value(1, 0), 0.25);
    EXPECT_EQ(back.data.Value(0, 0), 1.5);
    EXPECT_EQ(back.data.Value(1, 1), 3.0);
    EXPECT_NE(patched->find("  0.25"), std::string::npos);
}

TEST(DBasePatch, WhatDoesNotFitItsFieldIsLeftToTheWriter)
{
    const struct {
        const char* name;
        DBaseCellEdit edit;
    } cases[] = {
        {"more decimals than the field", {0, 0, 1.0 / 3}},
        {"wider than the field", {0, 1, 123456}},
        {"no such record", {2, 0, 1}},
        {"no such field", {0, 2, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(PatchDBaseCells(Table(), {c.edit}));
    }
    // Bytes that are no table are left alone too.
    EXPECT_FALSE(PatchDBaseCells("not a table", {{0, 0, 1}}));
    std::string cut = Table();
    cut.resize(cut.size() - 12);
    EXPECT_FALSE(PatchDBaseCells(cut, {{0, 0, 1}}));
}
