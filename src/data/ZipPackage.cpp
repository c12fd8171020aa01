#include "data/ZipPackage.h"

#include <dlfcn.h>
#include <zip.h>

#include "data/Workbook.h"

namespace {

// libzip is opened the first time a zip archive is read, not linked:
// with the libraries it brings (libcrypto the largest) its loading was a
// twentieth of a run of tarvo-cli on a text file, which never reads one.
// TARVO_LIBZIP_SONAME is the library the build was configured with.
struct LibZip {
    decltype(&zip_error_init) error_init = nullptr;
    decltype(&zip_error_fini) error_fini = nullptr;
    decltype(&zip_source_buffer_create) source_buffer_create = nullptr;
    decltype(&zip_source_free) source_free = nullptr;
    decltype(&zip_open_from_source) open_from_source = nullptr;
    decltype(&zip_discard) discard = nullptr;
    decltype(&zip_name_locate) name_locate = nullptr;
    decltype(&zip_fopen_index) fopen_index = nullptr;
    decltype(&zip_fread) fread = nullptr;
    decltype(&zip_fclose) fclose = nullptr;
    bool loaded = false;
};

template <class F>
bool Bind(void* library, const char* name, F& function)
{
    function = reinterpret_cast<F>(dlsym(library, name));
    return function != nullptr;
}

// Loaded once, on whichever thread first asks; never unloaded.
const LibZip& Zip()
{
    static const LibZip zip = [] {
        LibZip z;
        void* library = dlopen(TARVO_LIBZIP_SONAME, RTLD_NOW | RTLD_LOCAL);
        z.loaded = library && Bind(library, "zip_error_init", z.error_init) &&
                   Bind(library, "zip_error_fini", z.error_fini) &&
                   Bind(library, "zip_source_buffer_create", z.source_buffer_create) &&
                   Bind(library, "zip_source_free", z.source_free) &&
                   Bind(library, "zip_open_from_source", z.open_from_source) &&
                   Bind(library, "zip_discard", z.discard) && Bind(library, "zip_name_locate", z.name_locate) &&
                   Bind(library, "zip_fopen_index", z.fopen_index) && Bind(library, "zip_fread", z.fread) &&
                   Bind(library, "zip_fclose", z.fclose);
        return z;
    }();
    return zip;
}

}  // namespace

std::unique_ptr<CZipPackage> CZipPackage::Open(std::string_view bytes)
{
    // Without libzip (a broken installation) no archive can be read.
    const LibZip& lib = Zip();
    if (!lib.loaded) return nullptr;
    zip_error_t error;
    lib.error_init(&error);
    zip_source_t* source = lib.source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (!source) {
        lib.error_fini(&error);
        return nullptr;
    }
    zip_t* archive = lib.open_from_source(source, ZIP_RDONLY, &error);
    lib.error_fini(&error);
    if (!archive) {
        lib.source_free(source);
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
    return Zip().name_locate(m_pArchive, name.c_str(), ZIP_FL_NOCASE) >= 0;
}

std::optional<std::string> CZipPackage::Read(const std::string& name, uint64_t maxBytes) const
{
    const LibZip& lib = Zip();
    const zip_int64_t index = lib.name_locate(m_pArchive, name.c_str(), ZIP_FL_NOCASE);
    if (index < 0) return std::nullopt;
    zip_file_t* file = lib.fopen_index(m_pArchive, zip_uint64_t(index), 0);
    if (!file) throw CWorkbookDamaged("part " + name + " cannot be read");
    // The size the directory states is not trusted: the part is read in
    // pieces until it ends or passes the limit.
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const zip_int64_t got = lib.fread(file, buffer, sizeof buffer);
        if (got < 0) {
            lib.fclose(file);
            throw CWorkbookDamaged("part " + name + " is damaged");
        }
        if (got == 0) break;
        if (bytes.size() + uint64_t(got) > maxBytes) {
            lib.fclose(file);
            throw CWorkbookTooLarge("part " + name + " is larger than " + std::to_string(maxBytes) + " bytes");
        }
        bytes.append(buffer, size_t(got));
    }
    if (lib.fclose(file) != 0) throw CWorkbookDamaged("part " + name + " is damaged");
    return bytes;
}
