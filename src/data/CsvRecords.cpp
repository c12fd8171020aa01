/*
 * Cuts delimited text into records by feeding libcsv one byte at a time. ParseState carries the
 * unfinished record between the callbacks: OnField appends to it, and OnRecord gives it its byte
 * span and moves it into the result. Feeding single bytes is what lets OnRecord know the offset of
 * a line end, and lets the loop stop as soon as a limit is reached. Records finished before an
 * error stay in the result.
 */
#include "data/CsvRecords.h"

#include <csv.h>

namespace {

struct ParseState {
    csv_parser* parser = nullptr;
    CsvParse* out = nullptr;
    CsvRecord current;
    bool blankRuns = false;
    size_t position = 0;        // the byte being fed
    size_t recordBegin = 0;
    bool lastEndedWithCr = false;
    size_t lastEnd = 0;
    size_t maxRecords = 0;
    size_t nonEmpty = 0;
    size_t maxField = 0;
    size_t nFields = 0;
    bool done = false;
};

void OnField(void* bytes, size_t length, void* data)
{
    auto& s = *static_cast<ParseState*>(data);
    // Fed one byte at a time, the parser's own quoted flag still describes
    // the field it is ending.
    const bool quoted = s.parser->quoted != 0;
    // Between runs of blanks the parser sees empty unquoted fields.
    if (s.blankRuns && !quoted && length == 0) return;
    if (length > s.maxField && !s.out->fieldTooLong) {
        s.out->fieldTooLong = true;
        // The record being built is not in the list yet, so the list's size is its index.
        s.out->errorRecord = s.out->records.size();
    }
    // Counts over the whole text and is not reset per record.
    if (++s.nFields > kMaxCsvFields) s.out->tooLarge = true;
    CsvField field;
    // CSV_EMPTY_IS_NULL passes a null pointer for an empty unquoted field; its text stays empty.
    if (bytes) field.text.assign(static_cast<const char*>(bytes), length);
    field.quoted = quoted;
    s.current.fields.push_back(std::move(field));
}

void OnRecord(int terminator, void* data)
{
    auto& s = *static_cast<ParseState*>(data);
    const size_t end = s.position;
    // The LF of a CR LF comes as an empty line of its own.
    if (terminator == '\n' && s.current.fields.empty() && s.lastEndedWithCr && s.position == s.lastEnd + 1) {
        // In "a\r\nb" the CR at 1 ends the record and the LF at 2 is dropped, so the next record
        // begins at 3. Clearing the flag makes a further LF count as an empty line.
        s.lastEndedWithCr = false;
        s.recordBegin = s.position + 1;
        return;
    }
    s.current.begin = s.recordBegin;
    s.current.end = end;
    if (!s.current.fields.empty()) ++s.nonEmpty;
    s.out->records.push_back(std::move(s.current));
    s.current = CsvRecord{};
    s.lastEndedWithCr = terminator == '\r';
    s.lastEnd = s.position;
    s.recordBegin = s.position + 1;
    // Empty lines are kept but not counted: with a limit of 1, "\na\nb" gives the empty record and
    // then "a".
    if (s.maxRecords != 0 && s.nonEmpty >= s.maxRecords) s.done = true;
}

} // namespace

CsvParse ParseCsvRecords(std::string_view text, char separator, size_t maxRecords, size_t maxField)
{
    CsvParse out;
    csv_parser parser;
    // The strict flags turn stray quotes, and a quote still open at the end, into errors.
    // CSV_REPALL_NL reports empty lines too, which would otherwise vanish from the record
    // numbering.
    if (csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI | CSV_REPALL_NL | CSV_EMPTY_IS_NULL) != 0) {
        out.quoteError = true;
        return out;
    }
    const bool blankRuns = separator == ' ';
    csv_set_delim(&parser, static_cast<unsigned char>(separator));
    ParseState s;
    s.parser = &parser;
    s.out = &out;
    s.blankRuns = blankRuns;
    s.maxRecords = maxRecords;
    s.maxField = maxField;
    for (size_t i = 0; i < text.size() && !s.done && !out.fieldTooLong && !out.tooLarge; ++i) {
        s.position = i;
        unsigned char c = static_cast<unsigned char>(text[i]);
        // Tabs separate like blanks in blank-separated text.
        if (blankRuns && c == '\t') c = ' ';
        if (csv_parse(&parser, &c, 1, OnField, OnRecord, &s) != 1) {
            out.quoteError = true;
            out.errorRecord = out.records.size();
            csv_free(&parser);
            return out;
        }
        // A field cannot grow without bound while it waits for its end.
        if (csv_get_buffer_size(&parser) > maxField + 1024 && !out.fieldTooLong) {
            // OnField measures a field only once it ends, so an opening quote that is never closed
            // has to be caught by the size of the parser's buffer.
            out.fieldTooLong = true;
            out.errorRecord = out.records.size();
        }
    }
    if (!s.done && !out.fieldTooLong && !out.tooLarge) {
        s.position = text.size();
        // Delivers a last record that has no line end: "a,b" is closed here with end 3.
        if (csv_fini(&parser, OnField, OnRecord, &s) != 0) {
            out.quoteError = true;
            out.errorRecord = out.records.size();
        }
    }
    csv_free(&parser);
    return out;
}

std::string QuoteCsvField(std::string_view text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
    return out;
}
