// Values edited in a dBase table written into the table's own bytes: each
// value in its field's width and decimals, every other byte (the header, its
// date, the other fields and records, a deleted record) as it was.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct DBaseCellEdit {
    int64_t record;   // among the records not deleted, from 0
    int64_t field;    // from 0
    double value;
};

// The table `bytes` with the edits in place; nothing when the bytes are not
// a table of numeric fields whose sizes agree, an edit lies outside it, or a
// value does not fit its field so that it reads back exactly (the caller
// then writes the table afresh).
std::optional<std::string> PatchDBaseCells(std::string bytes, const std::vector<DBaseCellEdit>& edits);
