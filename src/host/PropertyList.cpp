/*
 * Converts XML property list text to a PlistValue tree and back. Reading is a recursive descent
 * over one shared stream reader: readDict and readValue call each other, each consuming its own
 * element, and a value that cannot be read makes the whole parse return none instead of a partial
 * tree. Writing mirrors this, with writeDict and writeValue recursing by the type the variant
 * holds. Dictionaries are sorted maps, so a table that is read and saved again comes out in key
 * order, whatever order it had.
 */
#include "host/PropertyList.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace orbalo {

namespace {

// Reads the value whose start element the reader is on; leaves the reader on
// its end element. None on anything malformed.
std::optional<PlistValue> readValue(QXmlStreamReader& xml, int depth);

// Expects the reader on the dict's start element and takes key and value elements in pairs. A key
// without a value fails, because the next thing met is the dict's end. When a key occurs twice,
// the later value wins.
std::optional<PlistDict> readDict(QXmlStreamReader& xml, int depth)
{
    PlistDict dict;
    while (xml.readNextStartElement()) {
        if (xml.name() != QLatin1String("key"))
            return std::nullopt;
        const QString key = xml.readElementText();
        if (!xml.readNextStartElement())
            return std::nullopt;
        auto value = readValue(xml, depth + 1);
        if (!value)
            return std::nullopt;
        dict[key] = std::move(*value);
    }
    // The loop ends the same way at the closing tag and on broken XML; only the error flag tells
    // them apart.
    if (xml.hasError())
        return std::nullopt;
    return dict;
}

std::optional<PlistValue> readValue(QXmlStreamReader& xml, int depth)
{
    // Values of the root dictionary have depth 1, so depth 64 is the last one accepted. The bound
    // keeps nested arrays and dictionaries from using up the stack.
    if (depth > 64)
        return std::nullopt; // nesting this deep is not a table
    const auto name = xml.name();
    PlistValue out;
    if (name == QLatin1String("dict")) {
        auto dict = readDict(xml, depth);
        if (!dict)
            return std::nullopt;
        out.value = std::make_shared<PlistDict>(std::move(*dict));
    } else if (name == QLatin1String("array")) {
        auto array = std::make_shared<PlistArray>();
        while (xml.readNextStartElement()) {
            auto v = readValue(xml, depth + 1);
            if (!v)
                return std::nullopt;
            array->push_back(std::move(*v));
        }
        out.value = array;
    } else if (name == QLatin1String("integer")) {
        bool ok = false;
        // Decimal only: " 144 " gives 144, while "0x90", an empty element or a number beyond 64
        // bits fails the whole parse.
        const long long v = xml.readElementText().trimmed().toLongLong(&ok);
        if (!ok)
            return std::nullopt;
        out.value = v;
    } else if (name == QLatin1String("real")) {
        bool ok = false;
        const double v = xml.readElementText().trimmed().toDouble(&ok);
        if (!ok)
            return std::nullopt;
        out.value = v;
    } else if (name == QLatin1String("string")) {
        out.value = xml.readElementText();
    } else if (name == QLatin1String("date")) {
        QDateTime d = QDateTime::fromString(xml.readElementText().trimmed(), Qt::ISODate);
        if (!d.isValid())
            return std::nullopt;
        // A date with an offset is brought to UTC, so 12:00+02:00 becomes 10:00.
        out.value = d.toUTC();
    } else if (name == QLatin1String("data")) {
        // Qt's default decoding skips characters outside the base64 alphabet, so wrapped and
        // indented data is read too.
        out.value = QByteArray::fromBase64(xml.readElementText().simplified().toLatin1());
    } else if (name == QLatin1String("true") || name == QLatin1String("false")) {
        out.value = name == QLatin1String("true");
        // The value comes from the element's name, so nothing has moved the reader yet; it must
        // reach the end element before the caller goes on.
        xml.skipCurrentElement();
    } else {
        return std::nullopt;
    }
    // Catches what readElementText reports only through the reader, such as a child element inside
    // a string.
    if (xml.hasError())
        return std::nullopt;
    return out;
}

void writeValue(QXmlStreamWriter& xml, const PlistValue& v);

void writeDict(QXmlStreamWriter& xml, const PlistDict& dict)
{
    xml.writeStartElement("dict");
    for (const auto& [key, value] : dict) {
        xml.writeTextElement("key", key);
        writeValue(xml, value);
    }
    xml.writeEndElement();
}

void writeValue(QXmlStreamWriter& xml, const PlistValue& v)
{
    // The branches test the exact type held, so a bool is written as true or false and not as an
    // integer.
    std::visit(
        [&](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, long long>)
                xml.writeTextElement("integer", QString::number(x));
            else if constexpr (std::is_same_v<T, double>)
                xml.writeTextElement("real", QString::number(x, 'g', 17));
            else if constexpr (std::is_same_v<T, bool>)
                xml.writeEmptyElement(x ? "true" : "false");
            else if constexpr (std::is_same_v<T, QString>)
                xml.writeTextElement("string", x);
            else if constexpr (std::is_same_v<T, QDateTime>)
                xml.writeTextElement("date", x.toUTC().toString(Qt::ISODate));
            else if constexpr (std::is_same_v<T, QByteArray>)
                xml.writeTextElement("data", QString::fromLatin1(x.toBase64()));
            else if constexpr (std::is_same_v<T, std::shared_ptr<PlistArray>>) {
                xml.writeStartElement("array");
                // A null pointer is written as an empty array, as a null dictionary is below.
                if (x)
                    for (const auto& item : *x)
                        writeValue(xml, item);
                xml.writeEndElement();
            } else if constexpr (std::is_same_v<T, std::shared_ptr<PlistDict>>) {
                writeDict(xml, x ? *x : PlistDict{});
            }
        },
        v.value);
}

} // namespace

std::optional<PlistDict> parsePropertyList(const QByteArray& bytes)
{
    QXmlStreamReader xml(bytes);
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("plist"))
        return std::nullopt;
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("dict"))
        return std::nullopt;
    auto root = readDict(xml, 0);
    if (!root)
        return std::nullopt;
    // Only whitespace and the closing tag may follow.
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement())
            return std::nullopt;
    }
    // Input cut off after the dictionary, with no closing plist tag, ends the loop above with an
    // error and is refused here.
    if (xml.hasError())
        return std::nullopt;
    return root;
}

QByteArray serializePropertyList(const PlistDict& root)
{
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(-1); // tabs, as property lists are usually written
    xml.writeStartDocument();
    xml.writeDTD(QStringLiteral(
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">"));
    xml.writeStartElement("plist");
    xml.writeAttribute("version", "1.0");
    writeDict(xml, root);
    xml.writeEndElement();
    xml.writeEndDocument();
    return out;
}

} // namespace orbalo
