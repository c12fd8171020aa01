// A zip archive in memory, as the workbook readers see it: its parts by
// name, each read whole up to a limit. Built on libzip over the bytes the
// caller holds; nothing is written and no path is opened.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct zip;

class CZipPackage {
public:
    // Opens the archive in `bytes` (which must outlive it); nullptr when the
    // bytes are no zip archive libzip can read.
    static std::unique_ptr<CZipPackage> Open(std::string_view bytes);
    ~CZipPackage();
    CZipPackage(const CZipPackage&) = delete;
    CZipPackage& operator=(const CZipPackage&) = delete;

    // Whether the archive holds part `name` (in any letter case, as package
    // part names are compared).
    bool Has(const std::string& name) const;
    // The bytes of part `name`; nothing when it is missing. Throws
    // CWorkbookDamaged when it cannot be inflated (a bad stream, a wrong
    // checksum, encryption) or holds more than `maxBytes`.
    std::optional<std::string> Read(const std::string& name, uint64_t maxBytes) const;

private:
    explicit CZipPackage(zip* archive) : m_pArchive(archive) {}
    zip* m_pArchive;
};
