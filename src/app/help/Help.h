#pragma once
// Help > Orbalo Help (F1): the online help when the service says it is
// available, otherwise the help page installed with the program, opened in
// the user's browser. When no browser takes it, an alert says where it is.
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QWidget;

namespace orbalo {

namespace help {

// The help page installed with the program: "share/orbalo/help/index.html"
// beside the program's folder, else the one in the source tree it was built
// from; none when neither is there.
std::optional<QString> localPage(const QString& programFolder);

// The page F1 opens: the online page when the service is available and one is
// known for the language, else the local page (none without either).
std::optional<QUrl> pageToOpen(const std::optional<QString>& language, bool serviceAvailable,
                               const std::optional<QString>& localPage);

// Opens the help for the user's language in the browser.
void open(QWidget* parent, bool serviceAvailable);

// Test hook: what opens a page (the desktop's browser by default); answers
// whether it was taken.
void setPageOpener(std::function<bool(const QUrl&)> opener);

} // namespace help

} // namespace orbalo
