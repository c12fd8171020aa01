// The .ods reader: the package's mimetype (or its manifest) says it is a
// spreadsheet; content.xml holds every sheet as a table:table of rows and
// cells, each repeated as often as its number-rows-repeated and
// number-columns-repeated say. A cell's value is in its attributes by its
// value type (a formula's last result among them); its text in its
// paragraphs.
#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "data/WorkbookParts.h"
#include "data/WorkbookXml.h"
#include "data/ZipPackage.h"

namespace {

// Elements and attributes are looked up by namespace and local name through CXmlNames, so the code
// does not rely on a fixed prefix such as "table:".
const char* const kOfficeNs = "urn:oasis:names:tc:opendocument:xmlns:office:1.0";
const char* const kTableNs = "urn:oasis:names:tc:opendocument:xmlns:table:1.0";
const char* const kTextNs = "urn:oasis:names:tc:opendocument:xmlns:text:1.0";
const char* const kStyleNs = "urn:oasis:names:tc:opendocument:xmlns:style:1.0";
const char* const kCalcExtNs = "urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0";
const char* const kManifestNs = "urn:oasis:names:tc:opendocument:xmlns:manifest:1.0";

bool IsSpreadsheetType(std::string_view type)
{
    // The comparison is exact, so a type with a trailing line end or parameters does not match.
    return type == "application/vnd.oasis.opendocument.spreadsheet" ||
           type == "application/vnd.oasis.opendocument.spreadsheet-template";
}

// "PT12H30M00S", "P1DT2H": a duration in days.
bool ParseDuration(std::string_view text, double& days)
{
    // The parts are summed in seconds and divided by 86400 at the end: "PT12H30M00S" is 43200 +
    // 1800 = 45000 seconds, about 0.5208 days.
    size_t i = 0;
    const bool negative = i < text.size() && text[i] == '-';
    if (negative) ++i;
    if (i >= text.size() || text[i++] != 'P') return false;
    double seconds = 0;
    bool time = false, any = false;
    while (i < text.size()) {
        if (text[i] == 'T') {
            // After the T only H, M and S are accepted, before it only D. Years and months are
            // refused, as they have no fixed length in days.
            time = true;
            ++i;
            continue;
        }
        const size_t start = i;
        while (i < text.size() && ((text[i] >= '0' && text[i] <= '9') || text[i] == '.')) ++i;
        double n = 0;
        // Each unit letter needs a number before it, and a number at the end without a unit fails.
        if (i == start || i >= text.size() || !ParseXmlNumber(text.substr(start, i - start), n)) return false;
        const char unit = text[i++];
        if (unit == 'D' && !time) seconds += n * 86400;
        else if (unit == 'H' && time) seconds += n * 3600;
        else if (unit == 'M' && time) seconds += n * 60;
        else if (unit == 'S' && time) seconds += n;
        else return false;
        any = true;
    }
    // "P" or "PT" alone names no duration.
    if (!any) return false;
    days = (negative ? -seconds : seconds) / 86400;
    // A sum too large for a double is refused here, and ReadCell then keeps the attribute as text.
    return std::isfinite(days);
}

// The constructor lists the sheets, and ReadSheet reads the cells of one on demand. The object is
// in one of two states: while m_pContent is null, the rows are cut out of m_strContent by the
// offsets in m_rows; once it is set, m_tables points at the parsed tables. ParseWhole moves from
// the first state to the second, and there is no way back.
class COdsWorkbook : public CWorkbook {
public:
    COdsWorkbook(std::unique_ptr<CZipPackage> package, const WorkbookLimits& limits);
    SheetCells ReadSheet(size_t index) override;

private:
    // The names as this document spells them, prefix included, worked out once by ListSheets so
    // that the row and cell loops only compare strings.
    struct Names {
        std::string table, row, rowGroup, headerRows, rows, cell, covered, rowsRepeated, colsRepeated;
        std::string valueType, value, dateValue, timeValue, booleanValue, stringValue, formula, extType;
        std::string p, s, c, tab, lineBreak, annotation;
    };
    // The text of a cell's paragraphs, lines joined by LF.
    std::string CellText(const pugi::xml_node& cell) const;
    // Fills in the kind and the value or text; the row and column are left to ReadRow. `empty`
    // comes back true when the cell holds nothing to store.
    void ReadCell(const pugi::xml_node& node, SheetCell& cell, SheetCells& out, bool& empty) const;
    void ReadRow(const pugi::xml_node& row, uint64_t& r, SheetCells& out) const;
    // The rows under `parent` (in groups and header sections too, walked
    // without recursion).
    void ReadRows(const pugi::xml_node& parent, uint64_t& r, SheetCells& out) const;
    // Reads the sheets' list from content.xml with every table's rows cut
    // out, so that no sheet's rows are one document in memory; false when
    // the part is not laid out so that it can be.
    bool ReadWithoutRows(const std::string& bytes);
    // Sheet `index`'s rows a piece at a time; false when a piece is not well
    // formed (it was cut inside something), and then the part is read whole.
    bool ReadSheetInPieces(size_t index, SheetCells& out) const;
    // content.xml parsed whole, as a sheet cut badly is read.
    void ParseWhole();
    // Appends to m_sheets and `tables` in step and refills m_n. Whoever calls it a second time has
    // to clear m_sheets or set it aside first.
    void ListSheets(const pugi::xml_node& root, std::vector<pugi::xml_node>& tables);

    std::string m_strContent;                       // content.xml, while the rows are read in pieces
    // Offsets from the first row element up to the table's end tag; an equal pair (0, 0) stands
    // for a table without rows.
    std::vector<std::pair<size_t, size_t>> m_rows;   // each table's rows in it, by sheet
    std::vector<std::string> m_declarations;        // by sheet, the namespaces its pieces are parsed with
    std::unique_ptr<XmlPart> m_pShell, m_pContent;
    // These are handles into the document m_pContent owns, valid only as long as it lives.
    std::vector<pugi::xml_node> m_tables;           // in m_pContent, once it is parsed
    Names m_n;
};

COdsWorkbook::COdsWorkbook(std::unique_ptr<CZipPackage> package, const WorkbookLimits& limits)
    : CWorkbook(WorkbookKind::Ods, limits)
{
    std::optional<std::string> bytes = package->Read("content.xml", m_limits.maxPartBytes);
    if (!bytes) throw CWorkbookDamaged("part content.xml is missing");
    // ReadWithoutRows only looks at the bytes, so after a false they are still whole for the full
    // parse below.
    if (ReadWithoutRows(*bytes)) {
        m_strContent = std::move(*bytes);
        return;
    }
    m_pContent = ParseXmlPart(std::move(*bytes), "content.xml");
    ListSheets(m_pContent->doc.document_element(), m_tables);
}

void COdsWorkbook::ListSheets(const pugi::xml_node& root, std::vector<pugi::xml_node>& tables)
{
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
    // pugixml answers a missing child with an empty node, so a document without automatic styles
    // simply yields no hidden sheets.
    for (const pugi::xml_node& style : root.child(office("automatic-styles").c_str()).children())
        if (std::string_view(style.child(properties.c_str()).attribute(table("display").c_str()).value()) == "false")
            hiddenStyles.push_back(style.attribute(styleName.c_str()).value());
    const pugi::xml_node spreadsheet = root.child(office("body").c_str()).child(office("spreadsheet").c_str());
    for (const pugi::xml_node& t : spreadsheet.children(m_n.table.c_str())) {
        const std::string style = t.attribute(table("style-name").c_str()).value();
        bool hidden = false;
        // The test for an empty name keeps a table without a style from matching a hidden style
        // that has no name.
        for (const std::string& h : hiddenStyles) hidden = hidden || (!style.empty() && h == style);
        // Both lists grow together, so one index means the same sheet in m_sheets and in `tables`.
        m_sheets.push_back(WorkbookSheet{t.attribute(table("name").c_str()).value(), hidden});
        tables.push_back(t);
    }
}

// Where each table's rows begin and end in content.xml: from its first row
// element to its end tag. Found by the names the root declares; anything
// unusual (a prefix declared elsewhere, a table inside a cell, rows in a
// header section first) leaves a shell or a piece that is not well formed,
// and the part is read whole.
bool COdsWorkbook::ReadWithoutRows(const std::string& bytes)
{
    const std::string_view text = bytes;
    size_t root = 0;
    // Steps over the XML declaration, comments and a document type to the first real element.
    while ((root = text.find('<', root)) != std::string_view::npos && root + 1 < text.size() &&
           (text[root + 1] == '?' || text[root + 1] == '!'))
        ++root;
    if (root == std::string_view::npos) return false;
    const size_t rootEnd = text.find('>', root);
    if (rootEnd == std::string_view::npos) return false;
    const std::string_view rootTag = text.substr(root, rootEnd - root);
    // Finds the prefix bound to the table namespace by going back from the URI to the " xmlns:"
    // before it. For xmlns:table="..." the text between the two is "table". A declaration in
    // single quotes is not found, and the part is then read whole.
    const size_t uri = rootTag.find(std::string("=\"") + kTableNs + "\"");
    const size_t xmlns = uri == std::string_view::npos ? uri : rootTag.rfind(" xmlns:", uri);
    if (xmlns == std::string_view::npos) return false;
    const std::string prefix(rootTag.substr(xmlns + 7, uri - xmlns - 7));
    const std::string tableOpen = "<" + prefix + ":table", tableClose = "</" + prefix + ":table>",
                      rowOpen = "<" + prefix + ":table-row";
    // Needed because "<table:table" also starts "<table:table-cell", and "<table:table-row" also
    // starts "<table:table-rows" and "<table:table-row-group".
    const auto endsName = [&](size_t at) {
        const char c = at < text.size() ? text[at] : '\0';
        return c == ' ' || c == '>' || c == '/' || c == '\t' || c == '\r' || c == '\n';
    };

    std::string shell;
    std::vector<std::pair<size_t, size_t>> rows;
    std::vector<size_t> starts;   // each table's start tag in the shell
    // Everything in the text before this offset has been copied to the shell or cut out.
    size_t copied = 0;
    for (size_t at = rootEnd; (at = text.find(tableOpen, at)) != std::string_view::npos;) {
        if (!endsName(at + tableOpen.size())) {
            at += tableOpen.size();
            continue;
        }
        // A table closed in its own start tag picks up the end tag of a later table. The shell
        // then lists more tables than were cut, and the comparison below rejects it.
        const size_t close = text.find(tableClose, at);
        if (close == std::string_view::npos) return false;
        // The tag's place in the shell is what is already there plus what is still to be copied
        // before it. With rows cut from 600 to 9600, a table at 9620 in the text starts at 600 +
        // 20 = 620.
        starts.push_back(shell.size() + (at - copied));
        size_t first = at;
        while ((first = text.find(rowOpen, first + 1)) != std::string_view::npos && first < close &&
               !endsName(first + rowOpen.size()))
            ;
        if (first == std::string_view::npos || first >= close) {
            // The table stays in the shell as it is, and ReadSheetInPieces returns no cells for
            // it.
            rows.emplace_back(0, 0);
        } else {
            // The start tag, the column definitions and the end tag stay, so the shell remains
            // well formed when the rows lie directly in the table.
            shell.append(text.substr(copied, first - copied));
            copied = close;
            rows.emplace_back(first, close);
        }
        at = close + tableClose.size();
    }
    shell.append(text.substr(copied));

    auto part = std::make_unique<XmlPart>();
    part->bytes = std::move(shell);
    // The document is parsed in place and points into part->bytes, so the two have to stay
    // together in one XmlPart.
    const pugi::xml_parse_result parsed =
        part->doc.load_buffer_inplace(part->bytes.data(), part->bytes.size(), kXmlPartOptions, pugi::encoding_auto);
    // The searches above compare bytes and the pieces are later parsed as UTF-8, so any other
    // encoding goes to the full parse.
    if (!parsed || parsed.encoding != pugi::encoding_utf8) return false;
    std::vector<pugi::xml_node> tables;
    ListSheets(part->doc.document_element(), tables);
    // Every table cut must be a sheet the whole part's reading lists, in its
    // order, and the other way round.
    bool same = tables.size() == rows.size();
    // pugixml gives the offset of an element's name, one past its '<', hence the + 1.
    for (size_t k = 0; same && k < tables.size(); ++k) same = tables[k].offset_debug() == ptrdiff_t(starts[k] + 1);
    if (!same) {
        // ListSheets has already added the shell's sheets; left in place, they would be listed
        // twice after the full parse.
        m_sheets.clear();
        return false;
    }
    // The declarations in effect at each table, the innermost first.
    std::vector<std::string> declarations;
    for (const pugi::xml_node& table : tables) {
        std::string d;
        std::vector<std::string> seen;
        // Goes from the table outwards to the root. The first declaration seen of a name wins,
        // since an inner one hides an outer one.
        for (pugi::xml_node n = table; n && n.type() == pugi::node_element; n = n.parent())
            for (const pugi::xml_attribute& a : n.attributes()) {
                const std::string name = a.name();
                if ((name != "xmlns" && name.substr(0, 6) != "xmlns:") ||
                    std::find(seen.begin(), seen.end(), name) != seen.end())
                    continue;
                seen.push_back(name);
                // Each declaration begins with a blank, so the string can follow "<p" directly.
                // The value returns to XML text between double quotes, hence the escaping.
                d += " " + name + "=\"" + EscapeAttribute(a.value()) + "\"";
            }
        declarations.push_back(std::move(d));
    }
    // The offsets, declarations and shell are stored only after every check has passed.
    m_rows = std::move(rows);
    m_declarations = std::move(declarations);
    m_pShell = std::move(part);
    return true;
}

void COdsWorkbook::ParseWhole()
{
    if (m_pContent) return;
    // The text is given up to the parser, so the offsets in m_rows mean nothing from here on.
    // ReadSheet tests m_pContent before it uses them.
    m_pContent = ParseXmlPart(std::move(m_strContent), "content.xml");
    std::vector<WorkbookSheet> sheets;
    // ListSheets appends to m_sheets, so the list made from the shell is set aside and put back
    // afterwards. Only the number of sheets is compared with the new one.
    std::swap(sheets, m_sheets);
    ListSheets(m_pContent->doc.document_element(), m_tables);
    std::swap(sheets, m_sheets);
    if (m_tables.size() != m_sheets.size()) throw CWorkbookDamaged("part content.xml changed its sheets");
}

bool COdsWorkbook::ReadSheetInPieces(size_t index, SheetCells& out) const
{
    const auto [begin, end] = m_rows.at(index);
    const std::string_view text = m_strContent;
    const std::string rowEnd = "</" + m_n.row + ">";
    // At least 1, so that the search start below cannot fall before `from`.
    const uint64_t piece = std::max<uint64_t>(m_limits.sheetPieceBytes, 1);
    SheetCells cells;
    uint64_t r = 0;
    for (size_t from = begin; from < end;) {
        size_t to = end;
        if (end - from > piece) {
            // A piece ends after the first row that closes at or beyond the wanted size, so it can
            // be longer than that size. With 1000 bytes from 5000, the search starts at 5999; an
            // 18-byte end tag found at 6200 ends the piece at 6218. If none is found, the piece
            // takes all that is left.
            const size_t found = text.find(rowEnd, from + piece - 1);
            if (found != std::string_view::npos && found < end) to = found + rowEnd.size();
        }
        // Several rows side by side are not a document, so they get one root element, which
        // carries the declarations in effect at their table.
        std::string wrapped = "<p" + m_declarations[index] + ">";
        wrapped.append(text.substr(from, to - from));
        wrapped += "</p>";
        pugi::xml_document doc;
        if (!doc.load_buffer_inplace(wrapped.data(), wrapped.size(), kXmlPartOptions, pugi::encoding_utf8))
            return false;
        // `r` runs on from piece to piece, so the rows keep their numbers in the sheet.
        ReadRows(doc.document_element(), r, cells);
        from = to;
    }
    // Handed over only when every piece has parsed; after a failure `out` is still empty for the
    // full read.
    out = std::move(cells);
    return true;
}

std::string COdsWorkbook::CellText(const pugi::xml_node& cell) const
{
    std::string out;
    bool first = true;
    // Only paragraphs directly under the cell are taken, so those inside an annotation do not
    // count as its text.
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
                // Runs of blanks are written as one element with a count, 1 when the count is
                // absent. The cap of 1000 keeps a huge count from filling memory.
                const unsigned count = node.attribute(m_n.c.c_str()).as_uint(1);
                out.append(std::min(count, 1000u), ' ');
            } else if (m_n.tab == node.name()) {
                out += '\t';
            } else if (m_n.lineBreak == node.name()) {
                out += '\n';
            } else if (m_n.annotation != node.name()) {
                // Spans, links and other elements are entered for the text inside them; an
                // annotation within a paragraph is passed over with all it holds.
                descend = true;
            }
            if (descend && node.first_child()) {
                node = node.first_child();
                continue;
            }
            while (node && node != p && !node.next_sibling()) node = node.parent();
            // The climb ends at an ancestor with a next sibling or at the paragraph itself, which
            // ends the loop.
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
    // Tested first, because the cell may also carry an ordinary value type, which would otherwise
    // decide its kind.
    if (extType == "error") {
        cell.kind = CellKind::Error;
        cell.text = AddText(out, CellText(node));
    } else if (type == "float" || type == "percentage" || type == "currency") {
        // A value that does not parse is kept as text instead of being lost; dates and times below
        // do the same.
        if (ParseXmlNumber(node.attribute(m_n.value.c_str()).value(), cell.value)) cell.kind = CellKind::Number;
        else asText(node.attribute(m_n.value.c_str()).value());
    } else if (type == "date") {
        if (ParseIsoDate(node.attribute(m_n.dateValue.c_str()).value(), cell.value)) cell.kind = CellKind::Date;
        else asText(node.attribute(m_n.dateValue.c_str()).value());
    } else if (type == "time") {
        // A time becomes a number of days, so PT06H00M00S is 0.25.
        if (ParseDuration(node.attribute(m_n.timeValue.c_str()).value(), cell.value)) cell.kind = CellKind::Number;
        else asText(node.attribute(m_n.timeValue.c_str()).value());
    } else if (type == "boolean") {
        const std::string_view b = node.attribute(m_n.booleanValue.c_str()).value();
        cell.kind = CellKind::Boolean;
        cell.value = b == "true" || b == "1" ? 1 : 0;
    } else if (type == "string") {
        // The attribute wins over the paragraphs, which may show the string in another form.
        const pugi::xml_attribute s = node.attribute(m_n.stringValue.c_str());
        asText(s ? std::string(s.value()) : CellText(node));
    } else if (formula) {
        // A formula without a stored result still counts as a cell, unlike a blank one, so `empty`
        // stays false.
        cell.kind = CellKind::NoValue;
    } else if (node.child(m_n.p.c_str())) {
        // Text without a value type, as some writers leave it.
        std::string text = CellText(node);
        // Paragraphs without any text leave the cell blank.
        if (text.empty()) empty = true;
        else asText(std::move(text));
    } else {
        empty = true;
    }
}

void COdsWorkbook::ReadRow(const pugi::xml_node& row, uint64_t& r, SheetCells& out) const
{
    // A missing count means 1, and a count of 0 is raised to 1, so each row element takes up at
    // least one row.
    const uint64_t rowRepeat = std::max<uint64_t>(1, row.attribute(m_n.rowsRepeated.c_str()).as_ullong(1));
    const size_t firstCell = out.cells.size();
    uint64_t col = 0;
    for (const pugi::xml_node& node : row.children()) {
        // Cells covered by a merge still take up their columns; skipping them would shift
        // everything to their right.
        if (m_n.cell != node.name() && m_n.covered != node.name()) continue;
        const uint64_t repeat = std::max<uint64_t>(1, node.attribute(m_n.colsRepeated.c_str()).as_ullong(1));
        SheetCell cell;
        bool empty = true;
        ReadCell(node, cell, out, empty);
        if (!empty) {
            // Only cells with a value are held to the sheet's size, as blank cells and rows are
            // often repeated far past the data.
            if (r >= kMaxSheetRows || col + repeat > kMaxSheetColumns)
                throw CWorkbookDamaged("a cell holds a value outside a sheet");
            cell.row = uint32_t(r);
            for (uint64_t k = 0; k < repeat; ++k) {
                cell.col = uint32_t(col + k);
                AddCell(out, cell, m_limits);
            }
        }
        // The cap keeps a huge count from overflowing `col`, yet still carries it past the last
        // column, so a value after it is refused.
        col += std::min(repeat, kMaxSheetColumns + 1);
    }
    // A repeated row holding values is those values again on each row.
    const size_t rowCells = out.cells.size() - firstCell;
    if (rowCells != 0) {
        if (r + rowRepeat > kMaxSheetRows) throw CWorkbookDamaged("a row holds values outside a sheet");
        // Starts at 1 because the first row's cells are already stored: a row at 4 repeated 3
        // times adds copies at 5 and 6.
        for (uint64_t k = 1; k < rowRepeat; ++k)
            for (size_t i = 0; i < rowCells; ++i) {
                // Copied by value, since adding a cell can move the storage that out.cells refers
                // to.
                SheetCell copy = out.cells[firstCell + i];
                copy.row = uint32_t(r + k);
                AddCell(out, copy, m_limits);
            }
    }
    // Capped for the same reason as the columns; rows without values only move the count on.
    r += std::min(rowRepeat, kMaxSheetRows + 1);
}

void COdsWorkbook::ReadRows(const pugi::xml_node& table, uint64_t& r, SheetCells& out) const
{
    // Rows may sit in groups and header sections, nested: walked without
    // recursion.
    pugi::xml_node node = table.first_child();
    while (node && node != table) {
        const bool container = m_n.rowGroup == node.name() || m_n.headerRows == node.name() || m_n.rows == node.name();
        if (m_n.row == node.name()) ReadRow(node, r, out);
        // A container is entered in place, so its rows are numbered in document order with those
        // around it. An empty one falls through to its next sibling.
        if (container && node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node && node != table && !node.next_sibling()) node = node.parent();
        if (node && node != table) node = node.next_sibling();
    }
}

SheetCells COdsWorkbook::ReadSheet(size_t index)
{
    SheetCells out;
    if (index >= m_sheets.size()) throw std::out_of_range("no such sheet");
    // A sheet that cannot be read in pieces switches the workbook to the full parse, and later
    // sheets are read from that.
    if (!m_pContent && ReadSheetInPieces(index, out)) return out;
    ParseWhole();
    uint64_t r = 0;
    ReadRows(m_tables.at(index), r, out);
    return out;
}

} // namespace

bool IsOdsPackage(const CZipPackage& package, const WorkbookLimits& limits)
{
    try {
        // When the mimetype entry is there it decides alone, whatever the manifest says; the
        // manifest is read only without it.
        if (const auto mimetype = package.Read("mimetype", 256)) return IsSpreadsheetType(*mimetype);
        const auto manifest = ReadXmlPart(package, "META-INF/manifest.xml", limits);
        if (!manifest) return false;
        const pugi::xml_node root = manifest->doc.document_element();
        const CXmlNames names(root);
        const std::string entry = names.Name(kManifestNs, "file-entry"), path = names.Name(kManifestNs, "full-path"),
                          type = names.Name(kManifestNs, "media-type");
        // The entry with the path "/" describes the package as a whole.
        for (const pugi::xml_node& e : root.children(entry.c_str()))
            if (std::string_view(e.attribute(path.c_str()).value()) == "/")
                return IsSpreadsheetType(e.attribute(type.c_str()).value());
    } catch (const std::runtime_error&) {
    }
    // A manifest without a "/" entry and a package that raised a runtime error both end here, as
    // not recognised.
    return false;
}

std::unique_ptr<CWorkbook> OpenOdsWorkbook(std::unique_ptr<CZipPackage> package, const WorkbookLimits& limits)
{
    // The constructor takes all it needs from content.xml and does not keep the package. It throws
    // CWorkbookDamaged when that part is missing.
    return std::make_unique<COdsWorkbook>(std::move(package), limits);
}
