// Every alert closes with Escape as its Cancel, No or OK would.
#include "app/dialogs/Alerts.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace orbalo;

namespace {

// Presses Escape on the alert once it is shown; after a long while, when
// Escape did not close it, closes it by its default button instead.
struct EscapePresser {
    bool closedByEscape = false;
    bool forced = false;
    QTimer poll;
    QTimer guard;

    EscapePresser()
    {
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            poll.stop();
            QTest::keyClick(box, Qt::Key_Escape);
            closedByEscape = true;
            guard.start(30000);
        });
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                closedByEscape = false;
                forced = true;
                box->defaultButton() ? box->defaultButton()->click() : box->done(0);
            }
        });
        poll.start();
    }
};

} // namespace

TEST(Alerts, EscapeClosesEveryAlertWithoutTakingItsOffer)
{
    alerts::setAutomaticAnswers(false);
    QWidget parent;
    struct Case {
        const char* what;
        std::function<bool()> show; // true: the offer (or yes) was taken
    };
    const Case cases[] = {
        {"an alert with OK alone",
         [&] {
             alerts::showAlert(&parent, "OPEN_FAILED_MSG", QStringLiteral("RIDE1.MP4"));
             return false;
         }},
        {"an alert with an offer beside OK",
         [&] { return alerts::showAlertWithOffer(&parent, "OPEN_FAILED_MSG", QString(), "CANCEL_BTN"); }},
        {"good news with an offer", [&] {
             return alerts::showInformationWithOffer(&parent, "OPEN_FAILED_MSG", QStringLiteral("x"), "CANCEL_BTN");
         }},
        {"a question", [&] { return alerts::askQuestion(&parent, "REPLACE_PROJECT_MSG"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EscapePresser escape;
        EXPECT_FALSE(c.show());
        EXPECT_TRUE(escape.closedByEscape);
        EXPECT_FALSE(escape.forced);
    }
    alerts::setAutomaticAnswers(false);
}
