// The NIST StRD linear least-squares sets as problems: the design X (an
// intercept, then each certified term) and y of a set, with its certified
// estimates and standard deviations from certified.json. The solver's
// accuracy test and the weighted fit's test both read them.
#pragma once

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "numeric/Matrix.h"
#include "support/FixtureFile.h"

namespace nist {

// Just enough JSON for certified.json: objects, arrays, strings, numbers and
// literals; a number or literal keeps its text.
struct Json {
    std::string text;
    std::vector<std::pair<std::string, Json>> members;
    std::vector<Json> items;

    const Json& operator[](const std::string& key) const
    {
        for (const auto& member : members)
            if (member.first == key) return member.second;
        throw std::runtime_error("certified.json: no member " + key);
    }
};

class JsonParser {
public:
    explicit JsonParser(const std::string& text) : m_text(text) {}

    Json Parse()
    {
        Json value;
        SkipSpace();
        if (Peek() == '{') {
            ++m_pos;
            while (SkipSpace(), Peek() != '}') {
                std::string key = ParseString();
                SkipSpace();
                Expect(':');
                value.members.emplace_back(key, Parse());
                SkipSpace();
                if (Peek() == ',') ++m_pos;
            }
            ++m_pos;
        } else if (Peek() == '[') {
            ++m_pos;
            while (SkipSpace(), Peek() != ']') {
                value.items.push_back(Parse());
                SkipSpace();
                if (Peek() == ',') ++m_pos;
            }
            ++m_pos;
        } else if (Peek() == '"') {
            value.text = ParseString();
        } else {
            while (m_pos < m_text.size() && !std::strchr(",}] \t\r\n", m_text[m_pos]))
                value.text += m_text[m_pos++];
        }
        return value;
    }

private:
    char Peek() const
    {
        if (m_pos >= m_text.size()) throw std::runtime_error("certified.json: truncated");
        return m_text[m_pos];
    }
    void SkipSpace()
    {
        while (m_pos < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[m_pos])))
            ++m_pos;
    }
    void Expect(char c)
    {
        if (Peek() != c) throw std::runtime_error(std::string("certified.json: expected ") + c);
        ++m_pos;
    }
    std::string ParseString()
    {
        Expect('"');
        std::string out;
        while (Peek() != '"') {
            char c = m_text[m_pos++];
            if (c == '\\') c = m_text[m_pos++];   // the values used here carry no escapes
            out += c;
        }
        ++m_pos;
        return out;
    }

    const std::string& m_text;
    size_t m_pos = 0;
};

// The parsed certified.json; null when it cannot be read (the test has
// failed, naming it).
inline const Json* Certified()
{
    static const std::unique_ptr<Json> root = []() -> std::unique_ptr<Json> {
        std::string text;
        if (!ReadFixtureFile(NistLinearFile("certified.json"), text)) return nullptr;
        return std::make_unique<Json>(JsonParser(text).Parse());
    }();
    return root.get();
}

// The data file: a line of names, then one line of numbers per observation.
// No rows when it cannot be read.
inline std::vector<std::vector<double>> ReadTable(const std::string& path)
{
    std::string text;
    if (!ReadFixtureFile(path, text)) return {};
    std::istringstream in(text);
    std::string line;
    std::getline(in, line);
    std::vector<std::vector<double>> rows;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::vector<double> row;
        std::string field;
        while (fields >> field) row.push_back(std::strtod(field.c_str(), nullptr));
        if (!row.empty()) rows.push_back(row);
    }
    return rows;
}

struct NistProblem {
    Matrix x, y;
    std::vector<double> estimates, stdDevs;  // certified, one per column of x
};

// The set `name` of certified.json; empty matrices when it cannot be read
// (the test has failed, naming it).
inline NistProblem LoadNistProblem(const std::string& name)
{
    NistProblem problem;
    if (!Certified()) return problem;
    const Json& set = (*Certified())["datasets"][name];
    const auto rows = ReadTable(NistLinearFile(set["data_file"].text));
    const size_t n = rows.size();
    EXPECT_EQ(std::to_string(n), set["n"].text);
    if (n == 0) return problem;

    std::map<std::string, size_t> columnOf;
    for (size_t c = 0; c < set["nist_columns"].items.size(); ++c)
        columnOf[set["nist_columns"].items[c].text] = c;

    // The intercept, then each term: a column, or "x^k" for a power of one.
    const auto& terms = set["terms"].items;
    const int64_t p = int64_t(terms.size() + 1);
    Matrix& x = problem.x;
    Matrix& y = problem.y;
    x.Resize(int64_t(n), p);
    y.Resize(int64_t(n), 1);
    for (size_t i = 0; i < n; ++i) {
        y(int64_t(i), 0) = rows[i][columnOf.at("y")];
        x(int64_t(i), 0) = 1;
        for (size_t t = 0; t < terms.size(); ++t) {
            const std::string& term = terms[t].text;
            const size_t caret = term.find('^');
            const double base = rows[i][columnOf.at(term.substr(0, caret))];
            const int power = caret == std::string::npos ? 1 : std::stoi(term.substr(caret + 1));
            double value = base;
            for (int k = 1; k < power; ++k) value *= base;
            x(int64_t(i), int64_t(t + 1)) = value;
        }
    }
    const auto& parameters = set["parameters"].items;
    for (int64_t k = 0; k < p; ++k) {
        problem.estimates.push_back(std::strtod(parameters[k]["estimate"].text.c_str(), nullptr));
        problem.stdDevs.push_back(std::strtod(parameters[k]["std_dev"].text.c_str(), nullptr));
    }
    return problem;
}

} // namespace nist

using nist::LoadNistProblem;
using nist::NistProblem;
