/*
 * Builds the right-hand panel's widgets once, then shows, hides and places them as the opened
 * movies and the panel's height require. The constructor creates the controls and puts them in
 * place. Afterwards applyState sets visibility, stores the state and calls placeControls, which
 * also runs on a resize or when a theme strip is set. Placement reads the stored state together
 * with the frames for the current height, so the state has to be stored first. The picture buttons
 * keep no data of their own: they paint from their MirrorView, which asks for a repaint whenever
 * its picture or selection changes.
 */
#include "app/rightpanel/RightPanel.h"


#include "app/artwork/ButtonArtwork.h"
#include "app/views/WidgetGeometry.h"
#include "common/Localization.h"

#include <algorithm>

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

namespace orbalo {

using rightpanel::defaultFrames;

namespace {

const QColor kPanelColor(22, 30, 37);
constexpr int kFontPixels = 12; // every caption of the panel

// The panel's fields and choices: readable on the dark panel in every state.
const char* const kPanelStyle =
    "QRadioButton, QCheckBox { color: rgb(220, 228, 232); spacing: 5px; }"
    "QRadioButton:disabled, QCheckBox:disabled { color: rgb(105, 118, 126); }"
    "QRadioButton::indicator { width: 12px; height: 12px; border-radius: 7px; border: 1px solid rgb(140, 155, 163);"
    " background: rgb(14, 22, 29); }"
    "QRadioButton::indicator:checked { width: 6px; height: 6px; border: 4px solid rgb(0, 150, 230);"
    " background: white; }"
    "QRadioButton::indicator:disabled { border-color: rgb(62, 76, 84); }"
    "QLineEdit { background: rgb(14, 22, 29); color: white; border: 1px solid rgb(79, 95, 100); border-radius: 3px;"
    " padding: 1px 6px; }"
    "QLineEdit:focus { border-color: rgb(0, 150, 230); }"
    "QLineEdit:disabled { color: rgb(105, 118, 126); border-color: rgb(52, 64, 72); }";

QFrame* line(QWidget* parent)
{
    // A plain frame line is drawn in the widget's foreground colour, so the style sheet's color
    // property is what tints it.
    auto* f = new QFrame(parent);
    f->setFrameShape(QFrame::HLine);
    f->setFrameShadow(QFrame::Plain);
    f->setStyleSheet(QStringLiteral("color: rgb(58, 72, 80);"));
    return f;
}

QLabel* icon(QWidget* parent, const char* name, const char* toolTip)
{
    auto* label = new QLabel(parent);
    // The pixmap is requested for the parent's device pixel ratio, so the 24-unit icon stays sharp
    // on high-density screens.
    label->setPixmap(buttonartwork::pixmap(QString::fromLatin1(name), QSize(24, 24), parent->devicePixelRatioF()));
    label->setToolTip(localizedText(toolTip));
    return label;
}

// A row of radio cells (a matrix of one row).
QWidget* matrix(QWidget* parent, std::initializer_list<QRadioButton**> cells, std::initializer_list<QString> captions,
                QButtonGroup* group)
{
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    // Captions are taken in step with the cells and the iterator is not checked, so a call must
    // pass at least as many captions as cells.
    auto caption = captions.begin();
    // Ids continue from the buttons already in the group, so several rows can share one group. For
    // the track choice, the A/B row gets 0 and 1, and the hide-track row built after it gets 2.
    int id = group ? int(group->buttons().size()) : 0;
    for (QRadioButton** cell : cells) {
        *cell = new QRadioButton(*caption++, box);
        row->addWidget(*cell);
        if (group)
            group->addButton(*cell, id++);
    }
    // The stretch takes the spare width, which keeps the cells packed to the left.
    row->addStretch();
    return box;
}

// The picture of a mirror view: the movie's still fitted into the button,
// its letter in a corner, and a frame that marks the main movie.
class MoviePictureButton : public QPushButton {
public:
    // The view is both the parent and the source of what is painted. The button is deleted with
    // its view, so the plain pointer needs no further care.
    explicit MoviePictureButton(MirrorView* view) : QPushButton(view), view_(view)
    {
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // The base class's painting is not called, so the whole look of the button, including its
        // focus mark, has to be drawn here.
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRect area = rect();
        p.fillRect(area, QColor(8, 12, 16));
        QFont f = font();
        f.setBold(true);
        if (view_->picture().isNull()) {
            f.setPixelSize(22);
            p.setFont(f);
            p.setPen(QColor(120, 136, 144));
            p.drawText(area, Qt::AlignCenter, view_->letter());
        } else {
            // Two units are kept free on each side for the frame. A 100 x 60 button leaves 96 x
            // 56, so a 1920 x 1080 picture is drawn at 96 x 54 and centred, with the dark
            // background showing around it.
            const QSize fitted = view_->picture().size().scaled(area.size() - QSize(4, 4), Qt::KeepAspectRatio);
            QRect target(QPoint(0, 0), fitted);
            target.moveCenter(area.center());
            p.drawImage(target, view_->picture());
            // The letter on a dark badge, readable on any picture.
            const int side = std::min(15, target.height() / 2 + 2);
            // The font is three quarters of the badge: a picture 20 high gives a badge of min(15,
            // 12) = 12 and a 9-pixel letter. The 2 added to the half height keeps the font size at
            // 1 or more even for a picture of height 0, as a pixel size must be positive.
            f.setPixelSize(side * 3 / 4);
            p.setFont(f);
            const QRect badge(target.left() + 2, target.top() + 2, side, side);
            p.fillRect(badge, QColor(0, 0, 0, 170));
            p.setPen(Qt::white);
            p.drawText(badge, Qt::AlignCenter, view_->letter());
        }
        // Selection and focus are shown independently: selection decides the base colour and the
        // width, and focus lightens the colour, so a focused main movie still differs from a
        // focused other one.
        const bool selected = view_->isSelected();
        QColor frame = selected ? QColor(0, 168, 255) : QColor(79, 95, 100);
        if (hasFocus())
            frame = selected ? QColor(120, 210, 255) : QColor(170, 185, 195);
        p.setPen(QPen(frame, selected ? 3 : 1));
        // A pen is centred on its path, so the rectangle is moved in by half the pen's width (1.5
        // for 3, 0.5 for 1). Without this the outer half of the frame would be clipped at the
        // widget's edge.
        const qreal inset = selected ? 1.5 : 0.5;
        p.drawRect(QRectF(area).adjusted(inset, inset, -inset, -inset));
    }

private:
    MirrorView* view_;
};

} // namespace

// Neither button is connected to anything here. Users of the view reach them through mainButton()
// and mirrorButton(), and report the outcome back with setSelected and setPicture.
MirrorView::MirrorView(const QString& letter, QWidget* parent)
    : QWidget(parent), letter_(letter), mainButton_(new MoviePictureButton(this)),
      mirrorButton_(new QPushButton(localizedText("REVERSE_BTN"), this))
{
    mirrorButton_->setCheckable(true);
    // A mirrored movie's button stays lit, so its state reads at a glance.
    mirrorButton_->setStyleSheet(QStringLiteral("QPushButton:checked { background: rgb(0, 122, 204); color: white; "
                                                "border: 1px solid rgb(0, 168, 255); border-radius: 3px; }"));
    mirrorButton_->setAccessibleName(UiText::tr("Mirror Movie %1").arg(letter));
    mirrorButton_->setToolTip(localizedText("MIRROR_TIP"));
    mainButton_->setAccessibleName(UiText::tr("Main Movie %1").arg(letter));
    // This text marks the letter's place with %@ rather than Qt's %1, so arg() would not fill it
    // in and the marker is replaced by hand.
    mainButton_->setToolTip(localizedText("MAIN_MOVIE_TIP").replace(QStringLiteral("%@"), letter));
    setAccessibleName(UiText::tr("Thumbnail of Movie %1").arg(letter));
}

void MirrorView::setSelected(bool selected)
{
    // The selection lives in the view, not in the button's checked state, so the button must be
    // told to repaint. The accessible description gives screen readers what the frame shows to the
    // eye.
    selected_ = selected;
    mainButton_->setAccessibleDescription(selected ? localizedText("MAIN_MOVIE_SELECTED") : QString());
    mainButton_->update();
}

void MirrorView::setPicture(const QImage& picture)
{
    // A null picture is valid and brings the large letter back. The button reads the picture while
    // painting, so update() is needed for the change to appear.
    picture_ = picture;
    mainButton_->update();
}

void MirrorView::setCompact(bool compact)
{
    compact_ = compact;
    if (compact) {
        // The mirror artwork of the layout window's tiles instead of the caption.
        QIcon icon;
        // The two pixmaps are filed under the icon's Off and On states. Because the button is
        // checkable, Qt then switches between them as it is toggled, with no further code.
        const qreal dpr = devicePixelRatioF();
        icon.addPixmap(buttonartwork::pixmap(QStringLiteral("btn_mirror_normal_normal"), QSize(18, 18), dpr), QIcon::Normal,
                       QIcon::Off);
        icon.addPixmap(buttonartwork::pixmap(QStringLiteral("btn_mirror_selected_normal"), QSize(18, 18), dpr),
                       QIcon::Normal, QIcon::On);
        mirrorButton_->setText(QString());
        mirrorButton_->setIcon(icon);
        mirrorButton_->setIconSize(QSize(18, 18));
        // setStyleSheet replaces the whole sheet, so the padding rule is appended to the existing
        // text. Otherwise the rule that lights the checked button would be lost.
        mirrorButton_->setStyleSheet(mirrorButton_->styleSheet() + QStringLiteral(" QPushButton { padding: 0px; }"));
    }
    // Changing the arrangement does not change the widget's size, so Qt would send no resize
    // event. The handler ignores its argument, which is why null can be passed; it has to stay
    // that way while this call exists.
    resizeEvent(nullptr);
}

void MirrorView::resizeEvent(QResizeEvent*)
{
    if (compact_) {
        // A 16:9 picture as high as the row, the button beside it.
        const int pictureWidth = std::max(0, width() - height() - 4);
        // The button is a square as wide as the row is high, after a gap of 4. A view 108 wide and
        // 36 high gives a picture of 108 - 36 - 4 = 68 and a button from 72 to 108.
        mainButton_->setGeometry(0, 0, pictureWidth, height());
        mirrorButton_->setGeometry(pictureWidth + 4, 0, height(), height());
        return;
    }
    // The picture above the 35-unit band, the button spanning the band.
    mainButton_->setGeometry(0, 0, width(), height() - 35);
    // The band of 35 is made of a gap of 5, the button's 26 and 4 left below it. At a height of
    // 100 the picture ends at 65 and the button runs from 70 to 96.
    mirrorButton_->setGeometry(0, height() - 30, width(), 26);
}

MovieRow::MovieRow(size_t index, QWidget* parent)
    : QWidget(parent), view_(new MirrorView(QString(QChar(char16_t(u'A' + index))), this)),
      sound_(new QRadioButton(localizedText("SOUND_CELL"), this)),
      track_(new QRadioButton(localizedText("TRACK_CELL"), this)), trackFile_(makeTrackFileButton(index, this))
{
    // The letter comes from the index, 0 for A up to 3 for D, and is read back from the view so
    // that the accessible names match the letter painted on the picture.
    const QString letter = view_->letter();
    view_->setCompact(true);
    sound_->setAccessibleName(UiText::tr("Sound of Movie %1").arg(letter));
    track_->setAccessibleName(UiText::tr("Track of Movie %1").arg(letter));
    sound_->setToolTip(localizedText("AUDIO_BTN"));
    track_->setToolTip(localizedText("TRACK_CAPTION_BTN"));
    setAccessibleName(UiText::tr("Movie %1").arg(letter));
}

void MovieRow::resizeEvent(QResizeEvent*)
{
    // The 16:9 picture and the square mirror button on the left, the two
    // cells, and the square track file button on the right.
    const int half = height() * 16 / 9 + 4 + 4 + height();
    // The width given here must agree with how the compact view divides it. At a height of 36 it
    // is 64 + 4 + 4 + 36 = 108, from which the view takes 36 for the mirror button and 4 for the
    // gap, leaving the picture 68.
    view_->setGeometry(0, 0, half, height());
    const int fileWidth = height() - 2;
    const int fileLeft = width() - fileWidth;
    trackFile_->setGeometry(fileLeft, 0, fileWidth, height());
    // The sound cell as wide as its caption needs, the track cell the rest.
    const int left = half + 4, room = fileLeft - 2 - left;
    // The sound cell gets at least half the room, and the track cell keeps 44 where that allows
    // it. With a room of 120 and a hint of 70, the limits are 60 and 76, so sound gets 70 and
    // track 50. With a room of 80, both limits are 40. The inner max keeps the upper limit from
    // falling below the lower one, which std::clamp does not permit.
    const int sound = std::clamp(sound_->sizeHint().width(), room / 2, std::max(room / 2, room - 44));
    sound_->setGeometry(left, 0, sound, height());
    track_->setGeometry(left + sound, 0, room - sound, height());
}

QColor rightPanelColor()
{
    return kPanelColor;
}

RightPanelContent::RightPanelContent(QWidget* parent) : ColoredView(parent)
{
    setColored(kPanelColor);
    // As high as the panel's view makes it (the regular design height alone).
    setFixedWidth(int(rightpanel::kWidth));
    setMinimumHeight(int(rightpanel::kMinimumHeight));
    // The size is set before any control is placed, since placeControls picks its frames by the
    // current height.
    resize(int(rightpanel::kWidth), int(rightpanel::kContentHeight));
    setStyleSheet(QString::fromLatin1(kPanelStyle));
    // Set on the panel so that the children inherit it; the show-meters check box gets its own
    // size further down.
    QFont captions = font();
    captions.setPixelSize(kFontPixels);
    setFont(captions);
    btnChangeLayout = new QPushButton(localizedText("EDITDIALOG_BUTTON_LAYOUT"), this);
    btnAdjustPlayback = new QPushButton(localizedText("EDITDIALOG_BUTTON_PLAYBACKPOINT"), this);
    horizonLine1 = line(this);
    selectMirrorView1 = new MirrorView(QStringLiteral("A"), this);
    selectMirrorView2 = new MirrorView(QStringLiteral("B"), this);
    swapMovieButton = new QToolButton(this);
    swapMovieButton->setIcon(QIcon(buttonartwork::pixmap(QStringLiteral("btn_swap.png"), QSize(28, 28), devicePixelRatioF())));
    swapMovieButton->setIconSize(QSize(28, 28));
    swapMovieButton->setAutoRaise(true);
    swapMovieButton->setToolTip(localizedText("SWITCH_BTN"));
    horizonLine2 = line(this);
    adjustStartPointCheckbox = new QCheckBox(localizedText("SYNC_BTN"), this);
    adjustStartPointTextField = new QLineEdit(this);
    adjustStartPointTextField->setPlaceholderText(localizedText("START_POINT_PLACEHOLDER"));
    adjustStartPointTextField->setToolTip(localizedText("START_POINT_TIP"));
    horizonLine3 = line(this);
    titleImageView = icon(this, "icon_title", "TITLE_BTN");
    titleTextField = new TitleField(this);
    titleTextField->setPlaceholderText(localizedText("TITLE_PLACEHOLDER"));
    titleSeperateLine = line(this);
    gpsIconImageView = icon(this, "icon_gps", "TRACK_CAPTION_BTN");
    gpsGroup_ = new QButtonGroup(this);
    // The order of these two calls matters: they give cell A id 0, cell B id 1 and the hide-track
    // cell id 2, the same numbers selectGPSWithIndex and getSelectedGPSIndex use.
    gpsMatrix = matrix(this, {&gpsCellA, &gpsCellB}, {QStringLiteral("A"), QStringLiteral("B")}, gpsGroup_);
    noGPSMatrix = matrix(this, {&noGPSCell}, {localizedText("TRACK_HIDE_BTN")}, gpsGroup_);
    displayGPSCheckbox = new QCheckBox(localizedText("EDITDIALOG_CHECK_TRACK"), this);
    soundIconImageView = icon(this, "icon_sound", "AUDIO_BTN");
    // The sound cells have a group of their own, so choosing a sound does not clear the track
    // choice.
    auto* soundGroup = new QButtonGroup(this);
    soundMatrix = matrix(this, {&soundCellA, &soundCellB}, {QStringLiteral("A"), QStringLiteral("B")}, soundGroup);
    soundMatrix->setToolTip(localizedText("AUDIO_BTN"));
    settingBtn = new QPushButton(localizedText("UI_EDITDIALOG_BUTTON_SETTINGS"), this);
    saveButton = new QPushButton(localizedText("SAVE_BTN"), this);
    trackFileRow = new TrackFileRow(this);
    trackFileRow->hide();
    auto* rowSounds = new QButtonGroup(this);
    for (size_t i = 0; i < movieRows.size(); ++i) {
        MovieRow* row = new MovieRow(i, this);
        // A row's sound and track cells share a parent, and Qt makes ungrouped radio buttons of
        // one parent exclude each other. Separate groups prevent that and instead make the choice
        // exclusive across the rows.
        rowSounds->addButton(row->soundCell());
        // The rows' track cells join the group of the A/B and hide-track cells, so one track
        // choice holds across both arrangements. Their ids start at 3, giving 3 to 6 for the four
        // rows, because 0 to 2 are taken.
        gpsGroup_->addButton(row->trackCell(), int(3 + i));
        row->hide();
        movieRows[i] = row;
    }
    // Off until their parts enable them: the start-point part, saving and
    // settings once movies are open; the layout window is still to come.
    for (QWidget* w : std::initializer_list<QWidget*>{btnChangeLayout, btnAdjustPlayback, settingBtn, saveButton,
                                                      adjustStartPointCheckbox, adjustStartPointTextField})
        w->setEnabled(false);
    // QT_TRANSLATE_NOOP merely marks the strings for the translation tools and leaves them as they
    // are. The lookup happens in the loop below through UiText::tr, so a new entry needs the same
    // "UiText" context.
    const std::pair<QWidget*, const char*> names[] = {
        {btnChangeLayout, QT_TRANSLATE_NOOP("UiText", "Layout")},
        {btnAdjustPlayback, QT_TRANSLATE_NOOP("UiText", "Playback Point")},
        {swapMovieButton, QT_TRANSLATE_NOOP("UiText", "Swap Movies")},
        {adjustStartPointCheckbox, QT_TRANSLATE_NOOP("UiText", "Type Start Point")},
        {adjustStartPointTextField, QT_TRANSLATE_NOOP("UiText", "Start Point of Movie B")},
        {titleTextField, QT_TRANSLATE_NOOP("UiText", "Title")},
        {gpsCellA, QT_TRANSLATE_NOOP("UiText", "Track of Movie A")},
        {gpsCellB, QT_TRANSLATE_NOOP("UiText", "Track of Movie B")},
        {noGPSCell, QT_TRANSLATE_NOOP("UiText", "Hide Track")},
        {displayGPSCheckbox, QT_TRANSLATE_NOOP("UiText", "Show Meters")},
        {soundCellA, QT_TRANSLATE_NOOP("UiText", "Sound of Movie A")},
        {soundCellB, QT_TRANSLATE_NOOP("UiText", "Sound of Movie B")},
        {settingBtn, QT_TRANSLATE_NOOP("UiText", "Settings")},
        {saveButton, QT_TRANSLATE_NOOP("UiText", "Save")},
        {gpsMatrix, QT_TRANSLATE_NOOP("UiText", "Track Choice")},
        {noGPSMatrix, QT_TRANSLATE_NOOP("UiText", "No Track")},
        {soundMatrix, QT_TRANSLATE_NOOP("UiText", "Sound Choice")},
        {titleImageView, QT_TRANSLATE_NOOP("UiText", "Title Icon")},
        {gpsIconImageView, QT_TRANSLATE_NOOP("UiText", "Track Icon")},
        {soundIconImageView, QT_TRANSLATE_NOOP("UiText", "Sound Icon")},
    };
    for (auto [w, name] : names)
        w->setAccessibleName(UiText::tr(name));
    saveButton->setObjectName(QStringLiteral("saveButton"));

    // The font size is fitted to the localized caption here, once. The check box's frame depends
    // on the panel's height as well and is worked out again in placeControls.
    const auto fit = rightpanel::fitGPSCheckbox(localizedStdText("EDITDIALOG_CHECK_TRACK"));
    QFont cf = displayGPSCheckbox->font();
    cf.setPixelSize(int(fit.fontSize));
    displayGPSCheckbox->setFont(cf);
    // Called directly because a widget that is not yet shown gets its resize event later. It must
    // come after the controls and the movie rows are created, as placing uses their pointers
    // without a check.
    placeControls();

    // The start values of a freshly built window: everything that depends on
    // the movies is hidden until an opening shows it.
    for (QWidget* w : std::initializer_list<QWidget*>{
             titleImageView, titleTextField, titleSeperateLine, gpsMatrix, gpsIconImageView, displayGPSCheckbox,
             noGPSMatrix, soundMatrix, soundIconImageView, adjustStartPointCheckbox, adjustStartPointTextField})
        w->hide();
}

void RightPanelContent::place(QWidget* w, const Rect& frame)
{
    // The conversion takes the panel's current height, so a placed control is right for that
    // height alone and has to be placed again when it changes.
    w->setGeometry(widgetgeometry::toQt(frame, height()));
}

void RightPanelContent::setThemeStrip(QWidget* strip)
{
    // The strip is neither reparented nor shown here. Its frame is in the panel's coordinates, so
    // it should be a child of the panel. Null is accepted, and placement then skips it.
    themeStrip_ = strip;
    placeControls();
}

void RightPanelContent::resizeEvent(QResizeEvent*)
{
    placeControls();
}

void RightPanelContent::placeControls()
{
    // Hidden controls are placed too, and visibility is left alone, so this can run at any time
    // once the controls exist.
    const rightpanel::Frames& f = rightpanel::framesFor(height());
    const rightpanel::State& s = state_;
    // With a row per movie the hide-track cell is alone in its row: it takes the A/B cells' place.
    Rect noTrack = f.noGPSMatrix;
    if (s.movieRows > 0)
        noTrack.x = f.gpsMatrix.x;
    for (auto [w, r] : std::initializer_list<std::pair<QWidget*, Rect>>{
             {btnChangeLayout, f.layoutButton},
             {btnAdjustPlayback, f.playbackPointButton},
             {horizonLine1, f.horizonLine1},
             {selectMirrorView1, f.mirrorView1},
             {swapMovieButton, f.swapButton},
             {selectMirrorView2, f.mirrorView2},
             {horizonLine2, f.horizonLine2},
             {adjustStartPointCheckbox, f.adjustStartPointCheckbox},
             {adjustStartPointTextField, f.adjustStartPointTextField},
             {horizonLine3, f.horizonLine3},
             {titleImageView, f.titleImage},
             {titleTextField, f.titleField},
             {titleSeperateLine, f.titleSeparator},
             {gpsIconImageView, f.gpsIcon},
             {gpsMatrix, f.gpsMatrix},
             {noGPSMatrix, noTrack},
             {displayGPSCheckbox, rightpanel::fitGPSCheckbox(localizedStdText("EDITDIALOG_CHECK_TRACK"), f).frame},
             {soundIconImageView, s.soundInTrackRow ? f.soundIconAlone : f.soundIcon},
             {soundMatrix, s.soundInTrackRow ? f.soundMatrixAlone : f.soundMatrix},
             {settingBtn, f.settingsButton},
             {saveButton, f.saveButton}})
        place(w, r);
    // This frame depends on the state as well as the height, which is one more reason to place
    // again after the state changes.
    place(trackFileRow, rightpanel::trackFilesFrame(s, f));
    for (size_t i = 0; i < movieRows.size(); ++i)
        place(movieRows[i], rightpanel::movieRowFrame(i, f));
    if (themeStrip_)
        place(themeStrip_, rightpanel::themeStripFrame(f, height()));
}

void RightPanelContent::applyState(const rightpanel::State& s)
{
    soundMatrix->setVisible(s.soundMatrix);
    soundIconImageView->setVisible(s.soundIcon);
    gpsMatrix->setVisible(s.gpsMatrix);
    noGPSMatrix->setVisible(s.noGPSMatrix);
    gpsIconImageView->setVisible(s.gpsIcon);
    displayGPSCheckbox->setVisible(s.displayGPSCheckbox);
    swapMovieButton->setVisible(s.swapButton);
    // The rows are shown from the first one on: a count of 3 shows A, B and C and hides D, and a
    // count of 0 hides all four.
    for (size_t i = 0; i < movieRows.size(); ++i)
        movieRows[i]->setVisible(i < s.movieRows);
    selectMirrorView1->setVisible(s.mirrorView1);
    selectMirrorView2->setVisible(s.mirrorView2);
    horizonLine1->setVisible(s.horizonLine1);
    horizonLine2->setVisible(s.horizonLines);
    horizonLine3->setVisible(s.horizonLines);
    adjustStartPointCheckbox->setVisible(s.adjustStartPoint);
    adjustStartPointTextField->setVisible(s.adjustStartPoint);
    titleSeperateLine->setVisible(s.title);
    titleImageView->setVisible(s.title);
    titleTextField->setVisible(s.title);
    btnChangeLayout->setVisible(s.layoutButton);
    btnAdjustPlayback->setVisible(s.playbackPointButton);
    trackFileRow->setVisible(s.trackFiles);
    trackFileRow->showButtons(s.trackFileButtons);
    // Stored before placing, because placeControls reads the row count and the sound position from
    // state_ and would otherwise lay out for the previous movies.
    state_ = s;
    placeControls();
    // A cell without an entry counts as enabled. An empty list enables both cells, while a list
    // holding one false disables A and leaves B enabled.
    gpsCellA->setEnabled(s.gpsCellEnabled.size() < 1 || s.gpsCellEnabled[0]);
    gpsCellB->setEnabled(s.gpsCellEnabled.size() < 2 || s.gpsCellEnabled[1]);
    // Without a selected index the earlier track choice stays as it was.
    if (s.selectedGPS)
        selectGPSWithIndex(*s.selectedGPS);
    // These lines put the choices back to their starting values: meters shown, movie A as the main
    // one and its sound chosen. A caller that wants other values must set them after applyState.
    // The sound cells of the movie rows are not reset here.
    displayGPSCheckbox->setChecked(true);
    selectMirrorView1->setSelected(true);
    selectMirrorView2->setSelected(false);
    soundCellA->setChecked(true);
}

void RightPanelContent::selectGPSWithIndex(int64_t index)
{
    if (index < 0 || index > 2)
        return;
    QAbstractButton* cell = index == 0 ? static_cast<QAbstractButton*>(gpsCellA)
        : index == 1                   ? static_cast<QAbstractButton*>(gpsCellB)
                                       : noGPSCell;
    // The group is exclusive, so checking this cell unchecks whichever one was chosen before, a
    // movie row's track cell included.
    cell->setChecked(true);
}

int64_t RightPanelContent::getSelectedGPSIndex() const
{
    if (gpsCellA->isChecked())
        return 0;
    if (gpsCellB->isChecked())
        return 1;
    // 2 is the answer whenever neither A nor B is checked, so it also covers a checked track cell
    // in a movie row. With rows in use, the choice has to be read from the rows' cells.
    return 2;
}

OneLayoutPanelContent::OneLayoutPanelContent(QWidget* parent) : ColoredView(parent)
{
    setColored(kPanelColor);
    rightPanelViewText = new QLabel(this);
    rightPanelViewText->setWordWrap(true);
    rightPanelViewText->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    rightPanelViewText->setStyleSheet(QStringLiteral("color: rgb(200, 210, 215);"));
    settingBtnOnlyOneMovie = new QPushButton(localizedText("UI_EDITDIALOG_BUTTON_SETTINGS"), this);
    saveButtonOnlyOneMovie = new QPushButton(localizedText("SAVE_BTN"), this);
    trackFileButton = new QPushButton(localizedText("TRACK_FILE_BTN"), this);
    nameTrackFileButton(trackFileButton, 0);
    // Settings and save start disabled, as in the full panel, and stay so until a user of this
    // panel enables them; the track file button is usable at once.
    settingBtnOnlyOneMovie->setEnabled(false);
    saveButtonOnlyOneMovie->setEnabled(false);
    settingBtnOnlyOneMovie->setAccessibleName(UiText::tr("Settings"));
    saveButtonOnlyOneMovie->setAccessibleName(UiText::tr("Save"));
    rightPanelViewText->setAccessibleName(UiText::tr("About This Movie"));
}

void OneLayoutPanelContent::resizeEvent(QResizeEvent*)
{
    // Settings and save use the full panel's frames for this height, so they do not shift when one
    // panel replaces the other at the same height. The text and the track file button are placed
    // directly in Qt's top-left coordinates: the text ends at 160 and the button starts 6 below
    // it.
    const auto& f = rightpanel::framesFor(height());
    const double h = height();
    rightPanelViewText->setGeometry(20, 40, width() - 40, 120);
    // Under the description, which says what a track gives.
    trackFileButton->setGeometry(20, 166, width() - 40, 26);
    settingBtnOnlyOneMovie->setGeometry(widgetgeometry::toQt(f.settingsButton, h));
    saveButtonOnlyOneMovie->setGeometry(widgetgeometry::toQt(f.saveButton, h));
}

} // namespace orbalo
