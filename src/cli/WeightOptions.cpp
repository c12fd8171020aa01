/*
 * Turns the weighting options of a parsed command line into the Weighting of a fit or the
 * PointWeight of a new point. Both functions refuse conflicting options with CUsageError before
 * reading a value, and without any option they return a default-constructed result.
 */
#include "cli/WeightOptions.h"

#include "cli/CliSupport.h"
#include "data/DataSet.h"

const std::set<std::string> kWeightOptions = {"sigma", "weights"};
const std::set<std::string> kWeightFlags = {"absolute-sigma"};

Weighting WeightSpecOf(const CliArgs& parsed, const CDataSet& data)
{
    const bool sigma = parsed.Has("sigma"), weights = parsed.Has("weights");
    if (sigma && weights) throw CUsageError("--sigma and --weights cannot be given together");
    Weighting weighting;
    weighting.absolute = parsed.Has("absolute-sigma");
    if (!sigma && !weights) {
        if (weighting.absolute) throw CUsageError("--absolute-sigma needs --sigma or --weights");
        return weighting;
    }
    weighting.kind = sigma ? WeightKind::Sigma : WeightKind::Weight;
    const char* option = sigma ? "--sigma" : "--weights";
    weighting.column = FindColumn(data, parsed.Get(sigma ? "sigma" : "weights"), option);
    return weighting;
}

PointWeight PointWeightOf(const CliArgs& parsed)
{
    const bool sigma = parsed.Has("sigma-at"), weight = parsed.Has("weight-at");
    if (sigma && weight) throw CUsageError("--sigma-at and --weight-at cannot be given together");
    if (!sigma && !weight) return {};
    const char* option = sigma ? "--sigma-at" : "--weight-at";
    // option + 2 skips the leading dashes, so "--sigma-at" looks up "sigma-at" while ParseNumber
    // still gets the full spelling.
    return {sigma ? WeightKind::Sigma : WeightKind::Weight, ParseNumber(parsed.Get(option + 2), option)};
}
