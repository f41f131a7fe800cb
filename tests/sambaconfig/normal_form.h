#pragma once
// A configuration file as the real testparm reads it, for comparing what a save wrote.

#include "platform/shell.h"

#include <QMap>
#include <QString>
#include <QStringList>

// testparm's normal form of the file (its progress lines left out).
inline QString normalForm(const QString& file)
{
    return platform::runShell("/usr/bin/testparm -s " + platform::shellQuote(file) + " 2>/dev/null").output;
}

// A section's header as sections() keys it.
inline QString sectionHeader(QStringView header)
{
    QString key;
    for (const QChar c : header)
        key += c.unicode() < 0x80 ? c.toUpper() : c;
    return key;
}

// The normal form as section header (ASCII letters upper-cased: Samba reads section names without
// regard to their case, and tells "[\u00b5]" from "[\u039c]") to the section's lines, sorted, a section
// without lines too: the order of the sections and of a section's lines means nothing to Samba
// (testparm prints parametric options in the reverse of the order they were set).
inline QMap<QString, QString> sections(const QString& normal)
{
    QMap<QString, QStringList> lines;
    QString current;
    for (const QString& line : normal.split(u'\n')) {
        if (line.startsWith(u'[')) {
            current = sectionHeader(line);
            lines[current]; // a section that holds no line is still one Samba reads
        } else if (!current.isEmpty() && !line.isEmpty()) {
            lines[current] << line;
        }
    }
    QMap<QString, QString> result;
    for (auto it = lines.begin(); it != lines.end(); ++it) {
        it->sort();
        result[it.key()] = it->isEmpty() ? QString() : it->join(u'\n') + u'\n';
    }
    return result;
}
