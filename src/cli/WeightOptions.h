// The weighting options every fitting command takes: --sigma COL (a column
// of standard deviations of Y, w = 1/sigma^2), --weights COL (weights as
// given) and --absolute-sigma (sigma in absolute units).
#pragma once

#include <set>
#include <string>

#include "session/Session.h"

struct CliArgs;
class CDataSet;

#define TARVO_WEIGHTS_HELP                                                        \
    "  --sigma COL     column COL holds the standard deviation of each Y: the\n"  \
    "                  fit is weighted by w = 1/sigma^2\n"                         \
    "  --weights COL   column COL holds weights used as given; a weight of 0\n"   \
    "                  leaves its row out (n and the degrees of freedom count\n"  \
    "                  the rows with w > 0)\n"                                     \
    "  --absolute-sigma  sigma is known in absolute units: the covariance is\n"   \
    "                  not rescaled by s^2, intervals use the normal quantile\n"  \
    "                  and the reports give the chi-square test of the fit"

#define TARVO_POINT_WEIGHT_HELP                                                   \
    "  --sigma-at S    the sigma of Y at the new point (or --weight-at W, its\n"    \
    "                  weight): a weighted fit's prediction interval needs it;\n" \
    "                  without it only the confidence interval is given"

// The options' names, for ParseArgs: the two that take a column, and the flag.
extern const std::set<std::string> kWeightOptions;
extern const std::set<std::string> kWeightFlags;

// The weights the options ask for: none without --sigma and --weights.
// Both at once, --absolute-sigma without either, or a column the file does
// not have is a usage error.
Weighting WeightSpecOf(const CliArgs& parsed, const CDataSet& data);

// --sigma-at S or --weight-at W, the new point's uncertainty; both at once
// is a usage error. None without either.
PointWeight PointWeightOf(const CliArgs& parsed);
