#pragma once
// The availability request's wire form: the query string, the default headers
// and the reading of the XML answer into nested maps.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>
#include <utility>
#include <vector>

namespace orbalo {

namespace servicerequest {

// "field=value" pairs of string parameters, keys in ascending order compared
// without regard to case, percent-encoded as UTF-8 (letters, digits, "-_~"
// and "[]." stay), joined with "&".
QString queryString(const std::vector<std::pair<QString, QString>>& parameters);

// The address followed by "?" and the query, or "&" when it already has a "?".
QString addressWithQuery(const QString& address, const QString& query);

// "lang;q=1, lang;q=0.9, ..." for the preferred languages in order, up to the
// first whose q is 0.5 or less.
QString acceptLanguage(const QStringList& languages);
// "Lumeria Home for Mac/VERSION (SYSTEM)", or the fallback text when a part is missing.
QString userAgent(const QString& version, const QString& system);

// The document as nested maps: the root element's map; an element's children
// by name (a repeated name becomes a list), its text under "$", its attributes
// under "_name". A root attribute stat="ok" is left out. None when the bytes
// are not well-formed XML.
std::optional<QVariantMap> dictionaryFromDocument(const QByteArray& xml);

// The text at "service_availability.is_available.$" read as a boolean (true
// when, after leading blanks, it starts with t, y or a digit 1 to 9); none
// when the path holds no text.
std::optional<bool> availabilityFromAnswer(const QByteArray& xml);

} // namespace servicerequest

} // namespace orbalo
