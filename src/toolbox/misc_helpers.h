#pragma once
// Line-break characters and the current date.

#include <QDateTime>
#include <QString>

namespace MiscHelpers {

// The carriage return alone.
inline QString CR()
{
    return QStringLiteral("\r");
}
// The line feed alone.
inline QString LF()
{
    return QStringLiteral("\n");
}
// The current local date and time.
inline QDateTime Now()
{
    return QDateTime::currentDateTime();
}

} // namespace MiscHelpers
