// Reading the files of tests/fixtures. A fixture that cannot be read fails
// the test with a message naming the file, and the caller stops there
// instead of working on an empty text.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

// The whole file into `text`; false, with a test failure naming the file,
// when it cannot be read.
inline bool ReadFixtureFile(const std::string& path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        ADD_FAILURE() << "cannot read the fixture " << path;
        return false;
    }
    std::ostringstream content;
    content << in.rdbuf();
    text = content.str();
    return true;
}

// A file of the NIST StRD linear least-squares sets, as published, with
// certified.json holding their certified values.
inline std::string NistLinearFile(const std::string& name)
{
    return std::string(TARVO_FIXTURES) + "/nist/linear/" + name;
}
