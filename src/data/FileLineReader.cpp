#include "data/FileLineReader.h"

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

int CFileLineReader::NextByte()
{
    if (m_nPosition >= m_nChunkStart + m_nChunkSize || m_nPosition < m_nChunkStart) {
        if (!m_archive.Seek(m_nPosition)) return -1;
        m_nChunkStart = m_nPosition;
        m_nChunkSize = m_archive.Read(m_chunk, sizeof m_chunk);
        if (m_nChunkSize == 0) return -1;
    }
    return static_cast<unsigned char>(m_chunk[m_nPosition - m_nChunkStart]);
}

uint64_t CFileLineReader::ReadLine(std::string& line)
{
    line.clear();
    m_bTooLong = false;
    if (m_nPosition >= m_nLength) {
        Rewind();
        return 0;
    }
    size_t nLength = 0;
    bool bZeroSeen = false;
    while (m_nPosition < m_nLength) {
        const int c = NextByte();
        if (c < 0) {
            // The file got shorter than it was: end the line where the bytes end.
            m_nLength = m_nPosition;
            break;
        }
        if (c == '\r') {
            // The byte after a CR is taken to be LF and skipped.
            m_nPosition += 2;
            if (m_nPosition > m_nLength) m_nPosition = m_nLength;
            break;
        }
        ++m_nPosition;
        if (++nLength > kMaxLineLength) {
            m_bTooLong = true;
            continue;
        }
        if (c == 0) bZeroSeen = true;
        if (!bZeroSeen) line += static_cast<char>(c);
    }
    // Even an empty line read from a non-empty file returns a non-zero position.
    return m_nPosition;
}
