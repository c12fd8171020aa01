// The MODEL syntax of linear models (tarvo-cli's --model): "LHS ~ TERM + TERM + ...", the terms in
// slot order after the intercept, which is always present.
//   LHS   Y | sqrt(Y) | log(Y) | 1/Y                    (Y a column)
//   TERM  X | sqrt(X) | log(X) | 1/X | 1/X^2 | e^-X | X^k (k = 2 ... 6)
//         | Y*X (transform yx) | Y/X (transform y/x)     (Y the dependent variable)
//         | A*B  (the cross product of two columns that stand as plain
//                 terms of the same model)
// A text that names a column exactly is taken as that column first, so
// names holding "(", "/" or "^" still work as plain terms.
#pragma once

#include <string>
#include <vector>

#include "stats/EquationModel.h"

struct ModelSyntaxResult {
    bool ok = false;
    EquationModel model;   // finished (slot count set) when ok
    std::string error;     // names the bad term when not ok
};

// Turns `text` into an equation model over the columns `names`. Only the
// syntax and the names are checked here; duplicates and a model without
// terms are refused by BuildEquationRefusal, as the Build Equation form
// refuses them.
ModelSyntaxResult ParseModelSyntax(const std::string& text, const std::vector<std::string>& names);

// The model in this syntax, e.g. "log(Y) ~ log(X)" for simple form 3: the
// text that ParseModelSyntax reads back as the same model (where no column
// name itself looks like a transform).
std::string FormatModelSyntax(const EquationModel& model, const std::vector<std::string>& names);

// The Build Equation form's checks before a fit, with the model finished
// first: 0 when it may be fitted, else the message that refuses it, 32794
// for two slots with the same column and transform, 32793 for fewer than
// three slots in use.
int BuildEquationRefusal(EquationModel& model);
