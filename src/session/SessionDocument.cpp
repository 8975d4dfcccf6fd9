// The document of a session: the user's choices, each change an undoable
// edit on the session's undo stack, and applying them to what is open.
#include "session/ProjectSession.h"

#include "common/Localization.h"

#include "session/ProjectSessionState.h"

#include "common/UserDefaults.h"
#include "export/ExportSettings.h"
#include "timeline/CommonPart.h"
#include "timeline/SegmentRules.h"

#include <QUndoCommand>
#include <QUndoStack>

#include <algorithm>

namespace orbalo {

namespace {

// One edit: the current choices with one change made.
template <typename Change> void editChoices(ProjectSession& session, const QString& name, Change change)
{
    // The change works on a full copy of the choices, so one edit may alter several of them and a
    // single undo takes them all back.
    ProjectChoices c = session.choices();
    change(c);
    session.edit(name, c);
}

} // namespace

// One edit: the choices before and after it.
class ProjectSession::ChoiceEdit : public QUndoCommand {
public:
    ChoiceEdit(ProjectSession& session, const QString& name, ProjectChoices before, ProjectChoices after)
        : QUndoCommand(name), session_(session), before_(std::move(before)), after_(std::move(after))
    {
    }
    // QUndoStack::push() calls redo(), so this also applies the edit the first time.
    void redo() override { session_.applyChoices(withUnitsNow(after_)); }
    void undo() override { session_.applyChoices(withUnitsNow(before_)); }

private:
    // The units follow the user's setting: an edit that did not change them
    // leaves them as they are now when it is undone or redone.
    ProjectChoices withUnitsNow(ProjectChoices c) const
    {
        // If the title was changed and the unit setting switched afterwards, undoing the title
        // brings back the old title but keeps the new units. Only an edit that itself changed the
        // units restores them.
        if (before_.metric == after_.metric)
            c.metric = session_.metric();
        return c;
    }

private:
    ProjectSession& session_;
    ProjectChoices before_, after_;
};

ProjectChoices ProjectSession::choices() const
{
    const OpenedMovies& contents = d->contents();
    ProjectChoices c;
    c.order = d->order;
    // These lists go by present place, while order holds the opening index for each place. After
    // swapping two movies order is {1, 0}, and mirrored[0] belongs to the movie opened second.
    for (const auto& item : contents.itemList()) {
        c.mirrored.push_back(item->isMirrored());
        c.startTimes.push_back(item->startTime());
        c.tracks.push_back(item->trackChoice());
    }
    c.mainSound = mainSound();
    c.mainGPS = mainGPS();
    c.routeShown = d->routeShown;
    c.overlaysShown = !contents.notDisplayGPS();
    c.theme = d->theme;
    c.layout = d->layout;
    c.title = d->title;
    c.metric = d->metric;
    c.segments = d->segments;
    return c;
}

void ProjectSession::holdEdits(bool held)
{
    d->editsHeld = held;
}

bool ProjectSession::editsHeld() const
{
    return d->editsHeld;
}

QUndoStack* ProjectSession::undoStack() const
{
    return d->undo;
}

void ProjectSession::edit(const QString& name, const ProjectChoices& after)
{
    // Edits that arrive while held are dropped, not kept for later. applyChoices() does not look
    // at this flag.
    if (d->editsHeld)
        return;
    ProjectChoices before = choices();
    // Equal choices push nothing, so the undo stack gets no step without an effect.
    if (before == after)
        return;
    // The stack takes ownership of the command and runs its redo() within push(), so the new
    // choices are applied and changed() is emitted before this returns.
    d->undo->push(new ChoiceEdit(*this, name, std::move(before), after));
}

std::vector<std::string> ProjectSession::moviesInOpeningOrder() const
{
    std::vector<std::string> paths(d->moviePaths.size());
    // Reverses the ordering: with order {2, 0, 1} and the paths C, A, B by place, C goes to slot
    // 2, A to 0 and B to 1, which gives A, B, C.
    for (size_t place = 0; place < d->order.size() && place < paths.size(); ++place)
        if (d->order[place] < paths.size())
            paths[d->order[place]] = d->moviePaths[place];
    return paths;
}

ProjectChoices ProjectSession::openedChoices() const
{
    ProjectChoices c = d->opened;
    // The units are those of now, so a comparison with the current choices finds no difference
    // from the units alone.
    c.metric = d->metric;
    return c;
}

void ProjectSession::applyChoices(const ProjectChoices& c)
{
    // Worked out before anything is set, because choices() reads the very state that the steps
    // below overwrite.
    const ProjectChanges what = choices().changesTo(c);
    OpenedMovies& contents = d->contents();
    auto& items = contents.itemList();
    if (what & ProjectChange::Order) {
        // From the current order to the new one: the movie at place p is the
        // one whose opening index is c.order[p].
        std::vector<std::shared_ptr<MovieItem>> newItems;
        std::vector<std::string> newList, newPaths;
        for (size_t opened : c.order) {
            // Finds the present place of the movie with this opening index. From order {0, 1, 2}
            // to {2, 0, 1}, the new list takes items 2, 0 and 1. An unknown index gives the size
            // of the order, and the return below comes before any list has been replaced.
            const size_t from = size_t(std::find(d->order.begin(), d->order.end(), opened) - d->order.begin());
            if (from >= items.size())
                return; // not a permutation of the movies open
            newItems.push_back(items[from]);
            if (from < contents.contentList().size())
                newList.push_back(contents.contentList()[from]);
            if (from < d->moviePaths.size())
                newPaths.push_back(d->moviePaths[from]);
        }
        // Items, content list, paths and order are all read by place, so they are replaced
        // together.
        items = std::move(newItems);
        contents.contentList() = std::move(newList);
        d->moviePaths = std::move(newPaths);
        d->order = c.order;
    }
    // The lists in c go by the new places, so this loop has to follow the reordering; before it, a
    // setting would land on the wrong movie.
    for (size_t i = 0; i < items.size(); ++i) {
        if (i < c.mirrored.size())
            items[i]->setMirrored(c.mirrored[i]);
        if (i < c.tracks.size() && items[i]->trackChoice() != c.tracks[i]) {
            items[i]->setTrackChoice(c.tracks[i]);
            contents.updateHasGPS(i);
        }
    }
    // All start points are set before the common part is updated once, so it is never worked out
    // from a mix of old and new ones.
    if (what & ProjectChange::StartPoints) {
        for (size_t i = 0; i < items.size() && i < c.startTimes.size(); ++i)
            items[i]->setStartTime(c.startTimes[i]);
        contents.updateCommonPart();
    }
    // An index that is not valid leaves the main sound as it was.
    if (contents.isValidMovieIndex(int64_t(c.mainSound)))
        contents.setMainSoundContentIndex(int32_t(c.mainSound));
    // The track is read on the timeline, from the main GPS movie's start point.
    if (what & (ProjectChange::MainGPS | ProjectChange::Order | ProjectChange::StartPoints | ProjectChange::Tracks) &&
        contents.isValidMovieIndex(int64_t(c.mainGPS))) {
        // The main index is set before the track is read, and both come after the order, track
        // choices and start points that the track depends on. Other changes, such as a new title,
        // keep the track already read.
        contents.setMainGPSContentIndex(int64_t(c.mainGPS));
        d->track = contents.getGPSTraceLog();
    }
    d->routeShown = c.routeShown;
    contents.setNotDisplayGPS(!c.overlaysShown);
    d->theme = c.theme;
    d->layout = c.layout;
    d->title = c.title;
    d->metric = c.metric;
    if (what & ProjectChange::Segments)
        d->segments = c.segments;
    // Signals come last, since receivers read the session back: SegmentEditing calls choices()
    // from its slot. Applying choices equal to the current ones emits nothing.
    if (what) {
        emit changed(what);
        emit projectChanged();
    }
}

void ProjectSession::setTheme(Theme theme)
{
    editChoices(*this, UiText::tr("Change Theme"), [&](ProjectChoices& c) { c.theme = theme; });
}

Theme ProjectSession::theme() const
{
    return d->theme;
}

void ProjectSession::setLayout(MovieLayout layout)
{
    editChoices(*this, UiText::tr("Change Layout"), [&](ProjectChoices& c) { c.layout = layout; });
}

MovieLayout ProjectSession::layout() const
{
    return d->layout;
}

void ProjectSession::setTitle(const std::string& title)
{
    editChoices(*this, UiText::tr("Change Title"), [&](ProjectChoices& c) { c.title = title; });
}

const std::string& ProjectSession::title() const
{
    return d->title;
}

void ProjectSession::setMirrored(size_t index, bool mirrored)
{
    // Checked here because the change below indexes c.mirrored without a check of its own.
    if (index >= movieCount())
        return;
    editChoices(*this,
                (mirrored ? UiText::tr("Mirror %1") : UiText::tr("Stop Mirroring %1")).arg(movieName(index)),
                [&](ProjectChoices& c) { c.mirrored[index] = mirrored; });
}

bool ProjectSession::isMirrored(size_t index) const
{
    const auto item = d->item(index);
    return item && item->isMirrored();
}

void ProjectSession::swapMovies()
{
    std::vector<size_t> order(movieCount());
    // Starts from every movie in its own place and exchanges the first two, so three movies give
    // {1, 0, 2} and the third stays.
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    if (order.size() < 2)
        return;
    std::swap(order[0], order[1]);
    reorderMovies(order);
}

void ProjectSession::reorderMovies(const std::vector<size_t>& order)
{
    const size_t n = movieCount();
    if (order.size() != n)
        return;
    const std::optional<ProjectChoices> c = reorderedChoices(choices(), order);
    if (!c)
        return;
    // Only two movies in the order {1, 0} count as a swap in the undo text; a longer list gets the
    // general name even if just two places differ.
    const bool swap = n == 2 && order[0] == 1;
    edit(swap ? UiText::tr("Swap Movies") : UiText::tr("Arrange Movies"), *c);
}

void ProjectSession::setMainSound(size_t index)
{
    // A movie without sound is refused before the edit, so no undo step appears.
    if (index >= movieCount() || !movieHasSound(index))
        return;
    editChoices(*this, UiText::tr("Use Sound of %1").arg(movieName(index)),
                [&](ProjectChoices& c) { c.mainSound = index; });
}

size_t ProjectSession::mainSound() const
{
    // A negative index reads as 0, the first movie, which also keeps the conversion to size_t from
    // producing a huge number.
    return size_t(std::max(0, d->contents().mainSoundContentIndex()));
}

void ProjectSession::setMainGPS(size_t index)
{
    if (!d->contents().isValidMovieIndex(int64_t(index)) || !movieHasGPS(index))
        return;
    editChoices(*this, UiText::tr("Use Track of %1").arg(movieName(index)), [&](ProjectChoices& c) {
        c.mainGPS = index;
        // Choosing a track also shows the route, within the same edit, so one undo restores both.
        c.routeShown = true;
    });
}

size_t ProjectSession::mainGPS() const
{
    return size_t(std::max<int64_t>(0, d->contents().mainGPSContentIndex()));
}

void ProjectSession::chooseMainMovie(size_t index)
{
    if (index >= movieCount())
        return;
    // Takes over only what the movie has. One with sound but no GPS becomes the main sound while
    // the main GPS movie stays.
    editChoices(*this, UiText::tr("Make %1 the Main Movie").arg(movieName(index)), [&](ProjectChoices& c) {
        if (movieHasSound(index))
            c.mainSound = index;
        if (movieHasGPS(index))
            c.mainGPS = index;
        // If some movie has GPS, the route is shown or hidden to suit the new main movie. If none
        // has, the stored choice is left alone.
        if (anyMovieHasGPS())
            c.routeShown = movieHasGPS(index);
    });
}

void ProjectSession::setRouteShown(bool shown)
{
    editChoices(*this, shown ? UiText::tr("Show Route Map") : UiText::tr("Hide Track"),
                [&](ProjectChoices& c) { c.routeShown = shown; });
}

bool ProjectSession::routeShown() const
{
    // Without GPS this answers false but keeps the stored choice, which choices() reads directly
    // and which counts again once there is GPS.
    return d->contents().hasGPS() && d->routeShown;
}

void ProjectSession::setOverlaysShown(bool shown)
{
    editChoices(*this, shown ? UiText::tr("Show Meters") : UiText::tr("Hide Meters"),
                [&](ProjectChoices& c) { c.overlaysShown = shown; });
}

bool ProjectSession::overlaysShown() const
{
    return d->contents().hasGPS() && !d->contents().notDisplayGPS();
}

void ProjectSession::setMetric(bool metric)
{
    editChoices(*this, UiText::tr("Change Units"), [&](ProjectChoices& c) { c.metric = metric; });
}

void ProjectSession::followUnitSetting()
{
    ProjectChoices c = choices();
    c.metric = Utility::getcurrentSpeedSetting();
    // Applied directly and not through edit(), so following the user's setting makes no undo step
    // and also works while edits are held.
    applyChoices(c);
}

bool ProjectSession::metric() const
{
    return d->metric;
}

void ProjectSession::setStartTime(size_t index, double seconds)
{
    if (index >= movieCount())
        return;
    editChoices(*this, UiText::tr("Move Start Point of %1").arg(movieName(index)),
                [&](ProjectChoices& c) { c.startTimes[index] = seconds; });
}

double ProjectSession::startTime(size_t index) const
{
    const auto item = d->item(index);
    return item ? item->startTime() : 0.0;
}

std::optional<StartPointRefusal> ProjectSession::setStartTimes(const std::vector<double>& startTimes,
                                                               const QString& editName)
{
    std::vector<double> durations;
    for (size_t i = 0; i < movieCount(); ++i)
        durations.push_back(movieDuration(i));
    // A refusal is returned before anything changes. An empty result means the times were
    // accepted, even if they equal the present ones and edit() pushes nothing.
    if (auto refusal = refuseStartPoints(startTimes, durations))
        return refusal;
    ProjectChoices c = choices();
    c.startTimes = startTimes;
    // The segments are clipped to the new common part in the same edit as the start points, so one
    // undo brings back both the old times and the full segments.
    segmentrules::clipToLength(c.segments, timeline::commonPart(startTimes, durations));
    edit(editName, c);
    return std::nullopt;
}

void ProjectSession::setExportSetting(int64_t setting)
{
    // Values below 0 become 0 and values above kDraftExportSetting become that one. The setting is
    // not part of ProjectChoices, so changing it cannot be undone.
    d->exportSetting = std::clamp<int64_t>(setting, 0, kDraftExportSetting);
}

int64_t ProjectSession::exportSetting() const
{
    // A setting made on this session wins over the stored user default, and 0 applies when there
    // is neither.
    return d->exportSetting ? *d->exportSetting : UserDefaults::integerForKey(kExportSettingKey).value_or(0);
}

void ProjectSession::setExportDir(const std::optional<std::string>& dir)
{
    // Goes to the movie in the first place at the time of the call; with no movie open nothing
    // happens.
    if (auto item = d->item(0))
        item->setExportDir(dir);
}

void ProjectSession::setEncoderPreset(const std::string& preset)
{
    d->encoderPreset = preset;
}

const std::vector<Segment>& ProjectSession::segments() const
{
    return d->segments;
}

void ProjectSession::setSegments(std::vector<Segment> segments, const QString& editName)
{
    // editChoices() runs the change exactly once, which is why the list can be moved out of the
    // parameter.
    editChoices(*this, editName, [&](ProjectChoices& c) { c.segments = std::move(segments); });
}

} // namespace orbalo
