/*
 * Chooses a help page and hands it to the browser. open gathers the language and the installed
 * page, pageToOpen picks between online and local, and an alert names the place if opening fails.
 */
#include "app/help/Help.h"

#include "app/dialogs/Alerts.h"
#include "app/service/ServiceCheck.h"
#include "common/CommonUtility.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>

namespace orbalo {

namespace help {
namespace {

// Empty means that the desktop's own handler opens the page.
std::function<bool(const QUrl&)> gOpener;

} // namespace

std::optional<QString> localPage(const QString& programFolder)
{
    // Tried in order, so an installed page wins over the one in the source tree.
    const QString candidates[] = {
        QDir(programFolder).filePath(QStringLiteral("../share/orbalo/help/index.html")),
        QStringLiteral(ORBALO_HELP_SOURCE_DIR "/index.html"),
    };
    for (const QString& page : candidates) {
        const QFileInfo info(page);
        // The canonical path resolves the ".." of the first candidate, which also makes it
        // readable in the alert.
        if (info.isFile() && info.isReadable())
            return info.canonicalFilePath();
    }
    return std::nullopt;
}

std::optional<QUrl> pageToOpen(const std::optional<QString>& language, bool serviceAvailable,
                               const std::optional<QString>& local)
{
    // An available service may still have no page for the language; then the local page is tried
    // next.
    if (serviceAvailable) {
        if (auto online = helpAddress(language, true))
            return online;
    }
    if (local)
        return QUrl::fromLocalFile(*local);
    return helpAddress(language, serviceAvailable);
}

void open(QWidget* parent, bool serviceAvailable)
{
    const auto language = CommonUtility::getOSLanguage();
    const auto local = localPage(QCoreApplication::applicationDirPath());
    const auto page =
        pageToOpen(language ? std::optional<QString>(QString::fromStdString(*language)) : std::nullopt,
                   serviceAvailable, local);
    // With no page at all, nothing is opened and the alert follows.
    if (page && (gOpener ? gOpener(*page) : QDesktopServices::openUrl(*page)))
        return;
    // No browser took it (or nothing to open): say where the help is.
    alerts::showAlert(parent, "HELP_NOT_OPENED_MSG",
                      local ? *local : page ? page->toString() : QStringLiteral("(not installed)"));
}

void setPageOpener(std::function<bool(const QUrl&)> opener)
{
    gOpener = std::move(opener);
}

} // namespace help

} // namespace orbalo
