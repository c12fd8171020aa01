#include "data/DBasePatch.h"

#include <charconv>
#include <cstring>
#include <string_view>

#include "data/TokenScanner.h"

namespace {

constexpr size_t kHeaderSize = 32;
constexpr size_t kDescriptorSize = 32;

uint32_t Little32(const std::string& b, size_t at)
{
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
           uint32_t(uint8_t(b[at + 3])) << 24;
}

uint16_t Little16(const std::string& b, size_t at)
{
    return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8);
}

struct Field {
    size_t offset;      // within the record, after the deletion flag
    size_t width;
    int decimals;
};

// The fields of the header, checked against the record length; empty when
// they do not agree or one is not numeric.
std::vector<Field> ReadFields(const std::string& bytes, size_t headerLength, size_t recordLength)
{
    std::vector<Field> fields;
    size_t offset = 1;
    for (size_t at = kHeaderSize; at + kDescriptorSize <= headerLength && bytes[at] != '\x0d';
         at += kDescriptorSize) {
        const char type = bytes[at + 11];
        const size_t width = uint8_t(bytes[at + 16]);
        if ((type != 'N' && type != 'F') || width == 0) return {};
        fields.push_back({offset, width, int(uint8_t(bytes[at + 17]))});
        offset += width;
    }
    if (offset != recordLength) return {};
    return fields;
}

// `value` in the shortest decimals that read back as it, laid out in a
// field of `width` characters as the field's old text was (left aligned
// when that began in the first column, else right aligned); nothing when it
// needs more places than the field's `decimals` or more room than it has.
std::optional<std::string> FieldText(double value, size_t width, int decimals, std::string_view old)
{
    char digits[400];
    const auto result = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed);
    if (result.ec != std::errc()) return std::nullopt;
    const std::string text(digits, result.ptr);
    const size_t point = text.find('.');
    const size_t places = point == std::string::npos ? 0 : text.size() - point - 1;
    if (places > size_t(decimals) || text.size() > width) return std::nullopt;
    const double back = ConvertToken(text);
    if (std::memcmp(&back, &value, sizeof value) != 0) return std::nullopt;
    const bool left = !old.empty() && old.front() != ' ';
    const std::string pad(width - text.size(), ' ');
    return left ? text + pad : pad + text;
}

} // namespace

std::optional<std::string> PatchDBaseCells(std::string bytes, const std::vector<DBaseCellEdit>& edits)
{
    if (bytes.size() < kHeaderSize) return std::nullopt;
    const uint64_t records = Little32(bytes, 4);
    const size_t headerLength = Little16(bytes, 8);
    const size_t recordLength = Little16(bytes, 10);
    if (headerLength < kHeaderSize || recordLength < 2 || headerLength > bytes.size() ||
        (bytes.size() - headerLength) / recordLength < records)
        return std::nullopt;
    const std::vector<Field> fields = ReadFields(bytes, headerLength, recordLength);
    if (fields.empty()) return std::nullopt;
    // Where each record the reader keeps starts: deleted ones are passed.
    std::vector<size_t> kept;
    for (uint64_t i = 0; i < records; ++i) {
        const size_t at = headerLength + size_t(i) * recordLength;
        if (bytes[at] != '*') kept.push_back(at);
    }
    for (const DBaseCellEdit& edit : edits) {
        if (edit.record < 0 || size_t(edit.record) >= kept.size() || edit.field < 0 ||
            size_t(edit.field) >= fields.size())
            return std::nullopt;
        const Field& field = fields[size_t(edit.field)];
        const size_t at = kept[size_t(edit.record)] + field.offset;
        const std::optional<std::string> text =
            FieldText(edit.value, field.width, field.decimals, std::string_view(bytes).substr(at, field.width));
        if (!text) return std::nullopt;
        bytes.replace(at, field.width, *text);
    }
    return bytes;
}
