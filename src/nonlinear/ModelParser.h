// The model language of the nonlinear fit: LHS = EXPR, where LHS is a column
// or log(Y), sqrt(Y), 1/Y of a column Y, and EXPR is built from numbers,
// columns, parameters (every other identifier), + - * / ^ **, parentheses,
// the functions exp log ln log10 sqrt abs sin cos tan asin acos atan sinh
// cosh tanh asinh acosh atanh erf erfc lgamma of one argument and atan2 min
// max of two, and the constant pi. Parsing reports its errors as a message number and text; it shows
// nothing itself, so callers decide how a bad model is told.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The scale the left side puts the fit on (the one response-scale type).
#include "stats/ResponseScale.h"

enum class ModelOp : uint8_t {
    Constant, Column, Parameter,
    Negate, Add, Subtract, Multiply, Divide, Power,
    Exp, Log, Log10, Sqrt, Abs, Sin, Cos, Tan, Atan,
    Asin, Acos, Sinh, Cosh, Tanh, Asinh, Acosh, Atanh, Erf, Erfc, Lgamma,
    Atan2, Min, Max,        // of two arguments, in the order written
};

// One step of the expression in postfix order: operands are pushed on a
// stack, operators pop theirs and push the result.
struct ModelStep {
    ModelOp op = ModelOp::Constant;
    double value = 0;       // Constant
    unsigned index = 0;     // Column: data-set column; Parameter: parameter number
};

// Where a parameter is written in the model text, so the fitted equation can
// be printed as the user wrote it with the estimates in place.
struct ParameterSpan {
    unsigned parameter = 0;
    size_t offset = 0;
    size_t length = 0;
};

struct NonlinearModel {
    std::string text;                       // as the user wrote it
    unsigned responseColumn = 0;
    ResponseScale scale = ResponseScale::Plain;
    std::string lhsText;                    // "y", "log(y)": the scale of the fit
    std::vector<ModelStep> program;
    std::vector<std::string> parameters;    // in order of first appearance
    std::vector<unsigned> columns;          // distinct columns of EXPR, in order of appearance
    std::vector<ParameterSpan> spans;
};

struct ModelError {
    int id = 0;             // string-table number; 0 when there is no error
    std::string text;
};

// The most parameters a model may have.
inline constexpr unsigned kMaxModelParameters = 20;

// Parses `text` against the data set's column names. On failure returns
// false with `error` filled (the text names the position, counted from 1).
bool ParseNonlinearModel(const std::string& text, const std::vector<std::string>& names,
                         NonlinearModel& model, ModelError& error);

// The model text with every parameter replaced by `estimates` in "%.9g"
// (or `format`, a printf conversion of one double). A negative one takes
// the sign written before it where the equation then reads the same
// ("a - b*x" with b = -2 reads "a + 2*x"), and is in parentheses elsewhere.
std::string SubstituteEstimates(const NonlinearModel& model,
                                const std::vector<double>& estimates, const char* format = "%.9g");
