#include "app/welcome/RecentMovieSets.h"

#include "session/MovieFiles.h"
#include "common/UserDefaults.h"

#include <QVariant>
#include <QStringList>
#include <QVariantList>

#include <algorithm>

namespace recentmoviesets {
namespace {

const char* const kKey = "RecentMovieSets";

bool sameSet(MovieSet a, MovieSet b)
{
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return a == b;
}

} // namespace

std::vector<MovieSet> withOpened(std::vector<MovieSet> sets, const MovieSet& opened)
{
    if (opened.empty())
        return sets;
    sets.erase(std::remove_if(sets.begin(), sets.end(), [&](const MovieSet& s) { return sameSet(s, opened); }),
               sets.end());
    sets.insert(sets.begin(), opened);
    if (sets.size() > kMostSets)
        sets.resize(kMostSets);
    return sets;
}

std::vector<MovieSet> stillThere(const std::vector<MovieSet>& sets)
{
    std::vector<MovieSet> there;
    for (const auto& set : sets)
        if (!set.empty() && std::all_of(set.begin(), set.end(), moviefiles::isRegularFile))
            there.push_back(set);
    return there;
}

std::vector<MovieSet> load()
{
    std::vector<MovieSet> sets;
    const QVariantList stored = UserDefaults::valueForKey(kKey).toList();
    for (const QVariant& entry : stored) {
        MovieSet set;
        for (const QString& path : entry.toStringList())
            if (!path.isEmpty())
                set.push_back(path.toStdString());
        if (!set.empty() && sets.size() < kMostSets)
            sets.push_back(std::move(set));
    }
    return sets;
}

void remember(const MovieSet& opened)
{
    QVariantList stored;
    for (const auto& set : withOpened(load(), opened)) {
        QStringList paths;
        for (const auto& path : set)
            paths << QString::fromStdString(path);
        stored << paths;
    }
    UserDefaults::setValue(kKey, stored);
}

} // namespace recentmoviesets
