/*
 * Converts a map of values to XML property-list text and back. normalized() comes before writing:
 * it reduces a value to the few types that read() also produces, so a value keeps its type over a
 * write and a read. write() builds a pugixml tree through writeDict and writeValue, which call
 * each other for nested containers; read() checks the outer elements and descends through readDict
 * and readValue in the same way. One unusable value at any depth makes the whole conversion or
 * read fail, so no partial result comes back.
 */
#include "platform/property_list.h"

#include <QDateTime>
#include <QStringList>
#include <QTimeZone>

#include <pugixml.hpp>

#include <cmath>
#include <limits>
#include <sstream>

namespace platform::PropertyList {

namespace {

const char* const kDoctype =
    "plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\"";

std::optional<Variant> normalizedDate(const QDateTime& date)
{
    if (!date.isValid())
        return std::nullopt;
    // The property-list form keeps whole seconds; reading before and after a restart must agree.
    QDateTime utc = date.toUTC();
    // 10:15:30.750 becomes 10:15:30, always in UTC.
    utc = utc.addMSecs(-(utc.time().msec()));
    return Variant(utc);
}

// ---- writing ----

void setText(pugi::xml_node node, const QString& text)
{
    // An explicit text child, even an empty one, keeps the element in its <x></x> form.
    node.append_child(pugi::node_pcdata).set_value(text.toUtf8().constData());
}

// Gives the shortest text that reads back as the same double, such as 0.1 for 0.1. The words for
// the special values are ones parseReal accepts.
QString realText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("nan");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("+infinity") : QStringLiteral("-infinity");
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

void writeValue(pugi::xml_node parent, const Variant& value);

void writeDict(pugi::xml_node dict, const QVariantMap& map)
{
    // The map iterates in key order, so equal maps give the same order of entries.
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        setText(dict.append_child("key"), it.key());
        writeValue(dict, it.value());
    }
}

// Expects values that have been through normalized(). Only the listed types get an element of
// their own; anything else is written as a string, so a plain int 5 would come back as the text
// "5".
void writeValue(pugi::xml_node parent, const Variant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        // A boolean is told by the element's name alone and has no text.
        parent.append_child(value.toBool() ? "true" : "false");
        break;
    case QMetaType::LongLong:
        setText(parent.append_child("integer"), QString::number(value.toLongLong()));
        break;
    case QMetaType::Double:
        setText(parent.append_child("real"), realText(value.toDouble()));
        break;
    case QMetaType::QDateTime:
        // UTC text ends in "Z", so it reads back as the same instant in whatever time zone.
        setText(parent.append_child("date"), value.toDateTime().toUTC().toString(Qt::ISODate));
        break;
    case QMetaType::QVariantList: {
        pugi::xml_node array = parent.append_child("array");
        for (const Variant& element : value.toList())
            writeValue(array, element);
        break;
    }
    case QMetaType::QVariantMap:
        writeDict(parent.append_child("dict"), value.toMap());
        break;
    default:
        setText(parent.append_child("string"), value.toString());
        break;
    }
}

// ---- reading ----

QString textOf(pugi::xml_node node)
{
    // Text can be split over several nodes, for instance around a CDATA section; the pieces are
    // joined as UTF-8 bytes and decoded once. Child elements are skipped.
    QByteArray text;
    for (pugi::xml_node part = node.first_child(); part; part = part.next_sibling()) {
        if (part.type() == pugi::node_pcdata || part.type() == pugi::node_cdata)
            text += part.value();
    }
    return QString::fromUtf8(text);
}

std::optional<double> parseReal(const QString& raw)
{
    // Lower case makes the comparisons below accept "NaN" or "+Infinity" as well.
    const QString text = raw.trimmed().toLower();
    if (text == QLatin1String("nan"))
        return std::numeric_limits<double>::quiet_NaN();
    if (text == QLatin1String("+infinity") || text == QLatin1String("infinity")
        || text == QLatin1String("inf") || text == QLatin1String("+inf"))
        return std::numeric_limits<double>::infinity();
    if (text == QLatin1String("-infinity") || text == QLatin1String("-inf"))
        return -std::numeric_limits<double>::infinity();
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

std::optional<Variant> readValue(pugi::xml_node node);

// Reads the children as alternating key and value elements. A value without a key, a key without a
// value or an unreadable value refuses the whole dictionary; when a key occurs twice, the later
// value wins.
std::optional<QVariantMap> readDict(pugi::xml_node dict)
{
    QVariantMap map;
    pugi::xml_node entry = dict.first_child();
    // Steps over anything that is not an element, such as stray text between the entries.
    auto nextElement = [](pugi::xml_node n) {
        while (n && n.type() != pugi::node_element)
            n = n.next_sibling();
        return n;
    };
    for (entry = nextElement(entry); entry; entry = nextElement(entry.next_sibling())) {
        if (std::string_view(entry.name()) != "key")
            return std::nullopt;
        const pugi::xml_node valueNode = nextElement(entry.next_sibling());
        if (!valueNode)
            return std::nullopt;
        const std::optional<Variant> value = readValue(valueNode);
        if (!value)
            return std::nullopt;
        map.insert(textOf(entry), *value);
        // Moves to the value just read, so that the loop's step lands on the next key and not on
        // this value.
        entry = valueNode;
    }
    return map;
}

// Picks the type by element name, which is case-sensitive. An unknown element gives nullopt, which
// the enclosing array or dictionary passes upwards.
std::optional<Variant> readValue(pugi::xml_node node)
{
    const std::string_view kind = node.name();
    if (kind == "string")
        return Variant(textOf(node));
    if (kind == "true")
        return Variant(true);
    if (kind == "false")
        return Variant(false);
    if (kind == "integer") {
        bool ok = false;
        // Base 10 only; a number beyond 64 signed bits, such as 9223372036854775808, is refused
        // and not cut down.
        const qlonglong value = textOf(node).trimmed().toLongLong(&ok);
        return ok ? std::optional<Variant>(Variant(value)) : std::nullopt;
    }
    if (kind == "real") {
        const std::optional<double> value = parseReal(textOf(node));
        return value ? std::optional<Variant>(Variant(*value)) : std::nullopt;
    }
    // Text that is no ISO date gives an invalid QDateTime, which normalizedDate turns into
    // nullopt.
    if (kind == "date")
        return normalizedDate(QDateTime::fromString(textOf(node).trimmed(), Qt::ISODate));
    if (kind == "array") {
        QVariantList list;
        for (pugi::xml_node element : node.children()) {
            if (element.type() != pugi::node_element)
                continue;
            const std::optional<Variant> value = readValue(element);
            if (!value)
                return std::nullopt;
            list.append(*value);
        }
        return Variant(list);
    }
    if (kind == "dict") {
        const std::optional<QVariantMap> map = readDict(node);
        return map ? std::optional<Variant>(Variant(*map)) : std::nullopt;
    }
    return std::nullopt;
}

} // namespace

// Every integer type becomes a 64-bit signed integer, float becomes double, and lists and maps are
// converted element by element. An invalid value or any other type gives nullopt, also when it
// sits deep inside a container.
std::optional<Variant> normalized(const Variant& value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
        return value;
    case QMetaType::Bool:
        return value;
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
        return Variant(value.toLongLong());
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        const qulonglong wide = value.toULongLong();
        // The largest signed value is 9223372036854775807; anything above it would turn negative
        // in the cast, so it is refused.
        if (wide > qulonglong(std::numeric_limits<qlonglong>::max()))
            return std::nullopt;
        return Variant(qlonglong(wide));
    }
    case QMetaType::Float:
    case QMetaType::Double:
        return Variant(value.toDouble());
    case QMetaType::QDateTime:
        return normalizedDate(value.toDateTime());
    // A string list becomes a general list, the type that reading an array gives.
    case QMetaType::QStringList:
    case QMetaType::QVariantList: {
        QVariantList list;
        for (const Variant& element : value.toList()) {
            const std::optional<Variant> converted = normalized(element);
            if (!converted)
                return std::nullopt;
            list.append(*converted);
        }
        return Variant(list);
    }
    case QMetaType::QVariantMap: {
        QVariantMap map;
        const QVariantMap source = value.toMap();
        for (auto it = source.cbegin(); it != source.cend(); ++it) {
            const std::optional<Variant> converted = normalized(it.value());
            if (!converted)
                return std::nullopt;
            map.insert(it.key(), *converted);
        }
        return Variant(map);
    }
    default:
        return std::nullopt;
    }
}

// Does not convert or check the values itself; the caller passes a map whose values are already
// normalized.
QByteArray write(const QVariantMap& root)
{
    pugi::xml_document doc;
    // With a declaration node in the tree, pugixml does not add its own when saving.
    pugi::xml_node declaration = doc.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    doc.append_child(pugi::node_doctype).set_value(kDoctype);
    pugi::xml_node plist = doc.append_child("plist");
    plist.append_attribute("version") = "1.0";
    writeDict(plist.append_child("dict"), root);

    std::ostringstream out;
    // Tabs go between elements only. An element holding text stays on one line, so no layout
    // blanks get into a value.
    doc.save(out, "\t", pugi::format_default, pugi::encoding_utf8);
    return QByteArray::fromStdString(out.str());
}

std::optional<QVariantMap> read(const QByteArray& xml)
{
    pugi::xml_document doc;
    // Line ends inside texts are kept as written (a carriage return is no line feed), and a text of
    // blanks alone is a text, not layout.
    const unsigned options = (pugi::parse_default & ~pugi::parse_eol) | pugi::parse_ws_pcdata_single;
    // Empty or malformed text fails here. The encoding is fixed to UTF-8 and not guessed from the
    // bytes.
    if (!doc.load_buffer(xml.constData(), size_t(xml.size()), options, pugi::encoding_utf8))
        return std::nullopt;
    const pugi::xml_node plist = doc.document_element();
    if (std::string_view(plist.name()) != "plist")
        return std::nullopt;
    pugi::xml_node dict;
    for (pugi::xml_node child : plist.children()) {
        if (child.type() != pugi::node_element)
            continue;
        // The root must hold exactly one element: a second one makes the choice ambiguous and
        // refuses the file.
        if (dict)
            return std::nullopt;
        dict = child;
    }
    // A list or a single value at the top is refused, as callers expect named values.
    if (!dict || std::string_view(dict.name()) != "dict")
        return std::nullopt;
    return readDict(dict);
}

} // namespace platform::PropertyList
