// The .ods reader: the package's mimetype (or its manifest) says it is a
// spreadsheet; content.xml holds every sheet as a table:table of rows and
// cells, each repeated as often as its number-rows-repeated and
// number-columns-repeated say. A cell's value is in its attributes by its
// value type (a formula's last result among them); its text in its
// paragraphs.
#include <cmath>
#include <vector>

#include "data/WorkbookParts.h"
#include "data/WorkbookXml.h"
#include "data/ZipPackage.h"

namespace {

const char* const kOfficeNs = "urn:oasis:names:tc:opendocument:xmlns:office:1.0";
const char* const kTableNs = "urn:oasis:names:tc:opendocument:xmlns:table:1.0";
const char* const kTextNs = "urn:oasis:names:tc:opendocument:xmlns:text:1.0";
const char* const kStyleNs = "urn:oasis:names:tc:opendocument:xmlns:style:1.0";
const char* const kCalcExtNs = "urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0";
const char* const kManifestNs = "urn:oasis:names:tc:opendocument:xmlns:manifest:1.0";

bool IsSpreadsheetType(std::string_view type)
{
    return type == "application/vnd.oasis.opendocument.spreadsheet" ||
           type == "application/vnd.oasis.opendocument.spreadsheet-template";
}

// "PT12H30M00S", "P1DT2H": a duration in days.
bool ParseDuration(std::string_view text, double& days)
{
    size_t i = 0;
    const bool negative = i < text.size() && text[i] == '-';
    if (negative) ++i;
    if (i >= text.size() || text[i++] != 'P') return false;
    double seconds = 0;
    bool time = false, any = false;
    while (i < text.size()) {
        if (text[i] == 'T') {
            time = true;
            ++i;
            continue;
        }
        const size_t start = i;
        while (i < text.size() && ((text[i] >= '0' && text[i] <= '9') || text[i] == '.')) ++i;
        double n = 0;
        if (i == start || i >= text.size() || !ParseXmlNumber(text.substr(start, i - start), n)) return false;
        const char unit = text[i++];
        if (unit == 'D' && !time) seconds += n * 86400;
        else if (unit == 'H' && time) seconds += n * 3600;
        else if (unit == 'M' && time) seconds += n * 60;
        else if (unit == 'S' && time) seconds += n;
        else return false;
        any = true;
    }
    if (!any) return false;
    days = (negative ? -seconds : seconds) / 86400;
    return std::isfinite(days);
}

class COdsWorkbook : public CWorkbook {
public:
    COdsWorkbook(std::unique_ptr<CZipPackage> package, const WorkbookLimits& limits);
    SheetCells ReadSheet(size_t index) override;

private:
    struct Names {
        std::string table, row, rowGroup, headerRows, rows, cell, covered, rowsRepeated, colsRepeated;
        std::string valueType, value, dateValue, timeValue, booleanValue, stringValue, formula, extType;
        std::string p, s, c, tab, lineBreak, annotation;
    };
    // The text of a cell's paragraphs, lines joined by LF.
    std::string CellText(const pugi::xml_node& cell) const;
    void ReadCell(const pugi::xml_node& node, SheetCell& cell, SheetCells& out, bool& empty) const;
    void ReadRow(const pugi::xml_node& row, uint64_t& r, SheetCells& out) const;

    std::unique_ptr<XmlPart> m_pContent;
    std::vector<pugi::xml_node> m_tables;
    Names m_n;
};

COdsWorkbook::COdsWorkbook(std::unique_ptr<CZipPackage> package, const WorkbookLimits& limits)
    : CWorkbook(WorkbookKind::Ods, limits)
{
    m_pContent = ReadXmlPart(*package, "content.xml", m_limits);
    if (!m_pContent) throw CWorkbookDamaged("part content.xml is missing");
    const pugi::xml_node root = m_pContent->doc.document_element();
    const CXmlNames names(root);
    const auto table = [&](const char* local) { return names.Name(kTableNs, local); };
    const auto text = [&](const char* local) { return names.Name(kTextNs, local); };
    const auto office = [&](const char* local) { return names.Name(kOfficeNs, local); };
    m_n = Names{table("table"), table("table-row"), table("table-row-group"), table("table-header-rows"),
                table("table-rows"), table("table-cell"), table("covered-table-cell"),
                table("number-rows-repeated"), table("number-columns-repeated"), office("value-type"),
                office("value"), office("date-value"), office("time-value"), office("boolean-value"),
                office("string-value"), table("formula"), names.Name(kCalcExtNs, "value-type"), text("p"),
                text("s"), text("c"), text("tab"), text("line-break"), office("annotation")};

    // Sheets whose table style says display="false" are hidden.
    std::vector<std::string> hiddenStyles;
    const std::string styleName = names.Name(kStyleNs, "name"), properties = names.Name(kStyleNs, "table-properties");
    for (const pugi::xml_node& style : root.child(office("automatic-styles").c_str()).children())
        if (std::string_view(style.child(properties.c_str()).attribute(table("display").c_str()).value()) == "false")
            hiddenStyles.push_back(style.attribute(styleName.c_str()).value());
    const pugi::xml_node spreadsheet = root.child(office("body").c_str()).child(office("spreadsheet").c_str());
    for (const pugi::xml_node& t : spreadsheet.children(m_n.table.c_str())) {
        const std::string style = t.attribute(table("style-name").c_str()).value();
        bool hidden = false;
        for (const std::string& h : hiddenStyles) hidden = hidden || (!style.empty() && h == style);
        m_sheets.push_back(WorkbookSheet{t.attribute(table("name").c_str()).value(), hidden});
        m_tables.push_back(t);
    }
}

std::string COdsWorkbook::CellText(const pugi::xml_node& cell) const
{
    std::string out;
    bool first = true;
    for (const pugi::xml_node& p : cell.children(m_n.p.c_str())) {
        if (!first) out += '\n';
        first = false;
        // Every node under the paragraph in document order, without
        // recursion: a deep nest of spans cannot exhaust the stack.
        pugi::xml_node node = p.first_child();
        while (node && node != p) {
            bool descend = false;
            if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) {
                out += node.value();
            } else if (m_n.s == node.name()) {
                const unsigned count = node.attribute(m_n.c.c_str()).as_uint(1);
                out.append(std::min(count, 1000u), ' ');
            } else if (m_n.tab == node.name()) {
                out += '\t';
            } else if (m_n.lineBreak == node.name()) {
                out += '\n';
            } else if (m_n.annotation != node.name()) {
                descend = true;
            }
            if (descend && node.first_child()) {
                node = node.first_child();
                continue;
            }
            while (node && node != p && !node.next_sibling()) node = node.parent();
            if (node && node != p) node = node.next_sibling();
        }
    }
    return out;
}

void COdsWorkbook::ReadCell(const pugi::xml_node& node, SheetCell& cell, SheetCells& out, bool& empty) const
{
    empty = false;
    const std::string_view type = node.attribute(m_n.valueType.c_str()).value();
    const std::string_view extType = node.attribute(m_n.extType.c_str()).value();
    const bool formula = bool(node.attribute(m_n.formula.c_str()));
    const auto asText = [&](std::string text) {
        cell.kind = CellKind::Text;
        cell.text = AddText(out, std::move(text));
    };
    if (extType == "error") {
        cell.kind = CellKind::Error;
        cell.text = AddText(out, CellText(node));
    } else if (type == "float" || type == "percentage" || type == "currency") {
        if (ParseXmlNumber(node.attribute(m_n.value.c_str()).value(), cell.value)) cell.kind = CellKind::Number;
        else asText(node.attribute(m_n.value.c_str()).value());
    } else if (type == "date") {
        if (ParseIsoDate(node.attribute(m_n.dateValue.c_str()).value(), cell.value)) cell.kind = CellKind::Date;
        else asText(node.attribute(m_n.dateValue.c_str()).value());
    } else if (type == "time") {
        if (ParseDuration(node.attribute(m_n.timeValue.c_str()).value(), cell.value)) cell.kind = CellKind::Number;
        else asText(node.attribute(m_n.timeValue.c_str()).value());
    } else if (type == "boolean") {
        const std::string_view b = node.attribute(m_n.booleanValue.c_str()).value();
        cell.kind = CellKind::Boolean;
        cell.value = b == "true" || b == "1" ? 1 : 0;
    } else if (type == "string") {
        const pugi::xml_attribute s = node.attribute(m_n.stringValue.c_str());
        asText(s ? std::string(s.value()) : CellText(node));
    } else if (formula) {
        cell.kind = CellKind::NoValue;
    } else if (node.child(m_n.p.c_str())) {
        // Text without a value type, as some writers leave it.
        std::string text = CellText(node);
        if (text.empty()) empty = true;
        else asText(std::move(text));
    } else {
        empty = true;
    }
}

void COdsWorkbook::ReadRow(const pugi::xml_node& row, uint64_t& r, SheetCells& out) const
{
    const uint64_t rowRepeat = std::max<uint64_t>(1, row.attribute(m_n.rowsRepeated.c_str()).as_ullong(1));
    const size_t firstCell = out.cells.size();
    uint64_t col = 0;
    for (const pugi::xml_node& node : row.children()) {
        if (m_n.cell != node.name() && m_n.covered != node.name()) continue;
        const uint64_t repeat = std::max<uint64_t>(1, node.attribute(m_n.colsRepeated.c_str()).as_ullong(1));
        SheetCell cell;
        bool empty = true;
        ReadCell(node, cell, out, empty);
        if (!empty) {
            if (r >= kMaxSheetRows || col + repeat > kMaxSheetColumns)
                throw CWorkbookDamaged("a cell holds a value outside a sheet");
            cell.row = uint32_t(r);
            for (uint64_t k = 0; k < repeat; ++k) {
                cell.col = uint32_t(col + k);
                AddCell(out, cell, m_limits);
            }
        }
        col += std::min(repeat, kMaxSheetColumns + 1);
    }
    // A repeated row holding values is those values again on each row.
    const size_t rowCells = out.cells.size() - firstCell;
    if (rowCells != 0) {
        if (r + rowRepeat > kMaxSheetRows) throw CWorkbookDamaged("a row holds values outside a sheet");
        for (uint64_t k = 1; k < rowRepeat; ++k)
            for (size_t i = 0; i < rowCells; ++i) {
                SheetCell copy = out.cells[firstCell + i];
                copy.row = uint32_t(r + k);
                AddCell(out, copy, m_limits);
            }
    }
    r += std::min(rowRepeat, kMaxSheetRows + 1);
}

SheetCells COdsWorkbook::ReadSheet(size_t index)
{
    SheetCells out;
    const pugi::xml_node table = m_tables.at(index);
    uint64_t r = 0;
    // Rows may sit in groups and header sections, nested: walked without
    // recursion.
    pugi::xml_node node = table.first_child();
    while (node && node != table) {
        const bool container = m_n.rowGroup == node.name() || m_n.headerRows == node.name() || m_n.rows == node.name();
        if (m_n.row == node.name()) ReadRow(node, r, out);
        if (container && node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node && node != table && !node.next_sibling()) node = node.parent();
        if (node && node != table) node = node.next_sibling();
    }
    return out;
}

} // namespace

bool IsOdsPackage(const CZipPackage& package, const WorkbookLimits& limits)
{
    try {
        if (const auto mimetype = package.Read("mimetype", 256)) return IsSpreadsheetType(*mimetype);
        const auto manifest = ReadXmlPart(package, "META-INF/manifest.xml", limits);
        if (!manifest) return false;
        const pugi::xml_node root = manifest->doc.document_element();
        const CXmlNames names(root);
        const std::string entry = names.Name(kManifestNs, "file-entry"), path = names.Name(kManifestNs, "full-path"),
                          type = names.Name(kManifestNs, "media-type");
        for (const pugi::xml_node& e : root.children(entry.c_str()))
            if (std::string_view(e.attribute(path.c_str()).value()) == "/")
                return IsSpreadsheetType(e.attribute(type.c_str()).value());
    } catch (const std::runtime_error&) {
    }
    return false;
}

std::unique_ptr<CWorkbook> OpenOdsWorkbook(std::unique_ptr<CZipPackage> package, const WorkbookLimits& limits)
{
    return std::make_unique<COdsWorkbook>(std::move(package), limits);
}
