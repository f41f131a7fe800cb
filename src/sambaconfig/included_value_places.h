#pragma once
// Where an edit of a value that an included file sets goes among its section's include lines. Samba
// reads an included file where its include line stands: a line of the section before it is overridden
// where the file sets the value again, and a line after a file that opens a section of its own falls
// into that section. So the edit goes after the last include line whose file sets the value, and
// before any include line whose file opens a section; where no such place exists the save is refused.
// Which files set the value and which open a section is read as Samba reads them: testparm reads the
// text to be written with the edit at each place (nothing of smb.conf's own text or of the included
// files is parsed here).

#include "platform/dictionary.h"
#include "sambaconfig/include_lines.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>

#include <memory>

namespace stores {
class classINI_FILE;
}

namespace sambaconfig {

// The save's refusal where smb.conf's include lines cannot be kept: "smb.conf includes other files, and
// DETAIL, so smb.conf was left as it was."
QString includesNotKept(const QString& detail);

// testparm -sv of each text, read as the full configuration is (empty values marked), the runs made
// together and bounded as a reading's; empty with why when testparm does not read one of them (why is
// then `refusal`, or that a run passed its bounds).
QList<std::shared_ptr<stores::classINI_FILE>> readingsOf(const QString& testParmPath, const QList<QByteArray>& texts,
                                                         const QString& refusal, QString& why);

struct IncludedValueEdits {
    const OwnConfiguration* own = nullptr;
    const platform::Dictionary* written = nullptr;     // what smb.conf itself is to set (the own model)
    QString writtenText;                                 // its text, without include lines and included copies
    QList<platform::Dictionary::Entry> copies;           // the copies of included shares left out of it
    const platform::Dictionary* shown = nullptr;       // the model of what the window shows
    const platform::Dictionary* loadedFull = nullptr;  // the full configuration as loaded
    const platform::Dictionary* ownReading = nullptr;  // smb.conf's old text read without its include lines
    QSet<QString> booleans;                              // booleanParameters
    QString testParmPath;
};

// Places in `includes` each value smb.conf itself is to set that an included file sets in its section
// (Samba read it otherwise with the include lines than without), where it reaches smb.conf as an edit
// (or smb.conf's text does not set it): at the first place among the section's include lines where
// Samba reads it as written and within its section. An unedited value keeps its place. Empty, or why
// the save cannot keep the edit (no such place, or testparm does not read the text).
QString placeEditsOfIncludedValues(IncludeLines& includes, const IncludedValueEdits& edits);

} // namespace sambaconfig
