/*
 * Translates in both directions between a one-line formula and an EquationModel. Parsing cuts the
 * text at '~', reads the left side first because terms are checked against the dependent column,
 * then collects the right side's terms in a list. Cross products are resolved in a second pass
 * over that list, since their codes are built from the slots of other terms, and only then are the
 * model's slots filled. Formatting walks the filled slots and undoes the same codes. The first
 * error ends a parse and travels from the parser object into the result.
 */
#include "stats/ModelSyntax.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>

#include "platform/Strings.h"

namespace {

// 11 - 2 = 9, as slots 0 and 1 belong to Y and the intercept.
constexpr int kMaxTerms = kModelSlots - 2;

// Strips blanks and tabs only; a line break at either end stays part of the text.
std::string Trim(const std::string& s)
{
    const size_t begin = s.find_first_not_of(" \t");
    if (begin == std::string::npos) return std::string();
    const size_t end = s.find_last_not_of(" \t");
    return s.substr(begin, end - begin + 1);
}

bool StartsWith(const std::string& s, const std::string& prefix)
{
    return s.size() >= prefix.size() && s.compare(0, prefix.size(), prefix) == 0;
}

bool EndsWith(const std::string& s, const std::string& suffix)
{
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The first `c` at or after `from` outside backquotes, the scan starting
// inside them when `quoted`: a long sum of terms is split in one pass, each
// term's search starting after the last separator, outside backquotes.
size_t FindOutsideQuotesFrom(const std::string& s, char c, size_t from, bool quoted = false)
{
    for (size_t i = from; i < s.size(); ++i) {
        // An unclosed backquote hides the rest of the text: in "`A + B" the '+' is not found.
        if (s[i] == '`') quoted = !quoted;
        else if (!quoted && s[i] == c) return i;
    }
    return std::string::npos;
}

// The first `c` at or after `from` that is not inside backquotes, which
// hold a name with blanks or operators in it: `Temp (C)`.
size_t FindOutsideQuotes(const std::string& s, char c, size_t from = 0)
{
    // Clamped so that the count below never runs past the end of the string. An odd number of
    // backquotes before `from` means that the scan starts inside a quoted name.
    from = std::min(from, s.size());
    const bool quoted = std::count(s.begin(), s.begin() + std::ptrdiff_t(from), '`') % 2 != 0;
    return FindOutsideQuotesFrom(s, c, from, quoted);
}

// `name` without the backquotes around it.
std::string Unquoted(const std::string& name)
{
    // The size test keeps a lone backquote, which is both front and back, from being stripped as a
    // pair.
    if (name.size() >= 2 && name.front() == '`' && name.back() == '`') return name.substr(1, name.size() - 2);
    return name;
}

// A name as a model writes it: in backquotes when it holds a blank or a
// character the syntax reads.
std::string QuotedName(const std::string& name)
{
    return name.find_first_of(" \t+~*/^`") == std::string::npos ? name : "`" + name + "`";
}

// Holds what one parse needs: the column names, by reference, so the caller's vector must outlive
// the parser, and the text of the last error.
class CModelParser {
public:
    explicit CModelParser(const std::vector<std::string>& names) : m_names(names) {}

    // -1 when no column has the name; -2 when more than one has it.
    int Column(const std::string& written) const
    {
        // The comparison is exact, including case and inner blanks. Callers that test against -1
        // let an ambiguous name (-2) count as a name, so that RequireColumn can report it as not
        // unique instead of the text being read as a transform.
        const std::string name = Unquoted(written);
        int found = -1;
        for (size_t j = 0; j < m_names.size(); ++j) {
            if (m_names[j] != name) continue;
            if (found >= 0) return -2;
            found = int(j);
        }
        return found;
    }

    // A column for `term`, or the error that says why not.
    bool RequireColumn(const std::string& name, const std::string& term, int& column)
    {
        // `column` is written even on failure and is then -1, -2 or too large, so callers use it
        // only after true.
        column = Column(name);
        if (column == -2) return Fail("term '" + term + "': column name '" + name + "' is not unique");
        if (column < 0) return Fail("term '" + term + "': no column named '" + name + "'");
        if (column >= kMaxEquationColumns)
            return Fail("term '" + term + "': column '" + name + "' lies beyond the columns an equation can use");
        return true;
    }

    // Returns false so that a caller can record the error and leave in one statement.
    bool Fail(const std::string& error)
    {
        m_strError = error;
        return false;
    }

    // LHS: Y, sqrt(Y), log(Y) or 1/Y.
    bool ParseDependent(const std::string& text, int16_t& variable, int16_t& transform)
    {
        std::string name = text;
        transform = 0;
        // The whole text is tried as a column name first, so a column called "log(Y)" is taken
        // untransformed. The forms below are tried only when no column matches.
        if (Column(text) == -1) {
            if (StartsWith(text, "sqrt(") && EndsWith(text, ")")) {
                // Drops the five characters of "sqrt(" and the closing bracket: "sqrt(Y)" has 7
                // characters, so one is kept from position 5. Blanks inside the brackets stay part
                // of the name.
                name = text.substr(5, text.size() - 6);
                transform = kTransSqrt;
            } else if (StartsWith(text, "log(") && EndsWith(text, ")")) {
                name = text.substr(4, text.size() - 5);
                transform = kTransLog;
            } else if (StartsWith(text, "1/")) {
                name = text.substr(2);
                transform = kTransInverse;
            }
        }
        int column;
        if (!RequireColumn(name, text, column)) return false;
        variable = int16_t(column);
        return true;
    }

    // One term; cross products are resolved once every plain term is known.
    struct Term {
        std::string text;
        // Stays unset for a cross product until ResolveCross gives it a code. crossA is left
        // filled afterwards, so a non-empty crossA marks a cross product before and after that
        // step.
        int16_t variable = kVarUnset;
        int16_t transform = 0;
        std::string crossA, crossB;  // set for a cross product
    };

    // Tries the forms in a fixed order, and the first that fits decides. A cross product returns
    // early with only its two factor names stored; other forms end in the shared column checks at
    // the bottom.
    bool ParseTerm(const std::string& text, int dependent, Term& term)
    {
        term.text = text;
        int column;
        if (Column(text) != -1) {
            if (!RequireColumn(text, text, column)) return false;
            term.variable = int16_t(column);
            return CheckNotDependent(term, dependent);
        }
        std::string name;
        if (StartsWith(text, "sqrt(") && EndsWith(text, ")")) {
            name = text.substr(5, text.size() - 6);
            term.transform = kTransSqrt;
        } else if (StartsWith(text, "log(") && EndsWith(text, ")")) {
            name = text.substr(4, text.size() - 5);
            term.transform = kTransLog;
        } else if (StartsWith(text, "1/") && EndsWith(text, "^2") && text.size() > 4) {
            // Must be tested before plain "1/" and before the powers, both of which "1/X^2" would
            // also fit. Of its 5 characters the middle one is kept. The size test sends "1/^2" on
            // to the next branch rather than leaving an empty name here.
            name = text.substr(2, text.size() - 4);
            term.transform = kTransInverseSquare;
            // With a column named "X^2" and none named "X", the reciprocal
            // of that column.
            if (Column(name) == -1 && Column(text.substr(2)) >= 0) {
                name = text.substr(2);
                term.transform = kTransInverse;
            }
        } else if (StartsWith(text, "1/")) {
            name = text.substr(2);
            term.transform = kTransInverse;
        } else if (StartsWith(text, "e^-")) {
            name = text.substr(3);
            term.transform = kTransExpNeg;
        } else if (size_t caret = text.rfind('^');
                   caret != std::string::npos && caret + 2 == text.size() && text[caret + 1] >= '2' &&
                   text[caret + 1] <= '6' && FindOutsideQuotes(text, '^', caret) == caret) {
            // The conditions above accept one digit from 2 to 6 right after the last '^', with
            // that '^' outside backquotes. "X^3" gives the name "X" and the code 100 + 3 = 103.
            // Since this precedes the '*' test, "A*B^2" is read as a power of a column "A*B".
            name = text.substr(0, caret);
            term.transform = int16_t(kCodeBase + (text[caret + 1] - '0'));
        } else if (size_t star = FindOutsideQuotes(text, '*'); star != std::string::npos) {
            // Split at the first '*' outside backquotes, with blanks around it kept in the factor
            // names. Y counts as a factor of the Y*X transform only on the left; "X*Y" becomes a
            // cross product, which ResolveCross refuses because Y cannot be a plain term.
            const std::string left = text.substr(0, star), right = text.substr(star + 1);
            if (Column(left) >= 0 && Column(left) == dependent) {
                name = right;
                term.transform = kTransTimesY;
            } else {
                // An empty factor would leave the term without a column,
                // and the slots after it would be lost.
                if (left.empty() || right.empty())
                    return Fail("term '" + text + "': a cross product needs a column on each side of '*'");
                term.crossA = left;
                term.crossB = right;
                return true;
            }
        } else if (size_t slash = FindOutsideQuotes(text, '/'); slash != std::string::npos) {
            const std::string left = text.substr(0, slash);
            if (Column(left) < 0 || Column(left) != dependent)
                return Fail("term '" + text + "': only the dependent variable may stand before '/' (Y/X), "
                            "or 1 (1/X)");
            name = text.substr(slash + 1);
            term.transform = kTransYOver;
        } else {
            return Fail("term '" + text + "': no column named '" + text + "'");
        }
        if (name.empty()) return Fail("term '" + text + "': a column name is missing");
        if (!RequireColumn(name, text, column)) return false;
        term.variable = int16_t(column);
        return CheckNotDependent(term, dependent);
    }

    bool CheckNotDependent(const Term& term, int dependent)
    {
        // Reached with the transformed forms too, so "log(Y)", "Y*Y" and "Y/Y" are refused as well
        // as "Y".
        if (term.variable == dependent)
            return Fail("term '" + term.text + "': the dependent variable cannot be a term");
        return true;
    }

    // Slot (2 ... 10) of the first plain, untransformed term of `name`.
    int PlainSlot(const std::vector<Term>& terms, const std::string& name) const
    {
        const int column = Column(name);
        // Term k goes to slot k + 2, the mapping ParseModelSyntax uses when it fills the model.
        // The test column >= 0 matters because Column's -2 equals kVarUnset.
        for (size_t k = 0; k < terms.size(); ++k)
            if (terms[k].crossA.empty() && terms[k].variable == column && column >= 0 && terms[k].transform == 0)
                return int(k) + 2;
        return -1;
    }

    bool ResolveCross(std::vector<Term>& terms, Term& term)
    {
        int a = PlainSlot(terms, term.crossA), b = PlainSlot(terms, term.crossB);
        if (a < 0 || b < 0) {
            const std::string& missing = a < 0 ? term.crossA : term.crossB;
            return Fail("term '" + term.text + "': '" + missing +
                        "' is not a plain term of the model (a cross product multiplies two of them)");
        }
        // Compares columns rather than spellings, so "A*`A`" is refused like "A*A".
        if (terms[size_t(a - 2)].variable == terms[size_t(b - 2)].variable)
            return Fail("term '" + term.text + "': a cross product needs two different columns");
        // Ordering the slots gives "A*B" and "B*A" the same code, so that FindDuplicate sees them
        // as equal.
        if (a > b) std::swap(a, b);
        // Each factor takes one decimal digit, its slot less 1: slots 2 and 4 give 100 + 10 * 1 +
        // 3 = 113. The digit holds only for slots up to 10, which is why the number of terms is
        // checked before this runs.
        term.variable = int16_t(kCodeBase + 10 * (a - 1) + (b - 1));
        term.transform = 0;
        return true;
    }

    const std::vector<std::string>& m_names;
    std::string m_strError;
};

std::string Name(const std::vector<std::string>& names, int column)
{
    // Codes that are not a column, such as the negative ones, give an empty string instead of an
    // index out of range.
    return column >= 0 && size_t(column) < names.size() ? QuotedName(names[size_t(column)]) : std::string();
}

std::string TermSyntax(const EquationModel& model, int slot, const std::vector<std::string>& names)
{
    const int code = model.variable[slot];
    if (code > kCodeBase) {
        const int k = code - kCodeBase;
        // The reverse of ResolveCross: 113 leaves k = 13, hence slots 1 + 1 = 2 and 3 + 1 = 4. The
        // check below keeps a larger code, such as 200 with first = 11, from reading past the slot
        // array.
        const int first = k / 10 + 1, second = k % 10 + 1;
        if (first >= kModelSlots || second >= kModelSlots) return std::string();
        return Name(names, model.variable[first]) + "*" + Name(names, model.variable[second]);
    }
    const std::string name = Name(names, code);
    const int transform = model.transform[slot];
    if (transform >= kTransPowerFirst && transform <= kTransPowerLast)
        return name + "^" + std::to_string(transform - kCodeBase);
    switch (transform) {
    case kTransSqrt: return "sqrt(" + name + ")";
    case kTransLog: return "log(" + name + ")";
    case kTransInverse: return "1/" + name;
    case kTransInverseSquare: return "1/" + name + "^2";
    case kTransTimesY: return Name(names, model.variable[0]) + "*" + name;
    case kTransYOver: return Name(names, model.variable[0]) + "/" + name;
    case kTransExpNeg: return "e^-" + name;
    // Both 0 and kTransNone end here, as the bare name.
    default: return name;
    }
}

} // namespace

std::string FormatModelSyntax(const EquationModel& model, const std::vector<std::string>& names)
{
    // Slot 0 goes through the same function as the terms, so a transform of Y is written in the
    // same form.
    std::string text = TermSyntax(model, 0, names) + " ~";
    const int slots = model.slotCount < kModelSlots ? model.slotCount : kModelSlots;
    bool first = true;
    for (int slot = 1; slot < slots; ++slot) {
        // The intercept is not written, because parsing always puts it back in slot 1.
        if (model.variable[slot] == kVarConstant) continue;
        text += first ? " " : " + ";
        text += TermSyntax(model, slot, names);
        first = false;
    }
    return text;
}

ModelSyntaxResult ParseModelSyntax(const std::string& text, const std::vector<std::string>& names)
{
    ModelSyntaxResult result;
    CModelParser parser(names);
    const size_t tilde = FindOutsideQuotes(text, '~');
    // Exactly one '~' must stand outside backquotes; one inside a quoted name does not count.
    if (tilde == std::string::npos || FindOutsideQuotes(text, '~', tilde + 1) != std::string::npos) {
        result.error = "a model reads 'LHS ~ TERM + TERM ...'";
        return result;
    }
    const std::string lhs = Trim(text.substr(0, tilde));
    int16_t dependent = kVarUnset, yTransform = 0;
    if (lhs.empty()) {
        result.error = "the dependent variable is missing before '~'";
        return result;
    }
    if (!parser.ParseDependent(lhs, dependent, yTransform)) {
        result.error = parser.m_strError;
        return result;
    }

    std::vector<CModelParser::Term> terms;
    const std::string rhs = text.substr(tilde + 1);
    // A blank right side is no error here: it yields a model with the intercept alone, which
    // BuildEquationRefusal turns down later.
    if (!Trim(rhs).empty()) {
        size_t start = 0;
        while (true) {
            const size_t plus = FindOutsideQuotesFrom(rhs, '+', start);
            const std::string item = Trim(rhs.substr(start, plus == std::string::npos ? std::string::npos : plus - start));
            // Also catches a trailing '+': the search then starts at the end of the text and
            // yields an empty last item.
            if (item.empty()) {
                result.error = "an empty term (two '+' in a row, or one at an end)";
                return result;
            }
            CModelParser::Term term;
            if (!parser.ParseTerm(item, dependent, term)) {
                result.error = parser.m_strError;
                return result;
            }
            terms.push_back(term);
            if (plus == std::string::npos) break;
            start = plus + 1;
        }
    }
    if (int(terms.size()) > kMaxTerms) {
        result.error = "more than nine terms (the equation has slots x1 to x9)";
        return result;
    }
    // A separate pass, so a cross product may stand before its factors: in "Y ~ A*B + A + B" the
    // factors hold slots 3 and 4, and the code is 100 + 20 + 3 = 123.
    for (auto& term : terms) {
        if (term.crossA.empty()) continue;
        if (!parser.ResolveCross(terms, term)) {
            result.error = parser.m_strError;
            return result;
        }
    }

    EquationModel& model = result.model;
    // The slots are filled in ascending order because SelectSlot refuses one beyond the first free
    // slot, and its result is not checked here.
    model.Clear();
    model.SelectSlot(0);
    model.SetVariable(dependent);
    model.SetTransform(yTransform);
    model.SelectSlot(1);
    model.SetVariable(kVarConstant);
    for (size_t k = 0; k < terms.size(); ++k) {
        model.SelectSlot(int(k) + 2);
        model.SetVariable(terms[k].variable);
        model.SetTransform(terms[k].transform);
    }
    // Sets the slot count that FormatModelSyntax and the later checks go by.
    model.Finish();
    model.cursor = 0;
    result.ok = true;
    return result;
}

int BuildEquationRefusal(EquationModel& model)
{
    // Changes the caller's model: slots after the first free one are cleared before anything is
    // judged.
    model.Finish();
    if (model.FindDuplicate() != 0) return IDS_EQUATION_DUPLICATE_COLUMNS;
    // Three slots are Y, the intercept and at least one term.
    if (model.slotCount < 3) return IDS_EQUATION_INCOMPLETE;
    return 0;
}
