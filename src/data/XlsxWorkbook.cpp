// The .xlsx reader: [Content_Types].xml names the workbook part; its
// relationships lead to the sheets, the shared strings and the styles
// (targets relative to the workbook's folder or absolute in the package, as
// openpyxl writes them). Cells are read by their type: shared and inline
// strings, numbers, booleans, errors, ISO dates, and formulas by the value
// stored with them; a number whose format is a date's is a date.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

#include "data/WorkbookParts.h"
#include "data/WorkbookXml.h"
#include "data/ZipPackage.h"

namespace {

// Transitional first, then strict.
const char* const kMainNs[] = {"http://schemas.openxmlformats.org/spreadsheetml/2006/main",
                               "http://purl.oclc.org/ooxml/spreadsheetml/main"};
// The namespaces of the id attribute that ties a sheet element to its relationship;
// ReadWorkbookPart tries both in turn.
const char* const kRelNs[] = {"http://schemas.openxmlformats.org/officeDocument/2006/relationships",
                              "http://purl.oclc.org/ooxml/officeDocument/relationships"};
const char* const kPackageRelNs = "http://schemas.openxmlformats.org/package/2006/relationships";
const char* const kContentTypesNs = "http://schemas.openxmlformats.org/package/2006/content-types";

// The content types that mark a part as the workbook: plain and template, each with and without
// macros.
const char* const kWorkbookTypes[] = {
    "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml",
    "application/vnd.openxmlformats-officedocument.spreadsheetml.template.main+xml",
    "application/vnd.ms-excel.sheet.macroEnabled.main+xml",
    "application/vnd.ms-excel.template.macroEnabled.main+xml",
};

// The name in whichever of the namespaces the part declares.
std::string NameIn(const CXmlNames& names, const char* const (&uris)[2], std::string_view local)
{
    // CXmlNames marks a namespace it does not know with a 12-character "?undeclared:". When
    // neither namespace is declared the second answer carries that mark too, and looking it up
    // finds no element.
    const std::string first = names.Name(uris[0], local);
    return first.compare(0, 12, "?undeclared:") == 0 ? names.Name(uris[1], local) : first;
}

// A part name without its leading slash, "%20" decoded, "." and ".."
// resolved against `folder` ("xl/").
std::string ResolveTarget(const std::string& folder, std::string_view target)
{
    // Decoding comes before splitting, so an escaped dot or slash takes part in the path. With
    // folder "xl/", "../docs/a%20b.xml" becomes "xl/../docs/a b.xml" and then "docs/a b.xml".
    std::string decoded;
    for (size_t i = 0; i < target.size(); ++i) {
        const auto hex = [](char c) {
            return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        };
        // A percent sign without two hex digits after it is kept as it stands.
        if (target[i] == '%' && i + 2 < target.size() && hex(target[i + 1]) >= 0 && hex(target[i + 2]) >= 0) {
            decoded += char(hex(target[i + 1]) * 16 + hex(target[i + 2]));
            i += 2;
        } else {
            decoded += target[i];
        }
    }
    // A leading slash means the target counts from the package root, and the folder is ignored.
    std::string path = !decoded.empty() && decoded[0] == '/' ? decoded.substr(1) : folder + decoded;
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        const size_t slash = std::min(path.find('/', start), path.size());
        const std::string part = path.substr(start, slash - start);
        if (part == "..") {
            // A ".." at the root has nothing to remove and is dropped, so the result stays inside
            // the package.
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = slash + 1;
    }
    std::string out;
    for (const std::string& p : parts) out += (out.empty() ? "" : "/") + p;
    return out;
}

std::string FolderOf(const std::string& part)
{
    // The slash stays on the folder, so a name can be appended directly: "xl/workbook.xml" gives
    // "xl/", and a part at the root gives an empty text.
    const size_t slash = part.rfind('/');
    return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
}

// "xl/workbook.xml" has its relationships in "xl/_rels/workbook.xml.rels".
std::string RelationshipsOf(const std::string& part)
{
    return FolderOf(part) + "_rels/" + part.substr(FolderOf(part).size()) + ".rels";
}

// Where one relationship leads. Keeping only the end of the type lets transitional and strict
// files, whose type addresses differ, be compared with the same short words.
struct Relationship {
    std::string type;     // the last segment of the type: "worksheet", "sharedStrings"
    std::string target;   // the part name
};

// The relationships of `part` by their id. A part without a relationships part gives an empty map,
// and of two with the same id the later one stays.
std::map<std::string, Relationship> ReadRelationships(const CZipPackage& package, const std::string& part,
                                                      const WorkbookLimits& limits)
{
    std::map<std::string, Relationship> out;
    const auto xml = ReadXmlPart(package, RelationshipsOf(part), limits);
    if (!xml) return out;
    const pugi::xml_node root = xml->doc.document_element();
    const CXmlNames names(root);
    const std::string relationship = names.Name(kPackageRelNs, "Relationship");
    for (const pugi::xml_node& r : root.children(relationship.c_str())) {
        // An external target is an address outside the package, so it must not be resolved as a
        // part name.
        if (std::string_view(r.attribute("TargetMode").value()) == "External") continue;
        const std::string_view type = r.attribute("Type").value();
        const size_t slash = type.rfind('/');
        out[r.attribute("Id").value()] =
            Relationship{std::string(slash == std::string_view::npos ? type : type.substr(slash + 1)),
                         ResolveTarget(FolderOf(part), r.attribute("Target").value())};
    }
    return out;
}

// "_x000D_" in a text stands for the character it numbers.
std::string DecodeEscapes(std::string text)
{
    // Most texts hold no escape and are returned without the scan below.
    if (text.find("_x") == std::string::npos) return text;
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned code = 0;
        // An escape is exactly seven characters: "_x", four hex digits, "_". The length test comes
        // first, so the indexes after it stay inside the text.
        bool escape = i + 7 <= text.size() && text[i] == '_' && text[i + 1] == 'x' && text[i + 6] == '_';
        for (size_t k = 2; escape && k < 6; ++k) {
            const char c = text[i + k];
            const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
            if (d < 0) escape = false;
            code = code * 16 + unsigned(d < 0 ? 0 : d);
        }
        // Half of a surrogate pair has no UTF-8 form of its own, so such an escape stays as
        // written. Only the underscore is copied here; the characters after it are looked at in
        // their turn.
        if (!escape || (code >= 0xD800 && code <= 0xDFFF)) {
            out += text[i];
            continue;
        }
        // Four hex digits reach at most U+FFFF, so one to three UTF-8 bytes are enough.
        if (code < 0x80) {
            out += char(code);
        } else if (code < 0x800) {
            out += char(0xC0 | (code >> 6));
            out += char(0x80 | (code & 0x3F));
        } else {
            out += char(0xE0 | (code >> 12));
            out += char(0x80 | ((code >> 6) & 0x3F));
            out += char(0x80 | (code & 0x3F));
        }
        // Together with the loop's own step this passes all seven characters. What was decoded is
        // not scanned again: "_x005F_x000D_" gives the literal text "_x000D_".
        i += 6;
    }
    return out;
}

// Whether number format `id` with `code` shows a date (a day, a month or a
// year; a time of day alone is a fraction of a day and stays a number).
bool IsDateFormat(unsigned id, std::string_view code)
{
    // Built-in formats are known by their id, as a file need not write out their code. Ids 18 to
    // 21 are times of day and so are missing here.
    if ((id >= 14 && id <= 17) || id == 22 || (id >= 27 && id <= 36) || (id >= 50 && id <= 58)) return true;
    if (code.empty()) return false;
    // Letters count only outside quotes and brackets: 0 "days" is no date although it holds d and
    // y, and [Red]yyyy is one because of what follows the bracket.
    bool quoted = false, bracket = false;
    for (size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        if (quoted) {
            quoted = c != '"';
            continue;
        }
        if (bracket) {
            bracket = c != ']';
            continue;
        }
        if (c == '"') quoted = true;
        else if (c == '[') bracket = true;
        else if (c == '\\' || c == '_' || c == '*') ++i;
        else if (c == ';') break;   // the first section decides
        else if (c == 'd' || c == 'D' || c == 'y' || c == 'Y') return true;
    }
    return false;
}

// An open .xlsx file. The constructor reads the sheet list, the shared strings and the styles
// once; the cells of a sheet are read from the package anew at each ReadSheet, which relies on
// those tables and does not change them.
class CXlsxWorkbook : public CWorkbook {
public:
    CXlsxWorkbook(std::unique_ptr<CZipPackage> package, const WorkbookLimits& limits)
        : CWorkbook(WorkbookKind::Xlsx, limits), m_pPackage(std::move(package))
    {
        // Throws when there is no workbook part, so an object that exists has its tables filled.
        ReadWorkbookPart();
    }

    // `index` counts the sheets in m_sheets, which leaves out chart and dialog sheets.
    SheetCells ReadSheet(size_t index) override;

private:
    // The qualified names a sheet part writes its elements with.
    struct SheetNames {
        // Worked out once for a sheet, so that reading its cells compares ready names and does no
        // namespace lookups.
        std::string sheetData, row, c, v, f, is, t, r;
    };
    static SheetNames SheetNamesOf(const CXmlNames& names);
    // The cells of one row element; rows and cells without a reference
    // follow the one before.
    void ReadRow(const pugi::xml_node& row, const SheetNames& n, uint64_t& nextRow, SheetCells& out) const;
    // The sheet read a piece of rows at a time, so a sheet of a million rows
    // is never one document in memory; false when the part is not laid out
    // so that it can be (then it is read whole).
    bool ReadSheetInPieces(std::string& bytes, SheetCells& out) const;
    void ReadWorkbookPart();
    void ReadSharedStrings(const std::string& part);
    void ReadStyles(const std::string& part);
    std::string TextOf(const pugi::xml_node& node, const std::string& t, const std::string& r) const;
    // A serial number as days from 1970-01-01, which is serial 25569, or 24107 when counting from
    // 1904. The 1900 count includes a 29 February 1900 that never was, as serial 60, so serials
    // before 61 are shifted by one day less: 1 gives -25567, 1900-01-01, and 61 gives -25508,
    // 1900-03-01.
    double Days(double serial) const { return m_bDate1904 ? serial - 24107 : serial < 61 ? serial - 25568 : serial - 25569; }

    // Kept for the life of the workbook, as sheets are read from it on demand.
    std::unique_ptr<CZipPackage> m_pPackage;
    // The part of each sheet, in step with m_sheets.
    std::vector<std::string> m_sheetParts;
    // By the index that cells of type "s" hold.
    std::vector<std::string> m_sharedStrings;
    std::vector<bool> m_dateStyles;   // by cell style index
    bool m_bDate1904 = false;
};

// The name of the first part declared with one of the workbook types, or an empty text when there
// is none. Part names there start with a slash, which ResolveTarget removes. Both the test for the
// kind and the opening depend on this answer.
std::string WorkbookPartName(const CZipPackage& package, const WorkbookLimits& limits)
{
    const auto types = ReadXmlPart(package, "[Content_Types].xml", limits);
    if (!types) return std::string();
    const pugi::xml_node root = types->doc.document_element();
    const CXmlNames names(root);
    const std::string override = names.Name(kContentTypesNs, "Override");
    for (const pugi::xml_node& o : root.children(override.c_str()))
        for (const char* type : kWorkbookTypes)
            if (std::string_view(o.attribute("ContentType").value()) == type)
                return ResolveTarget(std::string(), o.attribute("PartName").value());
    return std::string();
}

// Fills every table ReadSheet needs. The relationships come first because they locate the shared
// strings and the styles and turn the ids in the sheet list into part names.
void CXlsxWorkbook::ReadWorkbookPart()
{
    const std::string part = WorkbookPartName(*m_pPackage, m_limits);
    const auto xml = part.empty() ? nullptr : ReadXmlPart(*m_pPackage, part, m_limits);
    if (!xml) throw CWorkbookDamaged("the workbook part is missing");
    const std::map<std::string, Relationship> rels = ReadRelationships(*m_pPackage, part, m_limits);
    // Either part may be absent: the tables then stay empty, which is enough for a workbook of
    // plain numbers.
    for (const auto& [id, rel] : rels) {
        if (rel.type == "sharedStrings") ReadSharedStrings(rel.target);
        else if (rel.type == "styles") ReadStyles(rel.target);
    }
    const pugi::xml_node root = xml->doc.document_element();
    const CXmlNames names(root);
    const std::string pr = NameIn(names, kMainNs, "workbookPr");
    // pugixml answers a missing element with a null node and an empty value, so a workbook without
    // this setting counts from 1900.
    const std::string_view date1904 = root.child(pr.c_str()).attribute("date1904").value();
    m_bDate1904 = date1904 == "1" || date1904 == "true";
    const std::string sheets = NameIn(names, kMainNs, "sheets");
    const std::string sheet = NameIn(names, kMainNs, "sheet");
    for (const pugi::xml_node& s : root.child(sheets.c_str()).children(sheet.c_str())) {
        // The prefix may be declared on the sheet element itself, so the root's names are not
        // enough here.
        std::string_view id = NamespacedAttribute(s, kRelNs[0], "id");
        if (id.empty()) id = NamespacedAttribute(s, kRelNs[1], "id");
        const auto found = rels.find(std::string(id));
        // A chart sheet or a dialog sheet holds no cells.
        if (found == rels.end() || found->second.type != "worksheet") continue;
        // No state means visible; any other word, such as "hidden" or "veryHidden", sets the flag.
        const std::string_view state = s.attribute("state").value();
        m_sheets.push_back(WorkbookSheet{DecodeEscapes(s.attribute("name").value()), !state.empty() && state != "visible"});
        // Added together with the entry in m_sheets, and after the test that may skip the sheet,
        // so one index serves both lists.
        m_sheetParts.push_back(found->second.target);
    }
}

std::string CXlsxWorkbook::TextOf(const pugi::xml_node& node, const std::string& t, const std::string& r) const
{
    // The text of <t>, or of the <t> of each run; phonetic runs are left out.
    std::string text;
    // Two runs holding "ab" and "c" give "abc". A null node has no children and gives an empty
    // text, which covers an inline string cell without its <is>.
    for (const pugi::xml_node& child : node.children()) {
        if (t == child.name()) text += child.text().get();
        else if (r == child.name()) text += child.child(t.c_str()).text().get();
    }
    return DecodeEscapes(std::move(text));
}

void CXlsxWorkbook::ReadSharedStrings(const std::string& part)
{
    const auto xml = ReadXmlPart(*m_pPackage, part, m_limits);
    if (!xml) return;
    const pugi::xml_node root = xml->doc.document_element();
    const CXmlNames names(root);
    const std::string si = NameIn(names, kMainNs, "si"), t = NameIn(names, kMainNs, "t"), r = NameIn(names, kMainNs, "r");
    // Cells name a string by its position, so an empty item is added too; leaving it out would
    // shift every index after it.
    for (const pugi::xml_node& item : root.children(si.c_str())) m_sharedStrings.push_back(TextOf(item, t, r));
}

void CXlsxWorkbook::ReadStyles(const std::string& part)
{
    const auto xml = ReadXmlPart(*m_pPackage, part, m_limits);
    if (!xml) return;
    const pugi::xml_node root = xml->doc.document_element();
    const CXmlNames names(root);
    // The format codes the file itself defines, by id; a built-in id is usually missing here and
    // is judged by the id alone.
    std::map<unsigned, std::string> codes;
    const std::string numFmts = NameIn(names, kMainNs, "numFmts"), numFmt = NameIn(names, kMainNs, "numFmt");
    for (const pugi::xml_node& f : root.child(numFmts.c_str()).children(numFmt.c_str()))
        codes[f.attribute("numFmtId").as_uint()] = f.attribute("formatCode").value();
    const std::string cellXfs = NameIn(names, kMainNs, "cellXfs"), xf = NameIn(names, kMainNs, "xf");
    // Cells refer to these entries by position, so each one adds a value, date or not. An entry
    // without a format id gets 0, which is no date.
    for (const pugi::xml_node& x : root.child(cellXfs.c_str()).children(xf.c_str())) {
        const unsigned id = x.attribute("numFmtId").as_uint();
        const auto code = codes.find(id);
        m_dateStyles.push_back(IsDateFormat(id, code == codes.end() ? std::string_view() : code->second));
    }
}

// "B7" as 6, 1; false for anything else or a cell past XFD1048576.
bool ParseReference(std::string_view ref, uint32_t& row, uint32_t& col)
{
    // Letters are digits of base 26 with A as 1: "AA" is 1 * 26 + 1 = 27, so column 26 from zero,
    // and "XFD" is 16384, the last one allowed. At most three letters and seven digits are taken,
    // which keeps both sums small.
    size_t i = 0;
    uint64_t c = 0, r = 0;
    while (i < ref.size() && ref[i] >= 'A' && ref[i] <= 'Z' && i < 3) c = c * 26 + uint64_t(ref[i++] - 'A' + 1);
    const size_t letters = i;
    while (i < ref.size() && ref[i] >= '0' && ref[i] <= '9' && i - letters < 7) r = r * 10 + uint64_t(ref[i++] - '0');
    // Whatever the two loops left over, such as a fourth letter or a "$", makes the reference
    // fail. `row` and `col` are written only on success.
    if (letters == 0 || i == letters || i != ref.size() || r == 0 || r > kMaxSheetRows || c > kMaxSheetColumns)
        return false;
    row = uint32_t(r - 1);
    col = uint32_t(c - 1);
    return true;
}

CXlsxWorkbook::SheetNames CXlsxWorkbook::SheetNamesOf(const CXmlNames& names)
{
    // The values are matched to the fields of SheetNames by position, so both must keep the same
    // order.
    return {NameIn(names, kMainNs, "sheetData"), NameIn(names, kMainNs, "row"), NameIn(names, kMainNs, "c"),
            NameIn(names, kMainNs, "v"),         NameIn(names, kMainNs, "f"),   NameIn(names, kMainNs, "is"),
            NameIn(names, kMainNs, "t"),         NameIn(names, kMainNs, "r")};
}

// Appends one row's cells to `out`. `nextRow` is carried from call to call by the caller and is
// where a row without a number goes: after row 5 it is 5, the zero-based index of row 6.
void CXlsxWorkbook::ReadRow(const pugi::xml_node& row, const SheetNames& n, uint64_t& nextRow, SheetCells& out) const
{
    uint64_t r = nextRow;
    if (const pugi::xml_attribute a = row.attribute("r")) {
        const unsigned long long k = a.as_ullong();
        // Rows are numbered from 1, and a text that is no number reads as 0, so this also stops k
        // - 1 from wrapping round.
        if (k == 0 || k > kMaxSheetRows) throw CWorkbookDamaged(std::string("row ") + a.value() + " is outside a sheet");
        r = k - 1;
    }
    // A row without a number may follow the last one allowed, which the test above does not see.
    if (r >= kMaxSheetRows) throw CWorkbookDamaged("a row is outside a sheet");
    nextRow = r + 1;
    uint64_t nextCol = 0;
    for (const pugi::xml_node& c : row.children(n.c.c_str())) {
        SheetCell cell;
        cell.row = uint32_t(r);
        cell.col = uint32_t(nextCol);
        if (const pugi::xml_attribute a = c.attribute("r")) {
            uint32_t refRow = 0;
            // ParseReference puts the column straight into the cell; the row it finds must agree
            // with the row element's.
            if (!ParseReference(a.value(), refRow, cell.col) || refRow != r)
                throw CWorkbookDamaged(std::string("cell reference ") + a.value() + " is not in its row");
        }
        // Stops a cell without a reference that follows the last column.
        if (cell.col >= kMaxSheetColumns) throw CWorkbookDamaged("a cell is outside a sheet");
        // Moved on before any cell is skipped, so an empty cell still takes up its column for
        // those after it.
        nextCol = uint64_t(cell.col) + 1;

        const std::string_view type = c.attribute("t").value();
        const pugi::xml_node v = c.child(n.v.c_str());
        const std::string_view value = v.text().get();
        const bool formula = bool(c.child(n.f.c_str()));
        // Tested ahead of the empty value, because an inline string keeps its text in <is> and has
        // no <v>.
        if (type == "inlineStr") {
            cell.kind = CellKind::Text;
            cell.text = AddText(out, TextOf(c.child(n.is.c_str()), n.t, n.r));
        } else if (!v || value.empty()) {
            // A styled empty cell; a formula never calculated.
            if (!formula) continue;
            cell.kind = CellKind::NoValue;
        } else if (type == "s") {
            const unsigned long long k = v.text().as_ullong(~0ull);
            // The index comes from the file, so it is checked before the list is read.
            if (k >= m_sharedStrings.size()) throw CWorkbookDamaged("cell " + CellReference(cell.row, cell.col) + " names no shared string");
            cell.kind = CellKind::Text;
            cell.text = AddText(out, m_sharedStrings[size_t(k)]);
        } else if (type == "str") {
            cell.kind = CellKind::Text;
            cell.text = AddText(out, DecodeEscapes(std::string(value)));
        } else if (type == "e") {
            // The error is kept as its written text, such as "#DIV/0!".
            cell.kind = CellKind::Error;
            cell.text = AddText(out, std::string(value));
        } else if (type == "b") {
            cell.kind = CellKind::Boolean;
            cell.value = value == "1" || value == "true" ? 1 : 0;
        } else if (type == "d") {
            if (!ParseIsoDate(value, cell.value)) {
                // A date that cannot be parsed is kept as text, so the cell is not lost.
                cell.kind = CellKind::Text;
                cell.text = AddText(out, std::string(value));
            } else {
                cell.kind = CellKind::Date;
            }
        } else if (ParseXmlNumber(value, cell.value)) {
            // A cell without a style has style 0, the first entry. An index past the list counts
            // as no date.
            const unsigned style = c.attribute("s").as_uint();
            const bool date = style < m_dateStyles.size() && m_dateStyles[style];
            cell.kind = date ? CellKind::Date : CellKind::Number;
            // With the 1900 count, 45292 becomes 45292 - 25569 = 19723, which is 2024-01-01.
            if (date) cell.value = Days(cell.value);
        } else {
            // A number cell that holds no number is shown as its text.
            cell.kind = CellKind::Text;
            cell.text = AddText(out, std::string(value));
        }
        AddCell(out, cell, m_limits);
    }
}

// Locates the rows by text search, parses everything around them as a small document to learn the
// names, then parses the rows in slices. Each false sends ReadSheet to the whole parse, so a
// doubtful layout costs time and memory but not correctness. Damaged rows and too many cells still
// throw from ReadRow.
bool CXlsxWorkbook::ReadSheetInPieces(std::string& bytes, SheetCells& out) const
{
    // The sheetData element's start tag, by its local name; its rows are
    // what a large sheet is made of, and what comes before and after them
    // is small.
    const std::string_view text = bytes;
    size_t at = 0, open = std::string_view::npos;
    while ((at = text.find("sheetData", at)) != std::string_view::npos) {
        // Walks back over a prefix to the "<", so both "<sheetData" and "<x:sheetData" are found.
        // In an end tag a "/" stands before the name, which the test below refuses.
        size_t lt = at;
        while (lt > 0 && text[lt - 1] != '<' && text[lt - 1] != '>' && text[lt - 1] != ' ') --lt;
        const char after = at + 9 < text.size() ? text[at + 9] : '\0';
        if (lt > 0 && text[lt - 1] == '<' && (lt == at || text[at - 1] == ':') &&
            (after == '>' || after == ' ' || after == '\t' || after == '\r' || after == '\n')) {
            open = lt - 1;
            break;
        }
        // The length of "sheetData", to search on behind this match.
        at += 9;
    }
    if (open == std::string_view::npos) return false;
    // The name with its prefix, needed to find the matching end tag. `at` still stands on the
    // local name.
    const std::string qname(text.substr(open + 1, at + 9 - open - 1));
    const size_t begin = text.find('>', open);
    const size_t close = text.rfind("</" + qname);
    // An element closed in its own start tag holds no rows and is left to the whole parse, as is
    // one without an end tag.
    if (begin == std::string_view::npos || close == std::string_view::npos || close <= begin ||
        text[begin - 1] == '/')
        return false;

    // The part without its rows gives the names and the declarations.
    std::string shellBytes = bytes.substr(0, begin + 1) + bytes.substr(close);
    pugi::xml_document shell;
    const pugi::xml_parse_result parsed =
        shell.load_buffer_inplace(shellBytes.data(), shellBytes.size(), kXmlPartOptions, pugi::encoding_auto);
    // The pieces are searched and parsed as UTF-8, which a part in another
    // encoding is not.
    if (!parsed || parsed.encoding != pugi::encoding_utf8) return false;
    const pugi::xml_node root = shell.document_element();
    const SheetNames n = SheetNamesOf(CXmlNames(root));
    // The element found must be the one the whole part's reading takes.
    const pugi::xml_node sheetData = root.child(n.sheetData.c_str());
    // The shell begins with the same bytes as the part, so offsets agree up to the start tag. The
    // name must lie just behind the "<" found above; a match inside a comment fails here.
    if (!sheetData || sheetData.offset_debug() != ptrdiff_t(open + 1)) return false;
    std::string declarations;
    // Declarations may stand on either element. They are repeated on every piece so that the
    // prefixes in it stay bound, and escaped again because pugixml has decoded their values.
    for (const pugi::xml_node& e : {root, sheetData})
        for (const pugi::xml_attribute& a : e.attributes()) {
            const std::string_view name = a.name();
            if (name == "xmlns" || name.substr(0, 6) == "xmlns:")
                declarations += " " + std::string(name) + "=\"" + EscapeAttribute(a.value()) + "\"";
        }

    // Pieces that end after a row's end tag. A piece cut anywhere else
    // (inside a comment, say) is not well formed: the part is read whole.
    const std::string rowEnd = "</" + n.row + ">";
    // At least 1, so that the search offset below cannot fall before the start of the piece.
    const uint64_t piece = std::max<uint64_t>(m_limits.sheetPieceBytes, 1);
    uint64_t nextRow = 0;
    // Collected apart from `out`, which stays empty if a later piece fails and the whole part is
    // read instead.
    SheetCells cells;
    for (size_t from = begin + 1; from < close;) {
        size_t to = close;
        if (close - from > piece) {
            // The search starts near the wanted size and runs on to the end of a row. With pieces
            // of 1000 bytes from offset 0, a "</row>" at 1040 ends the piece at 1046. With none
            // left, the rest is one piece.
            const size_t found = text.find(rowEnd, from + piece - 1);
            if (found != std::string_view::npos && found < close) to = found + rowEnd.size();
        }
        // A document needs a single root, and a piece is a series of rows, so they are wrapped in
        // an element of their own.
        std::string wrapped = "<p" + declarations + ">";
        wrapped.append(text.substr(from, to - from));
        wrapped += "</p>";
        pugi::xml_document doc;
        if (!doc.load_buffer_inplace(wrapped.data(), wrapped.size(), kXmlPartOptions, pugi::encoding_utf8))
            return false;
        // `nextRow` lives outside the loop, so a row without a number follows the last row of the
        // piece before.
        for (const pugi::xml_node& row : doc.document_element().children(n.row.c_str())) ReadRow(row, n, nextRow, cells);
        from = to;
    }
    out = std::move(cells);
    return true;
}

// Tries the pieces first and falls back to one document for the whole sheet; both ways go through
// ReadRow and so give cells by the same rules.
SheetCells CXlsxWorkbook::ReadSheet(size_t index)
{
    SheetCells out;
    // at() throws for an index past the last sheet.
    const std::string& name = m_sheetParts.at(index);
    std::optional<std::string> bytes = m_pPackage->Read(name, m_limits.maxPartBytes);
    if (!bytes) throw CWorkbookDamaged("part " + name + " is missing");
    if (ReadSheetInPieces(*bytes, out)) return out;
    // The attempt in pieces worked on copies, so the bytes are still as they were read and can be
    // handed over.
    const auto xml = ParseXmlPart(std::move(*bytes), name);
    const pugi::xml_node root = xml->doc.document_element();
    const SheetNames n = SheetNamesOf(CXmlNames(root));
    uint64_t nextRow = 0;
    for (const pugi::xml_node& row : root.child(n.sheetData.c_str()).children(n.row.c_str())) ReadRow(row, n, nextRow, out);
    return out;
}

} // namespace

std::unique_ptr<CWorkbook> OpenXlsxWorkbook(std::unique_ptr<CZipPackage> package, const WorkbookLimits& limits)
{
    return std::make_unique<CXlsxWorkbook>(std::move(package), limits);
}

// A content types part that cannot be read means "not this kind" and no error, so that
// DetectWorkbookKind can go on to its next test.
bool IsXlsxPackage(const CZipPackage& package, const WorkbookLimits& limits)
{
    try {
        return !WorkbookPartName(package, limits).empty();
    } catch (const std::runtime_error&) {
        return false;
    }
}
