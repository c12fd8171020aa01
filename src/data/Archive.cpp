/*
 * Moves bytes between callers and either a string in memory or a C stdio stream. Both kinds share
 * a failure flag that nothing here clears, so a saver can write everything and check once at the
 * end. For files, Open passes its stream to Attach, which measures an input and gives the archive
 * ownership. Commit has to come before Close, because without a stream it counts as a failure.
 */
#include "data/Archive.h"

#include <algorithm>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool CMemoryArchive::Seek(uint64_t position)
{
    if (position > m_bytes.size()) return false;
    m_nPosition = position;
    return true;
}

size_t CMemoryArchive::Read(void* buffer, size_t count)
{
    if (!IsLoading() || m_nPosition >= m_bytes.size()) return 0;
    // Clamped to what is left: with 10 bytes, position 8 and a count of 4, n is 2.
    const size_t n = std::min<uint64_t>(count, m_bytes.size() - m_nPosition);
    std::memcpy(buffer, m_bytes.data() + m_nPosition, n);
    m_nPosition += n;
    return n;
}

void CMemoryArchive::Write(const void* data, size_t count)
{
    if (!IsStoring()) {
        m_bFailed = true;
        return;
    }
    m_bytes.append(static_cast<const char*>(data), count);
}

bool IsReadableFileKind(unsigned mode)
{
    return S_ISREG(mode) || S_ISCHR(mode) || S_ISBLK(mode);
}

namespace {

// An input is opened without blocking, so that a FIFO nobody writes to
// cannot hang the open, and read only when it is a regular file or a
// device: a FIFO, a socket or a folder is refused.
std::FILE* OpenForReading(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st;
    const int flags = fcntl(fd, F_GETFL);
    // O_NONBLOCK served only the open; it is cleared here so that later reads wait for data as
    // usual.
    if (fstat(fd, &st) != 0 || !IsReadableFileKind(st.st_mode) || flags < 0 ||
        fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        close(fd);
        return nullptr;
    }
    std::FILE* file = fdopen(fd, "rb");
    // Once fdopen succeeds the stream owns the descriptor; only on failure must it be closed here.
    if (!file) close(fd);
    return file;
}

} // namespace

std::unique_ptr<CFileArchive> CFileArchive::Open(const std::string& path, Mode mode)
{
    std::FILE* file = mode == Mode::Load ? OpenForReading(path) : std::fopen(path.c_str(), "wb");
    if (!file) return nullptr;
    return Attach(file, mode);
}

// The stream is taken over even on failure: it is closed before nullptr is returned, so the caller
// must not close it again.
std::unique_ptr<CFileArchive> CFileArchive::Attach(std::FILE* file, Mode mode)
{
    uint64_t length = 0;
    struct stat st;
    if (mode == Mode::Load && (fstat(fileno(file), &st) != 0 || S_ISDIR(st.st_mode))) {
        std::fclose(file);
        return nullptr;
    }
    if (mode == Mode::Load) {
        // The real size of the file, against which every header field is checked.
        off_t end = -1;
        if (fseeko(file, 0, SEEK_END) == 0) end = ftello(file);
        if (end < 0 || fseeko(file, 0, SEEK_SET) != 0) {
            std::fclose(file);
            return nullptr;
        }
        length = uint64_t(end);
    }
    return std::unique_ptr<CFileArchive>(new CFileArchive(file, mode, length));
}

CFileArchive::CFileArchive(std::FILE* file, Mode mode, uint64_t length)
    : CArchive(mode), m_pFile(file), m_nLength(length)
{
}

CFileArchive::~CFileArchive()
{
    Close();
}

uint64_t CFileArchive::Position() const
{
    if (!m_pFile) return 0;
    off_t position = ftello(m_pFile);
    return position < 0 ? 0 : uint64_t(position);
}

bool CFileArchive::Seek(uint64_t position)
{
    // A storing archive has length 0, so it can seek only to position 0.
    if (!m_pFile || position > m_nLength) return false;
    return fseeko(m_pFile, off_t(position), SEEK_SET) == 0;
}

size_t CFileArchive::Read(void* buffer, size_t count)
{
    if (!m_pFile || !IsLoading()) return 0;
    return std::fread(buffer, 1, count, m_pFile);
}

void CFileArchive::Write(const void* data, size_t count)
{
    if (!m_pFile || !IsStoring() || std::fwrite(data, 1, count, m_pFile) != count)
        m_bFailed = true;
}

bool CFileArchive::Commit()
{
    // fflush must come first: fsync does not see bytes still in the stdio buffer.
    if (!m_pFile || std::fflush(m_pFile) != 0 || fsync(fileno(m_pFile)) != 0) m_bFailed = true;
    return !m_bFailed;
}

bool CFileArchive::Close()
{
    if (!m_pFile) return !m_bFailed;
    // fclose may write the last buffered bytes, so its failure matters when storing. The stream is
    // gone either way, hence the reset below, which makes a second Close harmless.
    if (std::fclose(m_pFile) != 0 && IsStoring()) m_bFailed = true;
    m_pFile = nullptr;
    return !m_bFailed;
}
