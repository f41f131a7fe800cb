#pragma once

#include "platform/variant.h"

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace platform {

// The XML property-list form of the preferences domain. The kinds a property list holds, and the
// Variant each is read back as:
//   text                  <string>        QString
//   Boolean               <true/> <false/> bool
//   integers (any width)  <integer>       qlonglong
//   reals (single/double) <real>          double
//   date and time         <date>          QDateTime in UTC, to the whole second
//   array (QVariantList, QStringList)     <array>   QVariantList
//   dictionary (QVariantMap)              <dict>    QVariantMap, keys in ascending order
namespace PropertyList {

// The value as it reads back from a property list, or nothing when it (or anything inside it) is of
// a kind a property list cannot hold: an invalid Variant, an invalid date, a colour, bytes, ...
std::optional<Variant> normalized(const Variant& value);

// The whole document for a dictionary whose values are already normalized.
QByteArray write(const QVariantMap& root);

// The dictionary at the top of a document; nothing when the text is not such a property list.
std::optional<QVariantMap> read(const QByteArray& xml);

} // namespace PropertyList

} // namespace platform
