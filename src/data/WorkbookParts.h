// Inside the workbook readers: the two kinds' readers and what they share.
#pragma once

#include <memory>
#include <string>

#include "data/Workbook.h"

class CZipPackage;

// The largest sheet either kind can hold: 2^24 rows (LibreOffice's), 16384
// columns (A to XFD).
constexpr uint64_t kMaxSheetRows = uint64_t(1) << 24;
constexpr uint64_t kMaxSheetColumns = 16384;

bool IsXlsxPackage(const CZipPackage& package, const WorkbookLimits& limits);
bool IsOdsPackage(const CZipPackage& package, const WorkbookLimits& limits);
std::unique_ptr<CWorkbook> OpenXlsxWorkbook(std::unique_ptr<CZipPackage> package, const WorkbookLimits& limits);
std::unique_ptr<CWorkbook> OpenOdsWorkbook(std::unique_ptr<CZipPackage> package, const WorkbookLimits& limits);

// Keeps `text` in the sheet's texts; its index.
uint32_t AddText(SheetCells& sheet, std::string text);
// Adds `cell`; throws CWorkbookTooLarge past the limit of cells.
void AddCell(SheetCells& sheet, const SheetCell& cell, const WorkbookLimits& limits);
