#include "report/InputDataReport.h"

#include <algorithm>
#include <vector>

#include "data/DataSet.h"
#include "platform/NumberText.h"
#include "platform/Strings.h"
#include "platform/TextEncoding.h"

namespace {

constexpr size_t kLineWidth = 78;
constexpr int kNameChars = 8;
const char* const kContinuation = "   ";

// The length of the value's "%.9g" text; `scratch` keeps its capacity from
// one call to the next.
size_t ValueLength(double value, std::string& scratch)
{
    scratch.clear();
    AppendGeneral(scratch, value, 0, 9);
    return scratch.size();
}

// The larger of the widest value plus 2 and the name length plus 1, the
// latter at most 9.
std::vector<int> ColumnWidths(const CDataSet& data)
{
    std::vector<int> widths(data.m_nCols);
    std::string scratch;
    for (int64_t j = 0; j < data.m_nCols; ++j) {
        size_t longest = 0;
        for (int64_t i = 0; i < data.m_nRows; ++i)
            longest = std::max(longest, ValueLength(data.Value(i, j), scratch));
        const size_t nameLength = j < std::ssize(data.m_names) ? Utf8Length(data.m_names[j]) : 0;
        widths[j] = int(std::max(longest + 2, std::min(nameLength + 1, size_t(9))));
    }
    return widths;
}

// Ends the line and starts a continuation when the next cell would pass the
// line width.
void WrapBefore(std::string& out, std::string& line, int width)
{
    if (size_t(width) + line.size() > kLineWidth) {
        out += line;
        out += "\r\n";
        line = kContinuation;
    }
}

} // namespace

void WriteInputDataReport(std::string& out, const CDataSet& data)
{
    const std::vector<int> widths = ColumnWidths(data);
    out += "\r\n\r\nINPUT DATA\r\n\r\n";
    if (data.m_nSkippedRows != 0)
        out += FormatString(LoadString(IDS_INPUT_ROWS_SKIPPED).c_str(), unsigned(data.m_nSkippedRows));

    std::string line;
    for (int64_t j = 0; j < data.m_nCols; ++j) {
        WrapBefore(out, line, widths[j]);
        const std::string& name = j < std::ssize(data.m_names) ? data.m_names[j] : std::string();
        AppendText(line, name, -widths[j], kNameChars);
    }
    out += line;
    out += "\r\n";

    std::string scratch;
    for (int64_t i = 0; i < data.m_nRows; ++i) {
        line.clear();
        for (int64_t j = 0; j < data.m_nCols; ++j) {
            WrapBefore(out, line, widths[j]);
            const double value = data.Value(i, j);
            // The last cell takes the exact size of its value, so that no
            // line ends in blanks; the others use the width as precision too.
            const int width = j + 1 == data.m_nCols ? int(ValueLength(value, scratch)) : widths[j];
            AppendGeneral(line, value, -width, width);
        }
        out += line;
        out += "\r\n";
    }
}
