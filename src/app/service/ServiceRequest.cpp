/*
 * Builds the text parts of the availability request and reads its XML answer, without network
 * access or stored state. For the answer, availabilityFromAnswer() has dictionaryFromDocument()
 * parse the bytes, which calls the recursive readElement() for the root, and then follows a fixed
 * path through the nested maps. Malformed XML or a missing step on the path gives no value, which
 * a caller can tell from an answer of false.
 */
#include "app/service/ServiceRequest.h"

#include <QUrl>
#include <QXmlStreamReader>

#include <algorithm>

namespace orbalo {

namespace servicerequest {

QString queryString(const std::vector<std::pair<QString, QString>>& parameters)
{
    auto sorted = parameters;
    // Stable, so parameters whose names differ only in case keep the order they were given in.
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
        return QString::compare(a.first, b.first, Qt::CaseInsensitive) < 0;
    });
    QStringList pairs;
    for (const auto& [field, value] : sorted) {
        const QByteArray f = QUrl::toPercentEncoding(field, "[].");
        // A null value gives the bare name, an empty but non-null one gives "name=".
        if (value.isNull())
            pairs << QString::fromLatin1(f);
        else
            pairs << QString::fromLatin1(f + '=' + QUrl::toPercentEncoding(value, "[]."));
    }
    return pairs.join(QLatin1Char('&'));
}

QString addressWithQuery(const QString& address, const QString& query)
{
    return address + (address.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?')) + query;
}

QString acceptLanguage(const QStringList& languages)
{
    QStringList entries;
    for (int i = 0; i < languages.size(); ++i) {
        // q falls by 0.1 a step, so the sixth language, with 0.5, is the last one written. The
        // small tolerance below keeps rounding in q from letting a seventh in.
        const double q = 1.0 - 0.1 * i;
        entries << QString::asprintf("%s;q=%0.1g", qUtf8Printable(languages[i]), q);
        if (q <= 0.5 + 1e-9)
            break;
    }
    return entries.join(QStringLiteral(", "));
}

QString userAgent(const QString& version, const QString& system)
{
    if (version.isEmpty() || system.isEmpty())
        return QStringLiteral("DUX HTTP Client Class");
    return QStringLiteral("%1/%2 (%3)").arg(QStringLiteral("Lumeria Home for Mac"), version, system);
}

namespace {

// Reads the element the reader stands on (its start) to its end.
QVariantMap readElement(QXmlStreamReader& reader)
{
    QVariantMap map;
    // Copied before readNext(), which moves the reader off the start element and its attributes.
    const auto attributes = reader.attributes();
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            const QString name = reader.name().toString();
            // The call consumes the child up to its end element, so an end element seen in this
            // loop closes the current element.
            const QVariant child = readElement(reader);
            auto it = map.find(name);
            if (it == map.end()) {
                map.insert(name, child);
            } else if (it->typeId() == QMetaType::QVariantList) {
                QVariantList list = it->toList();
                list << child;
                *it = list;
            } else {
                *it = QVariantList{*it, child};
            }
        } else if (reader.isCharacters() && !reader.isWhitespace()) {
            map.insert(QStringLiteral("$"), reader.text().toString()); // a later text replaces an earlier one
        } else if (reader.isEndElement()) {
            break;
        }
    }
    for (const auto& a : attributes)
        map.insert(QStringLiteral("_") + a.name().toString(), a.value().toString());
    return map;
}

} // namespace

std::optional<QVariantMap> dictionaryFromDocument(const QByteArray& xml)
{
    QXmlStreamReader reader(xml);
    std::optional<QVariantMap> root;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && !root) {
            const bool statOk = reader.attributes().value(QStringLiteral("stat")) == QLatin1String("ok");
            root = readElement(reader);
            if (statOk)
                root->remove(QStringLiteral("_stat"));
        }
    }
    // After an error root may hold a partly read map, which must not be returned. Reading on past
    // the root also finds errors in what follows it.
    if (reader.hasError() || !root)
        return std::nullopt;
    return root;
}

std::optional<bool> availabilityFromAnswer(const QByteArray& xml)
{
    const auto root = dictionaryFromDocument(xml);
    if (!root)
        return std::nullopt;
    const QVariant service = root->value(QStringLiteral("service_availability"));
    // A repeated element is a list and a missing one an invalid QVariant, so both give no value.
    if (service.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariant available = service.toMap().value(QStringLiteral("is_available"));
    if (available.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariant text = available.toMap().value(QStringLiteral("$"));
    if (text.typeId() != QMetaType::QString)
        return std::nullopt;
    const QString t = text.toString().trimmed();
    if (t.isEmpty())
        return false;
    // Only the first character counts: "true", "Yes" and "1" give true; "0", "01" and "false" give
    // false.
    const QChar c = t.at(0).toLower();
    return c == QLatin1Char('t') || c == QLatin1Char('y') || (c >= QLatin1Char('1') && c <= QLatin1Char('9'));
}

} // namespace servicerequest

} // namespace orbalo
