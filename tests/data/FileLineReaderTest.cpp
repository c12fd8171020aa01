#include "data/FileLineReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> Lines(const std::string& bytes)
{
    CMemoryArchive ar(bytes);
    CFileLineReader reader(ar);
    std::vector<std::string> out;
    std::string line;
    while (reader.ReadLine(line) != 0) out.push_back(line);
    return out;
}

struct LineCase {
    std::string bytes;
    std::vector<std::string> lines;
};

TEST(FileLineReader, EndsLinesAtCrAndSkipsTheByteAfterIt)
{
    const LineCase cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\nb", {"a", "b"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\r\n\r\n", {"a", ""}},
        {"\r\n", {""}},
        {"\r", {""}},
        // The byte after a CR is skipped whatever it is.
        {"a\rbc", {"a", "c"}},
        // A line feed alone does not end a line.
        {"a\nb\n", {"a\nb\n"}},
        // A line is a zero-terminated string.
        {std::string("ab\0cd\r\nef", 9), {"ab", "ef"}},
    };
    for (const auto& c : cases) EXPECT_EQ(Lines(c.bytes), c.lines) << c.bytes;
}

TEST(FileLineReader, ReturnsZeroAtTheEndAndStartsOverAfterIt)
{
    CMemoryArchive ar("x\r\ny");
    CFileLineReader reader(ar);
    std::string line;
    EXPECT_EQ(reader.ReadLine(line), 3u);
    EXPECT_EQ(reader.ReadLine(line), 4u);
    EXPECT_EQ(reader.ReadLine(line), 0u);
    EXPECT_EQ(reader.ReadLine(line), 3u);
    EXPECT_EQ(line, "x");
}

TEST(FileLineReader, FlagsLinesOverTheBufferWithoutKeepingThem)
{
    const std::string longest(CFileLineReader::kMaxLineLength, 'a');
    CMemoryArchive ar(longest + "\r\n" + longest + "b\r\nc");
    CFileLineReader reader(ar);
    std::string line;
    reader.ReadLine(line);
    EXPECT_FALSE(reader.LineTooLong());
    EXPECT_EQ(line, longest);
    reader.ReadLine(line);
    EXPECT_TRUE(reader.LineTooLong());
    EXPECT_EQ(line.size(), CFileLineReader::kMaxLineLength);
    // The next line starts where it should.
    reader.ReadLine(line);
    EXPECT_FALSE(reader.LineTooLong());
    EXPECT_EQ(line, "c");
}

} // namespace
