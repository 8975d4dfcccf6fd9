#include "app/dialogs/Alerts.h"

#include "common/Localization.h"
#include "common/ORBUtility.h"

#include <QMessageBox>
#include <QPushButton>

namespace alerts {
namespace {

bool gAutomatic = false;
bool gTakeOffers = false;
QStringList gShown;

} // namespace

QString informativeText(const char* key, const QString& argument)
{
    QString text = ORBLocalizedString(key);
    if (!argument.isNull())
        text.replace(QStringLiteral("%@"), argument);
    return text;
}

void showAlert(QWidget* parent, const char* key, const QString& argument)
{
    gShown << QString::fromLatin1(key);
    if (gAutomatic)
        return;
    QMessageBox box(parent);
    box.setIcon(QMessageBox::Warning);
    box.setWindowTitle(ORBUtility::getApplicationName());
    box.setText(ORBUtility::getApplicationName());
    box.setInformativeText(informativeText(key, argument));
    box.addButton(ORBLocalizedString("OK_BTN"), QMessageBox::AcceptRole);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

bool showAlertWithOffer(QWidget* parent, const char* key, const QString& details, const char* offerKey)
{
    gShown << QString::fromLatin1(key);
    if (gAutomatic)
        return offerKey && gTakeOffers;
    QMessageBox box(parent);
    box.setIcon(QMessageBox::Warning);
    box.setWindowTitle(ORBUtility::getApplicationName());
    box.setText(ORBUtility::getApplicationName());
    box.setInformativeText(details.isEmpty() ? informativeText(key) : informativeText(key) + "\n\n" + details);
    QPushButton* offer = offerKey ? box.addButton(ORBLocalizedString(offerKey), QMessageBox::ActionRole) : nullptr;
    box.setDefaultButton(box.addButton(ORBLocalizedString("OK_BTN"), QMessageBox::AcceptRole));
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
    return offer && box.clickedButton() == offer;
}

bool askQuestion(QWidget* parent, const char* key)
{
    gShown << QString::fromLatin1(key);
    if (gAutomatic)
        return true;
    QMessageBox box(parent);
    box.setIcon(QMessageBox::Question);
    box.setWindowTitle(ORBUtility::getApplicationName());
    box.setText(ORBUtility::getApplicationName());
    box.setInformativeText(ORBLocalizedString(key));
    QPushButton* yes = box.addButton(ORBLocalizedString("YES_BTN"), QMessageBox::AcceptRole);
    box.addButton(ORBLocalizedString("NO_BTN"), QMessageBox::RejectRole);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
    return box.clickedButton() == yes;
}

void setAutomaticAnswers(bool automatic)
{
    gAutomatic = automatic;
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
