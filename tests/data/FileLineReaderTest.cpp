#include "data/FileLineReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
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

struct ReadLineResult {
    std::string line;
    bool tooLong;
    uint64_t position;
    bool operator==(const ReadLineResult&) const = default;
};

// The line rules byte by byte: a CR ends the line and the byte after it is
// skipped; a zero byte ends the kept text; bytes past the buffer are counted
// and not kept.
std::vector<ReadLineResult> ReferenceLines(const std::string& bytes)
{
    std::vector<ReadLineResult> out;
    size_t i = 0;
    while (i < bytes.size()) {
        ReadLineResult r{"", false, 0};
        size_t length = 0;
        bool zero = false;
        while (i < bytes.size()) {
            const char c = bytes[i];
            if (c == '\r') {
                i = std::min(i + 2, bytes.size());
                break;
            }
            ++i;
            if (++length > CFileLineReader::kMaxLineLength) {
                r.tooLong = true;
                continue;
            }
            if (c == 0) zero = true;
            if (!zero) r.line += c;
        }
        r.position = i;
        out.push_back(r);
    }
    return out;
}

// Random texts of several chunks, with long and short lines and CRs and zero
// bytes that fall on every side of the reader's 4096-byte chunks.
TEST(FileLineReader, ReadsRandomTextsByTheByteRules)
{
    uint64_t state = 4096;
    auto next = [&state] {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return state >> 33;
    };
    for (int round = 0; round < 60; ++round) {
        std::string bytes;
        const size_t size = next() % 20000;
        // Some texts have few line ends, so lines pass the buffer.
        const uint64_t crEvery = round % 3 == 0 ? 6000 : 1 + next() % 90;
        while (bytes.size() < size) {
            const uint64_t r = next();
            if (r % crEvery == 0) bytes += '\r';
            else if (r % 997 == 0) bytes += '\0';
            else bytes += char('0' + r % 40);
        }
        CMemoryArchive ar(bytes);
        CFileLineReader reader(ar);
        std::vector<ReadLineResult> lines;
        std::string line;
        while (const uint64_t position = reader.ReadLine(line)) lines.push_back({line, reader.LineTooLong(), position});
        ASSERT_TRUE(lines == ReferenceLines(bytes)) << "round " << round;
    }
}

} // namespace
