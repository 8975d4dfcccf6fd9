#pragma once
// Alerts whose texts are looked up by key: the application's display name as
// the message, the localised text as the informative text, one OK button.
// The shown alerts are also kept in a log, so that tests and scripts can see
// which alert came without a person to close it.
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace orbalo {

namespace alerts {

// Shows a modal warning alert and returns when it is closed. With
// automatic answering on (tests), it returns at once without showing anything.
void showAlert(QWidget* parent, const char* key, const QString& argument = QString());
// The same alert with a text made by the caller; the key names it in the log.
void showAlertText(QWidget* parent, const char* key, const QString& text);
// The same with extra lines under the text and, when offerKey is given, a
// button beside OK that offers an action; true when the user took the offer.
// Automatic answering takes it only when told to (takeOffersAutomatically).
bool showAlertWithOffer(QWidget* parent, const char* key, const QString& details, const char* offerKey);
// The same for good news: an information icon instead of a warning.
bool showInformationWithOffer(QWidget* parent, const char* key, const QString& details, const char* offerKey);
// Asks a yes/no question by key; true for yes. Automatic answering answers yes.
bool askQuestion(QWidget* parent, const char* key);

// The informative text of an alert key ("%@" replaced by the argument).
QString informativeText(const char* key, const QString& argument = QString());

// Test hooks: answer alerts without showing them, and the keys shown so far.
void setAutomaticAnswers(bool automatic);
// Called with the key of each alert answered automatically, as if the user
// did something while it was shown (a signal to quit arrives, say).
void setWhileShown(std::function<void(const QString& key)> hook);
void takeOffersAutomatically(bool take);
QStringList shownKeys();
void clearShownKeys();

} // namespace alerts

} // namespace orbalo
