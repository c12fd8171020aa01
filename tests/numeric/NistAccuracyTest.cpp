// Accuracy of SvdLeastSquares against the certified values of the NIST StRD
// linear-regression sets the program can express (an intercept and at most
// nine terms). Prints a table of log relative errors and asserts a floor
// for each set.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "numeric/Svd.h"
#include "platform/RecordingServices.h"
#include "support/FixtureFile.h"
#include "support/NistAccuracy.h"
#include "support/NistCertified.h"

namespace {

struct Fit {
    std::vector<double> coefficientLre, stdErrorLre;
};

Fit SolveDataSet(const std::string& name)
{
    const NistProblem problem = LoadNistProblem(name);
    if (problem.x.IsEmpty()) return {};
    const Matrix& x = problem.x;
    const Matrix& y = problem.y;
    const size_t n = x.Rows();
    const int64_t p = x.Cols();

    Matrix b, g;
    EXPECT_TRUE(SvdLeastSquares(x, y, b, g)) << name;
    if (b.IsEmpty()) return {};

    // s as the fit forms it: residuals against the fitted values rounded to
    // double, their squares summed in extended precision.
    const Matrix residuals = Subtract(y, Multiply(x, b));
    const double sse = Multiply(Transpose(residuals), residuals)(0, 0);
    const double s = std::sqrt(std::fabs(sse / double(n - p)));

    Fit fit;
    for (int64_t k = 0; k < p; ++k) {
        fit.coefficientLre.push_back(LogRelativeError(b(k, 0), problem.estimates[k]));
        fit.stdErrorLre.push_back(LogRelativeError(std::sqrt(g(k, k)) * s, problem.stdDevs[k]));
    }
    return fit;
}

TEST(NistAccuracyTest, CertifiedCoefficientsAndStandardErrors)
{
    CRecordingServices services;
    CScopedServices scope(services);
    std::printf("%-9s %-4s %8s %8s\n", "data set", "", "LRE b", "LRE se");
    for (const NistFloor& floor : kNistFloors) {
        const Fit fit = SolveDataSet(floor.name);
        ASSERT_FALSE(fit.coefficientLre.empty()) << floor.name;
        for (size_t k = 0; k < fit.coefficientLre.size(); ++k)
            std::printf("%-9s B%-3zu %8.2f %8.2f\n", floor.name, k, fit.coefficientLre[k],
                        fit.stdErrorLre[k]);
        const double minB = *std::min_element(fit.coefficientLre.begin(), fit.coefficientLre.end());
        const double minSe = *std::min_element(fit.stdErrorLre.begin(), fit.stdErrorLre.end());
        std::printf("%-9s min  %8.2f %8.2f\n", floor.name, minB, minSe);
        EXPECT_GE(minB, floor.coefficients) << floor.name;
        EXPECT_GE(minSe, floor.stdErrors) << floor.name;
    }
    // None of these sets is ill-conditioned enough to drop a singular value.
    EXPECT_TRUE(services.m_messages.empty());
}

} // namespace
