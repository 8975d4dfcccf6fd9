/*
 * Finds the service's address. getServiceInfoUri() asks baseUri(), which reads the configuration
 * file anew on each call, and joins the result with its path. Nothing is cached, so an edited file
 * takes effect at the next call. A file that cannot be opened or parsed, or that lacks an entry,
 * leads to the default instead of an error.
 */
#include "app/service/ServiceConfiguration.h"

#include "host/PropertyList.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace orbalo {

ServiceConfiguration& ServiceConfiguration::getConfiguration()
{
    static ServiceConfiguration configuration;
    return configuration;
}

QString ServiceConfiguration::defaultBaseUri()
{
    // The service's host is not public; a name that never resolves stands for it.
    return QStringLiteral("https://service.orbalo.invalid/api/3.0");
}

QString ServiceConfiguration::configurationFilePath() const
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
    const QString folder = base + QStringLiteral("/TIL Uploader");
    // The result is not checked: without the folder, baseUri() cannot open the file and uses the
    // default.
    QDir().mkpath(folder);
    return folder + QStringLiteral("/LumeriaConfiguration.xml");
}

QString ServiceConfiguration::baseUri() const
{
    QFile file(configurationFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return defaultBaseUri();
    // At most 1 MiB (1048576 bytes) is read; what lies beyond is not parsed.
    const auto root = parsePropertyList(file.read(1 << 20));
    if (!root)
        return defaultBaseUri();
    const auto enabled = root->find(QStringLiteral("EnabledDevConfiguration"));
    const auto uri = root->find(QStringLiteral("UriPersonalSpaceBaseURL"));
    if (enabled == root->end() || uri == root->end())
        return defaultBaseUri();
    // get_if gives null for another type, so a flag held as a QString counts as not enabled.
    const bool* on = std::get_if<bool>(&enabled->second.value);
    const QString* text = std::get_if<QString>(&uri->second.value);
    if (!on || !*on || !text)
        return defaultBaseUri();
    return *text;
}

QString ServiceConfiguration::getServiceInfoUri() const
{
    return makeUriByConcateURL(baseUri(), QStringLiteral("/service"));
}

QString ServiceConfiguration::makeUriByConcateURL(const QString& base, const QString& api)
{
    const bool baseSlash = base.endsWith(QLatin1Char('/'));
    const bool apiSlash = api.startsWith(QLatin1Char('/'));
    if (!baseSlash && !apiSlash)
        return base + QLatin1Char('/') + api;
    // mid(1) drops the second slash: "a/" and "/b" give "a/b".
    if (baseSlash && apiSlash)
        return base + api.mid(1);
    return base + api;
}

} // namespace orbalo
