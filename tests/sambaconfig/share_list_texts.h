#pragma once
// The texts the share list shows the user while a folder is dragged onto it and when a share is to
// be deleted, as the user reads them.

#include <QString>

namespace share_list_texts {

inline const QString kReadOnly = QStringLiteral("Drop item here to create new Read-Only share");
inline const QString kReadWrite = QStringLiteral("Drop item here to create new Read/Write share");
inline const QString kOnlyOne = QStringLiteral("Drag only one item to add a new share");
inline const QString kInBundle = QStringLiteral("Files within a bundle can't be made into a share drive");

inline const QString kDeleteMessage = QStringLiteral("Delete shared drive ");
inline const QString kOnlyShare = QStringLiteral(
    "You are about to delete your only shared drive definition. Please confirm, as you can't undo this action.");
inline const QString kOneOfTheShares = QStringLiteral(
    "You are about to delete one of your shared drive definitions. Please confirm, as you can't undo this action");

} // namespace share_list_texts
