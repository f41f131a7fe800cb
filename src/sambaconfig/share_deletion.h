#pragma once
// Deleting a share with the Delete or Backspace key: which row the key asks about and the question it
// asks. Nothing is asked unless exactly one row is selected.

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace sambaconfig {

// The longest share name the question's action button leaves out; a longer one is quoted on it.
inline constexpr int kShortShareNameLength = 15;

struct ShareDeletionQuestion {
    int row = -1;           // the row to delete
    QString message;        // "Delete shared drive "
    QString explanation;    // the only share, or one of several
    QString actionCaption;  // the message, with a name of 16 or more characters in double quotes
    QString cancelCaption;  // "Cancel"
};

// key: the typed key's text ("\x7f" Delete, "\x08" Backspace); names: the share names of the rows,
// in order; selected: the selected rows. nullopt: the key does nothing.
std::optional<ShareDeletionQuestion> shareDeletionQuestion(const QString& key, const QStringList& names,
                                                           const QList<int>& selected);

} // namespace sambaconfig
