#pragma once
// A configuration file as the real testparm reads it, for comparing what a save wrote.

#include "platform/shell.h"

#include <QMap>
#include <QString>

// testparm's normal form of the file (its progress lines left out).
inline QString normalForm(const QString& file)
{
    return platform::runShell("/usr/bin/testparm -s " + platform::shellQuote(file) + " 2>/dev/null").output;
}

// The normal form as section header (upper case: Samba reads section names without regard to letter
// case) to the section's lines, so that comparisons do not depend on the order of the sections.
inline QMap<QString, QString> sections(const QString& normal)
{
    QMap<QString, QString> result;
    QString current;
    for (const QString& line : normal.split(u'\n')) {
        if (line.startsWith(u'['))
            current = line.toUpper();
        else if (!current.isEmpty() && !line.isEmpty())
            result[current] += line + u'\n';
    }
    return result;
}
