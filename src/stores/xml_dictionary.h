#pragma once
// A dictionary, with the dictionaries, collections and other values nested in it, as an XML document
// and back. Two forms:
//  - the property-list form: <plist version="1.0"> around one <dict>, with the property-list DOCTYPE;
//  - the xmldict form: <xmldict version="1.1"> holding the entries directly; it also carries nil
//    (<null/>), colours (<color>#FF</color>) and file references (<file>, base64 lines).
//
// Values (platform::Variant): nil, bool, int (32-bit), double, QDateTime, QString, QColor,
// platform::DictionaryRef, platform::CollectionRef, QByteArray (a byte block, <data>) and
// platform::FolderItem. Anything else (64-bit integers, singles, ...) is written as <false/> in the
// property-list form and <null/> in the xmldict form. docs/stores.md has the details.

#include "platform/dictionary.h"
#include "platform/folder_item.h"

#include <QString>

#include <memory>

namespace pugi {
class xml_document;
}

namespace stores::XMLDictionary {

// The document for the dictionary; plistForm selects the property-list form, else the xmldict form.
std::unique_ptr<pugi::xml_document> ExportXML(const platform::Dictionary& dictionary, bool plistForm);

// The document as text, with its document type line after the XML declaration.
QString ExportXMLString(const platform::Dictionary& dictionary, bool plistForm);

// Writes the text of ExportXMLString to the file (replacing it whole, never leaving half a file).
// False when the file cannot be written.
bool SaveXML(const platform::Dictionary& dictionary, const platform::FolderItem& file, bool plistForm);

// Reads a document in either form into the dictionary, merging: entries read are added or replace
// those under equal keys, a <dict> under a key that already holds a dictionary is merged into it.
// False, with the dictionary unchanged, for a file that cannot be read, text that is not well-formed
// XML, a plist root whose first element is not <dict>, or a version above 1.0 (plist) or 1.1.
bool LoadXML(platform::Dictionary& dictionary, const platform::FolderItem& file);
bool LoadXML(platform::Dictionary& dictionary, const QString& text);
bool LoadXML(platform::Dictionary& dictionary, const pugi::xml_document& document);

// Containers nested deeper than this are written empty and read as empty.
inline constexpr int kMaximumDepth = 64;

} // namespace stores::XMLDictionary
