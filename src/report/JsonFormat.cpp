/*
 * Puts numbers into JSON objects so that a value JSON cannot express becomes null with a text
 * beside it saying why. SetJsonNumber handles one value; SetJsonNumbers and SetJsonMatrix share
 * JsonNumberRow, which builds the numbers and their reasons in step.
 */
#include "report/JsonFormat.h"

#include <cmath>

std::string NotFiniteReason(double value, const std::string& cause)
{
    // NaN is tested first because it fails every comparison. The value must not be finite: an
    // ordinary positive number would be called infinite.
    const char* what = std::isnan(value) ? "not a number" : value > 0 ? "infinite" : "negative infinite";
    return cause.empty() ? what : what + (": " + cause);
}

void SetJsonNumber(JsonValue& object, const std::string& key, double value, const char* reason)
{
    if (std::isfinite(value) && !reason) {
        object[key] = value;
        return;
    }
    object[key] = nullptr;
    object[key + "_reason"] = reason ? std::string(reason) : NotFiniteReason(value);
}

namespace {

// The numbers of [begin, end) with null where one is not finite, and their
// reasons at the same places; true when some is not finite.
bool JsonNumberRow(const double* begin, const double* end, JsonValue& numbers, JsonValue& reasons)
{
    numbers = JsonValue::array();
    reasons = JsonValue::array();
    bool anyNull = false;
    // Both arrays grow together: 1, NaN, 3 gives [1, null, 3] and [null, "not a number", null].
    for (const double* v = begin; v != end; ++v) {
        if (std::isfinite(*v)) {
            numbers.push_back(*v);
            reasons.push_back(nullptr);
        } else {
            numbers.push_back(nullptr);
            reasons.push_back(NotFiniteReason(*v));
            anyNull = true;
        }
    }
    return anyNull;
}

} // namespace

void SetJsonNumbers(JsonValue& object, const std::string& key, const std::vector<double>& values)
{
    JsonValue numbers, reasons;
    const bool anyNull = JsonNumberRow(values.data(), values.data() + values.size(), numbers, reasons);
    object[key] = std::move(numbers);
    if (anyNull) object[key + "_reason"] = std::move(reasons);
}

void SetJsonMatrix(JsonValue& object, const std::string& key, const std::vector<double>& values, size_t columns)
{
    JsonValue rows = JsonValue::array(), reasonRows = JsonValue::array();
    bool anyNull = false;
    // Without the test for 0 columns the loop would never advance. An incomplete last row is
    // dropped: 7 values in 3 columns give two rows.
    for (size_t at = 0; columns > 0 && at + columns <= values.size(); at += columns) {
        JsonValue numbers, reasons;
        // The call must run for each row, since it also fills the arrays; a short-circuit || would
        // skip it after the first null.
        anyNull |= JsonNumberRow(values.data() + at, values.data() + at + columns, numbers, reasons);
        rows.push_back(std::move(numbers));
        reasonRows.push_back(std::move(reasons));
    }
    object[key] = std::move(rows);
    if (anyNull) object[key + "_reason"] = std::move(reasonRows);
}
