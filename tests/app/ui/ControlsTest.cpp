// The image buttons, the rate button and the right-hand panel view.
#include "app/views/ControlColors.h"
#include "app/views/ImageButton.h"
#include "app/views/RateButton.h"
#include "app/views/RightPanelView.h"
#include "app/views/WidgetGeometry.h"

#include <QEnterEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace orbalo;

namespace {

// Drives the image button, the rate button and the right-hand panel with synthetic input and
// compares image names, colours, frames and signal counts with fixed expectations. Enter and leave
// events are built here and sent straight to the widget, presses and releases go through QTest,
// and a QSignalSpy counts the actions that come out. The button tests each run one sequence on one
// widget, so a step relies on the state the steps before it left behind. The panel test asks the
// window which child lies under a point, and the last test converts a frame in both directions.
void enter(QWidget* w)
{
    QEnterEvent e(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QCoreApplication::sendEvent(w, &e);
}

// A plain QEvent is enough, since a leave carries no position, unlike the enter event above.
void leave(QWidget* w)
{
    QEvent e(QEvent::Leave);
    QCoreApplication::sendEvent(w, &e);
}

// The returned pointer owns the button even when a parent is given, so it has to go before that
// parent, which would otherwise delete the same object. The 120 x 40 frame decides which release
// points in the tests count as inside.
std::unique_ptr<ImageButton> addButton(QWidget* parent = nullptr)
{
    auto b = std::make_unique<ImageButton>(Rect{0, 0, 120, 40}, "btn_add_normal.png", "btn_icon_plus_normal.png",
                                           "Add Speed Scene", parent);
    b->setImageForButtonEvent("btn_add_press.png", "btn_add_hover.png", "btn_add_disable.png");
    return b;
}

} // namespace

TEST(ImageButton, CaptionFramesFollowTheButtonSize)
{
    auto b = addButton();
    EXPECT_EQ(b->captionFrame(), (Rect{5, 0, 120, 28}));
    EXPECT_EQ(b->iconFrame(), (Rect{5, 14, 12, 12}));
    // The long-text style moves the caption from (5, 0) to (10, 5) and narrows it from 120 to 110,
    // while the height stays 28.
    b->setAbnormalLanguage();
    EXPECT_TRUE(b->isLongTextStyle());
    EXPECT_EQ(b->captionFrame(), (Rect{10, 5, 110, 28}));
}

TEST(ImageButton, StatesFollowThePointerWhenEnabledAndDisabled)
{
    struct Step {
        const char* event;
        bool enabled;
        const char* image;
        const char* icon;
        bool greyCaption;
    };
    // The rows are one continuous run on a single button: the pointer enters, presses, releases
    // and leaves while enabled, then does the same while disabled. Reordering them changes the
    // state each row starts from.
    const Step steps[] = {
        {"enter", true, "btn_add_hover.png", "btn_icon_plus_hover.png", false},
        {"press", true, "btn_add_press.png", "btn_icon_plus_press.png", false},
        {"release", true, "btn_add_normal.png", "btn_icon_plus_normal.png", false}, // normal even over the button
        {"leave", true, "btn_add_normal.png", "btn_icon_plus_normal.png", false},
        {"enter", false, "btn_add_disable.png", "btn_icon_plus_disable.png", true},
        {"press", false, "btn_add_disable.png", "btn_icon_plus_disable.png", true},
        {"release", false, "btn_add_disable.png", "btn_icon_plus_disable.png", true},
        {"leave", false, "btn_add_disable.png", "btn_icon_plus_disable.png", true},
    };
    auto b = addButton();
    QSignalSpy actions(b.get(), &ImageButton::triggered);
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.event) + (s.enabled ? " enabled" : " disabled"));
        // Called only when the state changes, here at the fifth row, so the later disabled rows
        // check what the events do and not what a fresh setEnabled shows.
        if (b->enabled() != s.enabled)
            b->setEnabled(s.enabled);
        const std::string e = s.event;
        if (e == "enter")
            enter(b.get());
        else if (e == "leave")
            leave(b.get());
        else if (e == "press")
            QTest::mousePress(b.get(), Qt::LeftButton, {}, QPoint(10, 10));
        else
            QTest::mouseRelease(b.get(), Qt::LeftButton, {}, QPoint(10, 10));
        EXPECT_EQ(b->currentImage().toStdString(), s.image);
        EXPECT_EQ(b->currentIcon().toStdString(), s.icon);
        EXPECT_EQ(b->captionColor(),
                  s.greyCaption ? controlcolors::disabledCaption() : controlcolors::enabledCaption());
        // The highlight follows the pointer even while the button is disabled: after enter, press
        // and release it is set in both halves of the table, and only the leave rows expect it
        // cleared.
        EXPECT_EQ(b->isHighlighted(), e == "enter" || e == "press" || e == "release");
    }
    EXPECT_EQ(actions.count(), 1); // only the enabled release sent the action
}

TEST(ImageButton, ReleaseOutsideAbandonsTheAction)
{
    auto b = addButton();
    QSignalSpy actions(b.get(), &ImageButton::triggered);
    QTest::mousePress(b.get(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(b->isClicked());
    // The point (400, 300) lies outside the 120 x 40 button, but QTest still delivers the release
    // to it, as happens when a press is dragged away.
    QTest::mouseRelease(b.get(), Qt::LeftButton, {}, QPoint(400, 300));
    EXPECT_FALSE(b->isClicked());
    EXPECT_EQ(actions.count(), 0);
    EXPECT_EQ(b->currentImage(), "btn_add_normal.png");
    // Pressed and let go over it, it acts.
    QTest::mousePress(b.get(), Qt::LeftButton, {}, QPoint(10, 10));
    // The release is at another point than the press but still within 120 x 40, so it counts.
    QTest::mouseRelease(b.get(), Qt::LeftButton, {}, QPoint(100, 30));
    ASSERT_EQ(actions.count(), 1);
    // The signal carries the button itself as its first argument, so a receiver can tell which one
    // acted.
    EXPECT_EQ(actions.at(0).at(0).value<ImageButton*>(), b.get());
    // A release without a press sends nothing.
    QTest::mouseRelease(b.get(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(actions.count(), 1);
}

TEST(ImageButton, SetEnabledShowsTheStateAtOnce)
{
    auto b = addButton();
    b->setEnabled(false);
    EXPECT_EQ(b->currentImage(), "btn_add_disable.png");
    // The literal colours pin the values themselves; a comparison through controlcolors, as in the
    // state table, would follow a change made there.
    EXPECT_EQ(b->captionColor(), QColor(67, 96, 97));
    b->setEnabled(true);
    EXPECT_EQ(b->currentImage(), "btn_add_normal.png");
    EXPECT_EQ(b->captionColor(), QColor(Qt::white));
}

TEST(RateButton, IsDisabledUntilEnabledAndActsOnPress)
{
    RateButton c(Rect{0, 0, 70, 40}, "btn_pulldown_normal.png");
    c.setImageForButtonEvent("btn_pulldown_press.png", "btn_pulldown_hover.png", "btn_pulldown_disable.png");
    QSignalSpy actions(&c, &RateButton::triggered);
    EXPECT_FALSE(c.enabled());
    EXPECT_EQ(c.title(), "Speed");
    // The disabled image wins over the hover image, and the press below sends nothing.
    enter(&c);
    EXPECT_EQ(c.currentImage(), "btn_pulldown_disable.png");
    EXPECT_EQ(c.textColor(), controlcolors::disabledCaption());
    QTest::mousePress(&c, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(actions.count(), 0);

    c.setEnabled(true);
    // The pointer entered while the control was disabled, yet enabling shows the normal image; it
    // takes a new enter to get the hover image.
    EXPECT_EQ(c.currentImage(), "btn_pulldown_normal.png");
    EXPECT_EQ(c.textColor(), controlcolors::enabledCaption());
    enter(&c);
    EXPECT_EQ(c.currentImage(), "btn_pulldown_hover.png");
    QTest::mousePress(&c, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(actions.count(), 1); // on press
    EXPECT_EQ(c.currentImage(), "btn_pulldown_press.png");
    QTest::mouseRelease(&c, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(c.currentImage(), "btn_pulldown_press.png"); // until the pointer leaves
    leave(&c);
    EXPECT_EQ(c.currentImage(), "btn_pulldown_normal.png");

    c.updateValue("x1/8");
    // A null string leaves the value as it was, so "x1/8" is still there afterwards.
    c.updateValue(QString());
    EXPECT_EQ(c.value(), "x1/8");
}

TEST(RightPanelView, DisabledPanelIsDimmedAndTakesNoClicks)
{
    QWidget window;
    window.resize(300, 300);
    // The window on the stack is the parent and deletes the panel, so there is no delete here.
    auto* panel = new RightPanelView(&window);
    panel->setGeometry(0, 0, 300, 300);
    auto* content = new QWidget;
    content->resize(280, 280);
    auto* button = new QPushButton("x", content);
    button->setGeometry(10, 10, 100, 30);
    panel->setWidget(content);
    window.show();
    // childAt passes over hidden widgets, so the window has to be up before the hit tests mean
    // anything.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QPoint inButton = button->mapTo(&window, QPoint(5, 5));
    EXPECT_EQ(window.childAt(inButton), button);
    EXPECT_DOUBLE_EQ(panel->opacity(), 1.0);
    panel->setIsDisabled(true);
    EXPECT_TRUE(panel->isDisabled());
    EXPECT_DOUBLE_EQ(panel->opacity(), 0.4);
    QWidget* hit = window.childAt(inButton);
    // Under the disabled panel the point may hit nothing or some other widget, but neither the
    // button nor anything else inside the content.
    EXPECT_TRUE(hit != button && (!hit || !content->isAncestorOf(hit)));
    panel->setIsDisabled(false);
    EXPECT_EQ(window.childAt(inButton), button);
}

TEST(WidgetGeometry, BottomLeftFramesBecomeTopLeftRectangles)
{
    // The y value is flipped within the height of 640: 640 - 305 - 5 = 330, and on the way back
    // 640 - 330 - 5 = 305. x, width and height stay the same.
    EXPECT_EQ(widgetgeometry::toQt(Rect{20, 305, 203, 5}, 640), QRect(20, 330, 203, 5));
    EXPECT_EQ(widgetgeometry::fromQt(QRectF(20, 330, 203, 5), 640), (Rect{20, 305, 203, 5}));
}
