// The ticks and labels of a figure's axes: on a linear axis the labelling
// with the best balance of simple steps, coverage of the data and density
// (an extended-Wilkinson search, Talbot, Lin and Hanrahan 2010), decimal
// labels with one number of decimals per axis; on a log axis decades with
// minor ticks at 2 ... 9, or 1-2-5 ticks as plain numbers where the range
// is under two decades. Plain arithmetic, no drawing.
#pragma once

#include <string>
#include <vector>

struct TickLabel {
    double value = 0;
    // As it is printed (UTF-8: "0.2", "−1.5", "2×10⁶", "10⁴").
    std::string text;
    // The same for the plot's axis painter, which sets "AeB" as A×10^B
    // (10^B alone on a log axis when A is 1) with a raised exponent.
    std::string painterText;
};

struct AxisTicks {
    double low = 0;                 // the axis range
    double high = 0;
    std::vector<TickLabel> major;   // labelled ticks inside the range, ascending
    std::vector<double> minor;      // unlabelled ticks inside the range
};

// A range of values an axis must show; `fixedLow` and `fixedHigh` hold the
// ends the user gave (the other end follows the values).
struct AxisRequest {
    double dataLow = 0;             // smallest and largest value to show
    double dataHigh = 0;
    bool hasLow = false;            // an end given by the user
    double fixedLow = 0;
    bool hasHigh = false;
    double fixedHigh = 0;
    bool log = false;
    int targetLabels = 6;           // about this many labels
};

// The nice steps of the search, simplest first: 1, 5, 2 and 2.5 times a
// power of ten.
extern const double kNiceSteps[4];

// The labelling of [dataLow, dataHigh] with about `target` labels that
// scores best: ticks at start + i * step, step = q * 10^z, q a nice step.
// With `loose` the labels cover the whole range; with `multiplesOfStep` every
// label is a whole multiple of the step (the paper's search also offers
// 10, 30, 50 ...). Fills the ticks' values only. False when the range is not
// finite.
bool ExtendedLabels(double dataLow, double dataHigh, int target, bool loose, std::vector<double>& ticks,
                    bool multiplesOfStep = false);

// The axis for a request: the automatic range covers the values with a
// small margin, reaching out to a label just beyond it; a given end is kept
// as it is. A log axis needs positive ends.
AxisTicks ChooseAxisTicks(const AxisRequest& request);

// Labels for ticks at `step` apart, all with the decimals the step needs,
// or as mantissa x 10^n where the values are very large or very small.
std::vector<TickLabel> FormatLinearLabels(const std::vector<double>& ticks, double step);

// The minus sign of labels and notes (U+2212).
extern const char* const kMinusSign;
