// Feeds bytes to the comparison of the twelve simple forms: two to a row,
// they become X and Y (small values with zeros and negatives, so that
// logarithms, reciprocals and powers can fail). Every form must end fitted
// or failed with a reason on one line, the ranking of the families of one
// curve must follow AICc with weights summing to 100 %, and the report must
// keep to 78 characters a line. Nothing is shown.
#include <cmath>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "FuzzChecks.h"
#include "data/DataSet.h"
#include "nonlinear/FormRefinement.h"
#include "platform/RecordingServices.h"
#include "report/FormComparisonReport.h"
#include "stats/SimpleForms.h"

namespace {

constexpr size_t kMaxRows = 30;

void CheckReport(const FormComparison& c)
{
    std::string text;
    WriteFormComparisonReport(text, c);
    size_t start = 0;
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        Check(end - start <= 78);
    Check(start == text.size());
    const nlohmann::json doc = nlohmann::json::parse(FormComparisonJson(c));
    Check(doc["forms"].size() == size_t(kSimpleForms));
    // A row per form under a header of the same width.
    const CsvTable table = FormComparisonCsv(c);
    Check(table.rows.size() == size_t(kSimpleForms));
    for (const auto& row : table.rows) Check(row.size() == table.header.size());
    Check(!FormatCsv(table).empty());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    const size_t rows = std::min(size / 2, kMaxRows);
    if (rows < 2) return 0;
    CDataSet data;
    data.m_names = {"x", "y"};
    data.m_nCols = 2;
    data.m_nRows = int64_t(rows);
    data.theDataMatrix.Resize(data.m_nRows, 2);
    for (int64_t i = 0; i < data.m_nRows; ++i)
        for (int64_t j = 0; j < 2; ++j) data.theDataMatrix(i, j) = static_cast<int8_t>(bytes[i * 2 + j]) / 8.0;

    CRecordingServices quiet;
    CScopedServices scope(quiet);
    NonlinearOptions options;
    options.maxIterations = 100;
    const FormComparison c = CompareForms(data, 0, 1, options);
    Check(quiet.m_messages.empty());
    Check(c.ranked.size() + c.failed.size() == size_t(kSimpleForms));
    Check(c.best == (c.ranked.empty() ? -1 : c.ranked.front().form));
    double total = 0;
    bool anyAicc = false;
    // The families of one curve follow AICc by the form that stands for
    // each, its other forms after it with no weight of their own.
    const ComparedForm* previous = nullptr;
    const ComparedForm* standing = nullptr;
    for (size_t i = 0; i < c.ranked.size(); ++i) {
        const ComparedForm& f = c.ranked[i];
        Check(std::isfinite(f.rss) && f.rss >= 0 && std::isfinite(f.s));
        Check(!f.family.empty() && f.family.front() == (f.standsForFamily ? f.form : standing->form));
        if (!f.standsForFamily) {
            Check(standing && f.rank == standing->rank && f.weight == 0 && f.rss >= standing->rss * (1 - 1e-9));
            continue;
        }
        Check(f.rank == (previous ? previous->rank + 1 : 1));
        if (previous && f.hasAicc) Check(previous->hasAicc && previous->aicc <= f.aicc);
        previous = standing = &f;
        if (f.hasAicc) {
            Check(std::isfinite(f.weight) && f.weight >= 0 && f.deltaAicc >= 0);
            total += f.weight;
            anyAicc = true;
        }
    }
    if (anyAicc) Check(std::fabs(total - 100) < 1e-9);
    for (const ComparedForm& f : c.failed) Check(!f.reason.empty() && f.reason.find_first_of("\r\n") == std::string::npos);
    CheckReport(c);
    return 0;
}
