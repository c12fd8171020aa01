// What the JSON writers share: text in UTF-8 and numbers that survive the
// trip, with a reason beside every value that is not a finite number.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

// Data files carry Latin-1 names; JSON text must be UTF-8.
std::string Latin1ToUtf8(const std::string& text);

// object[key] = value; when value is not finite, null and object[key +
// "_reason"] = `reason` (or "infinite" / "not a number" when none is given).
void SetJsonNumber(nlohmann::ordered_json& object, const std::string& key, double value,
                   const char* reason = nullptr);
