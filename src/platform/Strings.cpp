#include "platform/Strings.h"

#include <cstdarg>
#include <cstdio>
#include <map>

namespace {

const std::map<int, std::string>& Table()
{
    static const std::map<int, std::string> table = {
        {IDS_MATRIX_TOO_LARGE, "Matrix: too large"},
        {IDS_MATRIX_INDEX, "Matrix: index is minus or zero"},
        {IDS_MATRIX_SIZE, "Matrix: size incorrect for operation"},
        {IDS_MATRIX_MULTIPLY, "Matrix: multiplication error"},
        {IDS_MATRIX_MEMORY, "Matrix: memory not available"},
    };
    return table;
}

} // namespace

const std::string& LoadString(int id)
{
    static const std::string empty;
    const auto& table = Table();
    auto it = table.find(id);
    return it == table.end() ? empty : it->second;
}

std::string FormatString(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string out;
    if (n > 0) {
        out.resize(static_cast<size_t>(n) + 1);
        std::vsnprintf(out.data(), out.size(), format, args);
        out.resize(static_cast<size_t>(n));
    }
    va_end(args);
    return out;
}
