#include "data/FileLineReader.h"

#include <algorithm>
#include <cstring>

CFileLineReader::CFileLineReader(CArchive& archive)
    : m_archive(archive), m_nLength(archive.Length())
{
    Rewind();
}

void CFileLineReader::Rewind()
{
    m_nPosition = 0;
    m_nChunkStart = 0;
    m_nChunkSize = 0;
    m_archive.Seek(0);
}

bool CFileLineReader::FillChunk()
{
    if (m_nPosition < m_nChunkStart + m_nChunkSize && m_nPosition >= m_nChunkStart) return true;
    if (!m_archive.Seek(m_nPosition)) return false;
    m_nChunkStart = m_nPosition;
    m_nChunkSize = m_archive.Read(m_chunk, sizeof m_chunk);
    return m_nChunkSize != 0;
}

void CFileLineReader::AppendRun(std::string& line, const char* run, size_t count, size_t& nLength,
                                bool& bZeroSeen)
{
    // Bytes past kMaxLineLength are counted but not kept, and a zero byte
    // ends the kept text.
    size_t keep = nLength < kMaxLineLength ? std::min(count, kMaxLineLength - nLength) : 0;
    if (count > keep) m_bTooLong = true;
    nLength += count;
    if (bZeroSeen) return;
    if (const void* zero = std::memchr(run, 0, keep)) {
        keep = static_cast<size_t>(static_cast<const char*>(zero) - run);
        bZeroSeen = true;
    }
    line.append(run, keep);
}

char CFileLineReader::ByteAt(uint64_t position)
{
    const uint64_t saved = m_nPosition;
    m_nPosition = position;
    const bool ok = FillChunk();
    m_nPosition = saved;
    return ok ? m_chunk[position - m_nChunkStart] : '\0';
}

uint64_t CFileLineReader::ReadLine(std::string& line)
{
    line.clear();
    m_bTooLong = false;
    m_bLoneCr = false;
    if (m_nPosition >= m_nLength) {
        Rewind();
        return 0;
    }
    size_t nLength = 0;
    bool bZeroSeen = false;
    while (m_nPosition < m_nLength) {
        if (!FillChunk()) {
            // The file got shorter than it was: end the line where the bytes end.
            m_nLength = m_nPosition;
            break;
        }
        const char* begin = m_chunk + (m_nPosition - m_nChunkStart);
        const size_t available = static_cast<size_t>(
            std::min(m_nChunkStart + m_nChunkSize, m_nLength) - m_nPosition);
        const void* cr = std::memchr(begin, '\r', available);
        const size_t count = cr ? static_cast<size_t>(static_cast<const char*>(cr) - begin) : available;
        AppendRun(line, begin, count, nLength, bZeroSeen);
        m_nPosition += count;
        if (cr) {
            // The byte after a CR is taken to be LF and skipped. Skipping a
            // CR, a blank or a tab loses nothing of the next line; any other
            // byte is part of it.
            if (m_nPosition + 1 < m_nLength) {
                const char next = ByteAt(m_nPosition + 1);
                if (next != '\n' && next != '\r' && next != ' ' && next != '\t') m_bLoneCr = true;
            }
            m_nPosition += 2;
            if (m_nPosition > m_nLength) m_nPosition = m_nLength;
            break;
        }
    }
    // Even an empty line read from a non-empty file returns a non-zero position.
    return m_nPosition;
}
