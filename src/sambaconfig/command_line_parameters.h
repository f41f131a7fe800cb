#pragma once
// The parameters testparm sets from its own command line ("log level", which smb.conf cannot override
// for testparm): testparm -sv prints testparm's own value whatever smb.conf says, and -s leaves them
// out. Samba's servers read them from smb.conf as any other parameter, so the program reads them from
// smb.conf's own text and the files it includes (samba_text_reading.h), and the reading puts them
// into its models in place of testparm's.

#include "platform/dictionary.h"
#include "sambaconfig/samba_text_reading.h"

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

// Whether a parameter (by identity, parameterIdentity) is one of those.
bool isCommandLineParameter(const QString& identity);

// The values a reading of smb.conf's text gives those parameters (by name) where Samba reads them
// last: their last setting in [global], in any spelling. A parameter the text sets nowhere is left out.
QHash<QString, QString> commandLineValuesOf(const SambaTextReading& reading);

// A reading's models (either may be null) with testparm's own values of those parameters replaced by
// what smb.conf sets (values, as commandLineValuesOf gives them): a value smb.conf sets goes into both;
// where it sets none, the effective model holds none and the full one Samba's default.
void takeCommandLineValues(platform::Dictionary* effective, platform::Dictionary* full,
                           const QHash<QString, QString>& values);

} // namespace sambaconfig
