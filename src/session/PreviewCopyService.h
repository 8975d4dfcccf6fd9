#pragma once
// Preview copies for the players of a project, made in the background when the
// movies need more decoding than this machine does in real time (or always, or
// never, as the user set it). Everything here is called on the main thread; the
// results come back to it as signals.
//
//   service.start({{"/movies/a.mp4", {960, 540}}, ...});
//   connect(&service, &PreviewCopyService::copyReady, ...);   // a tile may switch to it
#include "previewcopy/PreviewCopyQueue.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace orbalo {

class PreviewCopyService : public QObject {
    Q_OBJECT
public:
    // folder: where the copies are kept (the user's cache folder by default).
    explicit PreviewCopyService(QObject* parent = nullptr, std::string folder = {});
    ~PreviewCopyService() override;

    // The movies of a project, each with the largest box it is shown in. Work for the
    // movies before is stopped. Whether copies are made is decided off the main thread.
    void start(std::vector<PreviewCopyJob> movies);
    // Stops making copies (the unfinished one is not kept).
    void stop();
    // Making copies waits while an export runs, and while the preview plays the movies
    // and cannot keep up (the copies would take what the preview lacks).
    void setExportRunning(bool running);
    void setPreviewStruggling(bool struggling);
    bool isPaused() const;

    bool isMaking() const { return making_; }
    // How far the copies of the list are, 0 ... 1.
    double progress() const;

signals:
    // Whether the movies of the list need copies, once that is known.
    void decided(bool needed);
    // The movie's copy is complete (made now, or made before and found).
    void copyReady(const QString& movie, const QString& copy);
    // Making started or ended; progress changed.
    void makingChanged(bool making);
    void progressChanged(double fraction);

private:
    struct Delegate;
    void decisionCame(quint64 generation, bool needed);
    void movieProgress(quint64 generation, const QString& movie, double fraction);
    void movieReady(quint64 generation, const QString& movie, const QString& copy);
    void finished(quint64 generation);
    void setMaking(bool making);
    void updatePause();

    std::string folder_;
    std::shared_ptr<PreviewCopyCache> cache_;
    std::unique_ptr<PreviewCopyQueue> queue_;
    std::thread decider_; // whether copies are needed, decided off the main thread
    std::vector<PreviewCopyJob> jobs_;
    std::map<std::string, double> fractions_;
    quint64 generation_ = 0;
    bool making_ = false;
    bool exportRunning_ = false;
    bool previewStruggling_ = false;
    QTimer exportWatch_;
};

} // namespace orbalo
