// Workbooks as spreadsheet programs save them: .xlsx (an Office Open XML
// package) and .ods (an OpenDocument package), both zip archives of XML
// parts. They are read from their bytes in memory, which the caller got
// through CFileArchive, so no library ever opens a path itself. A sheet is
// read as the cells it holds, each with the value the program stored (for a
// formula, its last result) and its kind; the table is made of them by
// ReadSheetTable (data/SheetTable.h).
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// What the bytes of a file are, by their signature and, for a zip archive,
// by the content types of its package.
enum class WorkbookKind : uint8_t {
    None,        // not a workbook: a text file or a dBase table
    Xlsx,
    Ods,
    Xls,         // the older binary kind (a compound file with a workbook stream)
    Encrypted,   // a compound file holding an encrypted package
    OtherBinary, // a compound file of another kind (.doc, .ppt, ...)
    OtherZip,    // a zip archive that is no workbook this reader knows
};

// Whether the first bytes of a file are those of a zip archive or of a
// compound file: the readers of text and dBase never take such a file.
bool HasWorkbookSignature(std::string_view start);

// What a reader may take from one file before it refuses: the bytes of one
// part once inflated, and the cells of one sheet (repeated cells of an ods
// counted each). The defaults hold what any data set can; the fuzzer asks
// for less.
struct WorkbookLimits {
    uint64_t maxPartBytes = uint64_t(4) << 30;
    uint64_t maxCells = uint64_t(1) << 31;
    // The bytes of an xlsx sheet's rows parsed at a time (whole rows): the
    // memory a sheet's XML takes beside its bytes.
    uint64_t sheetPieceBytes = uint64_t(4) << 20;
};

// The kind of the whole file `bytes`, reading no part past the limits.
WorkbookKind DetectWorkbookKind(std::string_view bytes, const WorkbookLimits& limits = {});

// A workbook that cannot be read: a damaged zip, a part missing or not
// well-formed XML, a cell outside any sheet. `what` says which.
class CWorkbookDamaged : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
// A sheet with more cells than WorkbookLimits::maxCells.
class CWorkbookTooLarge : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class CellKind : uint8_t {
    Number,
    Date,       // value in days since 1970-01-01, fractional
    Boolean,    // value 1 or 0
    Text,       // text holds it
    Error,      // a formula's error, text holds it ("#DIV/0!")
    NoValue,    // a formula whose result the file does not hold
};

// One cell that is not empty; rows and columns from 0 (A1 is 0, 0).
struct SheetCell {
    uint32_t row = 0;
    uint32_t col = 0;
    double value = 0;
    uint32_t text = 0;   // index into SheetCells::texts for Text and Error
    CellKind kind = CellKind::Number;
};

struct SheetCells {
    std::vector<SheetCell> cells;   // in the order the file holds them
    std::vector<std::string> texts;
};

struct WorkbookSheet {
    std::string name;
    bool hidden = false;
};

class CWorkbook {
public:
    virtual ~CWorkbook() = default;

    // Opens the workbook in `bytes` (which must outlive it) of kind Xlsx or
    // Ods; throws CWorkbookDamaged.
    static std::unique_ptr<CWorkbook> Open(std::string_view bytes, WorkbookKind kind,
                                           const WorkbookLimits& limits = {});

    WorkbookKind Kind() const { return m_kind; }
    const std::vector<WorkbookSheet>& Sheets() const { return m_sheets; }
    // The cells of sheet `index`; throws CWorkbookDamaged or CWorkbookTooLarge.
    virtual SheetCells ReadSheet(size_t index) = 0;

protected:
    CWorkbook(WorkbookKind kind, const WorkbookLimits& limits) : m_kind(kind), m_limits(limits) {}

    WorkbookKind m_kind;
    WorkbookLimits m_limits;
    std::vector<WorkbookSheet> m_sheets;
};

// "A1", "AB12": the reference of a cell as a spreadsheet shows it.
std::string CellReference(uint32_t row, uint32_t col);

// Days since 1970-01-01 of an ISO 8601 date or date-time ("2024-01-15",
// "2024-01-15T10:30:00.5"); false when `text` is none.
bool ParseIsoDate(std::string_view text, double& days);
