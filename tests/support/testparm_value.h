#pragma once
// What Samba reads for one parameter of one section of a configuration file, as the real testparm
// prints it ("Yes", a path ...): what a client asking for that share is given. Empty when testparm
// does not read the file.

#include "platform/shell.h"

#include <QString>

inline QString testparmValue(const QString& file, const QString& section, const QString& parameter)
{
    return platform::runShell("/usr/bin/testparm -s " + platform::shellQuote("--section-name=" + section) + " "
                              + platform::shellQuote("--parameter-name=" + parameter) + " " + platform::shellQuote(file)
                              + " 2>/dev/null")
        .output.trimmed();
}
