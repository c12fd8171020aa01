// The nonlinear fit tarvo-cli runs, as Calculate of the Nonlinear
// Regression dialog runs it.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "session/Session.h"

class CKeloDoc;

// Parses `model` against the document's columns, takes each parameter's
// start from `starts` (a parameter without one, or a start for no
// parameter, is a usage error) and fits. On success the document holds the
// fit (m_nonlinear) in place of any other; false after the message.
bool CalculateNonlinear(CKeloDoc& doc, const std::string& model,
                        const std::vector<std::pair<std::string, double>>& starts,
                        const NonlinearFitOptions& options = {});
