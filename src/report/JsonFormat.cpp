#include "report/JsonFormat.h"

#include <cmath>

std::string NotFiniteReason(double value, const std::string& cause)
{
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

void SetJsonNumbers(JsonValue& object, const std::string& key, const std::vector<double>& values)
{
    JsonValue numbers = JsonValue::array(), reasons = JsonValue::array();
    bool anyNull = false;
    for (double v : values) {
        if (std::isfinite(v)) {
            numbers.push_back(v);
            reasons.push_back(nullptr);
        } else {
            numbers.push_back(nullptr);
            reasons.push_back(NotFiniteReason(v));
            anyNull = true;
        }
    }
    object[key] = std::move(numbers);
    if (anyNull) object[key + "_reason"] = std::move(reasons);
}
