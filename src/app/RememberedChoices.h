// What the dialogs remember of the choices made in them while the program
// runs: the graphs of each page layout, the histogram, the Build Equation
// terms and the nonlinear model. Variables are kept by name, so a choice
// comes back only where the data set has a variable of that name.
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

struct RememberedGraph {
    std::string x;
    std::string y;
    bool trend = false;
    bool fitted = false;
    bool bands = false;
};

struct RememberedHistogram {
    bool set = false;
    std::string variable;
    int kind = 0;           // 0 frequency, 1 relative, 2 ogive
    bool normal = false;
    int bars = 0;
};

struct RememberedModel {
    std::string text;                          // as typed, whether it parsed or not
    std::map<std::string, std::string> starts;  // start values by parameter name
    std::map<std::string, std::string> lower;   // bounds as typed, by parameter name
    std::map<std::string, std::string> upper;
    std::map<std::string, bool> fixed;
};

// The Build Equation slots: each one's data column by name (or its code, for
// the constant and a cross product) and its transform.
struct RememberedSlot {
    std::string name;
    int code = -2;
    int transform = 0;
};

struct CRememberedChoices {
    // The graphs of a page, by graphs per page (1, 2 or 4).
    std::map<int, std::array<RememberedGraph, 4>> scatter;
    RememberedHistogram histogram;
    // The Nonlinear Regression dialog's model and start values.
    RememberedModel nonlinear;
    // The equation of the Build Equation window last closed.
    std::vector<RememberedSlot> equation;
};

// The choices of the running application; without one (a dialog made on its
// own, in a test) an empty store that keeps nothing.
CRememberedChoices& RememberedChoices();
// Installs `choices` (not owned) for the application's lifetime; nullptr
// when it goes.
void SetRememberedChoices(CRememberedChoices* choices);
