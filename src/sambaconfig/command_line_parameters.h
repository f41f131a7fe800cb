#pragma once
// The parameters testparm sets from its own command line ("log level", which smb.conf cannot override
// for testparm): testparm -sv prints testparm's own value whatever smb.conf says, and -s leaves them
// out. Samba's servers read them from smb.conf as any other parameter, so the program reads them from
// smb.conf's own text and the files it includes, the reading puts them into its models in place of
// testparm's, and a save puts them back into what testparm normalised.

#include "platform/dictionary.h"

#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>

namespace sambaconfig {

struct CommandLineParameter {
    QString name;         // as the catalogue names it
    QString sambaDefault; // what Samba takes where smb.conf sets none (testparm prints its own)
};

// The parameters testparm sets from its command line.
const QList<CommandLineParameter>& testparmCommandLineParameters();

// What Samba puts for the variables of an include line's path as testparm reads it: no client, so no
// user or machine names ("%m" and "%U" are empty), the host's names as testparm has them.
struct IncludeVariables {
    QString hostName;    // %h
    QString netbiosName; // %L, %N
};
// The host's name, and the NetBIOS name a full reading gives (null: none).
IncludeVariables includeVariablesOf(const platform::Dictionary* fullReading);

// The values smb.conf's text gives those parameters (by name) where Samba reads them last: their last
// setting in [global], any spelling the catalogue's synonyms name, with each included file read where
// its include line stands. A parameter the text sets nowhere is left out.
QHash<QString, QString> commandLineValuesOf(QByteArrayView configText, const QHash<QString, QString>& synonyms,
                                            const IncludeVariables& variables);

// A reading's models (either may be null) with testparm's own values of those parameters replaced by
// what smb.conf sets (values, as commandLineValuesOf gives them): a value smb.conf sets goes into both;
// where it sets none, the effective model holds none and the full one Samba's default.
void takeCommandLineValues(platform::Dictionary* effective, platform::Dictionary* full,
                           const QHash<QString, QString>& values);

// The model's [global] entries of those parameters, which testparm's normal form leaves out; null when
// it holds none.
platform::DictionaryRef commandLineEntriesOf(const platform::Dictionary& model);

// The first of those parameters that Samba reads otherwise in the text than the model (its [global]
// entries; Samba's default where it holds none) says, named for the user; empty when there is none.
QString firstCommandLineValueNotKept(QByteArrayView configText, const platform::Dictionary* entries,
                                     const QHash<QString, QString>& synonyms, const IncludeVariables& variables);

} // namespace sambaconfig
