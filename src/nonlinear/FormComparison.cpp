#include "nonlinear/FormComparison.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "stats/SimpleFormTable.h"

namespace {

// The order of the ranking: forms with an AICc first, by AICc; then the
// others by RSS; ties by form number.
bool RanksBefore(const ComparedForm& a, const ComparedForm& b)
{
    if (a.hasAicc != b.hasAicc) return a.hasAicc;
    if (a.hasAicc && a.aicc != b.aicc) return a.aicc < b.aicc;
    if (!a.hasAicc && a.rss != b.rss) return a.rss < b.rss;
    return a.form < b.form;
}

// One curve on the scale of Y reached from two forms differs in the last
// digits of its sum of squares; within this share the earlier form stands
// for the family.
constexpr double kSameMinimum = 1e-9;

} // namespace

void RankForms(FormComparison& comparison, std::vector<ComparedForm> forms)
{
    comparison.ranked.clear();
    comparison.failed.clear();
    std::map<int, std::vector<ComparedForm>> families;
    for (ComparedForm& f : forms) {
        if (f.failed)
            comparison.failed.push_back(std::move(f));
        else
            families[kSimpleFormTable[f.form].family].push_back(std::move(f));
    }
    auto byForm = [](const ComparedForm& a, const ComparedForm& b) { return a.form < b.form; };
    std::sort(comparison.failed.begin(), comparison.failed.end(), byForm);

    // Each family: the member with the least sum of squares (the earliest of
    // equal ones) stands for it, the others follow it.
    std::vector<std::vector<ComparedForm>> ranks;
    for (auto& [family, members] : families) {
        std::sort(members.begin(), members.end(), byForm);
        double least = members.front().rss;
        for (const ComparedForm& m : members) least = std::min(least, m.rss);
        const auto first = std::find_if(members.begin(), members.end(), [&](const ComparedForm& m) {
            return m.rss <= least + kSameMinimum * std::fabs(least);
        });
        std::rotate(members.begin(), first, first + 1);
        ranks.push_back(std::move(members));
    }
    std::stable_sort(ranks.begin(), ranks.end(), [](const auto& a, const auto& b) {
        return RanksBefore(a.front(), b.front());
    });

    // The weights over the families, in extended precision: a family far
    // behind the best has a term that underflows to 0, which is its weight.
    const bool anyAicc = !ranks.empty() && ranks.front().front().hasAicc;
    const double bestAicc = anyAicc ? ranks.front().front().aicc : 0;
    // A form that fits exactly (RSS 0) has an AICc of minus infinity: it is
    // the best, level with any other exact fit, and every inexact form lies
    // infinitely far behind it.
    auto delta = [&](double aicc) { return aicc == bestAicc ? 0 : aicc - bestAicc; };
    long double sum = 0;
    for (const auto& members : ranks)
        if (members.front().hasAicc) sum += std::exp(-0.5L * delta(members.front().aicc));
    int rank = 0;
    for (auto& members : ranks) {
        ++rank;
        std::vector<int> family;
        for (const ComparedForm& m : members) family.push_back(m.form);
        for (size_t k = 0; k < members.size(); ++k) {
            ComparedForm& m = members[k];
            m.rank = rank;
            m.family = family;
            m.standsForFamily = k == 0;
            if (m.hasAicc) m.deltaAicc = delta(m.aicc);
            if (m.hasAicc && k == 0) m.weight = double(100 * std::exp(-0.5L * m.deltaAicc) / sum);
            comparison.ranked.push_back(std::move(m));
        }
    }
    comparison.best = comparison.ranked.empty() ? -1 : comparison.ranked.front().form;
}
