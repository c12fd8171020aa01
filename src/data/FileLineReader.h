// Lines of a loading archive as the data files define them: a line ends at a
// carriage return and the one byte after it (taken to be the line feed) is
// skipped; the last line needs no CR. A line feed alone does not end a line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "data/Archive.h"

class CFileLineReader {
public:
    // The line buffer holds 4095 bytes with its terminating zero.
    static constexpr size_t kMaxLineLength = 4094;

    // Reads from the start of `archive`.
    explicit CFileLineReader(CArchive& archive);

    // Reads the next line into `line`, without its CR and cut at its first
    // zero byte (the line is a zero-terminated string). Returns the new
    // position, non-zero whenever a line was read; at the end of the file it
    // positions the file back at its start and returns 0.
    uint64_t ReadLine(std::string& line);
    // Whether the line last read had more than kMaxLineLength characters;
    // `line` then holds only its first kMaxLineLength.
    bool LineTooLong() const { return m_bTooLong; }
    // Whether the byte skipped after the CR that ended the line last read was
    // part of the next line (not a line feed, CR, blank or tab): the file's
    // lines end with a CR alone, and the next line has lost its first byte.
    bool EndedByLoneCr() const { return m_bLoneCr; }
    void Rewind();

    uint64_t Position() const { return m_nPosition; }
    uint64_t Length() const { return m_nLength; }

private:
    // Makes the chunk hold the byte at the position; false at the end of
    // the file.
    bool FillChunk();
    // The byte at `position`, which is below the length.
    char ByteAt(uint64_t position);
    // Adds `count` bytes of the line to `line`, within the line's limits.
    void AppendRun(std::string& line, const char* run, size_t count, size_t& nLength, bool& bZeroSeen);

    CArchive& m_archive;
    uint64_t m_nPosition = 0;
    uint64_t m_nLength;
    bool m_bTooLong = false;
    bool m_bLoneCr = false;
    // Bytes read ahead from the archive, starting at file offset m_nChunkStart.
    char m_chunk[4096];
    uint64_t m_nChunkStart = 0;
    size_t m_nChunkSize = 0;
};
