#pragma once
// A small still of each open movie (its first picture of the common part, in
// the stored orientation, at most 480 wide), decoded on a worker thread once
// per opening and kept by path, so that the stills follow their movies when
// the order changes. The session hands one out (ProjectSession::stills) for
// the layout window's tiles and the theme strip's thumbnails, which compose
// them with render/StillPicture's composeStills.
#include <QImage>
#include <QObject>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace orbalo {

class ProjectSession;

class MovieStills : public QObject {
    Q_OBJECT
public:
    explicit MovieStills(ProjectSession& session, QObject* parent = nullptr);
    ~MovieStills() override;

    // The still of the movie at a place; null until decoded (or when it cannot be).
    QImage still(size_t place) const;
    // The stills of every place, in the current order (null ones not decoded yet).
    std::vector<QImage> all() const;

signals:
    // A still arrived (queued from the worker, on this object's thread).
    void stillsChanged();

private:
    void decodeAll();

    ProjectSession& session_;
    std::map<std::string, QImage> stills_;
    // Shared with the workers: a result of an earlier opening is dropped.
    std::shared_ptr<int> generation_;
};

} // namespace orbalo
