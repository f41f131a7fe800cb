/*
 * Escapes the blanks in a copy of the path, since replace works in place.
 */
#include "toolbox/command_word.h"

namespace toolbox {

QString commandWord(const QString& path)
{
    QString word = path;
    return word.replace(u' ', QStringLiteral("\\ "));
}

} // namespace toolbox
