/*
 * Turns the text of a model such as "y = a + b*x" into a postfix program, and later writes the
 * fitted numbers back into that same text. ParseNonlinearModel runs a recursive-descent parser
 * that holds one token at a time: the left side fixes the response column and its scale, then the
 * right side appends each operation after its operands. Along the way the parser collects the
 * columns read, the parameters in order of first use, and a span for every place a parameter
 * stands in the text. SubstituteEstimates needs only the text and those spans, so it must be given
 * a model that parsed successfully.
 */
#include "nonlinear/ModelParser.h"

#include <algorithm>
#include <cctype>
#include <numbers>
#include <string_view>
#include <strings.h>

#include "platform/NumberText.h"
#include "platform/Strings.h"

namespace {

// Bad covers an unclosed back quote, a malformed number and a character the grammar does not know;
// the scanner reports none of these itself, and the parser fails when it meets the token.
enum class TokenKind { End, Number, Name, Quoted, Plus, Minus, Star, Slash, Power,
                       Open, Close, Comma, Equals, Bad };

// For a Quoted token, `name` leaves out the back quotes while `offset` and `length` include them,
// so cutting the text by the span gives the source as written.
struct Token {
    TokenKind kind = TokenKind::End;
    size_t offset = 0;      // 0-based; positions in messages are offset + 1
    size_t length = 0;
    std::string name;       // Name, Quoted
    double value = 0;       // Number
};

// The cast matters: the <cctype> functions are undefined for negative values, which a plain char
// can hold for bytes outside ASCII.
bool IsNameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// `arguments` is the exact number a call must have. ParseArguments has wording for one and for two
// only, so a function of three would also need a new message.
struct FunctionName { const char* name; ModelOp op; unsigned arguments = 1; };
const FunctionName kFunctions[] = {
    {"exp", ModelOp::Exp}, {"log", ModelOp::Log}, {"ln", ModelOp::Log},
    {"log10", ModelOp::Log10}, {"sqrt", ModelOp::Sqrt}, {"abs", ModelOp::Abs},
    {"sin", ModelOp::Sin}, {"cos", ModelOp::Cos}, {"tan", ModelOp::Tan},
    {"asin", ModelOp::Asin}, {"acos", ModelOp::Acos}, {"atan", ModelOp::Atan},
    {"sinh", ModelOp::Sinh}, {"cosh", ModelOp::Cosh}, {"tanh", ModelOp::Tanh},
    {"asinh", ModelOp::Asinh}, {"acosh", ModelOp::Acosh}, {"atanh", ModelOp::Atanh},
    {"erf", ModelOp::Erf}, {"erfc", ModelOp::Erfc}, {"lgamma", ModelOp::Lgamma},
    {"atan2", ModelOp::Atan2, 2}, {"min", ModelOp::Min, 2}, {"max", ModelOp::Max, 2},
};

// The match is exact and case-sensitive, so "Exp(x)" is reported as an unknown function. Returns
// nullptr when nothing matches; the pointer is into a static table and stays valid.
const FunctionName* FindFunction(const std::string& name)
{
    for (const FunctionName& f : kFunctions)
        if (name == f.name)
            return &f;
    return nullptr;
}

// Each Parse method starts with m_token as the first token of its construct and, on success,
// leaves m_token on the first token after it. On failure it returns false with the error set, and
// callers pass that straight up without reading on. Code for an expression is emitted in postfix
// order: "a + b*x" gives Parameter 0, Parameter 1, Column, Multiply, Add.
class CModelParser {
public:
    CModelParser(const std::string& text, const std::vector<std::string>& names,
                 NonlinearModel& model, ModelError& error)
        : m_text(text), m_names(names), m_model(model), m_error(error) {}

    bool Parse();

private:
    // Tokens.
    Token Scan();
    void Advance() { m_token = Scan(); }
    // Keeps the first error only and returns false, so that callers can write "return Fail(...)".
    bool Fail(int id, const std::string& text)
    {
        if (m_error.id == 0) {
            m_error.id = id;
            m_error.text = text;
        }
        return false;
    }
    bool FailAt(int id, const Token& token);
    // A message with the token's name and position.
    bool FailNamed(int id, const Token& token)
    {
        return Fail(id, FormatString(LoadString(id).c_str(), token.name.c_str(), Position(token)));
    }
    // A message whose only argument is the token's position.
    bool FailAtPosition(int id, const Token& token)
    {
        return Fail(id, FormatString(LoadString(id).c_str(), Position(token)));
    }
    unsigned Position(const Token& token) const { return unsigned(token.offset + 1); }
    std::string TokenText(const Token& token) const
    {
        return token.kind == TokenKind::End ? "end of the model"
                                            : m_text.substr(token.offset, token.length);
    }

    // The left side.
    bool ParseLeftSide();
    bool LeftColumn(const Token& token);

    // The right side, by precedence.
    bool ParseSum();
    bool ParseProduct();
    bool ParseLeftAssociative(bool (CModelParser::*operand)(), TokenKind first, ModelOp firstOp,
                              TokenKind second, ModelOp secondOp);
    bool ParseParenthesized();
    bool ParseArguments(const Token& function, unsigned count);
    bool ParseUnary();
    bool ParsePower();
    bool ParsePrimary();
    bool ParseName(const Token& token);
    bool ParseColumnReference(const Token& token, int column);

    int FindColumn(const std::string& name) const;
    void Emit(ModelOp op, double value = 0, unsigned index = 0)
    {
        m_model.program.push_back({op, value, index});
    }

    // References, not copies: the text, names, model and error must outlive the parser.
    const std::string& m_text;
    const std::vector<std::string>& m_names;
    NonlinearModel& m_model;
    ModelError& m_error;
    // The offset just past m_token, where the next Scan starts. ParseLeftSide also uses it to peek
    // beyond the current token.
    size_t m_pos = 0;
    Token m_token;
    // Nesting is bounded so that a hostile model cannot exhaust the stack.
    static constexpr int kMaxDepth = 200;
    int m_depth = 0;
};

// Returns the token at m_pos after skipping blanks, and moves m_pos past it. At the end of the
// text it returns an End token of length 0 and leaves m_pos there, so calling it again is
// harmless.
Token CModelParser::Scan()
{
    while (m_pos < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[m_pos])))
        ++m_pos;
    Token token;
    token.offset = m_pos;
    if (m_pos >= m_text.size())
        return token;
    const char c = m_text[m_pos];
    // Finishes the token and steps over it. `name` or `value` must be set before the call, because
    // the token is returned by copy.
    auto single = [&](TokenKind kind, size_t length = 1) {
        token.kind = kind;
        token.length = length;
        m_pos += length;
        return token;
    };
    if (IsNameStart(c)) {
        size_t end = m_pos + 1;
        while (end < m_text.size() && IsNameChar(m_text[end]))
            ++end;
        token.name = m_text.substr(m_pos, end - m_pos);
        return single(TokenKind::Name, end - m_pos);
    }
    // There is no escape inside back quotes: the next one closes the name. Without one, the rest
    // of the text becomes a single Bad token, which FailAt recognises by its first character.
    if (c == '`') {
        const size_t close = m_text.find('`', m_pos + 1);
        if (close == std::string::npos)
            return single(TokenKind::Bad, m_text.size() - m_pos);
        token.name = m_text.substr(m_pos + 1, close - m_pos - 1);
        return single(TokenKind::Quoted, close + 1 - m_pos);
    }
    // A leading point counts only when a digit follows, so ".5" is a number and a lone "." is Bad.
    // A sign is never part of the number; ParseUnary handles it.
    if (IsDigit(c) || (c == '.' && m_pos + 1 < m_text.size() && IsDigit(m_text[m_pos + 1]))) {
        // The number's extent by the grammar, so that "2e" or "1.2.3" are
        // caught here rather than read partly.
        size_t end = m_pos;
        while (end < m_text.size() && IsDigit(m_text[end]))
            ++end;
        if (end < m_text.size() && m_text[end] == '.') {
            ++end;
            while (end < m_text.size() && IsDigit(m_text[end]))
                ++end;
        }
        if (end < m_text.size() && (m_text[end] == 'e' || m_text[end] == 'E')) {
            size_t exponent = end + 1;
            if (exponent < m_text.size() && (m_text[exponent] == '+' || m_text[exponent] == '-'))
                ++exponent;
            // The exponent is taken only if it has a digit. In "2e" the number stops before the
            // "e", which the check below then finds glued to it.
            if (exponent < m_text.size() && IsDigit(m_text[exponent])) {
                end = exponent;
                while (end < m_text.size() && IsDigit(m_text[end]))
                    ++end;
            }
        }
        // Read in the C locale: a model is written with a decimal point
        // whatever locale the GUI has taken.
        ParseDouble(std::string_view(m_text).substr(m_pos, end - m_pos), token.value);
        // Anything name-like or a further point touching the number spoils all of it: "2x" is one
        // Bad token, not 2 times x, and "1.2.3" is reported whole.
        if (end < m_text.size() && (IsNameChar(m_text[end]) || m_text[end] == '.')) {
            while (end < m_text.size() && (IsNameChar(m_text[end]) || m_text[end] == '.'))
                ++end;
            return single(TokenKind::Bad, end - m_pos);
        }
        return single(TokenKind::Number, end - m_pos);
    }
    switch (c) {
    case '+': return single(TokenKind::Plus);
    case '-': return single(TokenKind::Minus);
    case '*':
        // "**" has to be tested before "*", or a power would scan as two products.
        if (m_pos + 1 < m_text.size() && m_text[m_pos + 1] == '*')
            return single(TokenKind::Power, 2);
        return single(TokenKind::Star);
    case '/': return single(TokenKind::Slash);
    case '^': return single(TokenKind::Power);
    case '(': return single(TokenKind::Open);
    case ')': return single(TokenKind::Close);
    case ',': return single(TokenKind::Comma);
    case '=': return single(TokenKind::Equals);
    default: return single(TokenKind::Bad);
    }
}

// Reports an unexpected token by its text and position, so the message for `id` must take a string
// and then an unsigned number. An unclosed quote gets its own message whatever `id` was, since
// quoting the whole rest of the model would not help the user.
bool CModelParser::FailAt(int id, const Token& token)
{
    if (token.kind == TokenKind::Bad && token.length > 0 && m_text[token.offset] == '`')
        return FailAtPosition(IDS_NLS_UNCLOSED_QUOTE, token);
    return Fail(id, FormatString(LoadString(id).c_str(), TokenText(token).c_str(), Position(token)));
}

// Exact comparison; with duplicate names the first column wins. Returns -1 when there is none.
int CModelParser::FindColumn(const std::string& name) const
{
    for (size_t i = 0; i < m_names.size(); ++i)
        if (m_names[i] == name)
            return int(i);
    return -1;
}

// The left side has to be parsed first, because ParseColumnReference compares every column on the
// right with the response column found there.
bool CModelParser::Parse()
{
    // The model is cleared before the text is read, so the text passed in must not be the model's
    // own `text`.
    m_model = NonlinearModel();
    m_model.text = m_text;
    Advance();
    if (!ParseLeftSide())
        return false;
    if (m_token.kind != TokenKind::Equals)
        return FailAt(IDS_NLS_EXPECTED_EQUALS, m_token);
    Advance();
    if (m_token.kind == TokenKind::End)
        return FailAtPosition(IDS_NLS_EMPTY_EXPRESSION, m_token);
    if (!ParseSum())
        return false;
    // ParseSum stops at the first token that cannot continue the expression. A ")" left over here
    // has no opening partner, as in "y = a)"; any other leftover, such as the x in "y = a x", is
    // reported as unexpected.
    if (m_token.kind == TokenKind::Close)
        return FailAtPosition(IDS_NLS_UNBALANCED, m_token);
    if (m_token.kind != TokenKind::End)
        return FailAt(IDS_NLS_UNEXPECTED, m_token);
    if (m_model.parameters.empty())
        return Fail(IDS_NLS_NO_PARAMETER, LoadString(IDS_NLS_NO_PARAMETER));
    return true;
}

// Checks one token as the response and records its column. It does not advance; the callers do.
bool CModelParser::LeftColumn(const Token& token)
{
    if (token.kind != TokenKind::Name && token.kind != TokenKind::Quoted)
        return FailAt(IDS_NLS_BAD_LEFT_SIDE, token);
    const int column = FindColumn(token.name);
    if (column < 0)
        return FailNamed(IDS_NLS_UNKNOWN_COLUMN, token);
    m_model.responseColumn = unsigned(column);
    return true;
}

// Accepts a column alone, 1/column, log(column), ln(column) or sqrt(column). The scale is stored
// for the last four and keeps its default for a plain column.
bool CModelParser::ParseLeftSide()
{
    const size_t start = m_token.offset;
    // The value is compared, not the spelling, so "1.0/y" is accepted too. Any other number falls
    // through to LeftColumn, which refuses it.
    if (m_token.kind == TokenKind::Number && m_token.value == 1) {
        Advance();
        if (m_token.kind != TokenKind::Slash)
            return FailAt(IDS_NLS_BAD_LEFT_SIDE, m_token);
        Advance();
        if (!LeftColumn(m_token))
            return false;
        m_model.scale = ResponseScale::Reciprocal;
        // A column that is itself called "log", "ln" or "sqrt" takes precedence over the scale, so
        // "log = a*x" has the column log as its response.
        Advance();
    } else if (m_token.kind == TokenKind::Name && FindColumn(m_token.name) < 0 &&
               (m_token.name == "log" || m_token.name == "ln" || m_token.name == "sqrt")) {
        m_model.scale = m_token.name == "sqrt" ? ResponseScale::Sqrt : ResponseScale::Log;
        Advance();
        if (m_token.kind != TokenKind::Open)
            return FailAt(IDS_NLS_BAD_LEFT_SIDE, m_token);
        Advance();
        if (!LeftColumn(m_token))
            return false;
        Advance();
        if (m_token.kind != TokenKind::Close)
            return FailAtPosition(IDS_NLS_UNBALANCED, m_token);
        Advance();
    } else {
        // A function of the response other than the three scales.
        size_t next = m_pos;
        while (next < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[next])))
            ++next;
        if (m_token.kind == TokenKind::Name && FindColumn(m_token.name) < 0 &&
            next < m_text.size() && m_text[next] == '(')
            return FailAt(IDS_NLS_BAD_LEFT_SIDE, m_token);
        if (!LeftColumn(m_token))
            return false;
        Advance();
    }
    // m_token is now the token after the left side, so its offset less the blanks before it ends
    // the text: "log(y) = a" gives "log(y)".
    size_t end = m_token.offset;
    while (end > start && std::isspace(static_cast<unsigned char>(m_text[end - 1])))
        --end;
    m_model.lhsText = m_text.substr(start, end - start);
    return true;
}

bool CModelParser::ParseSum()
{
    return ParseLeftAssociative(&CModelParser::ParseProduct, TokenKind::Plus, ModelOp::Add,
                                TokenKind::Minus, ModelOp::Subtract);
}

bool CModelParser::ParseProduct()
{
    return ParseLeftAssociative(&CModelParser::ParseUnary, TokenKind::Star, ModelOp::Multiply,
                                TokenKind::Slash, ModelOp::Divide);
}

// Parses operands of the next tighter level, emitting each operator as soon as its right operand
// is done. That makes the operators group to the left: "a - b - c" becomes a, b, Subtract, c,
// Subtract, which is (a - b) - c.
bool CModelParser::ParseLeftAssociative(bool (CModelParser::*operand)(), TokenKind first,
                                        ModelOp firstOp, TokenKind second, ModelOp secondOp)
{
    if (!(this->*operand)())
        return false;
    while (m_token.kind == first || m_token.kind == second) {
        const ModelOp op = m_token.kind == first ? firstOp : secondOp;
        Advance();
        if (!(this->*operand)())
            return false;
        Emit(op);
    }
    return true;
}

// "(" EXPR ")" with the current token the opening parenthesis.
bool CModelParser::ParseParenthesized()
{
    // Copied because m_token moves on; a missing ")" is reported at the parenthesis left open, not
    // at the place where the text ran out.
    const Token open = m_token;
    Advance();
    if (m_token.kind == TokenKind::Close)
        return FailAtPosition(IDS_NLS_EMPTY_EXPRESSION, m_token);
    if (!ParseSum())
        return false;
    if (m_token.kind != TokenKind::Close)
        return FailAtPosition(IDS_NLS_UNBALANCED, open);
    Advance();
    return true;
}

// "(" EXPR {"," EXPR} ")" of a call, with exactly `count` arguments.
bool CModelParser::ParseArguments(const Token& function, unsigned count)
{
    const Token open = m_token;
    Advance();
    for (unsigned k = 0;; ++k) {
        // Catches "exp()" and "atan2(x,)", where an argument is missing, before ParseSum would
        // report the same token as misplaced.
        if (m_token.kind == TokenKind::Close || m_token.kind == TokenKind::Comma)
            return FailAtPosition(IDS_NLS_EMPTY_EXPRESSION, m_token);
        if (!ParseSum())
            return false;
        if (m_token.kind == TokenKind::Comma && k + 1 < count) {
            Advance();
            continue;
        }
        // Either a comma after the last argument allowed or a ")" too early. "exp(x, y)" fails at
        // the comma with k = 0 and count = 1; "atan2(x)" fails at the ")" with k = 0 and count =
        // 2.
        if (m_token.kind == TokenKind::Comma || (m_token.kind == TokenKind::Close && k + 1 < count))
            return FailNamed(count == 1 ? IDS_NLS_ONE_ARGUMENT : IDS_NLS_TWO_ARGUMENTS, function);
        if (m_token.kind != TokenKind::Close)
            return FailAtPosition(IDS_NLS_UNBALANCED, open);
        Advance();
        return true;
    }
}

// Unary minus binds looser than a power, so -x^2 is -(x^2), while x^-2 is
// x^(-2). Every recursion of the grammar (signs, powers, parentheses,
// calls) passes through here, so this one count bounds the parser's stack.
bool CModelParser::ParseUnary()
{
    // Lowers the depth again on every return, so only nesting adds up; a long sum of many terms
    // stays shallow.
    struct DepthGuard {
        int& depth;
        ~DepthGuard() { --depth; }
    } guard{++m_depth};
    // The outermost operand already counts as one: a parameter inside 199 pairs of parentheses
    // reaches depth 200 and parses, while with 200 pairs it is refused.
    if (m_depth > kMaxDepth)
        return FailAtPosition(IDS_NLS_TOO_DEEP, m_token);
    if (m_token.kind == TokenKind::Minus || m_token.kind == TokenKind::Plus) {
        const bool negate = m_token.kind == TokenKind::Minus;
        Advance();
        if (!ParseUnary())
            return false;
        // Emitted after the operand, so "-x^2" gives x, 2, Power, Negate. A unary plus leaves no
        // instruction.
        if (negate)
            Emit(ModelOp::Negate);
        return true;
    }
    return ParsePower();
}

// The exponent goes through ParseUnary, which allows a sign there and comes back here for a
// further power. "a^b^c" therefore emits a, b, c, Power, Power.
bool CModelParser::ParsePower()
{
    if (!ParsePrimary())
        return false;
    if (m_token.kind == TokenKind::Power) {
        Advance();
        if (!ParseUnary())      // right-associative: a^b^c = a^(b^c)
            return false;
        Emit(ModelOp::Power);
    }
    return true;
}

bool CModelParser::ParsePrimary()
{
    // A copy, because Advance overwrites m_token while the name and position are still needed.
    const Token token = m_token;
    bool ok = true;
    switch (token.kind) {
    case TokenKind::Number:
        Emit(ModelOp::Constant, token.value);
        Advance();
        break;
    case TokenKind::Name:
        // Moves on first, so that ParseName can see whether a "(" follows the name.
        Advance();
        ok = ParseName(token);
        break;
    // A quoted name can only be a column. It never becomes a function, "pi" or a new parameter, so
    // a misspelt one is an error.
    case TokenKind::Quoted: {
        const int column = FindColumn(token.name);
        if (column < 0) {
            ok = FailNamed(IDS_NLS_UNKNOWN_COLUMN, token);
            break;
        }
        Advance();
        ok = ParseColumnReference(token, column);
        break;
    }
    case TokenKind::Open:
        ok = ParseParenthesized();
        break;
    case TokenKind::End:
        ok = FailAtPosition(IDS_NLS_EMPTY_EXPRESSION, token);
        break;
    case TokenKind::Close:
        ok = FailAtPosition(IDS_NLS_UNBALANCED, token);
        break;
    default:
        ok = FailAt(IDS_NLS_UNEXPECTED, token);
        break;
    }
    return ok;
}

// Emits a read of the column and lists it in `columns` once, in order of first use, however often
// it appears. The response is refused on the right side.
bool CModelParser::ParseColumnReference(const Token& token, int column)
{
    if (unsigned(column) == m_model.responseColumn)
        return FailNamed(IDS_NLS_RESPONSE_ON_RIGHT, token);
    Emit(ModelOp::Column, 0, unsigned(column));
    if (std::find(m_model.columns.begin(), m_model.columns.end(), unsigned(column)) ==
        m_model.columns.end())
        m_model.columns.push_back(unsigned(column));
    return true;
}

// Decides what a bare name means, and the order of the tests is the rule: a call, a column, "pi",
// a function name lacking its arguments, then a parameter. A column named "pi" hence hides the
// constant, but a name followed by "(" is a call even if a column has that name.
bool CModelParser::ParseName(const Token& token)
{
    // A call: a known function, else an error (there is no implicit product).
    if (m_token.kind == TokenKind::Open) {
        const FunctionName* function = FindFunction(token.name);
        if (!function)
            return FailNamed(IDS_NLS_UNKNOWN_FUNCTION, token);
        if (!ParseArguments(token, function->arguments))
            return false;
        Emit(function->op);
        return true;
    }
    const int column = FindColumn(token.name);
    if (column >= 0)
        return ParseColumnReference(token, column);
    if (token.name == "pi") {
        Emit(ModelOp::Constant, std::numbers::pi);
        return true;
    }
    if (FindFunction(token.name))
        return FailNamed(IDS_NLS_FUNCTION_NEEDS_ARGUMENT, token);
    // A parameter that differs from a column only in case is almost surely
    // the column mistyped.
    for (const std::string& name : m_names)
        if (strcasecmp(name.c_str(), token.name.c_str()) == 0)
            return Fail(IDS_NLS_PARAMETER_LIKE_COLUMN,
                        FormatString(LoadString(IDS_NLS_PARAMETER_LIKE_COLUMN).c_str(),
                                     token.name.c_str(), Position(token), name.c_str()));
    auto& parameters = m_model.parameters;
    auto found = std::find(parameters.begin(), parameters.end(), token.name);
    if (found == parameters.end()) {
        // ModelEvaluator.h keeps the parameters a step depends on in uint32_t masks, so a limit
        // above 32 would not fit them.
        if (parameters.size() >= kMaxModelParameters)
            return Fail(IDS_NLS_TOO_MANY_PARAMETERS,
                        FormatString(LoadString(IDS_NLS_TOO_MANY_PARAMETERS).c_str(),
                                     kMaxModelParameters));
        parameters.push_back(token.name);
        found = parameters.end() - 1;
    }
    // The position in `parameters` is the parameter's number from here on. A repeated name reuses
    // its number but adds another span, and as the text is read from left to right the spans are
    // in ascending order, which SubstituteEstimates relies on.
    const unsigned index = unsigned(found - parameters.begin());
    Emit(ModelOp::Parameter, 0, index);
    m_model.spans.push_back({index, token.offset, token.length});
    return true;
}

}  // namespace

// Returns true with `model` filled, or false with `error` set and `model` back to its default, so
// a caller never sees a half-built program.
bool ParseNonlinearModel(const std::string& text, const std::vector<std::string>& names,
                         NonlinearModel& model, ModelError& error)
{
    // Needed because Fail writes only while the id is 0; an error kept from an earlier call would
    // hide the new one.
    error = ModelError();
    CModelParser parser(text, names, model, error);
    if (parser.Parse())
        return true;
    model = NonlinearModel();
    return false;
}

namespace {

// What a negative estimate does to the sign written just before its
// parameter (blanks aside): a binary + or - turns round ("a - (-2)*x" reads
// "a + 2*x"), a minus that opens a term goes ("exp(-(-2)*x)" reads
// "exp(2*x)"). Nothing where a power follows the parameter (-b^2 is not
// (-b)^2), nor after a minus that follows * / ^, whose reach the grammar
// decides: there the estimate keeps its parentheses.
struct SignBefore {
    enum class Fold { None, TurnRound, Drop } fold = Fold::None;
    // Index of the sign in the text passed as `before`; meaningful only when `fold` is not None.
    size_t at = 0;
};

constexpr const char* kBlanks = " \t\n\v\f\r";

// `before` is the output up to the parameter and `after` the model text following it. Called only
// for a negative estimate.
SignBefore FoldedSign(const std::string& before, std::string_view after)
{
    const size_t next = after.find_first_not_of(kBlanks);
    // With b = -3, "a - b^2" must become "a - (-3)^2"; turning the sign round would give a + 3^2,
    // which is a different value.
    if (next != std::string_view::npos && (after[next] == '^' || after.substr(next, 2) == "**")) return {};
    const size_t sign = before.find_last_not_of(kBlanks);
    if (sign == std::string::npos || (before[sign] != '+' && before[sign] != '-')) return {};
    // The character before the sign; nothing before it opens a term, as "=".
    const size_t left = sign == 0 ? std::string::npos : before.find_last_not_of(kBlanks, sign - 1);
    const char previous = left == std::string::npos ? '=' : before[left];
    // If what stands before the sign is not an operator, "(", "," or "=", it ends an operand, so
    // the sign is binary.
    if (std::string_view("+-*/^(,=").find(previous) == std::string_view::npos)
        return {SignBefore::Fold::TurnRound, sign};
    // Dropping also suits a minus after another sign: "a - -b" with b = -2 becomes "a - 2". A plus
    // that opens a term is left alone, and the number after it gets parentheses.
    if (before[sign] == '-' && std::string_view("+-(,=").find(previous) != std::string_view::npos)
        return {SignBefore::Fold::Drop, sign};
    return {};
}

} // namespace

// Copies the model text and replaces each parameter span by its estimate, printed with `format`, a
// printf-style format for one double. With a = 1.5, b = -2 and "%g", "y = a - b*x" becomes "y =
// 1.5 + 2*x". A parameter without an estimate is written as 0.
std::string SubstituteEstimates(const NonlinearModel& model, const std::vector<double>& estimates,
                                const char* format)
{
    std::string out;
    size_t copied = 0;
    for (const ParameterSpan& span : model.spans) {
        // `copied` is how far the model text has been used. The subtraction needs spans that
        // ascend and do not overlap, or it would wrap round.
        out.append(model.text, copied, span.offset - copied);
        copied = span.offset + span.length;
        const double value = span.parameter < estimates.size() ? estimates[span.parameter] : 0.0;
        // The sign is looked up in `out`, not in the model text, because earlier substitutions
        // have shifted the offsets and the sign is edited there.
        const SignBefore sign =
            value < 0 ? FoldedSign(out, std::string_view(model.text).substr(copied)) : SignBefore();
        if (sign.fold == SignBefore::Fold::TurnRound) out[sign.at] = out[sign.at] == '+' ? '-' : '+';
        // Erases from the sign to the end, which also takes the blanks between it and the
        // parameter: "(- b" becomes "(2" for b = -2.
        if (sign.fold == SignBefore::Fold::Drop) out.erase(sign.at);
        const std::string number = FormatString(format, sign.fold == SignBefore::Fold::None ? value : -value);
        // A folded sign has absorbed the minus, so the magnitude is printed bare. Otherwise a
        // negative number needs parentheses to stay one operand: "a*b" gives "1.5*(-2)".
        out += value < 0 && sign.fold == SignBefore::Fold::None ? "(" + number + ")" : number;
    }
    out.append(model.text, copied, std::string::npos);
    return out;
}
