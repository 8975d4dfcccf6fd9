#include "common/Localization.h"

#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>

namespace orbalo {

namespace {

const QHash<QString, QString>& table()
{
    static const QHash<QString, QString> strings = [] {
        QHash<QString, QString> out;
        QFile file(QStringLiteral(":/strings/en.json"));
        if (!file.open(QIODevice::ReadOnly))
            return out;
        const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
        for (auto it = root.begin(); it != root.end(); ++it)
            out.insert(it.key(), it.value().toString());
        return out;
    }();
    return strings;
}

} // namespace

QString localizedText(const char* key)
{
    const QString k = QString::fromUtf8(key);
    auto it = table().constFind(k);
    return it == table().constEnd() ? k : it.value();
}

std::string localizedStdText(const char* key)
{
    return localizedText(key).toStdString();
}

bool hasLocalizedText(const char* key)
{
    return table().contains(QString::fromUtf8(key));
}

} // namespace orbalo
