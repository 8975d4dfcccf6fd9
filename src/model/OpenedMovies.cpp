/*
 * Builds the list of opened movies and answers questions about it. initContentList fills
 * contentList_ and itemList_ in step, so one index serves both, and the date and time zone getters
 * look up the item at mainGPSContentIndex_, testing that index at each call. Start points and
 * durations live in the items; updateCommonPart derives the common length from them and writes it
 * back, so it has to run after start points change. The mutex covers startTimeInterval_ alone, so
 * the lists and indices need callers that do not change them at the same time.
 */
#include "model/OpenedMovies.h"

#include "common/CommonUtility.h"
#include "gps/GPSDateText.h"
#include "host/PropertyList.h"
#include "timeline/CommonPart.h"

#include <QFile>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <limits>

namespace orbalo {

namespace {

constexpr const char* kFolderMultiViewKey = "TILFolderMultiViewKey";

// The export folders the host handed over for this opening, by movie index.
std::vector<std::string> readMultiViewFolders(const std::string& path)
{
    // Each early return hands back an empty list, so a file that is absent or not a property list
    // simply means no export folders.
    std::vector<std::string> folders;
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return folders;
    const auto root = parsePropertyList(file.readAll());
    if (!root)
        return folders;
    const auto entry = root->find(QString::fromLatin1(kFolderMultiViewKey));
    if (entry == root->end())
        return folders;
    const auto* array = std::get_if<std::shared_ptr<PlistArray>>(&entry->second.value);
    if (!array || !*array)
        return folders;
    for (const auto& value : **array) {
        const auto* text = std::get_if<QString>(&value.value);
        // An entry that is not text keeps its place as an empty string; leaving it out would shift
        // the later folders to the wrong movies.
        folders.push_back(text ? text->toStdString() : std::string());
    }
    return folders;
}

} // namespace

OpenedMovies& OpenedMovies::getInstance()
{
    static OpenedMovies instance;
    return instance;
}

int64_t OpenedMovies::initContentList(const std::optional<std::vector<std::string>>& paths,
                                      const std::optional<std::vector<std::string>>& wavFiles, bool useHostFolders)
{
    // With no paths the previous list stays as it was, and the host's folder file is not touched.
    if (!paths || paths->empty())
        return kAllPlayable;
    contentList_ = *paths;
    itemList_.clear();

    const std::string multiViewPath = CommonUtility::getFoldersMultiViewFilePath();
    const std::vector<std::string> folders =
        useHostFolders ? readMultiViewFolders(multiViewPath) : std::vector<std::string>();

    int unsupported = 0;
    const auto assets = media::MediaAsset::readAll(contentList_);
    for (size_t i = 0; i < contentList_.size(); ++i) {
        auto item = MovieItem::playerItemWithAsset(assets[i], contentList_[i]);
        // The WAV and folder lists may be shorter than the list of movies; items past their end
        // are left without the setter call.
        if (wavFiles && i < wavFiles->size())
            item->setWavFile((*wavFiles)[i]);
        if (i < folders.size())
            item->setExportDir(folders[i]);
        item->setIsPortrait(MovieItem::isPortraitAsset(*item->asset()));
        if (!item->asset()->isPlayable() || item->asset()->hasProtectedContent())
            ++unsupported;
        itemList_.push_back(std::move(item));
    }

    // Each set of folders belongs to one opening only.
    if (useHostFolders) {
        // With an error code passed in, remove does not throw, so a file that is already gone
        // cannot make the opening fail.
        std::error_code ignored;
        std::filesystem::remove(multiViewPath, ignored);
    }

    if (unsupported == 1)
        return kOneUnsupported;
    if (unsupported == 2)
        return kTwoUnsupported;
    return kAllPlayable;
}

bool OpenedMovies::isValidMovieIndex(int64_t index) const
{
    return index >= 0 && index < static_cast<int64_t>(contentList_.size());
}

void OpenedMovies::setMainSoundContentIndex(int32_t index)
{
    // An index out of range is stored as -1. While the list is empty that applies to any index, so
    // this call has to come after initContentList.
    mainSoundContentIndex_ = isValidMovieIndex(index) ? index : -1;
}

std::optional<QDateTime> OpenedMovies::getMainDateTaken() const
{
    // Both lists are tested because contentList() and itemList() hand out references through which
    // a caller can resize one without the other.
    if (!isValidMovieIndex(mainGPSContentIndex_) || static_cast<size_t>(mainGPSContentIndex_) >= itemList_.size())
        return std::nullopt;
    return itemList_[static_cast<size_t>(mainGPSContentIndex_)]->dateTaken();
}

std::optional<QDateTime> OpenedMovies::getMainDisplayDate() const
{
    if (!isValidMovieIndex(mainGPSContentIndex_) || static_cast<size_t>(mainGPSContentIndex_) >= itemList_.size())
        return std::nullopt;
    return itemList_[static_cast<size_t>(mainGPSContentIndex_)]->displayDate();
}

std::optional<QTimeZone> OpenedMovies::getMainTimeZone() const
{
    if (!isValidMovieIndex(mainGPSContentIndex_) || static_cast<size_t>(mainGPSContentIndex_) >= itemList_.size())
        return std::nullopt;
    return itemList_[static_cast<size_t>(mainGPSContentIndex_)]->timeZone();
}

std::shared_ptr<MovieItem> OpenedMovies::getGPSPlayerItem() const
{
    if (mainGPSContentIndex_ < 0 || static_cast<size_t>(mainGPSContentIndex_) >= itemList_.size())
        return nullptr;
    return itemList_[static_cast<size_t>(mainGPSContentIndex_)];
}

double OpenedMovies::timelineLength() const
{
    std::vector<double> startTimes;
    std::vector<double> durations;
    for (const auto& item : itemList_) {
        startTimes.push_back(item->startTime());
        durations.push_back(item->duration());
    }
    return timeline::commonPart(startTimes, durations);
}

void OpenedMovies::updateCommonPart()
{
    // Only the value given to the items is limited to 0; timelineLength itself returns what
    // commonPart computes.
    const double length = std::max(0.0, timelineLength());
    for (auto& item : itemList_)
        item->setDurationSoundMatching(length);
}

int64_t OpenedMovies::getMainDateTakenInSecondsForItemIndex(int64_t index) const
{
    if (!isValidMovieIndex(index) || static_cast<size_t>(index) >= itemList_.size())
        return 0;
    const auto date = itemList_[static_cast<size_t>(index)]->dateTaken();
    // A missing date gives the same 0 as a recording at midnight UTC; 01:02:03 UTC gives 3600 +
    // 120 + 3 = 3723.
    if (!date || !date->isValid())
        return 0;
    return gpsdate::secondsOfDayUTC(*date);
}

std::optional<std::vector<double>> OpenedMovies::startTimeInterval() const
{
    std::lock_guard lock(intervalLock_);
    return startTimeInterval_;
}

void OpenedMovies::setStartTimeInterval(const std::optional<std::vector<double>>& offsets)
{
    std::lock_guard lock(intervalLock_);
    startTimeInterval_ = offsets;
}

void OpenedMovies::takeOver(OpenedMovies& other)
{
    // Taking over from itself would end in clearing the very lists to be kept.
    if (&other == this)
        return;
    contentList_ = std::move(other.contentList_);
    itemList_ = std::move(other.itemList_);
    // A vector that was moved from has unspecified contents, so it is cleared explicitly.
    other.contentList_.clear();
    other.itemList_.clear();
    mainMovieContentIndex_ = other.mainMovieContentIndex_;
    mainSoundContentIndex_ = other.mainSoundContentIndex_;
    mainGPSContentIndex_ = other.mainGPSContentIndex_;
    hasGPS_ = other.hasGPS_;
    notDisplayGPS_ = other.notDisplayGPS_;
    // The getter releases the other list's lock before the setter takes this one, so the two are
    // not held together and cannot deadlock.
    setStartTimeInterval(other.startTimeInterval());
}

} // namespace orbalo
