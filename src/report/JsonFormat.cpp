#include "report/JsonFormat.h"

#include <cmath>

std::string Latin1ToUtf8(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            out += c;
        } else {
            out += char(0xC0 | (byte >> 6));
            out += char(0x80 | (byte & 0x3F));
        }
    }
    return out;
}

void SetJsonNumber(nlohmann::ordered_json& object, const std::string& key, double value,
                   const char* reason)
{
    if (std::isfinite(value) && !reason) {
        object[key] = value;
        return;
    }
    object[key] = nullptr;
    if (!reason)
        reason = std::isnan(value) ? "not a number" : "infinite";
    object[key + "_reason"] = reason;
}
