#pragma once
// The state a project session keeps, shared by the files that make up the
// session (ProjectSession.cpp and the ones named for each job).
#include "common/Localization.h"
#include "session/ProjectSession.h"

#include "common/RunFolder.h"
#include "common/Utility.h"
#include "model/OpenedMovies.h"

#include <QString>

#include <atomic>
#include <memory>
#include <thread>

namespace orbalo {

class MovieStills;

// "Movie A" for the first movie, "Movie B" for the second...
inline QString movieName(size_t index)
{
    return UiText::tr("Movie %1").arg(QChar(char16_t(u'A' + index)));
}

struct ProjectSession::Impl {
    SessionServices services;
    std::vector<std::string> moviePaths;
    std::optional<GPSPositionList> track;
    std::vector<std::string> temporaryFiles;
    // The open project's own folder of extracted sound, removed with it.
    std::shared_ptr<RunFolder> soundFolder;

    Theme theme = Theme::A;
    MovieLayout layout = MovieLayout::SideBySide;
    std::string title;
    bool metric = Utility::getcurrentSpeedSetting();
    bool routeShown = true;
    std::vector<size_t> order; // per place, the index at opening
    std::optional<int64_t> exportSetting;
    std::string encoderPreset;
    std::vector<Segment> segments;
    ProjectChoices opened; // the choices right after the opening
    QUndoStack* undo = nullptr;
    bool editsHeld = false;

    std::thread worker;
    std::shared_ptr<std::atomic<bool>> cancel;
    bool opening = false;
    std::unique_ptr<MovieStills> stills;

    OpenedMovies& contents() { return *services.contents; }
    const OpenedMovies& contents() const { return *services.contents; }
    std::shared_ptr<MovieItem> item(size_t index) const
    {
        const auto& items = contents().itemList();
        return index < items.size() ? items[index] : nullptr;
    }
};

} // namespace orbalo
