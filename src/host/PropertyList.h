#pragma once
// XML property lists: a small value tree, read and written whole.
#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace orbalo {

struct PlistValue;
using PlistDict = std::map<QString, PlistValue>;
using PlistArray = std::vector<PlistValue>;

struct PlistValue {
    // Integer, real, boolean, string, date, data, array, dictionary.
    std::variant<long long, double, bool, QString, QDateTime, QByteArray, std::shared_ptr<PlistArray>,
                 std::shared_ptr<PlistDict>>
        value = 0LL;

    PlistValue() = default;
    PlistValue(long long v) : value(v) { }
    PlistValue(const QString& v) : value(v) { }
    PlistValue(const QDateTime& v) : value(v) { }
    PlistValue(PlistDict dict) : value(std::make_shared<PlistDict>(std::move(dict))) { }

    const long long* integer() const { return std::get_if<long long>(&value); }
    const QDateTime* date() const { return std::get_if<QDateTime>(&value); }
    const PlistDict* dict() const
    {
        auto p = std::get_if<std::shared_ptr<PlistDict>>(&value);
        return p ? p->get() : nullptr;
    }
};

// The root dictionary of an XML property list, or none when the bytes are not
// one (malformed XML, another root type).
std::optional<PlistDict> parsePropertyList(const QByteArray& xml);
QByteArray serializePropertyList(const PlistDict& root);

} // namespace orbalo
