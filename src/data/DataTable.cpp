#include "data/DataTable.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <tuple>
#include <utility>
#include <vector>

#include "data/TokenScanner.h"
#include "platform/Services.h"
#include "platform/Strings.h"

// A level's limits show all four of their digits: "%-.2g" would print the
// maximum 99.99 as 1e+02, a value the field itself refuses.
const DataLimitRow DataLimits[kDataLimitRows] = {
    {2, 50.0, 99.99, "%-.4g"},
    {6, -1e20, 1e20, "%-.6g"},
    {int16_t(kMaxTokenLength), -DBL_MAX, DBL_MAX, "%-.6g"},
};

namespace {

// A number longer than this is refused while typing.
constexpr size_t kMaxTypedNumber = 16;

DataTableEntry g_editDataEntries[] = {
    {kIdEditDataValues, kLimitsDataValues, 0, 1},
};
DataTableEntry g_pointEstimateEntries[] = {
    {kIdPointEstConfidence, kLimitsConfidence, 0, 1},
    {kIdPointEstValues, kLimitsValues, 0, 1},
};
DataTableEntry g_reportSelectEntries[] = {
    {kIdReportSelectConfidence, kLimitsConfidence, 0, 1},
};
DataTableEntry g_scatterOptionsEntries[] = {
    {kIdScatterBandLevel, kLimitsConfidence, 0, 1},
};

// The dialog and its table change together: both are set or both are null.
IEditDialog* g_pCurrentDialog = nullptr;
CDataTable* g_pCurrentTable = nullptr;
// The dialogs made current before the current one and still open, so a
// dialog opened from another hands the checks back when it goes.
std::vector<std::pair<IEditDialog*, CDataTable*>> g_earlierTables;
// The caret line tested last, shared by the fields of the current dialog. No line is -1, so that
// value makes the next multi-line check go ahead whatever the length.
int g_nLastLine = -1;

[[noreturn]] void InternalError(int id)
{
    ShowMessage(id, MsgIcon::Stop);
    std::exit(1);
}

std::string FormatLimit(const DataLimitRow& limits, double value)
{
    char buffer[81];
    // A negative nPlaces marks a whole-number limit; CharactersAcceptable then takes digits only,
    // after a minus sign where negative values are allowed.
    if (limits.nPlaces < 0)
        std::snprintf(buffer, sizeof buffer, "%.0f", value);
    else
        std::snprintf(buffer, sizeof buffer, limits.format, value);
    return buffer;
}

// A value as a control shows it: with the decimals it has, up to those the
// row allows, so that reading the text back gives the same value (the
// messages' format would show 97.5 as "98" and 99.5 as "1e+02").
std::string FormatEntry(const DataLimitRow& limits, double value)
{
    char buffer[81];
    std::snprintf(buffer, sizeof buffer, "%.*f", std::max<int>(limits.nPlaces, 0), value);
    std::string text = buffer;
    if (text.find('.') != std::string::npos) {
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.')
            text.pop_back();
    }
    return text;
}

void ShowLimit(int prefixId, const DataLimitRow& limits, double value)
{
    ShowText(prefixId, LoadString(prefixId) + FormatLimit(limits, value), MsgIcon::None);
}

// The typed character before the caret is taken back.
void Reject(CDataField& field)
{
    Services().Beep();
    field.m_pControl->SendBackspace();
}

// Each token of `text` in turn, until `visit` refuses one.
template <typename Visit>
bool ForEachToken(const std::string& text, Visit visit)
{
    CTokenScanner scanner(text);
    std::string_view token;
    while (scanner.NextToken(token))
        if (!visit(std::string(token)))
            return false;
    return true;
}

// Skip test of the keystroke checks: a check is made unless the control is
// empty or the text only got shorter on the line last tested (something was
// deleted, which is never tested).
bool PassesSkipTest(CDataField& field)
{
    const int64_t length = int64_t(field.m_strText.size());
    int64_t& state = field.m_pEntry->nState;
    if (length == 0) {
        state = 0;
        return false;
    }
    if (length >= state || field.m_nCaretLine != g_nLastLine) {
        g_nLastLine = field.m_nCaretLine;
        state = length;
        return true;
    }
    state = length;
    return false;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Each character of the text in turn, accepted or refused.
bool CharactersAcceptable(const CNumberField& field)
{
    const DataLimitRow& limits = field.Limits();
    const std::string& text = field.m_strText;
    // Both positions are -1 until the point or the exponent letter has been seen.
    long pointPos = -1;
    long expPos = -1;
    bool nonZeroSeen = false;
    long places = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const long pos = static_cast<long>(i);
        if (c == '-' && pos == 0 && limits.dMin < 0)
            continue;
        if (IsDigit(c)) {
            if (limits.nPlaces < 0)
                continue;
            if (c != '0')
                nonZeroSeen = true;
            // In "1.234" the point is at 1 and the 4 at 4, which gives 3 places.
            if (pointPos >= 0 && expPos < 0)
                places = pos - pointPos;
            if (expPos >= 0 && expPos < pos) {
                // The exponent written so far; a negative one adds places.
                long exponent = std::strtol(text.c_str() + expPos + 1, nullptr, 10);
                if (exponent < 0)
                    places += -exponent;
            }
            if (places > limits.nPlaces)
                return false;
            continue;
        }
        if (limits.nPlaces < 0)
            return false;
        if (c == '.' && pointPos < 0) {
            pointPos = pos;
            continue;
        }
        if (!field.m_bAllowExponent)
            return false;
        // An exponent needs a nonzero digit before it, so "0.0e" is refused while "0.1e" may go
        // on.
        if ((c == 'e' || c == 'E') && expPos < 0 && nonZeroSeen) {
            expPos = pos;
            continue;
        }
        // A sign is accepted only directly after the exponent letter.
        if ((c == '+' || c == '-') && expPos >= 0 && pos == expPos + 1)
            continue;
        return false;
    }
    // Unfinished forms such as "1e" pass, because the next keystroke may complete them.
    return true;
}

// A data set's value as typed: anything the readers would take once it is
// complete, and nothing they would refuse (a 17-digit value, 0e5 and 1e300
// are numbers in a data file).
int CheckTypedDataValue(CNumberField& field)
{
    if (field.m_strText.size() > kMaxTokenLength) {
        Reject(field);
        ShowMessage(IDS_TOO_MANY_CHARACTERS, MsgIcon::Exclamation);
        return 0;
    }
    if (!IsWholeNumberStart(field.m_strText)) {
        Reject(field);
        return 0;
    }
    if (!std::isfinite(field.m_dNumber)) {
        Reject(field);
        ShowText(IDS_NUMBER_OUT_OF_RANGE,
                 FormatString(LoadString(IDS_NUMBER_OUT_OF_RANGE).c_str(), unsigned(field.m_nCaretLine + 1)),
                 MsgIcon::None);
        return 0;
    }
    return 1;
}

// Steps of the keystroke check of one number, after the skip test.
int CheckTypedNumber(CNumberField& field)
{
    if (field.m_nLimits == kLimitsDataValues)
        return CheckTypedDataValue(field);
    const DataLimitRow& limits = field.Limits();
    if (field.m_dNumber > limits.dMax) {
        Reject(field);
        ShowLimit(IDS_MAXIMUM_VALUE_IS, limits, limits.dMax);
        return 0;
    }
    if (field.m_strText.size() > kMaxTypedNumber) {
        Reject(field);
        ShowMessage(IDS_TOO_MANY_CHARACTERS, MsgIcon::Exclamation);
        return 0;
    }
    if (!CharactersAcceptable(field)) {
        Reject(field);
        return 0;
    }
    // A minimum of 0 or more is not tested: the number may still grow.
    if (limits.dMin < 0 && field.m_dNumber < limits.dMin) {
        Reject(field);
        ShowLimit(IDS_MINIMUM_VALUE_IS, limits, limits.dMin);
        return 0;
    }
    return 1;
}

void ShowLineMessage(int id, int line)
{
    ShowText(id, FormatString(LoadString(IDS_ON_LINE_FORMAT).c_str(), LoadString(id).c_str(), line),
             MsgIcon::None);
}

} // namespace

DataTableEntry* CDataTable::Find(uint16_t id)
{
    for (size_t i = 0; i < m_nEntries; ++i)
        if (m_pEntries[i].nId == id)
            return &m_pEntries[i];
    return nullptr;
}

CDataTable& EditDataTable()
{
    // The table lives for the rest of the run, so states in its entries outlast the dialog;
    // RecordInitialLengths replaces them with the lengths of the texts now shown.
    static CDataTable table(g_editDataEntries);
    return table;
}

CDataTable& PointEstimateTable()
{
    static CDataTable table(g_pointEstimateEntries);
    return table;
}

CDataTable& ReportSelectTable()
{
    static CDataTable table(g_reportSelectEntries);
    return table;
}

CDataTable& ScatterOptionsTable()
{
    static CDataTable table(g_scatterOptionsEntries);
    return table;
}

void SetCurrentDataTable(IEditDialog* dialog, CDataTable& table)
{
    // Removing the dialog first keeps it from being listed as earlier while it is current. If A
    // opens B and A is then made current again, A leaves the list and B enters it.
    std::erase_if(g_earlierTables, [dialog](const auto& e) { return e.first == dialog; });
    if (g_pCurrentDialog && g_pCurrentDialog != dialog)
        g_earlierTables.emplace_back(g_pCurrentDialog, g_pCurrentTable);
    g_pCurrentDialog = dialog;
    g_pCurrentTable = &table;
    g_nLastLine = -1;
}

void ReleaseCurrentDataTable(IEditDialog* dialog)
{
    std::erase_if(g_earlierTables, [dialog](const auto& e) { return e.first == dialog; });
    // A dialog that goes while another is current only loses its place in the list; the current
    // checks carry on.
    if (g_pCurrentDialog != dialog)
        return;
    g_pCurrentDialog = nullptr;
    g_pCurrentTable = nullptr;
    if (!g_earlierTables.empty()) {
        std::tie(g_pCurrentDialog, g_pCurrentTable) = g_earlierTables.back();
        g_earlierTables.pop_back();
        // The restored dialog has its own caret, so the line remembered from the closed one must
        // not suppress a check.
        g_nLastLine = -1;
    }
}

void RecordInitialLengths(IEditDialog* dialog, CDataTable& table)
{
    for (size_t i = 0; i < table.Count(); ++i) {
        DataTableEntry& entry = table.Entries()[i];
        IEditControl* control = dialog ? dialog->GetEditControl(entry.nId) : nullptr;
        if (!control)
            InternalError(IDS_INTERNAL_BAD_EDIT_ID);
        entry.nState = int64_t(control->GetText().size());
    }
}

CDataField::CDataField(uint16_t id) : m_nId(id)
{
    if (!g_pCurrentDialog || !g_pCurrentTable)
        InternalError(IDS_INTERNAL_NO_DATA_TABLE);
    m_pEntry = g_pCurrentTable->Find(id);
    m_pControl = g_pCurrentDialog->GetEditControl(id);
    if (!m_pEntry || !m_pControl || m_pEntry->nLimits >= kDataLimitRows)
        InternalError(IDS_INTERNAL_BAD_EDIT_ID);
    m_nLimits = m_pEntry->nLimits;
    m_bMultiLine = m_pControl->IsMultiLine();
    if (m_bMultiLine) {
        m_nLineCount = m_pControl->GetLineCount();
        m_nCaretLine = m_pControl->GetCaretLine();
        m_strText = m_pControl->GetLine(m_nCaretLine);
        m_nCaretColumn = std::min(m_pControl->GetCaretColumn(), m_strText.size());
    } else {
        m_strText = m_pControl->GetText().substr(0, kMaxText);
        m_nCaretLine = 0;
        g_nLastLine = 0;
    }
}

CNumberField::CNumberField(uint16_t id) : CDataField(id), m_dNumber(ConvertToken(m_strText)) {}

void CNumberField::SetText(const std::string& text)
{
    // Text and number change together because the checks read both; the control is not touched.
    m_strText = text;
    m_dNumber = ConvertToken(text);
}

CNumberListField::CNumberListField(uint16_t id, int64_t nExpected)
    : CNumberField(id), m_nExpected(nExpected)
{
    m_bList = true;
}

int CheckAsTyped(CNumberField& field)
{
    if (!PassesSkipTest(field))
        return 0;
    return CheckTypedNumber(field);
}

int CheckCaretLineAsTyped(CNumberListField& field)
{
    if (!PassesSkipTest(field))
        return 0;
    // The token the caret is in or just after; a separator just typed ends
    // one and starts none.
    const std::string line = field.m_strText;
    size_t begin = field.m_nCaretColumn;
    size_t end = begin;
    while (begin > 0 && !IsTokenSeparator(line[begin - 1])) --begin;
    while (end < line.size() && !IsTokenSeparator(line[end])) ++end;
    if (begin == field.m_nCaretColumn)
        return 1;
    field.SetText(line.substr(begin, end - begin));
    return CheckTypedNumber(field);
}

int CheckRange(CNumberField& field, bool bReport)
{
    // From here nState holds a verdict instead of a length: 1 for a number in range, 0 otherwise.
    // An empty optional field is accepted but stays at 0.
    field.m_pEntry->nState = 0;
    if (field.m_strText.empty()) {
        if (!field.m_pEntry->bRequired)
            return 1;
        if (bReport)
            ShowMessage(IDS_PLEASE_ENTER_DATA, MsgIcon::Exclamation);
        return 0;
    }
    const DataLimitRow& limits = field.Limits();
    if (field.m_dNumber < limits.dMin) {
        if (bReport)
            ShowLimit(IDS_MINIMUM_VALUE_IS, limits, limits.dMin);
        return 0;
    }
    if (field.m_dNumber > limits.dMax) {
        if (bReport)
            ShowLimit(IDS_MAXIMUM_VALUE_IS, limits, limits.dMax);
        return 0;
    }
    field.m_pEntry->nState = 1;
    return 1;
}

int CheckNumberList(const std::string& text, bool bReport, CNumberListField& field)
{
    field.m_pEntry->nState = 0;
    if (text.empty()) {
        if (!field.m_pEntry->bRequired)
            return 1;
        if (bReport)
            ShowMessage(IDS_PLEASE_ENTER_DATA, MsgIcon::Exclamation);
        return 0;
    }
    // Lines end at a CR and the byte after it is skipped, as the data-file
    // reader will see them once the text is saved.
    size_t pos = 0;
    int line = 0;
    while (pos < text.size()) {
        const size_t cr = text.find('\r', pos);
        const std::string lineText =
            text.substr(pos, cr == std::string::npos ? std::string::npos : cr - pos);
        pos = cr == std::string::npos ? text.size() : std::min(cr + 2, text.size());
        ++line;
        if (lineText.empty()) {
            if (bReport)
                ShowLineMessage(IDS_CHECK_EMPTY_LINE, line);
            return 0;
        }
        unsigned count = 0;
        bool outOfRange = false;
        bool tooLong = false;
        std::string notANumber;
        const bool numbersPassed = ForEachToken(lineText, [&](const std::string& token) {
            // The readers refuse a longer value of a data set.
            if (field.m_nLimits == kLimitsDataValues && token.size() > kMaxTokenLength) {
                tooLong = true;
                return false;
            }
            // A lone minus or "1.2.3" would be saved, and then refused by
            // the reader: a value is one whole number.
            if (!IsWholeNumber(token)) {
                notANumber = token;
                return false;
            }
            field.SetText(token);
            // Too large for a double: it would be saved and read back as
            // infinite. The line's own message says which row it is.
            outOfRange = !std::isfinite(field.m_dNumber);
            if (outOfRange || !CheckRange(field, bReport))
                return false;
            ++count;
            return true;
        });
        if (tooLong) {
            if (bReport)
                ShowLineMessage(IDS_TOO_MANY_CHARACTERS, line);
            return 0;
        }
        if (!notANumber.empty()) {
            if (bReport)
                ShowText(IDS_NOT_A_NUMBER_ON_LINE,
                         FormatString(LoadString(IDS_ON_LINE_FORMAT).c_str(),
                                      FormatString(LoadString(IDS_NOT_A_NUMBER_ON_LINE).c_str(),
                                                   QuotedCellText(notANumber).c_str())
                                          .c_str(),
                                      line),
                         MsgIcon::None);
            return 0;
        }
        if (outOfRange) {
            if (bReport)
                ShowText(IDS_NUMBER_OUT_OF_RANGE,
                         FormatString(LoadString(IDS_NUMBER_OUT_OF_RANGE).c_str(), unsigned(line)),
                         MsgIcon::None);
            return 0;
        }
        if (!numbersPassed)
            count = 0;
        if (field.m_nExpected != 0 && count != field.m_nExpected) {
            if (bReport)
                ShowLineMessage(IDS_CHECK_MISSING_NUMBER, line);
            return 0;
        }
        // Without an expected count, a number out of range still fails
        // its line; its limit message has been shown.
        if (!numbersPassed)
            return 0;
    }
    field.m_pEntry->nState = 1;
    field.m_nLines = line;
    return 1;
}

bool DDX_Number(CDataExchange& dx, uint16_t id, double& value)
{
    CNumberField field(id);
    if (dx.m_bSaveAndValidate) {
        if (!CheckRange(field, true)) {
            dx.Fail(id);
            return false;
        }
        value = field.m_dNumber;
        return true;
    }
    const std::string text = FormatEntry(field.Limits(), value);
    if (!text.empty()) {
        field.SetText(text);
        if (CheckRange(field, false))
            field.m_pControl->SetText(text);
    }
    return true;
}

bool DDX_NumberList(CDataExchange& dx, uint16_t id, std::string& text, int64_t& nLines,
                    int64_t nExpected)
{
    CNumberListField field(id, nExpected);
    if (dx.m_bSaveAndValidate) {
        // The whole text: the control's own limit keeps it within bounds,
        // and cutting it here would drop typed data without a word.
        std::string typed = field.m_pControl->GetText();
        if (!CheckNumberList(typed, true, field)) {
            dx.Fail(id);
            return false;
        }
        text = std::move(typed);
        nLines = field.m_nLines;
        return true;
    }
    CheckNumberList(text, false, field);
    field.m_pControl->SetText(text);
    return true;
}
