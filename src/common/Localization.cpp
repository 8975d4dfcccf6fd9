/*
 * Looks up texts by key in one table, read from the application's Qt resources on the first lookup
 * and kept unchanged afterwards. The localized lookups pass the English text through the installed
 * translators, while englishText returns it as it stands.
 */
#include "common/Localization.h"

#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>

namespace orbalo {

namespace {

// The English texts as UTF-8, kept for the translator's lookups.
const QHash<QByteArray, QByteArray>& table()
{
    static const QHash<QByteArray, QByteArray> strings = [] {
        QHash<QByteArray, QByteArray> out;
        QFile file(QStringLiteral(":/strings/en.json"));
        // Without the file the table stays empty for the whole run, and each lookup then answers
        // its key.
        if (!file.open(QIODevice::ReadOnly))
            return out;
        // Malformed JSON gives an empty object, so it ends the same way.
        const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
        for (auto it = root.begin(); it != root.end(); ++it)
            out.insert(it.key().toUtf8(), it.value().toString().toUtf8());
        return out;
    }();
    return strings;
}

} // namespace

QString localizedText(const char* key)
{
    auto it = table().constFind(QByteArray(key));
    return it == table().constEnd() ? QString::fromUtf8(key)
                                    : QCoreApplication::translate("Messages", it.value().constData(), key);
}

std::string localizedStdText(const char* key)
{
    return localizedText(key).toStdString();
}

QString englishText(const char* key)
{
    auto it = table().constFind(QByteArray(key));
    return QString::fromUtf8(it == table().constEnd() ? QByteArray(key) : it.value());
}

bool hasLocalizedText(const char* key)
{
    return table().contains(QByteArray(key));
}

} // namespace orbalo
