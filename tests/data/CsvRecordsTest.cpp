/*
 * Checks how separated text is cut into records and fields, and how a field is quoted. In the
 * splitting cases each parse is compared twice: by its field texts, with quotes resolved and outer
 * blanks gone, and by the raw bytes that each record's begin and end cut from the input. Bad
 * quotes and overlong fields must show up as flags on the result, with the zero-based index of the
 * record at fault.
 */
#include "data/CsvRecords.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct RecordsCase {
    const char* what;
    std::string text;
    char separator;
    std::vector<std::vector<std::string>> fields;   // per record; {} for an empty line
    std::vector<std::string> bytes;                 // each record's span
};

// An empty line gives a record without fields, so its entry stays an empty vector, which differs
// from one holding a single empty string.
std::vector<std::vector<std::string>> FieldsOf(const CsvParse& parse)
{
    std::vector<std::vector<std::string>> out;
    for (const auto& r : parse.records) {
        out.emplace_back();
        for (const auto& f : r.fields) out.back().push_back(f.text);
    }
    return out;
}

TEST(CsvRecords, SplitsRecordsAndKeepsTheirBytes)
{
    const RecordsCase cases[] = {
        {"CR LF", "a,b\r\n1,2\r\n", ',', {{"a", "b"}, {"1", "2"}}, {"a,b", "1,2"}},
        {"LF, no final line end", "a;b\n1;2", ';', {{"a", "b"}, {"1", "2"}}, {"a;b", "1;2"}},
        {"CR", "a\tb\r1\t2\r", '\t', {{"a", "b"}, {"1", "2"}}, {"a\tb", "1\t2"}},
        {"quotes, doubled quotes, separators and line ends inside",
         "\"a \"\"x\"\"\",\"b,c\"\n\"1\r\n2\",3\n", ',', {{"a \"x\"", "b,c"}, {"1\r\n2", "3"}},
         {"\"a \"\"x\"\"\",\"b,c\"", "\"1\r\n2\",3"}},
        {"blanks around fields are trimmed", " a , b \n", ',', {{"a", "b"}}, {" a , b "}},
        {"runs of blanks and tabs", "  a \t b\n1   2\n", ' ', {{"a", "b"}, {"1", "2"}}, {"  a \t b", "1   2"}},
        {"a quoted empty field counts between blanks", "\"\" a\n", ' ', {{"", "a"}}, {"\"\" a"}},
        {"empty lines stay", "a\n\n\r\nb\n", ',', {{"a"}, {}, {}, {"b"}}, {"a", "", "", "b"}},
    };
    for (const auto& c : cases) {
        const CsvParse parse = ParseCsvRecords(c.text, c.separator);
        EXPECT_FALSE(parse.quoteError) << c.what;
        EXPECT_EQ(FieldsOf(parse), c.fields) << c.what;
        std::vector<std::string> bytes;
        // The span leaves out the line end but keeps quotes and outer blanks, so " a , b \n" gives
        // " a , b ".
        for (const auto& r : parse.records) bytes.push_back(c.text.substr(r.begin, r.end - r.begin));
        EXPECT_EQ(bytes, c.bytes) << c.what;
    }
}

TEST(CsvRecords, FindsBadQuotesAndOverlongFields)
{
    struct { const char* what; std::string text; size_t record; } quotes[] = {
        {"unterminated", "a,b\n\"1,2\n", 1},
        {"a quote inside an unquoted field", "a,b\n1,2\"3\n", 1},
        {"text after a closing quote", "\"a\"x,b\n", 0},
    };
    for (const auto& c : quotes) {
        const CsvParse parse = ParseCsvRecords(c.text, ',');
        EXPECT_TRUE(parse.quoteError) << c.what;
        EXPECT_EQ(parse.errorRecord, c.record) << c.what;
    }
    // The limit is 79 characters and the second record's second field has 80, one too many.
    const CsvParse longField = ParseCsvRecords("a,b\n1," + std::string(80, '2') + "\n", ',', 0, 79);
    EXPECT_TRUE(longField.fieldTooLong);
    EXPECT_EQ(longField.errorRecord, 1u);
    // The sample stops after the records asked for.
    EXPECT_EQ(ParseCsvRecords("a\nb\nc\nd\n", ',', 2).records.size(), 2u);
}

TEST(CsvRecords, QuotesAFieldWithItsQuotesDoubled)
{
    // Quotes surround the field even when it is empty, and each inner quote is written twice.
    EXPECT_EQ(QuoteCsvField("a \"b\", c"), "\"a \"\"b\"\", c\"");
    EXPECT_EQ(QuoteCsvField(""), "\"\"");
}

} // namespace
