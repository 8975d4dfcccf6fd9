#pragma once
// The projects of the window: the edit kept as the user goes (written by the
// session's ProjectKeeper, restored when the same movies open again, with a
// quiet notice and "Start Over"), File > Save Project As…, opening a project
// file (its movies looked for beside it, a missing one asked for), the
// window's title with the project's name and a mark for unsaved changes, and
// the question before a named project with changes is closed.
#include "session/KeptProjects.h"
#include "session/ProjectSession.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace orbalo {

class NoticeBar;

class ProjectPart : public QObject {
    Q_OBJECT
public:
    enum class SaveAnswer { Save, Discard, Cancel };
    // Asks for a file: (what for, the folder or name to start from) → the path, empty for none.
    using FileQuestion = std::function<QString(const QString& caption, const QString& start, bool saving)>;
    using SaveQuestion = std::function<SaveAnswer(const QString& projectName)>;

    ProjectPart(ProjectSession& session, QWidget* window, NoticeBar* notices, QObject* parent = nullptr);
    ~ProjectPart() override;

    // Before movies open: a pending kept edit is written, and the kept edit of
    // these movies is looked for. Answers the movies in the order the edit needs.
    std::vector<std::string> prepareOpening(const std::vector<std::string>& movies);
    // Opening a project file: reads it and finds its movies (asking where a
    // missing one is). Answers the movies to open, none when it cannot open
    // or the user gave up (the user was told why).
    std::optional<std::vector<std::string>> prepareProjectOpening(const std::string& projectPath);
    // After an opening: the pending project or kept edit is applied.
    void openingEnded(const OpeningResult& result);

    // File > Save Project As…: asks for a name, then saves. False when not saved.
    bool saveProjectAs();
    // Saves the project there (the window's project from now on); false with an alert when it cannot.
    bool saveProject(const std::string& path);
    // Before the window closes or other movies open: a named project with
    // unsaved changes is offered to be saved. False when the user cancels.
    bool mayLeaveProject();
    // Writes the kept edit now (before quitting).
    void flush();

    const std::string& projectPath() const { return projectPath_; }
    bool hasUnsavedChanges() const;
    ProjectKeeper& keeper() { return keeper_; }
    // "Start Over": back to the movies as they opened (a named project: as it
    // was saved), as one edit.
    void startOver();

    // Test hooks: the answers of the file dialogs and of the save question.
    void setFileQuestion(FileQuestion question) { askFile_ = std::move(question); }
    void setSaveQuestion(SaveQuestion question) { askToSave_ = std::move(question); }

signals:
    // The window's title changed (a project was named, saved or edited).
    void titleChanged(QString title);

private:
    struct Pending {
        std::optional<ProjectChoices> choices;
        std::optional<ProjectChoices> keptChoices; // a named project's newer kept edit, to be offered
        std::string projectPath;                   // a named project; empty for a kept edit
        std::vector<std::string> movies;           // what the opening opens
        bool moved = false;                        // a movie of the named project was found elsewhere
        std::optional<std::vector<bool>> others;   // "Open the Others": which of the project's movies open
        QStringList notOpened;                     // the file names of those that do not
        QStringList notices;                       // said once the movies opened
    };
    void openedProject(const Pending& pending);
    void offerKeptEdit(const ProjectChoices& kept);
    void openedOthers(const Pending& pending);
    void restoredNotice();
    void updateTitle();
    QString askFile(const QString& caption, const QString& start, bool saving);

    ProjectSession& session_;
    QPointer<QWidget> window_;
    QPointer<NoticeBar> notices_;
    ProjectKeeper keeper_;
    Pending pending_;
    std::string projectPath_;
    std::optional<ProjectChoices> savedChoices_; // what "Start Over" goes back to for a named project
    bool moviesMoved_ = false;                   // unsaved: a movie of the named project is elsewhere now
    FileQuestion askFile_;
    SaveQuestion askToSave_;
    bool keepFailureShown_ = false;
};

} // namespace orbalo
