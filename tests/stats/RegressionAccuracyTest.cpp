// The fit and its analysis of variance on NIST StRD linear least-squares
// sets, against their certified values.
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AnalysisFixture.h"
#include "numeric/Probability.h"
#include "platform/RecordingServices.h"
#include "support/FixtureFile.h"

namespace {

// A names line, then one line of numbers per observation; false when the
// file cannot be read (the test has failed, naming it).
bool ReadStrd(const std::string& file, CDataSet& data)
{
    std::string text;
    if (!ReadFixtureFile(NistLinearFile(file), text)) return false;
    std::istringstream in(text);
    std::string line;
    std::getline(in, line);
    std::vector<std::string> names;
    std::istringstream head(line);
    for (std::string name; head >> name;) names.push_back(name);
    std::vector<std::vector<double>> columns(names.size());
    while (std::getline(in, line)) {
        std::istringstream row(line);
        double v;
        for (size_t j = 0; j < names.size() && row >> v; ++j) columns[j].push_back(v);
    }
    if (columns.empty() || columns[0].empty()) {
        ADD_FAILURE() << file << " holds no data";
        return false;
    }
    data = MakeDataSet(names, columns);
    return true;
}

struct StrdCase {
    const char* file;
    // Terms after the intercept as (column, transform); Y is column 0.
    std::vector<std::pair<int16_t, int16_t>> terms;
    std::vector<double> coefficients, stdErrors;
    double residualSd, rSquare, ssr, sse, fRatio;
};

const StrdCase kStrdCases[] = {
    {"norris.txt", {{1, 0}},
     {-0.262323073774029, 1.00211681802045},
     {0.232818234301152, 0.429796848199937E-03},
     0.884796396144373, 0.999993745883712, 4255954.13232369, 26.6173985294224, 5436385.54079785},
    {"pontius.txt", {{1, 0}, {1, 102}},
     {0.673565789473684E-03, 0.732059160401003E-06, -0.316081871345029E-14},
     {0.107938612033077E-03, 0.157817399981659E-09, 0.486652849992036E-16},
     0.205177424076185E-03, 0.999999900178537, 15.6040343244198, 0.155761768796992E-05,
     185330865.995752},
    {"longley.txt", {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}},
     {-3482258.63459582, 15.0618722713733, -0.358191792925910E-01, -2.02022980381683,
      -1.03322686717359, -0.511041056535807E-01, 1829.15146461355},
     {890420.383607373, 84.9149257747669, 0.334910077722432E-01, 0.488399681651699,
      0.214274163161675, 0.226073200069370, 455.478499142212},
     304.854073561965, 0.995479004577296, 184172401.944494, 836424.055505915, 330.285339234588},
};

// Y = column 0 on the intercept and the case's terms.
bool FitStrd(const StrdCase& c, const CDataSet& data, CAnalysis& a)
{
    EquationModel m;
    m.SelectSlot(0);
    m.SetVariable(0);
    m.SelectSlot(1);
    m.SetVariable(kVarConstant);
    for (size_t k = 0; k < c.terms.size(); ++k) {
        m.SelectSlot(int(k) + 2);
        m.SetVariable(c.terms[k].first);
        m.SetTransform(c.terms[k].second);
    }
    m.Finish();
    return BuildDesign(data.theDataMatrix, m, false, a.m_X, a.m_Y) && FitRegression(a);
}

void ExpectClose(double actual, double certified, double relative, const char* what)
{
    EXPECT_NEAR(actual, certified, std::fabs(certified) * relative) << what;
}

TEST(RegressionAccuracy, CertifiedStrdValues)
{
    // The reports print at most nine significant digits.
    const double kRelative = 1e-9;
    for (const auto& c : kStrdCases) {
        SCOPED_TRACE(c.file);
        CRecordingServices rec;
        CScopedServices scope(rec);
        CDataSet data;
        ASSERT_TRUE(ReadStrd(c.file, data));
        CAnalysis a;
        ASSERT_TRUE(FitStrd(c, data, a));
        const RegressionResult& r = a.m_result;
        for (size_t k = 0; k < c.coefficients.size(); ++k) {
            SCOPED_TRACE(k);
            ExpectClose(r.coefficients(int64_t(k), 0), c.coefficients[k], kRelative, "coefficient");
            ExpectClose(std::sqrt(r.inverseXtX(int64_t(k), int64_t(k))) * r.stdError,
                        c.stdErrors[k], kRelative, "standard error");
        }
        ExpectClose(r.stdError, c.residualSd, kRelative, "residual sd");
        ExpectClose(r.rSquare, c.rSquare, kRelative, "R^2");
        ExpectClose(r.ssr, c.ssr, kRelative, "ssr");
        ExpectClose(r.sse, c.sse, kRelative, "sse");
        ExpectClose(r.fRatio, c.fRatio, kRelative, "F");
        EXPECT_TRUE(rec.m_messages.empty());
    }
}

// The reports print the figures to their last digit, so each must come from
// its own formula in its own order: the sums of Y and of the residuals carried
// in extended precision and rounded once, then the double arithmetic below.
// Algebraically equal forms (1 - (1 - R^2)(n - 1)/(n - p) for the adjusted
// R^2, a two-pass total sum of squares) differ in the last bits on some of
// these sets.
TEST(RegressionAccuracy, AnovaFiguresFollowTheirFormulasBitForBit)
{
    for (const auto& c : kStrdCases) {
        SCOPED_TRACE(c.file);
        CRecordingServices rec;
        CScopedServices scope(rec);
        CDataSet data;
        ASSERT_TRUE(ReadStrd(c.file, data));
        CAnalysis a;
        ASSERT_TRUE(FitStrd(c, data, a));
        const RegressionResult& r = a.m_result;
        const int64_t n = r.n, p = r.p;
        long double sy = 0, syy = 0, see = 0;
        for (int64_t i = 0; i < n; ++i) {
            const double y = a.m_Y(i, 0);
            const double e = y - r.fitted(i, 0);
            sy += (long double)y * 1.0;
            syy += (long double)y * y;
            see += (long double)e * e;
        }
        const double sst = double(syy) - double(sy) * double(sy) / n;
        const double sse = double(see);
        const double ssr = sst - sse;
        const double rSquare = ssr / sst;
        const double mse = sse / (n - p);
        const double msr = ssr / (p - 1);
        EXPECT_EQ(r.sst, sst);
        EXPECT_EQ(r.sse, sse);
        EXPECT_EQ(r.ssr, ssr);
        EXPECT_EQ(r.rSquare, rSquare);
        EXPECT_EQ(r.adjRSquare, ((n - 1) * rSquare - p + 1) / (n - p));
        EXPECT_EQ(r.mse, mse);
        EXPECT_EQ(r.stdError, std::sqrt(std::fabs(mse)));
        EXPECT_EQ(r.msr, msr);
        EXPECT_EQ(r.fRatio, msr / mse);
        EXPECT_EQ(r.probF, FProbability(msr / mse, p - 1, n - p));
    }
}

} // namespace
