// Profile-likelihood intervals of a nonlinear fit's parameters: for each
// estimated parameter theta, the values where
//   tau(theta) = sign(theta - est) sqrt((S(theta) - S) / s^2)
// reaches -t and +t (t the fit's quantile at the level), S(theta) the sum
// of squares with theta held and every other parameter refitted. Each root
// is solved (not interpolated) to 1e-10 relative. A side that does not
// close within the model's domain, within the parameter's bounds, or at
// all is open, with the reason.
#pragma once

#include <string>
#include <vector>

#include "nonlinear/NonlinearFit.h"

struct ProfileBound {
    bool closed = false;
    double value = 0;           // the root, when closed
    int reasonId = 0;           // why it is open
    std::string reason;
};

struct ProfileInterval {
    bool computed = false;      // false for a held parameter
    ProfileBound lower;
    ProfileBound upper;
};

// Relative precision of each root.
inline constexpr double kProfileTolerance = 1e-10;

// The intervals of every parameter of `fit` (a fit that succeeded, of
// `model` to the first `rows` rows of `data` with `options`) at `level`
// percent, in model order. Cancelled through options.cancel like a fit.
std::vector<ProfileInterval> ProfileIntervals(const NonlinearModel& model, const Matrix& data, size_t rows,
                                              const NonlinearFit& fit, double level,
                                              const NonlinearOptions& options = {});
