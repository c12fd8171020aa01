// The program's texts (names from data files, labels, messages) are single
// bytes; machine-readable output is UTF-8.
#pragma once

#include <string>

// Each byte taken as a Latin-1 character and written as UTF-8, so any text
// becomes valid UTF-8 and ASCII stays as it is.
std::string Latin1ToUtf8(const std::string& text);
