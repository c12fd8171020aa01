// The string table: every numbered message of the program, number -> text.
#pragma once

#include <string>

// Message numbers. Texts live in Strings.cpp; code refers to them only by
// these names.
enum StringId : int {
    IDS_MATRIX_TOO_LARGE = 4,
    IDS_MATRIX_INDEX = 5,
    IDS_MATRIX_SIZE = 6,
    IDS_MATRIX_MULTIPLY = 7,
    IDS_MATRIX_MEMORY = 8,
};

// The text of message `id`; an empty string for a number not in the table.
const std::string& LoadString(int id);

// printf-style formatting into a std::string, for messages and report lines.
std::string FormatString(const char* format, ...)
    __attribute__((format(printf, 1, 2)));
