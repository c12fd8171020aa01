// What kind of file a workbook is, and opening it with the reader of its
// kind: the one place above both readers, so that they and what they share
// (data/Workbook.cpp) never call back up.
#include "data/Workbook.h"

#include "data/WorkbookParts.h"
#include "data/ZipPackage.h"

namespace {

constexpr std::string_view kZipSignature = "PK\x03\x04";
constexpr std::string_view kEmptyZipSignature = "PK\x05\x06";
constexpr std::string_view kCompoundSignature = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";

// A name as a compound file's directory writes it: UTF-16 LE.
bool HoldsStreamName(std::string_view bytes, std::string_view name)
{
    std::string wide;
    for (char c : name) {
        wide += c;
        wide += '\0';
    }
    return bytes.find(wide) != std::string_view::npos;
}

} // namespace

bool HasWorkbookSignature(std::string_view start)
{
    return start.substr(0, 4) == kZipSignature || start.substr(0, 4) == kEmptyZipSignature ||
           start.substr(0, 8) == kCompoundSignature;
}

WorkbookKind DetectWorkbookKind(std::string_view bytes, const WorkbookLimits& limits)
{
    if (bytes.substr(0, 8) == kCompoundSignature) {
        if (HoldsStreamName(bytes, "EncryptedPackage")) return WorkbookKind::Encrypted;
        if (HoldsStreamName(bytes, "Workbook") || HoldsStreamName(bytes, "Book")) return WorkbookKind::Xls;
        return WorkbookKind::OtherBinary;
    }
    if (!HasWorkbookSignature(bytes)) return WorkbookKind::None;
    const auto package = CZipPackage::Open(bytes);
    if (!package) return WorkbookKind::OtherZip;
    if (IsXlsxPackage(*package, limits)) return WorkbookKind::Xlsx;
    if (IsOdsPackage(*package, limits)) return WorkbookKind::Ods;
    return WorkbookKind::OtherZip;
}

std::unique_ptr<CWorkbook> CWorkbook::Open(std::string_view bytes, WorkbookKind kind, const WorkbookLimits& limits)
{
    auto package = CZipPackage::Open(bytes);
    if (!package) throw CWorkbookDamaged("the zip archive cannot be read");
    if (kind == WorkbookKind::Xlsx) return OpenXlsxWorkbook(std::move(package), limits);
    if (kind == WorkbookKind::Ods) return OpenOdsWorkbook(std::move(package), limits);
    throw CWorkbookDamaged("the file is no workbook");
}
