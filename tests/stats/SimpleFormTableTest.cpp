#include "stats/SimpleFormTable.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/RecordingServices.h"
#include "stats/EquationModel.h"
#include "stats/SimpleForms.h"
#include "stats/SolvedEquation.h"

namespace {

// y at x of the linearized fit with coefficients c, through the linear
// engine: the design row (y = 1 in its column, for the terms that hold y),
// the equation solved for y, the inverse of the transform of Y.
double LinearizedValue(int f, const std::vector<double>& c, double x)
{
    EquationModel model = LinearizedFormModel(f, 0, 1);
    Matrix row(1, 2);
    row(0, 0) = x;
    row(0, 1) = 1;
    Matrix design, unused;
    if (!BuildDesign(row, model, true, design, unused)) return NAN;
    Matrix b(uint16_t(c.size()), 1);
    for (size_t k = 0; k < c.size(); ++k) b(uint16_t(k), 0) = c[k];
    double y = SolveForY(model, b, design, 0).value;
    if (!BackTransformValue(y, model)) return NAN;
    return y;
}

// Every form's own equation, from the constants its rules take from the
// linear coefficients, is the curve its linearized model gives: the
// constants, the equation and the transforms of one row agree.
TEST(SimpleFormTable, EachFormsEquationIsItsLinearizedModel)
{
    CRecordingServices quiet;
    CScopedServices scope(quiet);
    const std::vector<double> coefficients[] = {{0.3, 0.7, -0.2}, {-0.4, 0.25, 0.05}, {1.2, -0.7, 0.1}};
    for (int f = 0; f < kSimpleForms; ++f) {
        for (const std::vector<double>& c3 : coefficients) {
            const std::vector<double> c(c3.begin(), c3.begin() + 1 + kSimpleFormTable[f].xTerms);
            double constants[3] = {};
            FormConstantsFromLinear(f, c3.data(), constants);
            for (double x : {0.5, 1.0, 2.5, 7.0}) {
                const double linearized = LinearizedValue(f, c, x);
                const double own = kSimpleFormTable[f].value(constants, x);
                EXPECT_NEAR(own, linearized, 1e-12 * std::fabs(linearized))
                    << "form " << f << " x " << x << " c0 " << c[0];
            }
        }
    }
}

// The families are what the comparison counts once: forms of one family
// give the same curve under the change of constants that relates them.
TEST(SimpleFormTable, FormsOfOneFamilyAreOneCurve)
{
    struct Pair {
        int f, g;
        double constantsF[2];
        double constantsG[2];
    };
    const double a9 = 212.7, b9 = 0.0641;
    const Pair pairs[] = {
        {2, 4, {195.6, -0.0327}, {195.6, std::exp(-0.0327)}},   // b4 = e^b2
        {6, 9, {1 / a9, -b9 / a9}, {a9, b9}},                   // a6 = 1/a9, b6 = -b9/a9
    };
    for (const Pair& p : pairs) {
        EXPECT_TRUE(SameFormFamily(p.f, p.g));
        for (double x : {0.02, 0.11, 1.1})
            EXPECT_NEAR(kSimpleFormTable[p.f].value(p.constantsF, x), kSimpleFormTable[p.g].value(p.constantsG, x),
                        1e-9)
                << p.f << " = " << p.g << " at " << x;
    }
    int families = 0;
    for (int f = 0; f < kSimpleForms; ++f) {
        bool first = true;
        for (int g = 0; g < f; ++g) first = first && !SameFormFamily(f, g);
        families += first ? 1 : 0;
    }
    EXPECT_EQ(families, 10);
}

// No source file but the table's own spells a form: its name, its model or
// its fitted-equation text.
TEST(SimpleFormTable, NoOtherSourceFileSpellsAForm)
{
    namespace fs = std::filesystem;
    const fs::path src = fs::path(TARVO_SOURCE_DIR) / "src";
    const fs::path table = src / "stats" / "SimpleFormTable.cpp";
    ASSERT_TRUE(fs::exists(table));
    std::vector<std::string> spellings;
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
