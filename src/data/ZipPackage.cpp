#include "data/ZipPackage.h"

#include <dlfcn.h>
#include <zip.h>

#include "data/Workbook.h"
#include "platform/Services.h"
#include "platform/Strings.h"

#ifndef TARVO_LIBZIP_SONAME
#define TARVO_LIBZIP_SONAME "libzip.so.4"
#endif

namespace {

// libzip is loaded when the first workbook is opened, not with the program:
// with the libraries it needs (libcrypto, libbz2) it would cost every run
// of every command about a millisecond, most of what tarvo-cli takes to
// start, for files that are seldom workbooks.
struct ZipLibrary {
    decltype(&zip_error_init) errorInit = nullptr;
    decltype(&zip_error_fini) errorFini = nullptr;
    decltype(&zip_source_buffer_create) sourceBufferCreate = nullptr;
    decltype(&zip_source_free) sourceFree = nullptr;
    decltype(&zip_open_from_source) openFromSource = nullptr;
    decltype(&zip_discard) discard = nullptr;
    decltype(&zip_name_locate) nameLocate = nullptr;
    decltype(&zip_fopen_index) fopenIndex = nullptr;
    decltype(&zip_fread) fread = nullptr;
    decltype(&zip_fclose) fclose = nullptr;
    std::string failure;  // why it could not be loaded; empty when it was
};

template <class F>
void Resolve(void* handle, const char* name, F& function, std::string& failure)
{
    function = reinterpret_cast<F>(dlsym(handle, name));
    if (!function && failure.empty()) failure = std::string("no ") + name;
}

ZipLibrary LoadZipLibrary()
{
    ZipLibrary z;
    // Kept for the life of the program: the functions are used from here on.
    void* handle = dlopen(TARVO_LIBZIP_SONAME, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        z.failure = why ? why : "not found";
        return z;
    }
    Resolve(handle, "zip_error_init", z.errorInit, z.failure);
    Resolve(handle, "zip_error_fini", z.errorFini, z.failure);
    Resolve(handle, "zip_source_buffer_create", z.sourceBufferCreate, z.failure);
    Resolve(handle, "zip_source_free", z.sourceFree, z.failure);
    Resolve(handle, "zip_open_from_source", z.openFromSource, z.failure);
    Resolve(handle, "zip_discard", z.discard, z.failure);
    Resolve(handle, "zip_name_locate", z.nameLocate, z.failure);
    Resolve(handle, "zip_fopen_index", z.fopenIndex, z.failure);
    Resolve(handle, "zip_fread", z.fread, z.failure);
    Resolve(handle, "zip_fclose", z.fclose, z.failure);
    return z;
}

// The library, loaded once; a command that cannot load it ends with a
// message naming it.
const ZipLibrary& Zip()
{
    static const ZipLibrary library = LoadZipLibrary();
    if (!library.failure.empty())
        AbortWithText(IDS_ZIP_LIBRARY_MISSING, FormatString(LoadString(IDS_ZIP_LIBRARY_MISSING).c_str(),
                                                            TARVO_LIBZIP_SONAME, library.failure.c_str()));
    return library;
}

} // namespace

std::unique_ptr<CZipPackage> CZipPackage::Open(std::string_view bytes)
{
    const ZipLibrary& z = Zip();
    zip_error_t error;
    z.errorInit(&error);
    zip_source_t* source = z.sourceBufferCreate(bytes.data(), bytes.size(), 0, &error);
    if (!source) {
        z.errorFini(&error);
        return nullptr;
    }
    zip_t* archive = z.openFromSource(source, ZIP_RDONLY, &error);
    z.errorFini(&error);
    if (!archive) {
        z.sourceFree(source);
        return nullptr;
    }
    return std::unique_ptr<CZipPackage>(new CZipPackage(archive));
}

CZipPackage::~CZipPackage()
{
    Zip().discard(m_pArchive);
}

bool CZipPackage::Has(const std::string& name) const
{
    return Zip().nameLocate(m_pArchive, name.c_str(), ZIP_FL_NOCASE) >= 0;
}

std::optional<std::string> CZipPackage::Read(const std::string& name, uint64_t maxBytes) const
{
    const ZipLibrary& z = Zip();
    const zip_int64_t index = z.nameLocate(m_pArchive, name.c_str(), ZIP_FL_NOCASE);
    if (index < 0) return std::nullopt;
    zip_file_t* file = z.fopenIndex(m_pArchive, zip_uint64_t(index), 0);
    if (!file) throw CWorkbookDamaged("part " + name + " cannot be read");
    // The size the directory states is not trusted: the part is read in
    // pieces until it ends or passes the limit.
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const zip_int64_t got = z.fread(file, buffer, sizeof buffer);
        if (got < 0) {
            z.fclose(file);
            throw CWorkbookDamaged("part " + name + " is damaged");
        }
        if (got == 0) break;
        if (bytes.size() + uint64_t(got) > maxBytes) {
            z.fclose(file);
            throw CWorkbookTooLarge("part " + name + " is larger than " + std::to_string(maxBytes) + " bytes");
        }
        bytes.append(buffer, size_t(got));
    }
    if (z.fclose(file) != 0) throw CWorkbookDamaged("part " + name + " is damaged");
    return bytes;
}
