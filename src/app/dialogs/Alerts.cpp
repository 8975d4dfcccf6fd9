/*
 * Shows modal message boxes for text keys, or answers them at once without a box when automatic
 * answering is on. Each kind of alert first passes answeredAutomatically, which logs the key and
 * decides between the two; otherwise the box is prepared, given its buttons and run until it
 * closes. The mode, the hook and the log are shared by the whole process and have no lock.
 */
#include "app/dialogs/Alerts.h"

#include "app/launch/AppTrace.h"
#include "common/Localization.h"
#include "common/Utility.h"

#include <QMessageBox>
#include <QPushButton>

#include <algorithm>
#include <functional>

namespace orbalo {

namespace alerts {
namespace {

bool gAutomatic = false;
// Read only while gAutomatic is on; a box on screen is always answered by the user.
bool gTakeOffers = false;
QStringList gShown;
std::function<void(const QString&)> gWhileShown;

// Records the alert; true when it is answered automatically (not shown).
bool answeredAutomatically(const char* key)
{
    // Logged before the mode is looked at, so the log holds shown and automatic alerts alike,
    // repeats included, and the hook below already finds its key there.
    gShown << QString::fromLatin1(key);
    if (!gAutomatic)
        return false;
    // Calling an empty std::function would throw. The hook runs to its end before the alert's
    // caller gets the answer.
    if (gWhileShown)
        gWhileShown(QString::fromLatin1(key));
    return true;
}

// A message box sized to its text: wide enough that a sentence or two reads
// on a few lines rather than a narrow column, never wider than half a screen.
void prepare(QMessageBox& box, QMessageBox::Icon icon, const QString& informative)
{
    box.setIcon(icon);
    box.setWindowTitle(Utility::getApplicationName());
    box.setText(Utility::getApplicationName());
    box.setInformativeText(informative);
    box.setTextFormat(Qt::PlainText);
    const QFontMetrics metrics(box.font());
    // A third of the text's one-line width, kept within 360 to 560 pixels: 1200 gives 400, 600
    // gives 360 and 3000 gives 560. The style sheet reaches the label by Qt's internal object
    // name.
    const int wanted = std::clamp(metrics.horizontalAdvance(informative) / 3, 360, 560);
    box.setStyleSheet(QStringLiteral("QLabel#qt_msgbox_informativelabel { min-width: %1px; }").arg(wanted));
    box.setWindowModality(Qt::ApplicationModal);
}

// Shows the box until it is closed; scripts see when it came and went.
void run(QMessageBox& box, const char* key)
{
    apptrace::note(QStringLiteral("alert shown %1").arg(QLatin1String(key)));
    // Blocks in a nested event loop, so timers and other events still run and may call back into
    // the program before this returns.
    box.exec();
    apptrace::note(QStringLiteral("alert closed %1").arg(QLatin1String(key)));
}

} // namespace

QString informativeText(const char* key, const QString& argument)
{
    QString text = localizedText(key);
    // A null argument leaves "%@" standing, whereas an empty but non-null one removes it.
    if (!argument.isNull())
        text.replace(QStringLiteral("%@"), argument);
    return text;
}

void showAlert(QWidget* parent, const char* key, const QString& argument)
{
    showAlertText(parent, key, informativeText(key, argument));
}

void showAlertText(QWidget* parent, const char* key, const QString& text)
{
    if (answeredAutomatically(key))
        return;
    QMessageBox box(parent);
    prepare(box, QMessageBox::Warning, text);
    box.addButton(localizedText("OK_BTN"), QMessageBox::AcceptRole);
    run(box, key);
}

namespace {

bool showWithOffer(QWidget* parent, QMessageBox::Icon icon, const char* key, const QString& details,
                   const char* offerKey)
{
    // Without an offer the automatic answer is false, whatever gTakeOffers says.
    if (answeredAutomatically(key))
        return offerKey && gTakeOffers;
    QMessageBox box(parent);
    prepare(box, icon,
            details.isEmpty() ? informativeText(key) : informativeText(key) + QStringLiteral("\n\n") + details);
    QPushButton* offer = offerKey ? box.addButton(localizedText(offerKey), QMessageBox::ActionRole) : nullptr;
    QPushButton* ok = box.addButton(localizedText("OK_BTN"), QMessageBox::AcceptRole);
    // Enter thus confirms OK and can't take the offer by accident.
    box.setDefaultButton(ok);
    // Escape closes it as OK does, the offer not taken.
    box.setEscapeButton(ok);
    run(box, key);
    // The null check keeps an alert without an offer from ever reporting one as taken.
    return offer && box.clickedButton() == offer;
}

} // namespace

bool showAlertWithOffer(QWidget* parent, const char* key, const QString& details, const char* offerKey)
{
    return showWithOffer(parent, QMessageBox::Warning, key, details, offerKey);
}

bool showInformationWithOffer(QWidget* parent, const char* key, const QString& details, const char* offerKey)
{
    return showWithOffer(parent, QMessageBox::Information, key, details, offerKey);
}

bool askQuestion(QWidget* parent, const char* key)
{
    if (answeredAutomatically(key))
        return true;
    QMessageBox box(parent);
    prepare(box, QMessageBox::Question, localizedText(key));
    QPushButton* yes = box.addButton(localizedText("YES_BTN"), QMessageBox::AcceptRole);
    box.addButton(localizedText("NO_BTN"), QMessageBox::RejectRole);
    run(box, key);
    // Escape counts as No, the only button with the reject role, so it gives false.
    return box.clickedButton() == yes;
}

// Switching this leaves the hook, the offer setting and the log as they are; each has its own
// reset.
void setAutomaticAnswers(bool automatic)
{
    gAutomatic = automatic;
}

// An empty function removes the hook.
void setWhileShown(std::function<void(const QString& key)> hook)
{
    gWhileShown = std::move(hook);
}

void takeOffersAutomatically(bool take)
{
    gTakeOffers = take;
}

QStringList shownKeys()
{
    return gShown;
}

void clearShownKeys()
{
    gShown.clear();
}

} // namespace alerts

} // namespace orbalo
