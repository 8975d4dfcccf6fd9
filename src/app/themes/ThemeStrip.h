#pragma once
// The theme strip of the right-hand panel: a scrolling column of thumbnails,
// one per look offered for the movies open (theme and layout with the meters
// shown, layout only without), the session's choice framed in blue. A click,
// the Up and Down keys (through moveSelection) and the View menu choose; each
// choice is one undoable edit of the session. The thumbnails are rendered by
// the export's composer and overlay renderer over the movies' stills.
#include "app/themes/ThemeChoices.h"

#include <QAbstractButton>
#include <QImage>
#include <QScrollArea>
#include <QTimer>

#include <vector>

namespace orbalo {

class MovieStills;
class ProjectSession;

// One thumbnail: its picture, framed blue when selected, black otherwise.
class ThemeThumbnailButton : public QAbstractButton {
public:
    explicit ThemeThumbnailButton(QWidget* parent);
    void setPicture(const QImage& picture);
    void setSelecting(bool selecting);
    bool isSelecting() const { return selecting_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage picture_;
    bool selecting_ = false;
};

class ThemeStrip : public QScrollArea {
    Q_OBJECT
public:
    // Thumbnails 154 x 91, 96 apart.
    static constexpr int kThumbnailWidth = 154;
    static constexpr int kThumbnailHeight = 91;
    static constexpr int kPitch = 96;

    ThemeStrip(ProjectSession& session, MovieStills& stills, QWidget* parent);

    // The thumbnails on show and the choices they stand for.
    const std::vector<ThemeChoice>& choicesShown() const { return choices_; }
    const std::vector<ThemeThumbnailButton*>& thumbnails() const { return buttons_; }
    bool showsMeters() const { return withMeters_; }
    // The selected thumbnail; none when the strip is empty.
    std::optional<size_t> selected() const { return selected_; }
    // Applies a thumbnail (an edit of the session; the same choice again adds none).
    void choose(size_t index);
    // Down (+1) or Up (-1): the next or previous thumbnail; nothing at the ends.
    void moveSelection(int step);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeThumbnails();
    void sessionChanged(ProjectChanges what);
    void rebuild();
    void showSelection();
    void renderPictures();

    ProjectSession& session_;
    MovieStills& stills_;
    QWidget* document_;
    std::vector<ThemeChoice> choices_;
    std::vector<ThemeThumbnailButton*> buttons_;
    std::optional<size_t> selected_;
    // Edits that change what the thumbnails show redraw them once, after the
    // edit's other updates.
    QTimer redraw_;
    bool withMeters_ = false;
    size_t movieCount_ = 0;
};

} // namespace orbalo
