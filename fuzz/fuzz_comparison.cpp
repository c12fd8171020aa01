// Feeds bytes to the comparison of the simple forms: the first byte chooses
// two of the twelve (a few at a time keep each run quick; together the
// runs cover every form and family), the rest, two to a row, become X and
// Y (small values with zeros and negatives, so that logarithms,
// reciprocals and powers can fail). Every form must end fitted
// or failed with a reason on one line, the ranking of the families of one
// curve must follow AICc with weights summing to 100 %, and the report must
// keep to 78 characters a line. Nothing is shown.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "FuzzChecks.h"
#include "data/DataSet.h"
#include "nonlinear/FormRefinement.h"
#include "platform/RecordingServices.h"
#include "report/FormComparisonReport.h"
#include "stats/SimpleForms.h"

namespace {

constexpr size_t kMaxRows = 8;

void CheckReport(const FormComparison& c, size_t forms)
{
    std::string text;
    WriteFormComparisonReport(text, c);
    size_t start = 0;
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        Check(end - start <= 78);
    Check(start == text.size());
    const nlohmann::json doc = nlohmann::json::parse(FormComparisonJson(c));
    Check(doc["forms"].size() == forms);
    // A row per form under a header of the same width.
    const CsvTable table = FormComparisonCsv(c);
    Check(table.rows.size() == forms);
    for (const auto& row : table.rows) Check(row.size() == table.header.size());
    Check(!FormatCsv(table).empty());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    if (size < 1) return 0;
    // One form, or (high bit set) two: the two of a family of one curve, or any.
    std::vector<int> forms = {bytes[0] % kSimpleForms};
    if (bytes[0] & 0x80) forms.push_back((bytes[0] / kSimpleForms) % kSimpleForms);
    if (forms.size() == 2 && forms[0] == forms[1]) forms.pop_back();
    ++bytes;
    --size;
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
    // Fits that fail run every solver run to the cap: keep the cap low, a
    // fit of a few rows that converges needs far fewer.
    options.maxIterations = 25;
    const FormComparison c = CompareForms(data, 0, 1, options, forms);
    Check(quiet.m_messages.empty());
    Check(c.ranked.size() + c.failed.size() == forms.size());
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
    CheckReport(c, forms.size());
    return 0;
}
