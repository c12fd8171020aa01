/*
 * Builds or reads workbooks as byte strings, loads them through CSpreadsheetFile and checks the
 * names, values, status text and messages that come out. Zip packs parts into an archive, and Xlsx
 * and Ods wrap sheet rows in the parts around them, so a case needs to spell out little more than
 * its rows. LoadSheet runs one load under recording services and returns its outcome as a
 * SheetLoad, which the tests compare with tables of expected results. Real files from several
 * writers come from the fixture directory through FixtureBytes.
 */
#include "data/SpreadsheetFile.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "data/Archive.h"
#include "data/TextDataFile.h"
#include "platform/Abort.h"
#include "platform/RecordingServices.h"
#include "platform/Strings.h"

namespace {

// Reads in binary mode, so the bytes reach the reader unchanged on platforms that translate line
// ends. A file that cannot be opened gives an empty string here, and the failure then shows in the
// test that loads it.
std::string FixtureBytes(const std::string& name)
{
    std::ifstream in(std::string(TARVO_FIXTURES) + "/sheets/" + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The outcome of one load. `ok` stays false when Read ends in a CUserAbort, and `data` then holds
// whatever the refused load left, which the refusal test checks.
struct SheetLoad {
    bool ok = false;
    std::vector<RecordedMessage> messages;
    CDataSet data;
};

// Turns a refusal into a plain result: CUserAbort is caught and leaves `ok` false, while another
// exception type passes through to the test framework. The default limits stand unless a test sets
// its own piece size.
SheetLoad LoadSheet(const std::string& bytes, const DelimitedOptions& options, const WorkbookLimits& limits = {})
{
    SheetLoad out;
    CRecordingServices rec;
    // `rec` is declared before `scope`, so it is destroyed after it and outlives the time its
    // services are installed.
    CScopedServices scope(rec);
    CMemoryArchive ar(bytes);
    try {
        CSpreadsheetFile(out.data).Read(ar, options, limits);
        out.ok = true;
    } catch (const CUserAbort&) {
    }
    // Copied after the catch, so a refused load hands over its message too, and before `rec` goes
    // out of scope.
    out.messages = rec.m_messages;
    return out;
}

// `sheet` takes a name or a number written as text: Sheet("Second") and Sheet("2") both pick the
// second sheet of the pandas fixtures.
DelimitedOptions Sheet(const std::string& sheet, bool skipMissing = false, bool keepFirst = false)
{
    DelimitedOptions o;
    o.sheet = sheet;
    o.skipMissing = skipMissing;
    o.keepFirstColumn = keepFirst;
    return o;
}

// A zip archive of stored parts, as small tests need them.
uint32_t Crc32(const std::string& bytes)
{
    // Starting from all ones and inverting at the end is what the zip format expects of its
    // CRC-32; without both, a reader that checks the sum would reject the part.
    uint32_t crc = 0xFFFFFFFFu;
    // Taken as unsigned char so that a byte above 0x7F is not sign-extended: 0x80 must enter the
    // xor as 0x00000080, not 0xFFFFFF80.
    for (unsigned char c : bytes) {
        crc ^= c;
        // Handles one bit per turn. `0u - (crc & 1u)` is all ones when the low bit is set and zero
        // otherwise, so the polynomial is mixed in just for a set bit, without a branch.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Appends the low `bytes` bytes of `value`, lowest first, as zip fields are stored: Put(out,
// 0x04034b50, 4) appends 50 4B 03 04, which starts with the letters PK.
void Put(std::string& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) out += char((value >> (8 * i)) & 0xFF);
}

// Writes the local headers and data to `out` and gathers the central directory beside them, then
// appends the directory and the end record. The parts keep the order of the vector. Names and data
// are stored as given, and sizes must fit the 32-bit fields.
std::string Zip(const std::vector<std::pair<std::string, std::string>>& parts)
{
    std::string out, directory;
    for (const auto& [name, data] : parts) {
        // The offset is taken before the local header is appended, because the directory entry
        // must point at the header's first byte. With a first part "readme.txt" holding "hello", a
        // second would start at 30 + 10 + 5 = 45.
        const uint32_t offset = uint32_t(out.size()), crc = Crc32(data);
        // The two headers share most of their fields, so one pass writes both; `central` adds the
        // fields that the directory entry alone has.
        for (std::string* h : {&out, &directory}) {
            const bool central = h == &directory;
            Put(*h, central ? 0x02014b50 : 0x04034b50, 4);
            // The directory entry has a "version made by" field ahead of the "version needed" that
            // both headers carry.
            if (central) Put(*h, 20, 2);
            Put(*h, 20, 2);
            Put(*h, 0, 2);   // flags
            Put(*h, 0, 2);   // stored
            Put(*h, 0, 4);   // time and date
            Put(*h, crc, 4);
            // The compressed and uncompressed sizes are equal because the data is stored as it is.
            Put(*h, uint32_t(data.size()), 4);
            Put(*h, uint32_t(data.size()), 4);
            Put(*h, uint32_t(name.size()), 2);
            // Length of the extra field, which is left empty.
            Put(*h, 0, 2);
            // Comment length, disk number, internal and external attributes, then the offset of
            // the local header. The name follows these fixed fields in the directory, so they must
            // come before it.
            if (central) {
                Put(*h, 0, 2);
                Put(*h, 0, 2);
                Put(*h, 0, 2);
                Put(*h, 0, 4);
                Put(*h, offset, 4);
            }
            *h += name;
        }
        // The data goes to `out` alone and directly after its local header, which ended with the
        // name; the directory entry has no data.
        out += data;
    }
    // Taken before the directory is appended, since the end record must give the place where the
    // directory begins.
    const uint32_t start = uint32_t(out.size());
    out += directory;
    Put(out, 0x06054b50, 4);
    // Two 2-byte disk numbers, both zero, written as one 4-byte zero.
    Put(out, 0, 4);
    // The number of entries on this disk and the number in total, equal in an archive of one
    // piece.
    Put(out, uint32_t(parts.size()), 2);
    Put(out, uint32_t(parts.size()), 2);
    Put(out, uint32_t(directory.size()), 4);
    Put(out, start, 4);
    Put(out, 0, 2);
    return out;
}

// An xlsx of one sheet: `sheetData` is the sheet's rows; `workbookPr` and
// `styles` its workbook properties and cell formats.
std::string Xlsx(const std::string& sheetData, const std::string& workbookPr = "",
                 const std::string& styles = "", const std::string& strings = "",
                 const std::string& prefix = "")
{
    // The arguments are pasted in unescaped, so a case can pass broken XML on purpose, and text
    // with special characters must come already escaped.
    const std::string main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    // With the prefix "x" the tags become <x:workbook xmlns:x="...">; without one they are
    // <workbook xmlns="...">. The prefix reaches the workbook and sheet parts, but not the styles
    // and strings. The rows in `sheetData` must carry it themselves.
    const std::string x = prefix.empty() ? "" : prefix + ":";
    const std::string ns = prefix.empty() ? "xmlns" : "xmlns:" + prefix;
    // The three relationship targets are written in different ways: with "./" and "..", as a plain
    // relative name, and as an absolute path from the package root. A case that uses the sheet,
    // styles and strings thus relies on all three being resolved. The sheet is named 'S', which
    // the expected texts repeat.
    std::vector<std::pair<std::string, std::string>> parts = {
        {"[Content_Types].xml",
         "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"><Override "
         "PartName=\"/xl/workbook.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/></Types>"},
        {"xl/workbook.xml", "<" + x + "workbook " + ns + "=\"" + main +
                                "\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">" +
                                workbookPr + "<" + x + "sheets><" + x + "sheet name=\"S\" sheetId=\"1\" r:id=\"a\"/></" +
                                x + "sheets></" + x + "workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"a\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
         "worksheet\" Target=\"./sheets/../worksheets/s.xml\"/>"
         "<Relationship Id=\"b\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
         "styles\" Target=\"styles.xml\"/>"
         "<Relationship Id=\"c\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
         "sharedStrings\" Target=\"/xl/strings.xml\"/></Relationships>"},
        {"xl/worksheets/s.xml", "<" + x + "worksheet " + ns + "=\"" + main + "\"><" + x + "sheetData>" + sheetData +
                                    "</" + x + "sheetData></" + x + "worksheet>"},
        {"xl/styles.xml", "<styleSheet xmlns=\"" + main + "\">" + styles + "</styleSheet>"},
        {"xl/strings.xml", "<sst xmlns=\"" + main + "\">" + strings + "</sst>"},
    };
    return Zip(parts);
}

// An ods of the tables in `body` (table, office and text declared as
// LibreOffice declares them).
std::string Ods(const std::string& body)
{
    // OpenDocument wants the mimetype part first and uncompressed; Zip keeps the order given and
    // stores its parts, so both hold.
    return Zip({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                {"content.xml",
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content "
                 "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                 "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
                 "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body><office:spreadsheet>" +
                     body + "</office:spreadsheet></office:body></office:document-content>"}});
}

// Builds one row. `attributes` is pasted straight after the tag name, so it must begin with a
// space, as in " table:number-rows-repeated=\"2\"".
std::string OdsRow(const std::vector<std::string>& cells, const std::string& attributes = "")
{
    std::string row = "<table:table-row" + attributes + ">";
    for (const std::string& c : cells) {
        // A first character that is a digit or a minus sign makes the whole cell a float, so text
        // cells must start otherwise. The empty check protects c[0], and the cast keeps isdigit
        // defined for bytes above 0x7F.
        if (!c.empty() && (std::isdigit(static_cast<unsigned char>(c[0])) || c[0] == '-'))
            row += "<table:table-cell office:value-type=\"float\" office:value=\"" + c + "\"><text:p>" + c +
                   "</text:p></table:table-cell>";
        else
            row += "<table:table-cell office:value-type=\"string\"><text:p>" + c + "</text:p></table:table-cell>";
    }
    return row + "</table:table-row>";
}

// A header row that fills row 1 with the names x and y, so the cases that build on it number their
// data from row 2 and count on columns A and B.
const std::string kNames = "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>x</t></is></c>"
                           "<c r=\"B1\" t=\"inlineStr\"><is><t>y</t></is></c></row>";

// One workbook with the complete result expected of it. `what` appears in the trace of a failure.
struct ReadCase {
    const char* what;
    std::string bytes;
    DelimitedOptions options;
    std::vector<std::string> names;
    std::vector<double> values;   // row-major, compared bit for bit
    std::string note;             // the status-bar text
};

// The table is gathered in `all` from several sources, and one loop at the end runs every case
// through the same checks. Dates are expected as days since 1970-01-01, so 2024-01-15 is 19737 and
// noon of that day 19737.5.
TEST(SpreadsheetFile, ReadsWhatEachWriterWrites)
{
    const ReadCase cases[] = {
        {"openpyxl: the first sheet holding a table, past a sheet of notes", FixtureBytes("openpyxl.xlsx"), {},
         {"T (°C)", "when", "ok", "y"},
         {20.5, 19737, 1, 1.25, 21, 19737.5, 0, 2.5, 22.75, 19738.25, 1, 0.1},
         "Read as sheet 'Data' of an xlsx workbook, 3 rows; column 'sample' holds text; left out; column 'when' "
         "read as days since 1970-01-01; column 'ok' read as 1 for TRUE, 0 for FALSE"},
        {"pandas to_excel: the index left out, absolute targets, inline strings", FixtureBytes("pandas.xlsx"), {},
         {"x", "y"}, {1.5, 10, 2.25, 20, 3, 30, 0.1, 40},
         "Read as sheet 'First' of an xlsx workbook, 4 rows; row numbers in column 1 left out"},
        {"pandas to_excel: the index kept on request", FixtureBytes("pandas.xlsx"), Sheet("", false, true),
         {"C1", "x", "y"}, {0, 1.5, 10, 1, 2.25, 20, 2, 3, 30, 3, 0.1, 40},
         "Read as sheet 'First' of an xlsx workbook, 4 rows"},
        {"pandas to_excel: the second sheet by name", FixtureBytes("pandas.xlsx"), Sheet("Second"), {"x", "y"},
         {3, 20, 4.5, 40, 6, 60, 0.2, 80}, "Read as sheet 'Second' of an xlsx workbook, 4 rows"},
        {"pandas through odfpy: the second sheet by number", FixtureBytes("pandas.ods"), Sheet("2"), {"x", "y"},
         {3, 20, 4.5, 40, 6, 60, 0.2, 80}, "Read as sheet 'Second' of an ods workbook, 4 rows"},
    };
    // Five rows of x, when, ok and twice, where twice is 2 * x: 1.5 gives 3 and 2.5 gives 5. The
    // last two rows are equal, so this also shows that duplicate rows are kept.
    const std::vector<double> measurements = {1.5, 19737, 1, 3,  2.5, 19737.5, 0, 5, 4, 19738, 1,
                                              8,   6,     19739, 0, 12, 6, 19739, 0, 12};
    const std::string measured = "; column 'site' holds text; left out; column 'when' read as days since "
                                 "1970-01-01; column 'ok' read as 1 for TRUE, 0 for FALSE";
    std::vector<ReadCase> all(std::begin(cases), std::end(cases));
    // These three files must give the same names and values for both sheets; the expected texts
    // differ just in the word for the kind of workbook.
    for (const char* file : {"odfpy.ods", "libreoffice.ods", "libreoffice.xlsx"}) {
        const std::string kind = std::string(file).find(".ods") != std::string::npos ? "ods" : "xlsx";
        all.push_back({file, FixtureBytes(file), {}, {"x", "when", "ok", "twice"}, measurements,
                       "Read as sheet 'Measurements' of an " + kind + " workbook, 5 rows" + measured});
        all.push_back({file, FixtureBytes(file), Sheet("Spare"), {"a", "b"}, {1, 1, 1, 1, 1, 1},
                       "Read as sheet 'Spare' of an " + kind + " workbook, 3 rows"});
    }
    for (const char* file : {"libreoffice-csv.ods", "libreoffice-csv.xlsx"}) {
        const std::string kind = std::string(file).find(".ods") != std::string::npos ? "ods" : "xlsx";
        all.push_back({file, FixtureBytes(file), {}, {"x", "y", "twice"}, {1.5, 10, 3, 2.25, 20, 4.5, 3, 30, 6},
                       "Read as sheet 'libreoffice-csv' of an " + kind + " workbook, 3 rows"});
    }
    // The text column 'note' is dropped from the names and values, and the empty row is counted in
    // the status text but adds no row of data.
    all.push_back({"excel-style: shared strings, a rich-text name, stored formula values, dates by style",
                   FixtureBytes("excel-style.xlsx"), {}, {"run", "dose mg", "response", "day"},
                   {1, 0.5, 2.5, 19737, 2, 1.25, 4.75, 19737.5, 3, 2, 7, 19738},
                   "Read as sheet 'Runs' of an xlsx workbook, 3 rows; column 'note' holds text; left out; column 'day' "
                   "read as days since 1970-01-01; empty rows skipped: 1"});
    // With skipMissing the row holding the error value is dropped and counted. The refusal test
    // reads the same sheet without the option and expects an error at B3.
    all.push_back({"excel-style: an error value skipped as missing", FixtureBytes("excel-style.xlsx"),
                   Sheet("Checks", true), {"x", "y"}, {1, 1, 4, 0.25},
                   "Read as sheet 'Checks' of an xlsx workbook, 2 rows (rows with missing values skipped: 1)"});
    // In this date system serial 0 is 1904-01-01, which lies 24107 days before 1970-01-01, so 1.5
    // becomes -24105.5. The style s="1" picks the second xf, whose format 14 is a built-in date
    // format.
    all.push_back({"the 1904 date system", Xlsx(kNames + "<row r=\"2\"><c r=\"A2\" s=\"1\"><v>0</v></c><c r=\"B2\"><v>1</v></c></row>"
                                                   "<row r=\"3\"><c r=\"A3\" s=\"1\"><v>1.5</v></c><c r=\"B3\"><v>2</v></c></row>",
                                                   "<workbookPr date1904=\"1\"/>",
                                                   "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/></cellXfs>"),
                   {}, {"x", "y"}, {-24107, 1, -24105.5, 2},
                   "Read as sheet 'S' of an xlsx workbook, 2 rows; column 'x' read as days since 1970-01-01"});
    // In the default date system serial 25569 is 1970-01-01, so 25569.25 becomes 0.25. The
    // time-only format leaves 0.5 as it is, and the letters in [Red] and in the quoted "day" must
    // not make a column of dates. The phonetic text X stays out of the name 'time', and the
    // escaped tab becomes a blank. The cells have no references, so their order gives the columns.
    all.push_back({"formats: a custom date, a time of day, a colour", Xlsx(
                       "<row r=\"1\"><c t=\"s\"><v>0</v></c><c t=\"s\"><v>1</v></c><c t=\"s\"><v>2</v></c></row>"
                       "<row><c s=\"1\"><v>25569.25</v></c><c s=\"2\"><v>0.5</v></c><c s=\"3\"><v>-1</v></c></row>"
                       "<row><c s=\"1\"><v>25570</v></c><c s=\"2\"><v>0.75</v></c><c s=\"3\"><v>2</v></c></row>",
                       "",
                       "<numFmts><numFmt numFmtId=\"164\" formatCode=\"yyyy\\-mm\\-dd hh:mm\"/>"
                       "<numFmt numFmtId=\"165\" formatCode=\"h:mm\"/><numFmt numFmtId=\"166\" "
                       "formatCode=\"[Red]0.0;&quot;day&quot;0\"/></numFmts>"
                       "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"164\"/><xf numFmtId=\"165\"/><xf numFmtId=\"166\"/></cellXfs>",
                       "<si><t>when</t></si><si><r><t>time</t></r><rPh><t>X</t></rPh></si><si><t>level_x0009_dB</t></si>"),
                   {}, {"when", "time", "level dB"}, {0.25, 0.5, -1, 1, 0.75, 2},
                   "Read as sheet 'S' of an xlsx workbook, 2 rows; column 'when' read as days since 1970-01-01"});
    // Row 3 stands first in the part, yet the values must come in order of row number: 0.001 and 1
    // from row 2, then 3 and 4.5. Column y mixes a boolean with a number kept as text, and both
    // count as numbers.
    all.push_back({"a prefixed namespace, rows out of order, a number kept as text",
                   Xlsx("<x:row r=\"3\"><x:c r=\"A3\"><x:v>3</x:v></x:c><x:c r=\"B3\" t=\"str\"><x:v>4.5</x:v></x:c></x:row>"
                        "<x:row r=\"1\"><x:c r=\"A1\" t=\"inlineStr\"><x:is><x:t>x</x:t></x:is></x:c>"
                        "<x:c r=\"B1\" t=\"inlineStr\"><x:is><x:t>y</x:t></x:is></x:c></x:row>"
                        "<x:row r=\"2\"><x:c r=\"A2\"><x:v>1E-3</x:v></x:c><x:c r=\"B2\" t=\"b\"><x:v>1</x:v></x:c></x:row>",
                        "", "", "", "x"),
                   {}, {"x", "y"}, {0.001, 1, 3, 4.5},
                   "Read as sheet 'S' of an xlsx workbook, 2 rows; column 'y' read as 1 for TRUE, 0 for FALSE"});
    // Text in ISO form counts as a date without any style: 18:00 is three quarters of a day, hence
    // 19737.75.
    all.push_back({"ISO dates kept as text, as a sheet filled from a CSV holds them",
                   Xlsx(kNames + "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>2024-01-15</t></is></c>"
                                 "<c r=\"B2\"><v>1</v></c></row><row r=\"3\"><c r=\"A3\" t=\"str\">"
                                 "<v>2024-01-15T18:00:00</v></c><c r=\"B3\"><v>2</v></c></row>"),
                   {}, {"x", "y"}, {19737, 1, 19737.75, 2},
                   "Read as sheet 'S' of an xlsx workbook, 2 rows; column 'x' read as days since 1970-01-01"});
    // Leaving out `type` writes no t attribute, which in a sheet part means a number.
    const auto cell = [](const char* ref, const std::string& inner, const char* type = nullptr) {
        return std::string("<c r=\"") + ref + "\"" + (type ? std::string(" t=\"") + type + "\"" : "") + ">" + inner +
               "</c>";
    };
    const auto text = [&](const char* ref, const char* t) { return cell(ref, std::string("<is><t>") + t + "</t></is>", "inlineStr"); };
    // Seven columns shrink to three: s and t hold text, and 'none' and 'empty' have names but no
    // cells below them. The status text lists the columns of each kind together, in the plural,
    // and in sheet order.
    all.push_back({"several columns of each kind, named together as a delimited file names them",
                   Xlsx("<row r=\"1\">" + text("A1", "s") + text("B1", "t") + text("C1", "p") + text("D1", "q") +
                        text("E1", "x") + text("F1", "none") + text("G1", "empty") + "</row><row r=\"2\">" +
                        text("A2", "a") + text("B2", "b") + cell("C2", "<v>1</v>", "b") + cell("D2", "<v>0</v>", "b") +
                        cell("E2", "<v>5</v>") + "</row><row r=\"3\">" + text("A3", "c") + text("B3", "d") +
                        cell("C3", "<v>0</v>", "b") + cell("D3", "<v>1</v>", "b") + cell("E3", "<v>6</v>") + "</row>"),
                   {}, {"p", "q", "x"}, {1, 0, 5, 0, 1, 6},
                   "Read as sheet 'S' of an xlsx workbook, 2 rows; columns 's', 't' hold text; left out; columns "
                   "'p', 'q' read as 1 for TRUE, 0 for FALSE; columns 'none', 'empty' hold no values; left out"});
    for (const ReadCase& c : all) {
        SCOPED_TRACE(c.what);
        SheetLoad load = LoadSheet(c.bytes, c.options);
        // Stops the test here when a load is refused, printing the first message, since the checks
        // below need loaded data.
        ASSERT_TRUE(load.ok) << (load.messages.empty() ? "" : load.messages.front().text);
        EXPECT_EQ(load.data.m_names, c.names);
        // Checked with ASSERT because the loop below indexes the matrix by the number of expected
        // values.
        ASSERT_EQ(size_t(load.data.m_nRows * load.data.m_nCols), c.values.size());
        for (size_t k = 0; k < c.values.size(); ++k) {
            const double got = load.data.theDataMatrix.Data()[k];
            // Compares the bits rather than the values, so 0.1 must be the nearest double exactly
            // and a negative zero would not pass for zero.
            EXPECT_EQ(std::memcmp(&got, &c.values[k], sizeof got), 0) << "value " << k << ": " << got;
        }
        EXPECT_EQ(DescribeSheetRead(load.data), c.note);
    }
}

// One refusal, pinned by both the message id and its full text, so the sheet and cell named in the
// text are checked as well.
struct RefuseCase {
    const char* what;
    std::string bytes;
    DelimitedOptions options;
    int id;
    std::string text;
};

// Each refusal must abort the load, give exactly one message and leave no columns in the data set.
TEST(SpreadsheetFile, RefusesNamingTheKindTheSheetOrTheCell)
{
    std::string xls(512, '\0');
    std::memcpy(xls.data(), "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    // The three buffers share their leading eight bytes and differ in the name written at offset
    // 100, so that name decides which refusal is expected.
    std::string encrypted = xls, document = xls;
    // Puts a zero byte after each character, which is UTF-16 little-endian for plain ASCII:
    // "Workbook" becomes 16 bytes. The zero is added as a char, because a string literal would end
    // at it.
    const auto wide = [](const std::string& s) {
        std::string w;
        for (char c : s) w += std::string(1, c) + '\0';
        return w;
    };
    xls.replace(100, 16, wide("Workbook"));
    encrypted.replace(100, 32, wide("EncryptedPackage"));
    document.replace(100, 22, wide("WordDocument"));
    std::string damaged = FixtureBytes("excel-style.xlsx");
    // A zip keeps its directory at the end, so cutting the file in half loses the directory, and
    // the result is refused like a zip of something else.
    damaged.resize(damaged.size() / 2);
    // Some cases sit just past a limit: XFD, column 16384, is the last that an xlsx sheet has, so
    // XFE1 is refused, and one row of data is too few where other cases load with two. Cell A2
    // inside row 1 shows that a reference must agree with its row.
    const RefuseCase cases[] = {
        {"an .xls", xls, {}, IDS_SHEET_XLS, LoadString(IDS_SHEET_XLS)},
        {"a password", encrypted, {}, IDS_SHEET_ENCRYPTED, LoadString(IDS_SHEET_ENCRYPTED)},
        {"an older document", document, {}, IDS_SHEET_OTHER_BINARY, LoadString(IDS_SHEET_OTHER_BINARY)},
        {"a zip of something else", Zip({{"readme.txt", "hello"}}), {}, IDS_SHEET_OTHER_ZIP,
         LoadString(IDS_SHEET_OTHER_ZIP)},
        {"a cut zip", damaged, {}, IDS_SHEET_OTHER_ZIP, LoadString(IDS_SHEET_OTHER_ZIP)},
        {"no such sheet", FixtureBytes("pandas.xlsx"), Sheet("Third"), IDS_SHEET_NOT_FOUND,
         "Data File: the workbook has no sheet 'Third'; its sheets are 'First', 'Second'!"},
        {"a sheet number past the last", FixtureBytes("pandas.ods"), Sheet("3"), IDS_SHEET_NOT_FOUND,
         "Data File: the workbook has no sheet '3'; its sheets are 'First', 'Second'!"},
        {"a sheet of text only", FixtureBytes("openpyxl.xlsx"), Sheet("Notes"), IDS_SHEET_NO_NUMBERS,
         "Data File: sheet 'Notes' holds no column of numbers!"},
        {"formulas openpyxl stored without values", FixtureBytes("openpyxl.xlsx"), Sheet("Formulas"),
         IDS_SHEET_FORMULA_NO_VALUE,
         "Data File: cell B2 of sheet 'Formulas' holds a formula whose value the file does not hold; open the "
         "workbook in a spreadsheet program and save it there!"},
        {"an error value", FixtureBytes("excel-style.xlsx"), Sheet("Checks"), IDS_SHEET_NOT_A_NUMBER,
         "Data File: not a number in cell B3 of sheet 'Checks': '#DIV/0!'!"},
        {"text in a column of numbers", Xlsx(kNames + "<row r=\"2\"><c r=\"A2\"><v>1</v></c><c r=\"B2\"><v>2</v></c></row>"
                                                      "<row r=\"3\"><c r=\"A3\"><v>3</v></c><c r=\"B3\" t=\"inlineStr\"><is><t>n.d.</t></is></c></row>"),
         {}, IDS_SHEET_NOT_A_NUMBER, "Data File: not a number in cell B3 of sheet 'S': 'n.d.'!"},
        {"an empty cell", Xlsx(kNames + "<row r=\"2\"><c r=\"A2\"><v>1</v></c><c r=\"B2\"><v>2</v></c></row>"
                                        "<row r=\"3\"><c r=\"A3\"><v>3</v></c></row><row r=\"4\"><c r=\"A4\"><v>3</v></c><c r=\"B4\"><v>2</v></c></row>"),
         {}, IDS_SHEET_MISSING, "Data File: missing value in cell B3 of sheet 'S'!"},
        {"numbers for names", Xlsx("<row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"B1\"><v>2</v></c></row>"
                                   "<row r=\"2\"><c r=\"A2\"><v>1</v></c><c r=\"B2\"><v>2</v></c></row>"
                                   "<row r=\"3\"><c r=\"A3\"><v>3</v></c><c r=\"B3\"><v>2</v></c></row>"),
         {}, IDS_NAMES_APPEAR_NUMERIC, LoadString(IDS_NAMES_APPEAR_NUMERIC)},
        {"one row of data", Xlsx(kNames + "<row r=\"2\"><c r=\"A2\"><v>1</v></c><c r=\"B2\"><v>2</v></c></row>"), {},
         IDS_NOT_ENOUGH_DATA, LoadString(IDS_NOT_ENOUGH_DATA)},
        {"a shared string that is not there", Xlsx("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>7</v></c></row>"), {},
         IDS_SHEET_DAMAGED, "Data File: a damaged workbook: cell A1 names no shared string!"},
        {"a cell outside its row", Xlsx("<row r=\"1\"><c r=\"A2\"><v>1</v></c></row>"), {}, IDS_SHEET_DAMAGED,
         "Data File: a damaged workbook: cell reference A2 is not in its row!"},
        {"a cell past the last column", Xlsx("<row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row>"), {}, IDS_SHEET_DAMAGED,
         "Data File: a damaged workbook: cell reference XFE1 is not in its row!"},
        {"a sheet that is not XML", Xlsx("<row r=\"1\"><c r=\"A1\"><v>1</v></row>"), {}, IDS_SHEET_DAMAGED,
         "Data File: a damaged workbook: part xl/worksheets/s.xml is not well-formed XML: Start-end tags mismatch!"},
        {"an empty sheet", Xlsx(""), {}, IDS_SHEET_NO_TABLE, LoadString(IDS_SHEET_NO_TABLE)},
    };
    for (const RefuseCase& c : cases) {
        SCOPED_TRACE(c.what);
        const SheetLoad load = LoadSheet(c.bytes, c.options);
        EXPECT_FALSE(load.ok);
        // ASSERT guards the indexing of messages[0] below.
        ASSERT_EQ(load.messages.size(), 1u);
        EXPECT_EQ(load.messages[0].id, c.id);
        EXPECT_EQ(load.messages[0].text, c.text);
        EXPECT_EQ(load.data.m_nCols, 0);
    }
}

// The load with default limits is the reference, and the loads with small pieces must match it in
// outcome, message, names, value bits and status text. Cases that are refused count too: both ways
// must then refuse alike.
TEST(SpreadsheetFile, ReadsASheetAPieceOfRowsAtATimeAsItReadsItWhole)
{
    // Rows a piece at a time (a row, a few) give what the whole part gives;
    // a piece cut inside a comment or CDATA sends the part to be read whole.
    const std::string tricky = Xlsx(
        kNames + "<!-- a note </row> in a comment --><row r=\"2\"><c r=\"A2\"><v>1</v></c><c r=\"B2\" "
                 "t=\"inlineStr\"><is><t><![CDATA[4</row>]]></t></is></c></row><row r=\"3\"><c r=\"A3\"><v>3</v>"
                 "</c><c r=\"B3\"><v>2.5</v></c></row>");
    // Only the first row and its cell have references; the later ones take their places from their
    // order.
    const std::string prefixed =
        Xlsx("<x:row r=\"1\"><x:c r=\"A1\" t=\"inlineStr\"><x:is><x:t>x</x:t></x:is></x:c></x:row>"
             "<x:row><x:c><x:v>1</x:v></x:c></x:row><x:row><x:c><x:v>2</x:v></x:c></x:row>",
             "", "", "", "x");
    // The table 'Empty' has no rows, so a load that names no sheet must go on to 'G'. The rows of
    // 'G' lie in a header section, in a group and directly in the table, and one stands for two
    // through its repeat count.
    const std::string odsGroups = Ods(
        "<table:table table:name=\"Empty\"><table:table-column/></table:table><table:table table:name=\"G\">"
        "<table:table-header-rows>" + OdsRow({"x", "y"}) + "</table:table-header-rows>" + OdsRow({"1", "2"}) +
        "<table:table-row-group>" + OdsRow({"3", "4"}) + OdsRow({"5", "6"}, " table:number-rows-repeated=\"2\"") +
        "</table:table-row-group>" + OdsRow({"7", "8"}) + "</table:table>");
    const struct {
        const char* what;
        std::string bytes;
        DelimitedOptions options;
    } cases[] = {
        {"openpyxl", FixtureBytes("openpyxl.xlsx"), {}},
        {"pandas, second sheet", FixtureBytes("pandas.xlsx"), Sheet("Second")},
        {"LibreOffice", FixtureBytes("libreoffice.xlsx"), {}},
        {"Excel's way", FixtureBytes("excel-style.xlsx"), {}},
        {"Excel's way, an error value skipped", FixtureBytes("excel-style.xlsx"), Sheet("Checks", true)},
        {"3000 rows", FixtureBytes("long.xlsx"), {}},
        {"a comment and CDATA holding a row's end", tricky, Sheet("", true)},
        {"a prefixed namespace, rows without references", prefixed, {}},
        {"odfpy", FixtureBytes("odfpy.ods"), {}},
        {"odfpy, the hidden sheet", FixtureBytes("odfpy.ods"), Sheet("Spare")},
        {"LibreOffice's ods", FixtureBytes("libreoffice.ods"), {}},
        {"pandas' ods, second sheet", FixtureBytes("pandas.ods"), Sheet("2")},
        {"ods: names in a header section, rows in a group, a sheet without rows first", odsGroups, {}},
    };
    for (const auto& c : cases) {
        const SheetLoad whole = LoadSheet(c.bytes, c.options);
        // One byte is the smallest piece that can be asked for, so cuts are tried as densely as
        // the limit allows; the larger sizes let several rows share a piece.
        for (const uint64_t piece : {uint64_t(1), uint64_t(100), uint64_t(4096)}) {
            SCOPED_TRACE(std::string(c.what) + ", pieces of " + std::to_string(piece));
            WorkbookLimits limits;
            limits.sheetPieceBytes = piece;
            const SheetLoad pieces = LoadSheet(c.bytes, c.options, limits);
            ASSERT_EQ(pieces.ok, whole.ok);
            ASSERT_EQ(pieces.messages.size(), whole.messages.size());
            if (!whole.messages.empty()) {
                EXPECT_EQ(pieces.messages[0].text, whole.messages[0].text);
            }
            EXPECT_EQ(pieces.data.m_names, whole.data.m_names);
            const size_t values = size_t(whole.data.m_nRows * whole.data.m_nCols);
            ASSERT_EQ(size_t(pieces.data.m_nRows * pieces.data.m_nCols), values);
            // A refused load has no values, and the matrix may then have no storage to point at,
            // so memcmp is left out.
            if (values != 0) {
                EXPECT_EQ(std::memcmp(pieces.data.theDataMatrix.Data(), whole.data.theDataMatrix.Data(),
                                      values * sizeof(double)),
                          0);
            }
            EXPECT_EQ(DescribeSheetRead(pieces.data), DescribeSheetRead(whole.data));
        }
    }
    // The loop above proves just that both ways agree; this pins what they agree on. The rows are
    // 1 2, 3 4, 5 6 twice for the repeated row, and 7 8, ten values in all.
    const SheetLoad groups = LoadSheet(odsGroups, {});
    ASSERT_TRUE(groups.ok);
    EXPECT_EQ(groups.data.m_names, (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(std::vector<double>(groups.data.theDataMatrix.Data(), groups.data.theDataMatrix.Data() + 10),
              (std::vector<double>{1, 2, 3, 4, 5, 6, 5, 6, 7, 8}));
    // The text of B2 is the CDATA's, end tag and all.
    const SheetLoad read = LoadSheet(tricky, {});
    ASSERT_EQ(read.messages.size(), 1u);
    EXPECT_EQ(read.messages[0].text, "Data File: not a number in cell B2 of sheet 'S': '4</row>'!");
}

// Detection goes by the bytes and gives None for plain text, for which the list of sheet names is
// empty rather than an error. The names come in workbook order.
TEST(SpreadsheetFile, KnowsAWorkbookByItsContent)
{
    EXPECT_EQ(DetectWorkbookKind(FixtureBytes("pandas.xlsx")), WorkbookKind::Xlsx);
    EXPECT_EQ(DetectWorkbookKind(FixtureBytes("libreoffice.ods")), WorkbookKind::Ods);
    EXPECT_EQ(DetectWorkbookKind("x y\r\n1 2\r\n"), WorkbookKind::None);
    EXPECT_EQ(WorkbookSheetNames(FixtureBytes("excel-style.xlsx")), (std::vector<std::string>{"Runs", "Checks"}));
    EXPECT_EQ(WorkbookSheetNames(FixtureBytes("odfpy.ods")), (std::vector<std::string>{"Measurements", "Spare"}));
    EXPECT_TRUE(WorkbookSheetNames("x y\r\n1 2\r\n").empty());
    // The extension is matched without regard to case and belongs to the last part of the path, so
    // the dot in the directory "/a.ods" does not count.
    EXPECT_TRUE(HasWorkbookExtension("/a/b.XLSX"));
    EXPECT_FALSE(HasWorkbookExtension("/a.ods/b"));
}

// Takes a loaded data set back out as text for editing: the names in one string, the values in
// another, and a return code that is 0 on success.
TEST(SpreadsheetFile, GivesEditDataTheValuesAtFullPrecision)
{
    SheetLoad load = LoadSheet(FixtureBytes("openpyxl.xlsx"), {});
    ASSERT_TRUE(load.ok);
    std::string names, values;
    // A recorder of its own, because the one inside LoadSheet is gone by now and the last check
    // needs the messages of these two calls alone.
    CRecordingServices rec;
    CScopedServices scope(rec);
    ASSERT_EQ(CSpreadsheetFile(load.data).LoadForEdit(names, values, 1000), 0);
    // The names are joined by spaces, so the blank inside "T (°C)" has to become an underscore to
    // keep it one name.
    EXPECT_EQ(names, "T_(°C) when ok y");
    // Values are split by tabs and rows by CR LF, with no line end after the last row. Full
    // precision does not mean padded digits: 0.1 stays "0.1".
    EXPECT_EQ(values, "20.5\t19737\t1\t1.25\r\n21\t19737.5\t0\t2.5\r\n22.75\t19738.25\t1\t0.1");
    // Edit Data says so and offers the data grid.
    EXPECT_EQ(CSpreadsheetFile(load.data).LoadForEdit(names, values, 20), CTextDataFile::kTooLargeForEdit);
    // Neither call may show a message, not even the one over the limit: the return code alone
    // tells the caller.
    EXPECT_TRUE(rec.m_messages.empty());
}

} // namespace
