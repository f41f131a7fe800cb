#pragma once
// The configuration a save writes: the server parameter list as the global section, every share
// dictionary as a section of its own, and what the loaded configuration holds that neither list can
// show, so that a save never loses a setting the window did not offer.
//
// What Samba reads after the save is what the window shows: a share keeps the values its page shows
// when a [global] default it inherited changes (its value is then written as its own), and a value
// equal to what the new [global] gives is left to inherit. What smb.conf's included files set is left
// to them: a value that smb.conf's own text does not set and nobody edited is not copied into smb.conf.

#include "platform/dictionary.h"
#include "sambaconfig/parameter_rows.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace stores {
class classINI_FILE;
}

namespace sambaconfig {

// The parameters smb.conf's own text sets, by section key (as the INI model holds section names),
// each parameter by its identity (parameterIdentity), a synonym by its parameter's.
using OwnParameters = QHash<QString, QSet<QString>>;

struct SaveSources {
    QList<ParameterRow> serverRows;        // the server parameter list as it stands
    QList<platform::DictionaryRef> shares; // every row's share dictionary, top to bottom
    const platform::Dictionary* loadedEffective = nullptr; // the effective configuration as loaded
    const platform::Dictionary* loadedFull = nullptr;      // the full configuration as loaded
    const platform::Dictionary* catalogue = nullptr;       // the parameter catalogue
    // Samba's own defaults: the full configuration of an empty smb.conf, asked for once the shares'
    // entries are being sorted out (they may still be on their way). Without them (unset, or null) a
    // [global] value counts as set only where testparm's normal form printed it (saveConfiguration
    // then refuses to write the model).
    std::function<const platform::Dictionary*()> defaults;
    // What smb.conf's own text sets, when smb.conf includes other files; null when it includes none.
    const OwnParameters* own = nullptr;
    // With `own`: the full configuration of smb.conf's own text with its include lines left out, what
    // Samba reads of smb.conf itself.
    const platform::Dictionary* ownReading = nullptr;
};

// Puts the new configuration into the model:
// - [global]: every server row that the loaded [global] set (testparm's normal form printed it, or its
//   value is not Samba's default) or whose value is no longer the one loaded, empty values included;
//   then every parameter of the loaded [global] that the server list does not offer, unchanged;
// - one section per share, under its dictionary's section name: every parameter but "myRow" whose value
//   is not what the new [global] gives (or, for a parameter [global] does not know, is not empty);
// - with `own`, for a value nobody edited: one that smb.conf's own text sets is written as Samba reads
//   that text alone (ownReading), whatever an included file makes of it; one it does not set comes from
//   an included file and is left out.
void fillSaveModel(stores::classINI_FILE& model, const SaveSources& sources);

// The yes/no parameters of the catalogue, by folded name: their values compare as yes or no.
QSet<QString> booleanParameters(const platform::Dictionary* catalogue);

// What a reading gives a parameter of a section (upper case, as the INI model holds it): the
// section's own value, else [global]'s, placeholders emptied; nothing when it holds neither.
std::optional<QString> readingValue(const platform::Dictionary& reading, const QString& section, const QString& parameter);

// Whether two values read alike: yes/no values as yes or no, others as written.
bool readAlike(bool boolean, const QString& a, const QString& b);


} // namespace sambaconfig
