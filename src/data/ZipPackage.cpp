#include "data/ZipPackage.h"

#include <zip.h>

#include "data/Workbook.h"

std::unique_ptr<CZipPackage> CZipPackage::Open(std::string_view bytes)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (!source) {
        zip_error_fini(&error);
        return nullptr;
    }
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    zip_error_fini(&error);
    if (!archive) {
        zip_source_free(source);
        return nullptr;
    }
    return std::unique_ptr<CZipPackage>(new CZipPackage(archive));
}

CZipPackage::~CZipPackage()
{
    zip_discard(m_pArchive);
}

bool CZipPackage::Has(const std::string& name) const
{
    return zip_name_locate(m_pArchive, name.c_str(), ZIP_FL_NOCASE) >= 0;
}

std::optional<std::string> CZipPackage::Read(const std::string& name, uint64_t maxBytes) const
{
    const zip_int64_t index = zip_name_locate(m_pArchive, name.c_str(), ZIP_FL_NOCASE);
    if (index < 0) return std::nullopt;
    zip_file_t* file = zip_fopen_index(m_pArchive, zip_uint64_t(index), 0);
    if (!file) throw CWorkbookDamaged("part " + name + " cannot be read");
    // The size the directory states is not trusted: the part is read in
    // pieces until it ends or passes the limit.
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const zip_int64_t got = zip_fread(file, buffer, sizeof buffer);
        if (got < 0) {
            zip_fclose(file);
            throw CWorkbookDamaged("part " + name + " is damaged");
        }
        if (got == 0) break;
        if (bytes.size() + uint64_t(got) > maxBytes) {
            zip_fclose(file);
            throw CWorkbookTooLarge("part " + name + " is larger than " + std::to_string(maxBytes) + " bytes");
        }
        bytes.append(buffer, size_t(got));
    }
    if (zip_fclose(file) != 0) throw CWorkbookDamaged("part " + name + " is damaged");
    return bytes;
}
