/*
 * Runs the checks on numbers typed into dialogs, with controls kept in memory instead of windows.
 * After each key CMemoryEdit calls its change handler; the handlers set up by CMemoryDialog build
 * a field from the control's id and check it, and a refusal beeps and takes the character back
 * through SendBackspace. Fields find their limits in the current data table, so one has to be set
 * before anything is typed. The confirmation tests go through CDataExchange or CheckNumberList
 * instead and compare the messages recorded.
 */
#include "data/DataTable.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

#include "platform/RecordingServices.h"
#include "platform/Strings.h"

namespace {

// An edit control in memory. Typing inserts at the caret and, like the
// platform's control, every change (a rejection's backspace too) notifies
// the dialog at once.
class CMemoryEdit : public IEditControl {
public:
    explicit CMemoryEdit(bool multiLine) : m_bMultiLine(multiLine) {}

    bool IsMultiLine() const override { return m_bMultiLine; }
    std::string GetText() const override { return m_text; }
    void SetText(const std::string& text) override
    {
        // Setting the text puts the caret at the end and does not notify the dialog, so tests can
        // load text that the keystroke checks would have refused.
        m_text = text;
        m_caret = text.size();
    }
    int GetLineCount() const override { return int(Lines().size()); }
    int GetCaretLine() const override
    {
        // Lines are counted from 0, by the line feeds in front of the caret.
        int line = 0;
        for (size_t i = 0; i < m_caret; ++i)
            if (m_text[i] == '\n')
                ++line;
        return line;
    }
    std::string GetLine(int line) const override
    {
        auto lines = Lines();
        return line < int(lines.size()) ? lines[size_t(line)] : std::string();
    }
    size_t GetCaretColumn() const override
    {
        // The search starts two bytes before the caret, so a line end that is found lies wholly in
        // front of it. In "ab\r\ncd" with the caret at 5 it is found at 2, and the column is 5 - 4
        // = 1. The test for 2 keeps the unsigned subtraction from wrapping round.
        const size_t lineEnd = m_caret >= 2 ? m_text.rfind("\r\n", m_caret - 2) : std::string::npos;
        return lineEnd == std::string::npos ? m_caret : m_caret - (lineEnd + 2);
    }
    // Puts the caret after the first `n` bytes of the text.
    void MoveCaret(size_t n) { m_caret = std::min(n, m_text.size()); }
    void SendBackspace() override
    {
        if (m_caret == 0)
            return;
        // A CR LF goes as one unit; taking the line feed alone would leave a stray CR that Lines
        // no longer splits at.
        size_t n = m_caret >= 2 && m_text.compare(m_caret - 2, 2, "\r\n") == 0 ? 2 : 1;
        m_text.erase(m_caret - n, n);
        m_caret -= n;
        // This notification usually runs inside the one that asked for the backspace, so the
        // checks have to cope with being entered again.
        Changed();
    }

    // Types `keys` one at a time; '\n' is the Enter key.
    void Type(const std::string& keys)
    {
        for (char c : keys) {
            std::string insert = c == '\n' ? std::string("\r\n") : std::string(1, c);
            // The caret is read afresh for each key, because the checks run by Changed may have
            // taken the last character back and moved it.
            m_text.insert(m_caret, insert);
            m_caret += insert.size();
            Changed();
        }
    }

    std::function<void()> m_onChange;

private:
    std::vector<std::string> Lines() const
    {
        // Starting with one line gives an empty text one empty line, and a text ending in CR LF an
        // empty last line. A CR or LF on its own stays part of its line.
        std::vector<std::string> lines(1);
        for (size_t i = 0; i < m_text.size(); ++i) {
            if (m_text[i] == '\r' && i + 1 < m_text.size() && m_text[i + 1] == '\n') {
                lines.emplace_back();
                ++i;
            } else {
                lines.back() += m_text[i];
            }
        }
        return lines;
    }
    void Changed()
    {
        if (m_onChange)
            m_onChange();
    }

    bool m_bMultiLine;
    std::string m_text;
    size_t m_caret = 0;
};

// A dialog with the numeric controls of all three dialogs, wired to the
// keystroke checks as the dialogs wire them.
class CMemoryDialog : public IEditDialog {
public:
    CMemoryDialog()
    {
        AddNumber(kIdPointEstConfidence);
        AddNumber(kIdReportSelectConfidence);
        AddNumber(kIdScatterBandLevel);
        AddList(kIdEditDataValues);
        AddList(kIdPointEstValues);
    }
    // Releasing the table here keeps the checks from pointing at a dialog that is gone, and makes
    // the table set before it current again.
    ~CMemoryDialog() override { ReleaseCurrentDataTable(this); }

    IEditControl* GetEditControl(uint16_t id) override
    {
        auto it = m_controls.find(id);
        return it == m_controls.end() ? nullptr : it->second.get();
    }
    CMemoryEdit& Edit(uint16_t id) { return *m_controls.at(id); }

    // The list handlers read this at each key through the captured dialog, so a test may change it
    // after the controls are made.
    int64_t m_nExpected = 0;

private:
    void AddNumber(uint16_t id)
    {
        auto& edit = m_controls[id] = std::make_unique<CMemoryEdit>(false);
        // The field is built anew on each change and looks its id up in whichever table is current
        // then. With no table set, or one without this id, the program ends.
        edit->m_onChange = [id] {
            CNumberField field(id);
            CheckAsTyped(field);
        };
    }
    void AddList(uint16_t id)
    {
        auto& edit = m_controls[id] = std::make_unique<CMemoryEdit>(true);
        edit->m_onChange = [this, id] {
            CNumberListField field(id, m_nExpected);
            // Exponents are allowed in the lists but not in the single-number controls, where
            // typing "9e1" leaves "91".
            field.m_bAllowExponent = true;
            // Just the line with the caret is checked, however long the whole list is.
            CheckCaretLineAsTyped(field);
        };
    }

    std::map<int64_t, std::unique_ptr<CMemoryEdit>> m_controls;
};

struct Shown {
    int id;
    std::string text;
    MsgIcon icon;
    bool operator==(const Shown&) const = default;
};

std::vector<Shown> ShownMessages(const CRecordingServices& rec)
{
    std::vector<Shown> shown;
    for (const auto& m : rec.m_messages)
        shown.push_back({m.id, m.text, m.icon});
    return shown;
}

// GoogleTest calls this to print a value, so a failed comparison shows the message instead of raw
// bytes.
void PrintTo(const Shown& s, std::ostream* os)
{
    *os << s.id << " \"" << s.text << "\" icon " << int(s.icon);
}

class DataTableTest : public ::testing::Test {
protected:
    void Use(CDataTable& table)
    {
        // The table has to be current before the lengths are recorded. Text that should count as
        // already present must be in the controls before this call.
        SetCurrentDataTable(&m_dialog, table);
        RecordInitialLengths(&m_dialog, table);
    }

    // Members are destroyed in reverse order, so the dialog releases its table while the recording
    // services are still in place.
    CRecordingServices m_rec;
    CScopedServices m_scope{m_rec};
    CMemoryDialog m_dialog;
};

struct TypingCase {
    const char* name;
    uint16_t id;
    const char* typed;
    const char* left;   // the control's text afterwards
    int beeps;
    std::vector<Shown> messages;
};

// Typing goes on after a refusal: in "0e5" the 'e' is taken back and the 5 still arrives, leaving
// "05". Places and exponent add up, so "1.25e-5" has 2 + 5 = 7 places, and its 5 is refused. The
// maximum is checked as soon as it is passed, 100 against 99.99, while the minimum of 50 is not
// held against a level still being typed: "10" stays.
const TypingCase kTypingCases[] = {
    // A prediction's values keep their limits: six places, 16 characters, 1e20.
    {"SeventhDecimalIsRefused", kIdPointEstValues, "1.2345678", "1.234567", 1, {}},
    {"SevenPlacesByExponentAreRefused", kIdPointEstValues, "1e-7", "1e-", 1, {}},
    {"SixPlacesByExponentPass", kIdPointEstValues, "1e-6", "1e-6", 0, {}},
    {"PositiveExponentPasses", kIdPointEstValues, "2e5", "2e5", 0, {}},
    {"ExponentNeedsANonZeroDigitFirst", kIdPointEstValues, "0e5", "05", 1, {}},
    {"PlacesAndExponentAddUp", kIdPointEstValues, "1.25e-5", "1.25e-", 1, {}},
    {"SecondPointIsRefused", kIdPointEstValues, "1.2.3", "1.23", 1, {}},
    {"SecondExponentIsRefused", kIdPointEstValues, "1e5e", "1e5", 1, {}},
    {"SignOnlyDirectlyAfterTheExponent", kIdPointEstValues, "1e5-", "1e5", 1, {}},
    {"LettersAreRefused", kIdPointEstValues, "1,5x", "15", 2, {}},
    {"NegativeValuesPass", kIdPointEstValues, "-2.5 -3e-2", "-2.5 -3e-2", 0, {}},
    {"SeventeenthCharacterIsRefused", kIdPointEstValues, "12345678901234567", "1234567890123456",
     1, {{IDS_TOO_MANY_CHARACTERS, "Too many characters...", MsgIcon::Exclamation}}},
    {"ValueAboveTheMaximum", kIdPointEstValues, "1e21", "1e2", 1,
     {{IDS_MAXIMUM_VALUE_IS, "Maximum value is: 1e+20", MsgIcon::None}}},
    {"ValueBelowTheMinimum", kIdPointEstValues, "-1e21", "-1e2", 1,
     {{IDS_MINIMUM_VALUE_IS, "Minimum value is: -1e+20", MsgIcon::None}}},
    {"TheNumberTypedIsChecked", kIdPointEstValues, "1 2.1234567", "1 2.123456", 1, {}},
    // A data set's values are what the readers take.
    {"DataValueOfSeventeenDigits", kIdEditDataValues, "0.12345678901234567 -1234567890123456789",
     "0.12345678901234567 -1234567890123456789", 0, {}},
    {"DataValueExponentsAnyWay", kIdEditDataValues, "0e5 1e300 -2.5E-300 1e+21",
     "0e5 1e300 -2.5E-300 1e+21", 0, {}},
    {"DataValueLoneSignsAndPointsWaitForDigits", kIdEditDataValues, "- . -. +", "- . -. +", 0, {}},
    {"DataValueSecondPointIsRefused", kIdEditDataValues, "1.2.3", "1.23", 1, {}},
    {"DataValueExponentNeedsADigitFirst", kIdEditDataValues, "-e5 .e5", "-5 .5", 2, {}},
    {"DataValueSecondExponentIsRefused", kIdEditDataValues, "1e5e", "1e5", 1, {}},
    {"DataValueLettersAndCommasAreRefused", kIdEditDataValues, "1,5x", "15", 2, {}},
    {"DataValuePastTheDoublesIsRefused", kIdEditDataValues, "1e309", "1e30", 1,
     {{IDS_NUMBER_OUT_OF_RANGE, "number out of range in row 1!", MsgIcon::None}}},
    {"DataValueOnLaterLineSaysItsRow", kIdEditDataValues, "1\n-1e999", "1\r\n-1e99", 1,
     {{IDS_NUMBER_OUT_OF_RANGE, "number out of range in row 2!", MsgIcon::None}}},
    {"EachLineOnItsOwn", kIdEditDataValues, "1.5 2\n3.25 4e-6\n", "1.5 2\r\n3.25 4e-6\r\n", 0, {}},
    {"ConfidenceNineWaitsForMoreDigits", kIdReportSelectConfidence, "9", "9", 0, {}},
    {"ConfidenceHundredIsRefused", kIdReportSelectConfidence, "100", "10", 1,
     {{IDS_MAXIMUM_VALUE_IS, "Maximum value is: 99.99", MsgIcon::None}}},
    {"ConfidenceMinusIsRefused", kIdReportSelectConfidence, "-", "", 1, {}},
    {"ConfidenceTwoDecimals", kIdPointEstConfidence, "55.555", "55.55", 1, {}},
    {"ConfidenceTakesNoExponent", kIdPointEstConfidence, "9e1", "91", 1, {}},
};

void PrintTo(const TypingCase& c, std::ostream* os) { *os << c.name; }

class TypingTest : public DataTableTest, public ::testing::WithParamInterface<TypingCase> {};

TEST_P(TypingTest, RefusedCharacterIsTakenBackWithABeep)
{
    const TypingCase& c = GetParam();
    // The table must be the one that lists the control, since a control outside the current table
    // ends the program.
    Use(c.id == kIdEditDataValues ? EditDataTable()
        : c.id == kIdReportSelectConfidence ? ReportSelectTable()
                                            : PointEstimateTable());
    m_dialog.Edit(c.id).Type(c.typed);
    EXPECT_EQ(m_dialog.Edit(c.id).GetText(), c.left);
    // Each refused character beeps once. A message comes on top only when a value is too long or
    // out of range, not for a character that cannot stand where it was typed.
    EXPECT_EQ(m_rec.m_nBeeps, c.beeps);
    EXPECT_EQ(ShownMessages(m_rec), c.messages);
}

INSTANTIATE_TEST_SUITE_P(Cases, TypingTest, ::testing::ValuesIn(kTypingCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DataTableTest, DeletingOnTheLineLastTestedIsNotChecked)
{
    CMemoryEdit& values = m_dialog.Edit(kIdPointEstValues);
    // A refused number the checks never saw, as loaded into the box.
    values.SetText("5 1.23456789");
    Use(PointEstimateTable());
    m_dialog.Edit(kIdPointEstConfidence).Type("9");
    // The first backspace leaves 1.2345678, still one decimal too many. If deleting were checked,
    // that would beep and take a further character back.
    values.SendBackspace();
    values.SendBackspace();
    EXPECT_EQ(values.GetText(), "5 1.234567");
    EXPECT_EQ(m_rec.m_nBeeps, 0);
    // Typing again on that line is checked.
    values.Type("89");
    EXPECT_EQ(values.GetText(), "5 1.234567");
    EXPECT_EQ(m_rec.m_nBeeps, 2);
}

TEST_F(DataTableTest, OnlyTheNumberBeingTypedIsChecked)
{
    // A line as R writes it, past 80 characters, with a value typing would
    // refuse (the reader does not): typing anywhere on it checks only the
    // number typed.
    Use(PointEstimateTable());
    CMemoryEdit& values = m_dialog.Edit(kIdPointEstValues);
    const std::string line = "0.123456789012345 1e21 " + std::string(80, '1');
    values.SetText(line);
    values.Type(" 2.5");
    EXPECT_EQ(m_rec.m_nBeeps, 0);
    // In the middle of the line too, and a refusal takes back only the
    // character typed there.
    values.MoveCaret(17);
    // Byte 17 is the end of the first value. Of the ten keys typed there, the last one makes a
    // seventh decimal and is taken back; the 1e21 after it is over the limit but is not looked at.
    values.Type(" 7.1234567");
    EXPECT_EQ(values.GetText(), "0.123456789012345 7.123456 1e21 " + std::string(80, '1') + " 2.5");
    EXPECT_EQ(m_rec.m_nBeeps, 1);
}

TEST_F(DataTableTest, DataValueLongerThanTheReadersTakeIsRefused)
{
    Use(EditDataTable());
    CMemoryEdit& values = m_dialog.Edit(kIdEditDataValues);
    // Every digit up to kMaxTokenLength is accepted, and the one after it is taken back with a
    // message.
    values.Type("1 " + std::string(kMaxTokenLength + 1, '9'));
    EXPECT_EQ(values.GetText(), "1 " + std::string(kMaxTokenLength, '9'));
    EXPECT_EQ(m_rec.MessageIds(), std::vector<int>{IDS_TOO_MANY_CHARACTERS});

    // Confirmation: a longer value (pasted) names its line; so does a value
    // out of the doubles' range; 1e21 and 17 digits pass.
    m_rec.m_messages.clear();
    CNumberListField field(kIdEditDataValues, 2);
    // CheckNumberList returns 0 for a refused text and 1 for one that passes. Here the message for
    // a value that is too long also names the line, which it does not do while typing.
    EXPECT_EQ(CheckNumberList("1 2\r\n3 " + std::string(kMaxTokenLength + 1, '9'), true, field), 0);
    EXPECT_EQ(CheckNumberList("1 2\r\n3 1e400", true, field), 0);
    EXPECT_EQ(ShownMessages(m_rec),
              (std::vector<Shown>{{IDS_TOO_MANY_CHARACTERS, "Too many characters... on line 2 !", MsgIcon::None},
                                  {IDS_NUMBER_OUT_OF_RANGE, "number out of range in row 2!", MsgIcon::None}}));
    EXPECT_EQ(CheckNumberList("1e21 -1e300\r\n0.12345678901234567 " + std::string(kMaxTokenLength, '9'), true,
                              field),
              1);
}

TEST_F(DataTableTest, ExpectedCountIsNotCheckedWhileTyping)
{
    Use(EditDataTable());
    m_dialog.m_nExpected = 2;
    // A line being typed has too few numbers until it is finished, so the count can be judged only
    // on confirmation. The three numbers on the first line, one too many, are let through as well.
    m_dialog.Edit(kIdEditDataValues).Type("1 2 3\n4");
    EXPECT_EQ(m_rec.m_nBeeps, 0);
}

struct ListCase {
    const char* name;
    const char* text;
    // How many numbers each line must hold; 0 takes any count, even one that differs from line to
    // line.
    int64_t expected;
    bool passes;
    // Compared only for a text that passes.
    int64_t lines;
    std::vector<Shown> messages;
};

const ListCase kListCases[] = {
    {"MissingNumber", "1 2\r\n3", 2, false, 0,
     {{IDS_CHECK_MISSING_NUMBER, "Check for missing or extra number on line 2 !", MsgIcon::None}}},
    {"ExtraNumber", "1 2\r\n3 4 5\r\n", 2, false, 0,
     {{IDS_CHECK_MISSING_NUMBER, "Check for missing or extra number on line 2 !", MsgIcon::None}}},
    {"EmptyLine", "1 2\r\n\r\n3 4", 2, false, 0,
     {{IDS_CHECK_EMPTY_LINE, "Check for empty line on line 2 !", MsgIcon::None}}},
    {"EmptyFirstLine", "\r\n1 2", 2, false, 0,
     {{IDS_CHECK_EMPTY_LINE, "Check for empty line on line 1 !", MsgIcon::None}}},
    {"TrailingLineEndIsNoEmptyLine", "1 2\r\n3 4\r\n", 2, true, 2, {}},
    {"TwoTrailingLineEndsAreAnEmptyLine", "1 2\r\n3 4\r\n\r\n", 2, false, 0,
     {{IDS_CHECK_EMPTY_LINE, "Check for empty line on line 3 !", MsgIcon::None}}},
    {"EmptyText", "", 2, false, 0, {{IDS_PLEASE_ENTER_DATA, "Please enter data...", MsgIcon::Exclamation}}},
    {"TabsSeparate", "1\t2\r\n-3e5\t4.5", 2, true, 2, {}},
    {"ValuesPastTheOldLimitsPass", "1 2\r\n1e21 -2e20", 2, true, 2, {}},
    {"ValuePastTheDoubles", "1 2\r\n1e400 4", 2, false, 0,
     {{IDS_NUMBER_OUT_OF_RANGE, "number out of range in row 2!", MsgIcon::None}}},
    {"NotAWholeNumber", "1 2\r\n1.2.3 4", 2, false, 0,
     {{IDS_NOT_A_NUMBER_ON_LINE, "Not a number: '1.2.3' on line 2 !", MsgIcon::None}}},
    {"AnyCountPerLine", "1 2 3\r\n4", 0, true, 2, {}},
};

void PrintTo(const ListCase& c, std::ostream* os) { *os << c.name; }

class NumberListTest : public DataTableTest, public ::testing::WithParamInterface<ListCase> {};

TEST_P(NumberListTest, ConfirmationChecksEveryLine)
{
    const ListCase& c = GetParam();
    Use(EditDataTable());
    m_dialog.Edit(kIdEditDataValues).SetText(c.text);
    std::string text;
    int64_t lines = 0;
    // True moves data from the controls into the variables, with all checks; false fills the
    // controls.
    CDataExchange dx(m_dialog, true);
    EXPECT_EQ(DDX_NumberList(dx, kIdEditDataValues, text, lines, c.expected), c.passes);
    EXPECT_EQ(dx.m_bFailed, !c.passes);
    if (c.passes) {
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(lines, c.lines);
    } else {
        // The exchange remembers which control stopped it.
        EXPECT_EQ(dx.m_nFailedId, kIdEditDataValues);
    }
    EXPECT_EQ(ShownMessages(m_rec), c.messages);
    if (c.passes) {
        // Passing leaves 1 in the entry's nState, where RecordInitialLengths had put the length of
        // the text. The change is seen through a second call of EditDataTable, so both calls give
        // the same table and its state outlives a dialog.
        EXPECT_EQ(EditDataTable().Find(kIdEditDataValues)->nState, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, NumberListTest, ::testing::ValuesIn(kListCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DataTableTest, PredictionValuesKeepTheirLimitsOnConfirmation)
{
    Use(PointEstimateTable());
    // With a count expected, the refused 1e21 brings two messages, one for the limit and one
    // naming the line. With 0 expected, the limit message comes alone.
    CNumberListField field(kIdPointEstValues, 2);
    EXPECT_EQ(CheckNumberList("1 2\r\n1e21 4", true, field), 0);
    CNumberListField any(kIdPointEstValues, 0);
    EXPECT_EQ(CheckNumberList("1 -2e20", true, any), 0);
    EXPECT_EQ(ShownMessages(m_rec),
              (std::vector<Shown>{{IDS_MAXIMUM_VALUE_IS, "Maximum value is: 1e+20", MsgIcon::None},
                                  {IDS_CHECK_MISSING_NUMBER, "Check for missing or extra number on line 2 !",
                                   MsgIcon::None},
                                  {IDS_MINIMUM_VALUE_IS, "Minimum value is: -1e+20", MsgIcon::None}}));
}

TEST_F(DataTableTest, NumberListLoadingOnlyRecordsTheState)
{
    Use(EditDataTable());
    std::string text = "1 2\r\n3";
    // Loading must leave the line count alone, and 7 is a value this text could not give. The
    // short second line brings no message either.
    int64_t lines = 7;
    CDataExchange dx(m_dialog, false);
    EXPECT_TRUE(DDX_NumberList(dx, kIdEditDataValues, text, lines, 2));
    EXPECT_EQ(m_dialog.Edit(kIdEditDataValues).GetText(), text);
    EXPECT_EQ(lines, 7);
    EXPECT_TRUE(m_rec.m_messages.empty());
}

struct NumberCase {
    const char* typed;
    bool passes;
    double value;
    std::vector<Shown> messages;
};

TEST_F(DataTableTest, ConfidenceLevelIsCheckedOnConfirmation)
{
    const NumberCase cases[] = {
        {"95", true, 95, {}},
        {"99.99", true, 99.99, {}},
        {"50", true, 50, {}},
        {"45", false, 0, {{IDS_MINIMUM_VALUE_IS, "Minimum value is: 50", MsgIcon::None}}},
        {"100", false, 0, {{IDS_MAXIMUM_VALUE_IS, "Maximum value is: 99.99", MsgIcon::None}}},
        {"", false, 0, {{IDS_PLEASE_ENTER_DATA, "Please enter data...", MsgIcon::Exclamation}}},
    };
    Use(ReportSelectTable());
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(c.typed);
        m_rec.Clear();
        m_dialog.Edit(kIdReportSelectConfidence).SetText(c.typed);
        // The start value is outside the limits, so it shows whether a failed exchange left the
        // variable as it was.
        double value = -1;
        CDataExchange dx(m_dialog, true);
        EXPECT_EQ(DDX_Number(dx, kIdReportSelectConfidence, value), c.passes);
        EXPECT_EQ(value, c.passes ? c.value : -1);
        EXPECT_EQ(ShownMessages(m_rec), c.messages);
        if (!c.passes) {
            EXPECT_EQ(dx.m_nFailedId, kIdReportSelectConfidence);
        }
    }
}

TEST_F(DataTableTest, ConfidenceLevelIsShownOnlyWhenWithinItsLimits)
{
    Use(PointEstimateTable());
    CMemoryEdit& level = m_dialog.Edit(kIdPointEstConfidence);
    CDataExchange dx(m_dialog, false);
    double value = 95;
    EXPECT_TRUE(DDX_Number(dx, kIdPointEstConfidence, value));
    EXPECT_EQ(level.GetText(), "95");
    value = 45;
    // 45 is below the minimum of 50. The exchange succeeds without a message, and the control
    // keeps the text it had.
    EXPECT_TRUE(DDX_Number(dx, kIdPointEstConfidence, value));
    EXPECT_EQ(level.GetText(), "95");
    EXPECT_TRUE(m_rec.m_messages.empty());
}

TEST_F(DataTableTest, ConfidenceLevelIsShownAsItWasTyped)
{
    // A level shows with the decimals it has, up to the two the field
    // takes, so that OK gives back the level typed.
    const struct {
        double value;
        const char* shown;
    } cases[] = {{95, "95"}, {97.5, "97.5"}, {99.5, "99.5"}, {99.99, "99.99"}, {50.25, "50.25"}};
    Use(ScatterOptionsTable());
    CMemoryEdit& level = m_dialog.Edit(kIdScatterBandLevel);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        double value = c.value;
        CDataExchange load(m_dialog, false);
        EXPECT_TRUE(DDX_Number(load, kIdScatterBandLevel, value));
        EXPECT_EQ(level.GetText(), c.shown);
        CDataExchange save(m_dialog, true);
        // The level is read back from the text just shown and compared exactly, so a decimal lost
        // on the way out would show up here.
        EXPECT_TRUE(DDX_Number(save, kIdScatterBandLevel, value));
        EXPECT_EQ(value, c.value);
    }
    EXPECT_TRUE(m_rec.m_messages.empty());
}

TEST_F(DataTableTest, InitialLengthsAreRecordedPerEntry)
{
    // The texts are set before Use, which records their lengths. The list has 3 + 2 + 3 = 8 bytes,
    // its CR LF counting as two.
    m_dialog.Edit(kIdPointEstConfidence).SetText("95");
    m_dialog.Edit(kIdPointEstValues).SetText("1 2\r\n3 4");
    Use(PointEstimateTable());
    EXPECT_EQ(PointEstimateTable().Find(kIdPointEstConfidence)->nState, 2);
    EXPECT_EQ(PointEstimateTable().Find(kIdPointEstValues)->nState, 8);
}

TEST(DataTable, DialogOpenedFromAnotherHandsTheChecksBack)
{
    CRecordingServices rec;
    CScopedServices scope(rec);
    CMemoryDialog outer;
    SetCurrentDataTable(&outer, PointEstimateTable());
    {
        // When this block ends, the inner dialog's destructor releases its table and the outer one
        // is current again without being set a second time.
        CMemoryDialog inner;
        SetCurrentDataTable(&inner, ReportSelectTable());
        inner.Edit(kIdReportSelectConfidence).Type("100");
        EXPECT_EQ(inner.Edit(kIdReportSelectConfidence).GetText(), "10");
    }
    // The inner table has no entry for this control, so typing here would end the program if the
    // checks had not been handed back.
    outer.Edit(kIdPointEstValues).Type("1.2345678");
    EXPECT_EQ(outer.Edit(kIdPointEstValues).GetText(), "1.234567");
    EXPECT_EQ(rec.m_nBeeps, 2);
}

TEST(DataTableDeathTest, FieldWithoutACurrentDialogEndsTheProgram)
{
    {
        // The dialog is gone at the end of this block and took its table with it, so no table is
        // current when the field is built.
        CMemoryDialog dialog;
        SetCurrentDataTable(&dialog, EditDataTable());
    }
    // EXPECT_EXIT runs the statement in a child process, so the exit does not end the test run,
    // and matches the text against its standard error.
    EXPECT_EXIT(CNumberField field(kIdEditDataValues), ::testing::ExitedWithCode(1),
                "INTERNAL ERROR: CDataTable & Dialog pointers not set!");
}

TEST(DataTableDeathTest, ControlOutsideTheCurrentTableEndsTheProgram)
{
    CMemoryDialog dialog;
    // A table is current this time, but it belongs to another dialog and lacks the control, which
    // gives the second of the two errors.
    SetCurrentDataTable(&dialog, ReportSelectTable());
    EXPECT_EXIT(CNumberField field(kIdPointEstConfidence), ::testing::ExitedWithCode(1),
                "INTERNAL ERROR: Incorrect Edit ID!");
}

} // namespace
