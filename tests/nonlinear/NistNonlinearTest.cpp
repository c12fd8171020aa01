// All 27 NIST StRD nonlinear least-squares problems, from both of their
// certified starting points with default settings: the estimates, their
// standard errors and the residual sum of squares against the certified
// values, as log relative errors (LRE, the number of digits that agree).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "data/Archive.h"
#include "data/TextDataFile.h"
#include "nonlinear/NonlinearFit.h"

namespace {

const std::string kFolder = std::string(TARVO_FIXTURES) + "/nist/nonlinear/";

// The problem's data as the program reads a text data file.
CDataSet ReadNist(const std::string& file)
{
    CDataSet data;
    auto archive = CFileArchive::Open(kFolder + file, CArchive::Mode::Load);
    // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns one. The caller gets an empty data set.
    EXPECT_TRUE(archive) << file;
    if (!archive)
        return data;
    CTextDataFile reader(data);
    reader.Validate(*archive);
    reader.Read(*archive);
    return data;
}

// Digits of `value` that agree with `certified`, capped at the 11 certified.
double Lre(double value, double certified)
{
    // Equal values skip the division, which for 0 against 0 would give NaN.
    if (value == certified)
        return 11;
    const double relative = std::fabs(value - certified) / std::fabs(certified);
    // A relative error of 1e-9 counts as 9 digits. An error larger than the certified value itself
    // has a negative count, which becomes 0.
    return std::clamp(-std::log10(relative), 0.0, 11.0);
}

// One line of the printed table: one problem from one start. The digit counts are those of the
// worst parameter, and stay 0 when the fit failed.
struct RunLre {
    std::string label;
    bool ok = false;
    std::string message;
    double estimates = 0, stdErrors = 0, rss = 0;
    bool exempt = false;     // residuals below what doubles resolve
};

TEST(NistNonlinear, EveryProblemFromBothStartsReachesTheCertifiedDigits)
{
    std::ifstream in(kFolder + "certified.json");
    ASSERT_TRUE(in.good());
    const nlohmann::json certified = nlohmann::json::parse(in);
    std::vector<RunLre> runs;
    for (const auto& [name, problem] : certified.items()) {
        const CDataSet data = ReadNist(problem["file"].get<std::string>());
        NonlinearModel model;
        ModelError error;
        ASSERT_TRUE(ParseNonlinearModel(problem["model"].get<std::string>(), data.m_names, model, error))
            << name << ": " << error.text;
        // The certified parameters in the model's order (of first appearance).
        std::vector<nlohmann::json> parameters;
        // Start values go in and estimates come out by position in model.parameters, so the
        // certified entries are put in that order by name, whatever their order in the JSON file.
        for (const std::string& parameter : model.parameters)
            for (const auto& entry : problem["parameters"])
                if (entry["name"] == parameter)
                    parameters.push_back(entry);
        // This check finds a model text with more or fewer parameters than the certified list; the
        // next finds names that did not match one to one.
        ASSERT_EQ(model.parameters.size(), problem["parameters"].size()) << name;
        ASSERT_EQ(parameters.size(), problem["parameters"].size()) << name;
        // The model and data are reused for both starts; only the start vector changes.
        for (int startSet = 1; startSet <= 2; ++startSet) {
            std::vector<double> start;
            for (const auto& parameter : parameters)
                start.push_back(parameter[startSet == 1 ? "start1" : "start2"].get<double>());
            const NonlinearFit fit = FitNonlinearModel(model, data.theDataMatrix, data.m_nRows, start);
            RunLre run;
            run.label = name + " start " + std::to_string(startSet);
            // An exempt run is still held to the digits of its estimates, but not to those of its
            // standard errors or RSS.
            run.exempt = name == "Lanczos1";
            run.ok = fit.ok;
            run.message = fit.error.text;
            if (fit.ok) {
                // Begins at the cap so that the minimum over the parameters keeps the worst:
                // digits of 10.2, 9.6 and 11 leave 9.6.
                run.estimates = run.stdErrors = 11;
                for (size_t j = 0; j < parameters.size(); ++j) {
                    // The certified figures are stored as strings in the JSON file, unlike the
                    // start values, and are converted here.
                    const double value = std::stod(parameters[j]["value"].get<std::string>());
                    const double sd = std::stod(parameters[j]["sd"].get<std::string>());
                    run.estimates = std::min(run.estimates, Lre(fit.estimates[j], value));
                    run.stdErrors = std::min(run.stdErrors, Lre(fit.stdErrors[j], sd));
                }
                run.rss = Lre(fit.rss, std::stod(problem["rss"].get<std::string>()));
            }
            runs.push_back(run);
        }
    }
    // The whole table is printed before anything is asserted, because the ASSERT below ends the
    // test at the first failed fit and would hide the runs after it.
    std::printf("\n%-22s %9s %9s %9s\n", "problem", "estimates", "std err", "RSS");
    for (const RunLre& run : runs) {
        if (run.ok)
            std::printf("%-22s %9.1f %9.1f %9.1f%s\n", run.label.c_str(), run.estimates,
                        run.stdErrors, run.rss, run.exempt ? "  (RSS below double resolution)" : "");
        else
            std::printf("%-22s failed: %s\n", run.label.c_str(), run.message.c_str());
    }
    for (const RunLre& run : runs) {
        ASSERT_TRUE(run.ok) << run.label << ": " << run.message;
        // The floors are digits: 9 means a relative error of at most 1e-9, and 7 for the standard
        // errors at most 1e-7.
        EXPECT_GE(run.estimates, 9) << run.label;
        if (!run.exempt) {
            EXPECT_GE(run.stdErrors, 7) << run.label;
            EXPECT_GE(run.rss, 9) << run.label;
        }
    }
}

}  // namespace
