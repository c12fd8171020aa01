/*
 * Guards the table of simple forms in two ways: its texts may be spelled in one source file only,
 * and a fitted equation must print the signs of its constants properly. The first test reads the
 * source tree while it runs, so the directory named by TARVO_SOURCE_DIR has to be present.
 */
#include "stats/SimpleFormTable.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>


namespace {

// No source file but the table's own spells a form: its name, its model or
// its fitted-equation text.
TEST(SimpleFormTable, NoOtherSourceFileSpellsAForm)
{
    namespace fs = std::filesystem;
    const fs::path src = fs::path(TARVO_SOURCE_DIR) / "src";
    const fs::path table = src / "stats" / "SimpleFormTable.cpp";
    ASSERT_TRUE(fs::exists(table));
    std::vector<std::string> spellings;
    // A form may lack some of its texts; a null pointer must not reach the string constructor.
    for (const SimpleForm& form : kSimpleFormTable)
        for (const char* text : {form.name, form.model, form.fitted})
            if (text) spellings.emplace_back(text);
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(src)) {
        const fs::path& path = entry.path();
        if (!entry.is_regular_file() || (path.extension() != ".cpp" && path.extension() != ".h") ||
            fs::equivalent(path, table))
            continue;
        std::ifstream in(path, std::ios::binary);
        std::stringstream content;
        content << in.rdbuf();
        const std::string text = content.str();
        // A plain substring search, so a form quoted in a comment fails as well.
        for (const std::string& spelling : spellings)
            EXPECT_EQ(text.find(spelling), std::string::npos) << path << " spells \"" << spelling << "\"";
    }
}

TEST(SimpleFormTable, FittedEquationTextTakesTheSignsOfItsConstants)
{
    struct Case {
        int form;
        double constants[3];
        const char* text;
    };
    // A minus already in the form turns with the constant: -0.0003 prints as "+ 0.0003". Exponents
    // stand in brackets and keep their own sign.
    const Case cases[] = {
        {6, {0.0047, -0.0003}, "R = S / (0.0047S + 0.0003)"},
        {6, {0.0047, 0.0003}, "R = S / (0.0047S - 0.0003)"},
        {11, {0.5, -2}, "R = 1 / (0.5 - 2e^(-S))"},
        {10, {3.25, 0.4, -0.45}, "R = 3.25S^(0.4)e^(-0.45S)"},
        {0, {1, 2}, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatFormEquation(c.form, "R", "S", c.constants), c.text) << c.form;
}

} // namespace
