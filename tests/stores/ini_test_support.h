/*
 * Writes and reads whole files as raw bytes; a file that cannot be opened throws on writing but
 * reads as "<missing>", so a comparison fails visibly.
 */
#pragma once
// Small file helpers shared by the INI model tests.

#include <QByteArray>
#include <QFile>
#include <QString>

inline void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write test file");
    f.write(bytes);
}

inline QByteArray readBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return "<missing>";
    return f.readAll();
}
