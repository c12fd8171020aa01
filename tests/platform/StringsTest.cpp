/*
 * Checks the text tables for messages and command prompts, and the formatter that fills them.
 * Texts are looked up by number and compared with literals written out here, so a lost line break
 * or trailing blank shows up. A number without a text gives an empty string rather than an error.
 * The last test formats numbers while a decimal-comma locale is in force.
 */
#include "platform/Strings.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "support/CommaLocale.h"

namespace {

// Pairs a number with its expected text; the number is a message id in the first table and a
// command number in the prompt test.
struct StringCase {
    int id;
    const char* text;
};

// Texts whose line breaks, quotes, formats or trailing characters are easy
// to get wrong; each is compared byte for byte.
const StringCase kTrickyTexts[] = {
    {IDS_SAVE_TO_CURRENT_FILE,
     "Revised data can be saved to a\x0a" "new file or to the current file.\x0a\x0a"
     "Save data to the current file?"},
    {IDS_REPORT_TOO_LARGE, "Report too large for results!\x0d\x0aWant to save it to a file?"},
    {IDS_EQUATION_DOES_NOT_FIT,
     "The equation does not fit the data! Sum of squares\x0d\x0a"
     "for Error is greater than sum of squares for Total...\x0a"},
    {IDS_FORM_CONSTANT_TOO_LARGE,
     "A constant for the selected equation is too large!\x0a"
     "The linearized version will be displayed.\x22\x0a"},
    {IDS_ORIGINAL_SCALE_ESTIMATE,
     "Predicted Y and Confidence/Prediction intervals\x0d\x0a"
     "are shown in terms of original scale data."},
    {IDS_ORIGINAL_SCALE_GRAPH,
     "Y, Y calculated, and residuals are\x0d\x0aplotted in terms of original scale data.\x0a"},
    {IDS_PROBABILITY_PLOT_HINT,
     "For a Probability plot, use 'Normal Z' for X and 'Residuals'\x0a"
     "or 'Std. Residuals' for Y. The Y vector will be sorted."},
    {IDS_DOC_TEMPLATE, "\x0aTarvo\x0aTarvo Document\x0a\x0a\x0aTarvo.Document\x0aTarvo Document"},
    {IDS_NAMES_APPEAR_NUMERIC, "Data File: Column names in first row appear numeric"},
    {IDS_ROW_COLUMN_COUNT, "Data File: number of columns different in row %u\x0a"},
    {IDS_PROBABILITY_STOPPED, "Probability calculation(%d) stopped due to bad equation data!"},
    {IDS_ON_LINE_FORMAT, "%s on line %d !"},
    {IDS_MAXIMUM_VALUE_IS, "Maximum value is: "},
    {IDS_TOO_MANY_CHARACTERS, "Too many characters..."},
};

TEST(Strings, TrickyTextsAreExact)
{
    for (const StringCase& c : kTrickyTexts) {
        EXPECT_EQ(LoadString(c.id), std::string(c.text)) << "message " << c.id;
    }
}

TEST(Strings, EveryConstantHasATextAndANumberOfItsOwn)
{
    std::map<int, const char*> seen;
// Expanded once for each entry of the id list. The emplace fails when the number is already in the
// map, and the failure text then names both constants: the current one and the one stored first
// under that number.
#define TARVO_CHECK_STRING_ID(name, number)                                          \
    EXPECT_FALSE(LoadString(name).empty()) << #name;                                 \
    EXPECT_TRUE(seen.emplace(number, #name).second)                                  \
        << #name << " has the number " << number << " of " << seen[number];
    TARVO_STRING_IDS(TARVO_CHECK_STRING_ID)
#undef TARVO_CHECK_STRING_ID
}

TEST(Strings, UnknownNumbersGiveAnEmptyText)
{
    // An empty result is how a caller can tell that a number has no text, which is why the test
    // above insists that each listed constant has a non-empty one.
    EXPECT_EQ(LoadString(0), "");
    EXPECT_EQ(LoadString(13), "");
    EXPECT_EQ(LoadCommandPrompt(32774), "");
}

TEST(Strings, FormatsFillTheMessageTexts)
{
    EXPECT_EQ(FormatString(LoadString(IDS_ROW_BLANK).c_str(), 7u), "Data File: row 7 is blank!");
    // One message text supplies the %s of another, so the arguments must follow the order of the
    // conversions in the outer text: first the string, then the line number.
    EXPECT_EQ(FormatString(LoadString(IDS_ON_LINE_FORMAT).c_str(),
                           LoadString(IDS_CHECK_MISSING_NUMBER).c_str(), 2),
              "Check for missing or extra number on line 2 !");
    EXPECT_EQ(FormatString(LoadString(IDS_PROBABILITY_STOPPED).c_str(), 1),
              "Probability calculation(1) stopped due to bad equation data!");
}

TEST(Strings, CommandPromptsByCommandNumber)
{
    const StringCase prompts[] = {
        {57600, "Create a new data file"},
        {57616, "Open this data file"},
        {57619, "Open this data file"},
        {57665, "Quit the application; prompts to save Results data"},
        {32779, "Calculate a value for the dependent variable (Y)"},
        {32790, "Make a Histogram or Ogive for a column of data"},
    };
    for (const StringCase& c : prompts) {
        EXPECT_EQ(LoadCommandPrompt(c.id), std::string(c.text)) << "command " << c.id;
    }
    // Prompts belong to single command numbers: 57616 and 57619 share a text, yet 57620, right
    // after them, has none.
    EXPECT_EQ(LoadCommandPrompt(57620), "");
}

TEST(Strings, FormatsNumbersWithADecimalPointUnderAnyLocale)
{
    // The GUI takes the user's locale; reports and messages print numbers as
    // the readers read them.
    std::string text;
    {
        const CCommaNumericLocale comma;
        // Without such a locale the check would pass even if the formatter followed the locale, so
        // the test is skipped instead. The skip returns from the whole test, not just from this
        // block.
        if (!comma.Active()) GTEST_SKIP() << "no decimal-comma locale installed";
        text = FormatString("%.2f %g", 1.5, 0.25);
    }
    // Compared after the block has ended and the locale object is gone; the text was produced
    // while it was active.
    EXPECT_EQ(text, "1.50 0.25");
}

} // namespace
