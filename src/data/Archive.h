// The archive the readers and writers work on: a file opened for loading or
// storing, or a buffer of bytes in memory (tests, fuzzers, Edit Data texts).
// Loading archives know their real length, so every length taken from a file
// can be checked against it before use.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

class CArchive {
public:
    enum class Mode { Load, Store };

    virtual ~CArchive() = default;
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    bool IsLoading() const { return m_mode == Mode::Load; }
    bool IsStoring() const { return m_mode == Mode::Store; }

    // Loading: the length of the file, the current position, positioning,
    // and a read of at most `count` bytes that returns how many it got.
    virtual uint64_t Length() const = 0;
    virtual uint64_t Position() const = 0;
    virtual bool Seek(uint64_t position) = 0;
    virtual size_t Read(void* buffer, size_t count) = 0;

    // Storing. A failed write is remembered; the saver looks at Failed()
    // once everything has been written.
    virtual void Write(const void* data, size_t count) = 0;
    void Write(std::string_view text) { Write(text.data(), text.size()); }
    bool Failed() const { return m_bFailed; }

protected:
    explicit CArchive(Mode mode) : m_mode(mode) {}
    bool m_bFailed = false;

private:
    Mode m_mode;
};

// Bytes in memory: loading reads a copy of the given bytes; storing appends.
class CMemoryArchive : public CArchive {
public:
    // A storing archive.
    CMemoryArchive() : CArchive(Mode::Store) {}
    // A loading archive over a copy of `bytes`.
    explicit CMemoryArchive(std::string_view bytes) : CArchive(Mode::Load), m_bytes(bytes) {}

    uint64_t Length() const override { return m_bytes.size(); }
    uint64_t Position() const override { return m_nPosition; }
    bool Seek(uint64_t position) override;
    size_t Read(void* buffer, size_t count) override;
    void Write(const void* data, size_t count) override;

    const std::string& Bytes() const { return m_bytes; }

private:
    std::string m_bytes;
    uint64_t m_nPosition = 0;
};

// Whether a file of this st_mode can be read as data: a regular file or a
// device, not a FIFO, a socket or a folder.
bool IsReadableFileKind(unsigned mode);

// A file on disk through the C library.
class CFileArchive : public CArchive {
public:
    // Opens `path` for reading (Load) or creates it empty for writing
    // (Store); nullptr when that fails. Loading never blocks in the open and
    // takes only regular files and devices (IsReadableFileKind).
    static std::unique_ptr<CFileArchive> Open(const std::string& path, Mode mode);
    // Takes over an open stream (closed with the archive); a loading
    // archive measures its length.
    static std::unique_ptr<CFileArchive> Attach(std::FILE* file, Mode mode);
    ~CFileArchive() override;

    uint64_t Length() const override { return m_nLength; }
    uint64_t Position() const override;
    bool Seek(uint64_t position) override;
    size_t Read(void* buffer, size_t count) override;
    void Write(const void* data, size_t count) override;

    // Storing: pushes everything written to the disk (flush and fsync);
    // false, and Failed() set, when that fails.
    bool Commit();
    // Closes the file; false when closing a stored file fails.
    bool Close();

private:
    CFileArchive(std::FILE* file, Mode mode, uint64_t length);

    std::FILE* m_pFile;
    uint64_t m_nLength;
};
