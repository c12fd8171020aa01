// What the JSON writers share: text in UTF-8 and numbers that survive the
// trip, with a reason beside every value that is not a finite number.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

// Data files carry Latin-1 names; JSON text must be UTF-8.
#include "platform/TextEncoding.h"

// Members keep the order they are added in, so documents read top down.
using JsonValue = nlohmann::ordered_json;

// What a value that is not finite is ("not a number", "infinite", "negative
// infinite"), then ": " and `cause` when one is given.
std::string NotFiniteReason(double value, const std::string& cause = {});

// object[key] = value; when value is not finite, or a `reason` is given (a
// value that is not defined), null and object[key + "_reason"] = `reason`
// (or NotFiniteReason when none is given).
void SetJsonNumber(JsonValue& object, const std::string& key, double value, const char* reason = nullptr);

// The same for an array of numbers: the reasons are an array of the same
// length, null where the number is finite, present only when some is not.
void SetJsonNumbers(JsonValue& object, const std::string& key, const std::vector<double>& values);

// The same for a matrix stored row by row, `columns` numbers a row: an array
// of rows, and the reasons as rows of the same shape when some is not finite.
void SetJsonMatrix(JsonValue& object, const std::string& key, const std::vector<double>& values, size_t columns);
