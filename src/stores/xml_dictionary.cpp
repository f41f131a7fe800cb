/*
 * Turns a tree of dictionaries and collections into XML and reads it back. On the way out,
 * ParseStorage walks a container and writeValue writes each entry, the two calling each other for
 * nested containers while one list of visited containers runs through the whole export. On the way
 * in, the file and text forms of LoadXML end in the one that takes a document, which checks the
 * root before ParseXML fills the target. Storage lets both directions treat a dictionary and a
 * collection alike. The layout consists of real text nodes, because the document is saved raw.
 */
#include "stores/xml_dictionary.h"

#include "platform/collection.h"
#include "platform/text.h"

#include <QByteArray>
#include <QColor>
#include <QDateTime>
#include <QFile>
#include <QSaveFile>

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <optional>
#include <sstream>
#include <vector>

namespace stores::XMLDictionary {

using namespace platform;

namespace {

// Used both for the indentation and for finding where the document type line goes, so the two must
// stay the same.
const QString kLineEnd = QStringLiteral("\n");
const QString kPlistDocType = QStringLiteral(
    "<!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">");
const QString kXmlDictDocType = QStringLiteral(
    "<!DOCTYPE xmldict PUBLIC \"-//Velmo//DTD XMLDICT 1.1//EN\" \"http://www.velmo.example/DTDs/XMLDictionary-1.1.dtd\">");
constexpr int kBase64LineLength = 45;

std::string utf8(const QString& s)
{
    return s.toStdString();
}

QString fromUtf8(const char* s)
{
    return QString::fromUtf8(s);
}

// Ignores case, so <Dict> and <dict> are read alike.
bool named(const pugi::xml_node& node, const char* name)
{
    return QString::fromUtf8(node.name()).compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// A storage: the container whose entries are written or filled.
struct Storage {
    // At most one of the two is set, and neither is owned: whoever makes a Storage must keep the
    // container alive while it is used.
    Dictionary* dictionary = nullptr;
    Collection* collection = nullptr;

    const void* identity() const { return dictionary ? static_cast<const void*>(dictionary) : collection; }
    int count() const { return dictionary ? dictionary->count() : (collection ? int(collection->size()) : 0); }
    std::optional<QString> key(int index) const
    {
        if (dictionary)
            return dictionary->key(index);
        // A collection has no keys, which is how ParseStorage knows to write its values without
        // <key> elements.
        return std::nullopt;
    }
    Variant value(int index) const
    {
        if (dictionary)
            return dictionary->valueAt(index);
        if (collection)
            return collection->at(index);
        return {};
    }
    Variant byKey(const std::optional<QString>& key) const
    {
        if (dictionary && key && dictionary->hasKey(*key))
            return dictionary->value(*key);
        // A missing key and a key holding nil look the same to the caller.
        return {};
    }
    void store(const std::optional<QString>& key, const Variant& value) const
    {
        // A value without a key cannot go into a dictionary and is dropped; a collection appends
        // the value and ignores a key.
        if (dictionary && key)
            dictionary->setValue(*key, value);
        else if (collection)
            collection->append(value);
    }
};

// The pointer stays valid only as long as the Variant holds its reference. Any other kind of value
// gives an empty Storage, for which ParseStorage writes nothing.
Storage storageOf(const Variant& v)
{
    if (v.metaType() == QMetaType::fromType<DictionaryRef>())
        return {v.value<DictionaryRef>().get(), nullptr};
    if (v.metaType() == QMetaType::fromType<CollectionRef>())
        return {nullptr, v.value<CollectionRef>().get()};
    return {};
}

// ---- Writing ----

// Inserts a line end and depth tabs before the node and, when close is asked, as its last child, so
// that its end tag begins a line at the same indentation as its start tag.
void IndentNode(pugi::xml_node node, int depth, bool close)
{
    // With raw output pugixml adds no white space of its own, so these text nodes are the whole
    // layout. The node must already have a parent, since the first one is inserted beside it.
    const std::string indentation = utf8(kLineEnd) + std::string(std::size_t(std::max(depth, 0)), '\t');
    node.parent().insert_child_before(pugi::node_pcdata, node).set_value(indentation.c_str());
    if (close)
        node.append_child(pugi::node_pcdata).set_value(indentation.c_str());
}

// The framework's pattern "-#.0##############": a minus sign for negative numbers, the integer part
// (none when it is zero), a point and one to fifteen decimals.
QString realText(double v)
{
    if (!std::isfinite(v))
        return QString::number(v);
    // Works on the absolute value and puts the sign back at the end, so that the leading zero can
    // be cut the same way for both signs. For -0.5 the digits are 0.500000000000000, then 0.5,
    // then .5, and the result is -.5; 2 becomes 2.0, because the last zero after the point stays.
    QString digits = QString::number(std::abs(v), 'f', 15);
    while (digits.endsWith(u'0') && !digits.endsWith(QLatin1String(".0")))
        digits.chop(1);
    if (digits.startsWith(QLatin1String("0.")))
        digits.remove(0, 1);
    return (v < 0 ? QStringLiteral("-") : QString()) + digits;
}

// Writes whole seconds; milliseconds are lost.
QString sqlDateTime(const QDateTime& d)
{
    return d.date().toString(QStringLiteral("yyyy-MM-dd")) + u' ' + d.time().toString(QStringLiteral("HH:mm:ss"));
}

// The colour as a 32-bit value: red, green and blue in the low three bytes, its transparency
// (255 - alpha) in the top one, so an opaque colour is 0x00RRGGBB.
quint32 colourValue(const QColor& c)
{
    // Converted first, so a colour given in another model, such as HSV, is also packed by its red,
    // green and blue. Opaque red gives 0x00FF0000; with an alpha of 128 the top byte is 127 and
    // the value 0x7FFF0000.
    const QColor rgb = c.toRgb();
    return (quint32(255 - rgb.alpha()) << 24) | (quint32(rgb.red()) << 16) | (quint32(rgb.green()) << 8) | quint32(rgb.blue());
}

// The reverse of colourValue: a top byte of 0 becomes alpha 255, so short values such as 0xFF are
// opaque (here blue).
QColor colourFromValue(quint32 v)
{
    return QColor(int((v >> 16) & 0xFF), int((v >> 8) & 0xFF), int(v & 0xFF), 255 - int(v >> 24));
}

// A file's save information: the bytes of its absolute path, from which it is found again.
QByteArray saveInformation(const FolderItem& file)
{
    return file.path().toUtf8();
}

void appendBase64Lines(pugi::xml_node element, const QByteArray& bytes, int depth)
{
    // Each piece becomes a text node with its own indentation before it. For example, 100 bytes
    // encode to 136 characters, written as three lines of 45 and one of 1; an empty block writes
    // no lines.
    const QByteArray encoded = bytes.toBase64();
    for (qsizetype at = 0; at < encoded.size(); at += kBase64LineLength) {
        pugi::xml_node line = element.append_child(pugi::node_pcdata);
        line.set_value(encoded.mid(at, kBase64LineLength).constData());
        IndentNode(line, depth, false);
    }
}

// Declared ahead because writeValue and ParseStorage call each other.
void ParseStorage(const Storage& storage, pugi::xml_node element, std::vector<const void*>& visited, int depth,
                  bool plistForm);

// Appends the element for one value to the element of its container.
void writeValue(const Variant& value, pugi::xml_node parent, std::vector<const void*>& visited, int depth, bool plistForm)
{
    // The property-list form has no element for nil, so nil is written there as <false/> and comes
    // back as the bool false.
    const char* unsupported = plistForm ? "false" : "null";
    pugi::xml_node element;
    bool close = false;
    // The branches compare exact types and convert nothing: a 64-bit integer does not pass as an
    // int but falls to the last branch.
    const QMetaType type = value.metaType();

    if (isNil(value)) {
        element = parent.append_child(unsupported);
    } else if (type == QMetaType::fromType<bool>()) {
        element = parent.append_child(value.toBool() ? "true" : "false");
    } else if (type == QMetaType::fromType<int>()) {
        element = parent.append_child("integer");
        element.text().set(QByteArray::number(value.toInt()).constData());
    } else if (type == QMetaType::fromType<double>()) {
        element = parent.append_child("real");
        element.text().set(utf8(realText(value.toDouble())).c_str());
    } else if (type == QMetaType::fromType<QDateTime>()) {
        element = parent.append_child("date");
        QString text = sqlDateTime(value.toDateTime());
        // 2024-05-06 07:08:09 becomes 2024-05-06T07:08:09Z; dateFromText turns it back.
        if (plistForm)
            text = text.replace(u' ', u'T') + u'Z';
        element.text().set(utf8(text).c_str());
    } else if (type == QMetaType::fromType<QString>()) {
        element = parent.append_child("string");
        element.append_child(pugi::node_pcdata).set_value(utf8(value.toString()).c_str());
    } else if (type == QMetaType::fromType<DictionaryRef>() || type == QMetaType::fromType<CollectionRef>()) {
        // Entries go into the element before it is attached, as the layout expects.
        element = parent.append_child(type == QMetaType::fromType<DictionaryRef>() ? "dict" : "array");
        // When ParseStorage declines the container, the element stays without entries but is still
        // written, so the key before it keeps its value.
        ParseStorage(storageOf(value), element, visited, depth + 1, plistForm);
        close = true;
    } else if (type == QMetaType::fromType<QByteArray>()) {
        element = parent.append_child("data");
        appendBase64Lines(element, value.toByteArray(), depth);
        close = true;
    } else if (type == QMetaType::fromType<FolderItem>() && !plistForm) {
        element = parent.append_child("file");
        appendBase64Lines(element, saveInformation(value.value<FolderItem>()), depth);
        close = true;
    } else if (type == QMetaType::fromType<QColor>() && !plistForm) {
        element = parent.append_child("color");
        element.text().set(("#" + QByteArray::number(colourValue(value.value<QColor>()), 16).toUpper()).constData());
    } else {
        element = parent.append_child(unsupported);
    }
    // Must come after the content is in place: the closing indentation is appended as the last
    // child, and anything added later would land behind it.
    IndentNode(element, depth, close);
}

void ParseStorage(const Storage& storage, pugi::xml_node element, std::vector<const void*>& visited, int depth,
                  bool plistForm)
{
    // The visited list is never shortened during an export. That ends the recursion when a
    // container holds itself, and it also means that a container reachable from two places is
    // written in full at the first and as an empty element at the second.
    const void* identity = storage.identity();
    if (!identity || depth > kMaximumDepth)
        return;
    if (std::find(visited.begin(), visited.end(), identity) != visited.end())
        return;
    visited.push_back(identity);
    for (int i = 0; i < storage.count(); ++i) {
        // The key goes directly before its value, since the reader pairs a value with the key
        // pending at that moment.
        if (const auto key = storage.key(i)) {
            pugi::xml_node keyElement = element.append_child("key");
            keyElement.append_child(pugi::node_pcdata).set_value(utf8(*key).c_str());
            IndentNode(keyElement, depth, false);
        }
        writeValue(storage.value(i), element, visited, depth, plistForm);
    }
}

// ---- Reading ----

QString NodeContents(const pugi::xml_node& node)
{
    // Text is taken with its entities decoded, while a nested element is put back as markup:
    // a<b>c</b> inside a <string> is read as exactly those characters.
    QString result;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_pcdata) {
            result += fromUtf8(child.value());
        } else {
            std::ostringstream out;
            child.print(out, "", pugi::format_raw);
            result += QString::fromStdString(out.str());
        }
    }
    return result;
}

Variant dateFromText(QString text)
{
    // Brings the property-list form to the form sqlDateTime writes, so one pattern reads both. A
    // date without a time is taken as midnight, and text that fits neither pattern gives nil.
    if (text.endsWith(u'Z')) {
        text.chop(1);
        const qsizetype t = text.indexOf(u'T');
        if (t >= 0)
            text[t] = u' ';
    }
    QDateTime d = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!d.isValid())
        d = QDateTime(QDate::fromString(text, QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
    return d.isValid() ? Variant(d) : Variant();
}

QByteArray fromBase64Lines(const QString& text)
{
    // The decoder skips the line ends and tabs between the lines.
    return QByteArray::fromBase64(text.toLatin1());
}

void ParseXML(const pugi::xml_node& element, const Storage& storage, int depth)
{
    // Returning here leaves the container as the caller made it, and the caller still stores it.
    if (depth > kMaximumDepth)
        return;
    std::optional<QString> pendingKey;
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element)
            continue;
        // Only the first of two keys in a row is taken as a key. The second matches no value
        // element below and clears the pending one, so a value after them has no key and a
        // dictionary does not store it.
        if (named(child, "key") && !pendingKey) {
            pendingKey = NodeContents(child);
            continue;
        }
        // Empty means that the element is unknown and nothing is stored; a Variant holding nil is
        // a value and is stored, as for <null/>.
        std::optional<Variant> value;
        if (named(child, "null")) {
            value = Variant();
        } else if (named(child, "integer")) {
            value = Variant(text::valInt(NodeContents(child)));
        } else if (named(child, "real")) {
            value = Variant(text::val(NodeContents(child)));
        } else if (named(child, "date")) {
            value = dateFromText(NodeContents(child));
        } else if (named(child, "string")) {
            value = Variant(NodeContents(child));
        } else if (named(child, "dict")) {
            DictionaryRef target;
            // Reusing the dictionary already under the key is what makes loading a merge at every
            // level: with A holding x, a file whose A holds y leaves A with both. An array always
            // gets a new collection and so replaces what was there.
            const Variant existing = storage.byKey(pendingKey);
            if (storage.dictionary && existing.metaType() == QMetaType::fromType<DictionaryRef>())
                target = existing.value<DictionaryRef>();
            if (!target)
                target = newDictionary();
            ParseXML(child, {target.get(), nullptr}, depth + 1);
            value = QVariant::fromValue(target);
        } else if (named(child, "array")) {
            const CollectionRef list = newCollection();
            ParseXML(child, {nullptr, list.get()}, depth + 1);
            value = QVariant::fromValue(list);
        } else if (named(child, "data")) {
            value = Variant(fromBase64Lines(NodeContents(child)));
        } else if (named(child, "file")) {
            const FolderItem file(QString::fromUtf8(fromBase64Lines(NodeContents(child))));
            value = file.isNull() ? Variant() : QVariant::fromValue(file);
        } else if (named(child, "true")) {
            value = Variant(true);
        } else if (named(child, "false")) {
            value = Variant(false);
        } else if (named(child, "color")) {
            // Skips the # and reads the rest as hexadecimal. Text that is not a number gives 0,
            // which is opaque black.
            value = Variant(colourFromValue(quint32(NodeContents(child).mid(1).toULongLong(nullptr, 16))));
        }
        if (value)
            storage.store(pendingKey, *value);
        // Cleared even when the element was unknown, so its key cannot attach itself to the next
        // value.
        pendingKey.reset();
    }
}

double versionOf(const pugi::xml_node& root)
{
    return text::val(fromUtf8(root.attribute("version").value()));
}

} // namespace

std::unique_ptr<pugi::xml_document> ExportXML(const Dictionary& dictionary, bool plistForm)
{
    auto document = std::make_unique<pugi::xml_document>();
    pugi::xml_node declaration = document->append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";

    std::vector<const void*> visited;
    // Storage holds plain pointers because the reader fills containers through it; the export only
    // calls its reading members, so the dictionary is not changed.
    const Storage top{const_cast<Dictionary*>(&dictionary), nullptr};
    pugi::xml_node root = document->append_child(plistForm ? "plist" : "xmldict");
    root.append_attribute("version") = plistForm ? "1.0" : "1.1";
    if (plistForm) {
        pugi::xml_node dict = root.append_child("dict");
        ParseStorage(top, dict, visited, 1, plistForm);
        // Both root and dict sit at depth 0, so the entries at depth 1 are indented by one tab in
        // either form. Indenting the root also puts a line end after the XML declaration, on which
        // ExportXMLString relies.
        IndentNode(root, 0, true);
        IndentNode(dict, 0, true);
    } else {
        ParseStorage(top, root, visited, 1, plistForm);
        IndentNode(root, 0, true);
    }
    document->append_child(pugi::node_pcdata).set_value(utf8(kLineEnd).c_str());
    return document;
}

QString ExportXMLString(const Dictionary& dictionary, bool plistForm)
{
    std::ostringstream out;
    ExportXML(dictionary, plistForm)->save(out, "", pugi::format_raw, pugi::encoding_utf8);
    const QString text = QString::fromStdString(out.str());
    const QString docType = plistForm ? kPlistDocType : kXmlDictDocType;
    // The first line end is the one after the XML declaration, so the document type line is
    // spliced in between the declaration and the root element.
    const qsizetype lineEnd = text.indexOf(kLineEnd);
    if (lineEnd < 0)
        return docType + kLineEnd + text;
    return text.left(lineEnd + kLineEnd.size()) + docType + kLineEnd + text.mid(lineEnd + kLineEnd.size());
}

bool SaveXML(const Dictionary& dictionary, const FolderItem& file, bool plistForm)
{
    if (file.isNull())
        return false;
    // QSaveFile writes to a temporary file and replaces the target only in commit, so each early
    // return below leaves an existing file as it was.
    QSaveFile out(file.path());
    if (!out.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = ExportXMLString(dictionary, plistForm).toUtf8();
    if (out.write(bytes) != bytes.size())
        return false;
    // The platform's legacy file type and creator codes do not exist here; nothing to clear.
    return out.commit();
}

bool LoadXML(Dictionary& dictionary, const FolderItem& file)
{
    if (file.isNull())
        return false;
    QFile in(file.path());
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = in.readAll();
    // Checked before parsing, so a read that broke off midway does not reach the dictionary.
    if (in.error() != QFileDevice::NoError)
        return false;
    return LoadXML(dictionary, QString::fromUtf8(bytes));
}

bool LoadXML(Dictionary& dictionary, const QString& text)
{
    pugi::xml_document document;
    const QByteArray bytes = text.toUtf8();
    // parse_ws_pcdata keeps text made only of white space; without it a <string> holding just
    // blanks would be read as empty. The price is text nodes between the elements, which ParseXML
    // and the search for the first element have to skip.
    const pugi::xml_parse_result parsed =
        document.load_buffer(bytes.constData(), std::size_t(bytes.size()), pugi::parse_default | pugi::parse_ws_pcdata,
                             pugi::encoding_utf8);
    if (!parsed)
        return false;
    return LoadXML(dictionary, document);
}

bool LoadXML(Dictionary& dictionary, const pugi::xml_document& document)
{
    // Every check comes before ParseXML, which changes the dictionary as it goes and cannot be
    // undone.
    const pugi::xml_node root = document.document_element();
    if (!root)
        return false;
    const Storage target{&dictionary, nullptr};
    if (named(root, "plist")) {
        pugi::xml_node first = root.first_child();
        while (first && first.type() != pugi::node_element)
            first = first.next_sibling();
        if (!first || !named(first, "dict") || versionOf(root) > 1.0)
            return false;
        ParseXML(first, target, 1);
        return true;
    }
    // The root's name is not checked here: whatever is not a plist is read as the xmldict form,
    // with the entries directly below the root.
    if (versionOf(root) > 1.1)
        return false;
    ParseXML(root, target, 1);
    return true;
}

} // namespace stores::XMLDictionary
