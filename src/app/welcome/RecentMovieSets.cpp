/*
 * Keeps a newest-first list of movie sets in the user defaults. load reads and cleans the stored
 * list, withOpened puts a set at its front, and remember chains the two and writes the result
 * back. Sets are compared by resolved path and regardless of order. stillThere only filters the
 * list it is given and leaves the stored one alone.
 */
#include "app/welcome/RecentMovieSets.h"

#include "session/MovieFiles.h"
#include "common/UserDefaults.h"

#include <QVariant>
#include <QStringList>
#include <QVariantList>

#include <algorithm>
#include <filesystem>

namespace orbalo {

namespace fs = std::filesystem;

namespace recentmoviesets {
namespace {

const char* const kKey = "RecentMovieSets";

// One name per file: absolute, without "." or "..", links followed.
std::string samePath(const std::string& path)
{
    std::error_code ec;
    const fs::path absolute = fs::absolute(path, ec);
    if (ec)
        return path;
    // weakly_canonical accepts a path whose last parts don't exist, so a movie deleted since can
    // still be matched with its stored entry.
    const fs::path canonical = fs::weakly_canonical(absolute, ec);
    return (ec ? absolute.lexically_normal() : canonical).string();
}

MovieSet normalized(const MovieSet& set)
{
    MovieSet same;
    for (const auto& path : set)
        same.push_back(samePath(path));
    return same;
}

// Both sets are taken by value because they are sorted here, which leaves the caller's movie order
// alone. Repeats count: {a, a} differs from {a}.
bool sameSet(MovieSet a, MovieSet b)
{
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return a == b;
}

} // namespace

std::vector<MovieSet> withOpened(std::vector<MovieSet> sets, const MovieSet& openedByAnyName)
{
    if (openedByAnyName.empty())
        return sets;
    const MovieSet opened = normalized(openedByAnyName);
    sets.erase(std::remove_if(sets.begin(), sets.end(),
                              [&](const MovieSet& s) { return sameSet(normalized(s), opened); }),
               sets.end());
    sets.insert(sets.begin(), opened);
    // The newest set is at the front, so the cut drops the oldest.
    if (sets.size() > kMostSets)
        sets.resize(kMostSets);
    return sets;
}

std::vector<MovieSet> stillThere(const std::vector<MovieSet>& sets)
{
    std::vector<MovieSet> there;
    // all_of holds for an empty set, hence the separate emptiness test.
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
                set.push_back(samePath(path.toStdString()));
        // Lists kept before the names were made one per file may hold a set twice.
        const bool listed =
            std::any_of(sets.begin(), sets.end(), [&](const MovieSet& s) { return sameSet(s, set); });
        if (!set.empty() && !listed && sets.size() < kMostSets)
            sets.push_back(std::move(set));
    }
    return sets;
}

void remember(const MovieSet& opened)
{
    QVariantList stored;
    // An empty opened set adds nothing, but the list is still written back in its cleaned form.
    for (const auto& set : withOpened(load(), opened)) {
        QStringList paths;
        for (const auto& path : set)
            paths << QString::fromStdString(path);
        stored << paths;
    }
    UserDefaults::setValue(kKey, stored);
}

} // namespace recentmoviesets

} // namespace orbalo
