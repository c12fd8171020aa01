// Helpers shared by the data-file tests: loading bytes through a reader with
// recorded messages, and a small dBase table builder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/DataSet.h"
#include "data/DelimitedDialect.h"
#include "platform/RecordingServices.h"

// What a load left: whether it passed, the messages it showed, the data set.
struct LoadOutcome {
    bool ok = false;
    std::vector<RecordedMessage> messages;
    CDataSet data;
};

LoadOutcome LoadTextBytes(const std::string& bytes);
LoadOutcome LoadDelimitedBytes(const std::string& bytes, const DelimitedOptions& options = {});
LoadOutcome LoadDBaseBytes(const std::string& bytes);

struct DBaseField {
    std::string name;   // up to 11 bytes, zero-padded in the descriptor
    uint8_t width;
    char type = 'N';
};

// A dBase III table: version 3, the given fields and records (each record
// given whole, its deletion flag first), header terminator, no end-of-file
// byte.
std::string MakeDBaseTable(const std::vector<DBaseField>& fields,
                           const std::vector<std::string>& records);

void Put16(std::string& bytes, size_t offset, int64_t value);
void Put32(std::string& bytes, size_t offset, uint32_t value);
