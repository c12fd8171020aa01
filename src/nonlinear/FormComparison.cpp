#include "nonlinear/FormComparison.h"

#include <algorithm>
#include <cmath>

void RankForms(FormComparison& comparison, std::vector<ComparedForm> forms)
{
    comparison.ranked.clear();
    comparison.failed.clear();
    for (ComparedForm& f : forms) (f.failed ? comparison.failed : comparison.ranked).push_back(std::move(f));
    auto byForm = [](const ComparedForm& a, const ComparedForm& b) { return a.form < b.form; };
    std::sort(comparison.failed.begin(), comparison.failed.end(), byForm);
    std::stable_sort(comparison.ranked.begin(), comparison.ranked.end(),
                     [](const ComparedForm& a, const ComparedForm& b) {
                         if (a.hasAicc != b.hasAicc) return a.hasAicc;
                         if (a.hasAicc && a.aicc != b.aicc) return a.aicc < b.aicc;
                         if (!a.hasAicc && a.rss != b.rss) return a.rss < b.rss;
                         return a.form < b.form;
                     });

    // The weights in extended precision: a form far behind the best has a
    // term that underflows to 0, which is its weight.
    long double sum = 0;
    const double bestAicc = !comparison.ranked.empty() && comparison.ranked.front().hasAicc
                                ? comparison.ranked.front().aicc
                                : 0;
    for (ComparedForm& f : comparison.ranked) {
        if (!f.hasAicc) continue;
        // A form that fits exactly (RSS 0) has an AICc of minus infinity:
        // it is the best, level with any other exact fit, and every inexact
        // form lies infinitely far behind it.
        f.deltaAicc = f.aicc == bestAicc ? 0 : f.aicc - bestAicc;
        sum += std::exp(-0.5L * f.deltaAicc);
    }
    for (ComparedForm& f : comparison.ranked)
        if (f.hasAicc) f.weight = double(100 * std::exp(-0.5L * f.deltaAicc) / sum);
    comparison.best = comparison.ranked.empty() ? -1 : comparison.ranked.front().form;
}
