#include "data/DataEdits.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <numeric>

#include "data/TokenScanner.h"

namespace {

// The data set's value at a row and column, whatever its index type; NaN
// past what the data set holds now (it may have been emptied under the
// edits, a file being read again).
double SourceValue(const CDataSet& data, size_t row, size_t col)
{
    using Index = decltype(data.m_nRows);
    if (row >= size_t(data.m_nRows) || col >= size_t(data.m_nCols) || row >= size_t(data.theDataMatrix.Rows()) ||
        col >= size_t(data.theDataMatrix.Cols()))
        return std::nan("");
    return data.Value(static_cast<Index>(row), static_cast<Index>(col));
}

bool SameDouble(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// One line of the loaded values text and the bytes that ended it: a line
// ends at a CR, and the byte after it goes with it, as the readers take it.
struct LoadedLine {
    std::string_view text;
    std::string_view end;
};

std::vector<LoadedLine> SplitLines(std::string_view values)
{
    std::vector<LoadedLine> lines;
    size_t position = 0;
    while (position < values.size()) {
        const size_t cr = values.find('\r', position);
        if (cr == std::string_view::npos) {
            lines.push_back({values.substr(position), {}});
            break;
        }
        const size_t end = std::min(cr + 2, values.size());
        lines.push_back({values.substr(position, cr - position), values.substr(cr, end - cr)});
        position = end;
    }
    return lines;
}

std::vector<std::string_view> Tokens(std::string_view line)
{
    std::vector<std::string_view> tokens;
    CTokenScanner scanner(line);
    std::string_view token;
    while (scanner.NextToken(token)) tokens.push_back(token);
    return tokens;
}

// The separator a fresh line is joined with: a tab where the loaded text
// has tabs (a table's fields), else a blank.
char JoinSeparator(std::string_view sample)
{
    return sample.find('\t') != std::string_view::npos ? '\t' : ' ';
}

} // namespace

CDataEdits::CDataEdits(const CDataSet& data) : m_data(data)
{
    Reset();
}

void CDataEdits::Reset()
{
    m_nSourceRows = m_data.m_nRows;
    m_nSourceCols = m_data.m_nCols;
    m_rows.resize(m_nSourceRows);
    std::iota(m_rows.begin(), m_rows.end(), Id(0));
    m_cols.resize(m_nSourceCols);
    std::iota(m_cols.begin(), m_cols.end(), Id(0));
    m_nNextRow = Id(m_nSourceRows);
    m_nNextCol = Id(m_nSourceCols);
    m_cells.clear();
    m_rowEdits.clear();
    m_names.clear();
    m_bRowsMoved = false;
}

bool CDataEdits::IsModified() const
{
    if (m_rows.size() != m_nSourceRows || !ColumnsAsLoaded()) return true;
    // Rows only move when some are added or taken; a million need no look
    // until then.
    if (m_bRowsMoved)
        for (size_t i = 0; i < m_rows.size(); ++i)
            if (m_rows[i] != i) return true;
    // With the data set's rows and columns in place, only what was typed
    // into them counts: what rows and columns added and taken away again
    // held is kept for a redo, not shown.
    for (const auto& [key, value] : m_cells)
        if (IsSourceRow(Id(key >> 32)) && IsSourceCol(Id(key & 0xffffffffu))) return true;
    for (const auto& [col, name] : m_names)
        if (IsSourceCol(col)) return true;
    return false;
}

bool CDataEdits::ColumnsAsLoaded() const
{
    if (m_cols.size() != m_nSourceCols) return false;
    for (size_t j = 0; j < m_cols.size(); ++j)
        if (m_cols[j] != j) return false;
    return true;
}

std::optional<double> CDataEdits::Value(size_t row, size_t col) const
{
    if (row >= m_rows.size() || col >= m_cols.size()) return std::nullopt;
    const Id r = m_rows[row], c = m_cols[col];
    if (auto it = m_cells.find(Key(r, c)); it != m_cells.end()) return it->second;
    // The data set may have been emptied under the grid (a file being read
    // again): a cell past its counts shows nothing until the grid is reset.
    if (IsSourceRow(r) && IsSourceCol(c)) {
        const double value = SourceValue(m_data, r, c);
        if (!std::isnan(value)) return value;
    }
    return std::nullopt;
}

const std::string& CDataEdits::Name(size_t col) const
{
    static const std::string kNone;
    if (col >= m_cols.size()) return kNone;
    const Id c = m_cols[col];
    if (auto it = m_names.find(c); it != m_names.end()) return it->second;
    if (IsSourceCol(c) && c < m_data.m_names.size()) return m_data.m_names[c];
    return kNone;
}

bool CDataEdits::IsEdited(size_t row, size_t col) const
{
    if (row >= m_rows.size() || col >= m_cols.size()) return false;
    const Id r = m_rows[row], c = m_cols[col];
    return !IsSourceRow(r) || !IsSourceCol(c) || m_cells.count(Key(r, c)) != 0;
}

std::optional<size_t> CDataEdits::SourceRow(size_t row) const
{
    if (row >= m_rows.size() || !IsSourceRow(m_rows[row])) return std::nullopt;
    return m_rows[row];
}

void CDataEdits::SetValue(size_t row, size_t col, std::optional<double> value)
{
    if (row >= m_rows.size() || col >= m_cols.size()) return;
    const Id r = m_rows[row], c = m_cols[col];
    const uint64_t key = Key(r, c);
    // A cell given back its value as read is no edit at all, so an undo
    // leaves the row as the file has it.
    const bool asRead = IsSourceRow(r) && IsSourceCol(c)
                            ? value && SameDouble(*value, SourceValue(m_data, r, c))
                            : !value;
    auto it = m_cells.find(key);
    if (asRead) {
        if (it != m_cells.end()) {
            m_cells.erase(it);
            if (--m_rowEdits[r] == 0) m_rowEdits.erase(r);
        }
        return;
    }
    if (it == m_cells.end()) {
        m_cells.emplace(key, value);
        ++m_rowEdits[r];
    } else {
        it->second = value;
    }
}

void CDataEdits::SetName(size_t col, const std::string& name)
{
    if (col >= m_cols.size()) return;
    const Id c = m_cols[col];
    if (IsSourceCol(c) && c < m_data.m_names.size() && m_data.m_names[c] == name)
        m_names.erase(c);
    else
        m_names[c] = name;
}

std::vector<CDataEdits::Id> CDataEdits::NewRowIds(size_t count)
{
    std::vector<Id> ids(count);
    std::iota(ids.begin(), ids.end(), m_nNextRow);
    m_nNextRow += Id(count);
    return ids;
}

std::vector<CDataEdits::Id> CDataEdits::NewColIds(size_t count)
{
    std::vector<Id> ids(count);
    std::iota(ids.begin(), ids.end(), m_nNextCol);
    m_nNextCol += Id(count);
    return ids;
}

namespace {

// The rows' or columns' ids: inserted at a place, or taken from one.
void PutIds(std::vector<CDataEdits::Id>& list, size_t position, const std::vector<CDataEdits::Id>& ids)
{
    position = std::min(position, list.size());
    list.insert(list.begin() + std::ptrdiff_t(position), ids.begin(), ids.end());
}

std::vector<CDataEdits::Id> TakeIds(std::vector<CDataEdits::Id>& list, size_t position, size_t count)
{
    position = std::min(position, list.size());
    count = std::min(count, list.size() - position);
    const auto first = list.begin() + std::ptrdiff_t(position);
    std::vector<CDataEdits::Id> ids(first, first + std::ptrdiff_t(count));
    list.erase(first, first + std::ptrdiff_t(count));
    return ids;
}

} // namespace

void CDataEdits::PutRows(size_t position, const std::vector<Id>& ids)
{
    PutIds(m_rows, position, ids);
    m_bRowsMoved = true;
}

void CDataEdits::PutCols(size_t position, const std::vector<Id>& ids)
{
    PutIds(m_cols, position, ids);
}

std::vector<CDataEdits::Id> CDataEdits::TakeRows(size_t position, size_t count)
{
    m_bRowsMoved = true;
    return TakeIds(m_rows, position, count);
}

std::vector<CDataEdits::Id> CDataEdits::TakeCols(size_t position, size_t count)
{
    return TakeIds(m_cols, position, count);
}

bool CDataEdits::OnlyValuesEdited() const
{
    if (m_rows.size() != m_nSourceRows || !ColumnsAsLoaded() || !m_names.empty()) return false;
    if (m_bRowsMoved)
        for (size_t i = 0; i < m_rows.size(); ++i)
            if (m_rows[i] != i) return false;
    return true;
}

std::vector<CDataEdits::ValueEdit> CDataEdits::EditedValues() const
{
    std::vector<ValueEdit> edits;
    for (const auto& [key, value] : m_cells) {
        const Id r = Id(key >> 32), c = Id(key & 0xffffffffu);
        if (IsSourceRow(r) && IsSourceCol(c) && value) edits.push_back({r, c, *value});
    }
    return edits;
}

std::optional<std::pair<size_t, size_t>> CDataEdits::FirstEmptyCell() const
{
    // Only added rows and columns and emptied cells can be empty.
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const bool sourceRow = IsSourceRow(m_rows[i]);
        if (sourceRow && !m_rowEdits.count(m_rows[i]) && ColumnsAsLoaded()) continue;
        for (size_t j = 0; j < m_cols.size(); ++j)
            if (!Value(i, j)) return std::pair{i, j};
    }
    return std::nullopt;
}

std::string CDataEdits::FormatValue(double value)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string CDataEdits::NamesLine(std::string_view loadedNames) const
{
    if (ColumnsAsLoaded() && m_names.empty()) return std::string(loadedNames);
    const std::vector<std::string_view> loaded = Tokens(loadedNames);
    const char separator = JoinSeparator(loadedNames);
    std::string line;
    for (size_t j = 0; j < m_cols.size(); ++j) {
        if (j) line += separator;
        const Id c = m_cols[j];
        if (IsSourceCol(c) && !m_names.count(c) && loaded.size() == m_nSourceCols)
            line += loaded[c];
        else
            line += Name(j);
    }
    return line;
}

std::string CDataEdits::FreshLine(size_t row, const std::vector<std::string_view>& tokens,
                                  char separator) const
{
    const Id r = m_rows[row];
    std::string line;
    for (size_t j = 0; j < m_cols.size(); ++j) {
        if (j) line += separator;
        const Id c = m_cols[j];
        const bool asRead = IsSourceRow(r) && IsSourceCol(c) && !m_cells.count(Key(r, c));
        if (asRead && tokens.size() == m_nSourceCols) {
            line += tokens[c];
        } else if (const std::optional<double> value = Value(row, j)) {
            line += FormatValue(*value);
        }
    }
    return line;
}

std::string CDataEdits::ValuesText(std::string_view loadedValues) const
{
    const std::vector<LoadedLine> lines = SplitLines(loadedValues);
    const char separator = JoinSeparator(lines.empty() ? std::string_view() : lines.front().text);
    // A loaded line stands for its row only while its numbers are the row's.
    const bool linesMatch = lines.size() == m_nSourceRows;
    std::vector<std::vector<std::string_view>> tokens(linesMatch ? lines.size() : 0);
    std::vector<bool> matches(tokens.size(), false);
    for (size_t r = 0; r < tokens.size(); ++r) {
        tokens[r] = Tokens(lines[r].text);
        bool same = tokens[r].size() == m_nSourceCols;
        for (size_t c = 0; same && c < m_nSourceCols; ++c)
            same = SameDouble(ConvertToken(tokens[r][c]), SourceValue(m_data, r, c));
        matches[r] = same;
        if (!same) tokens[r].clear();
    }
    const bool columnsAsLoaded = ColumnsAsLoaded();
    const bool loadedEnded = !lines.empty() && !lines.back().end.empty();

    std::string text;
    text.reserve(loadedValues.size() + 64);
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const Id r = m_rows[i];
        const bool loaded = IsSourceRow(r) && linesMatch && matches[r];
        const bool touched = m_rowEdits.count(r) != 0;
        if (loaded && !touched && columnsAsLoaded) {
            text += lines[r].text;
        } else if (loaded && columnsAsLoaded) {
            // Only the edited values change; the line keeps the rest of its
            // bytes, blanks and tabs included. Replaced from the end, so the
            // earlier tokens' places hold.
            std::string line(lines[r].text);
            for (size_t c = m_nSourceCols; c-- > 0;) {
                auto it = m_cells.find(Key(r, Id(c)));
                if (it == m_cells.end() || !it->second) continue;
                const size_t at = size_t(&tokens[r][c].front() - &lines[r].text.front());
                line.replace(at, tokens[r][c].size(), FormatValue(*it->second));
            }
            text += line;
        } else {
            text += FreshLine(i, loaded ? tokens[r] : std::vector<std::string_view>(), separator);
        }
        const bool last = i + 1 == m_rows.size();
        const std::string_view end = loaded ? lines[r].end : std::string_view();
        if (!last)
            text += end.empty() ? std::string_view("\r\n") : end;
        else if (loaded)
            text += end;
        else if (loadedEnded)
            text += "\r\n";
    }
    return text;
}
