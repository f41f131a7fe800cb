/*
 * Keeps a domain as two maps: m_values, which answers reads, and m_pending, which records the
 * changes not yet in the file. The first access loads the file; each set or removal then updates
 * both maps, and synchronize() reads the file again, replays m_pending over it and writes the
 * result. The free functions at the end forward to the one application domain.
 */
#include "platform/preferences_domain.h"

#include "platform/property_list.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace platform {

namespace {

bool g_pendingChanges = false;

enum class FileState { Missing, Read, Unopenable, Corrupt };

// Fills values only when the result is Read; otherwise the caller's map stays as it was.
FileState readDomainFile(const QString& path, QVariantMap& values)
{
    QFile file(path);
    if (!file.exists())
        return FileState::Missing;
    if (!file.open(QIODevice::ReadOnly))
        return FileState::Unopenable;
    const std::optional<QVariantMap> read = PropertyList::read(file.readAll());
    if (!read)
        return FileState::Corrupt;
    values = *read;
    return FileState::Read;
}

bool writeDomainFile(const QString& path, const QVariantMap& values)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray xml = PropertyList::write(values);
    // Leaving before commit() discards the temporary file and keeps the old one.
    if (file.write(xml) != xml.size())
        return false;
    return file.commit();
}

} // namespace

PreferencesDomain::PreferencesDomain(const QString& filePath)
    : m_filePath(filePath)
{
}

PreferencesDomain& PreferencesDomain::application()
{
    // The path is fixed by the first call, so the application name must be set before it.
    static PreferencesDomain domain(applicationFilePath());
    return domain;
}

QString PreferencesDomain::applicationFilePath()
{
    QString folder = qEnvironmentVariable("XDG_CONFIG_HOME");
    // An unset or relative folder is ignored in favour of ~/.config.
    if (!folder.startsWith(QLatin1Char('/')))
        folder = QDir::homePath() + QStringLiteral("/.config");
    QString name = QCoreApplication::applicationName();
    if (name.isEmpty())
        name = QStringLiteral("application");
    return QDir::cleanPath(folder + QLatin1Char('/') + name + QStringLiteral(".plist"));
}

void PreferencesDomain::ensureLoaded()
{
    if (m_loaded)
        return;
    // The outcome is not checked: a file that gives no values starts the domain empty, and only
    // synchronize() reads it again.
    m_loaded = true;
    readDomainFile(m_filePath, m_values);
}

Variant PreferencesDomain::copyValue(const QString& key)
{
    ensureLoaded();
    return m_values.value(key);
}

bool PreferencesDomain::setValue(const QString& key, const Variant& value)
{
    // Converted now, so that a read gives the same type before and after a reload: an int 5 is
    // held as a 64-bit 5.
    const std::optional<Variant> stored = PropertyList::normalized(value);
    if (!stored)
        return false;
    ensureLoaded();
    m_values.insert(key, *stored);
    m_pending.insert(key, *stored);
    g_pendingChanges = true;
    return true;
}

void PreferencesDomain::removeValue(const QString& key)
{
    ensureLoaded();
    m_values.remove(key);
    // The empty entry must stay until the merge, or the key would come back from the file.
    m_pending.insert(key, std::nullopt);
    g_pendingChanges = true;
}

bool PreferencesDomain::synchronize()
{
    ensureLoaded();
    QVariantMap merged;
    const FileState state = readDomainFile(m_filePath, merged);
    // A file this user may not read is never replaced: it may hold what others wrote.
    if (state == FileState::Unopenable)
        return false;
    if (m_pending.isEmpty()) {
        if (state == FileState::Corrupt)
            return false;
        // A missing file gives an empty map here, so values deleted with the file disappear from
        // memory too.
        m_values = merged;
        g_pendingChanges = false;
        return true;
    }
    // A file that is no property list cannot be merged: what this process holds replaces it.
    if (state == FileState::Corrupt)
        merged = m_values;
    // With a=1, b=2, c=3 in the file and a=9, b removed pending, the result is a=9, c=3.
    for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it) {
        if (it.value())
            merged.insert(it.key(), *it.value());
        else
            merged.remove(it.key());
    }
    // On failure both maps are left alone, so a later call tries the same changes again.
    if (!writeDomainFile(m_filePath, merged))
        return false;
    m_values = merged;
    m_pending.clear();
    g_pendingChanges = false;
    return true;
}

Variant copyAppValue(const QString& key)
{
    return PreferencesDomain::application().copyValue(key);
}

bool setAppValue(const QString& key, const Variant& value)
{
    return PreferencesDomain::application().setValue(key, value);
}

void removeAppValue(const QString& key)
{
    PreferencesDomain::application().removeValue(key);
}

bool appSynchronize()
{
    return PreferencesDomain::application().synchronize();
}

bool appValuesPending()
{
    return g_pendingChanges;
}

} // namespace platform
