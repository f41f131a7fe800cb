#pragma once

#include "platform/variant.h"

#include <QMap>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace platform {

// A preferences domain: named values of one application for the current user, kept in memory and
// written to its property-list file (see property_list.h for the kinds it holds) by synchronize().
// Sets and removals take effect for reads at once and reach the file at the next synchronize, which
// also picks up what another process wrote meanwhile: the file is read again, this domain's own
// changes are laid over it key by key, and the result replaces the file through a temporary file
// and a rename, so that a crash leaves either the old file or the new one.
//
// Every set or removal on any domain sets the one process-wide pending-changes mark; a synchronize
// that returns true clears it (appValuesPending()).
class PreferencesDomain {
public:
    explicit PreferencesDomain(const QString& filePath);

    // The current application's domain, one per process, made on first use at applicationFilePath().
    static PreferencesDomain& application();
    // $XDG_CONFIG_HOME (or ~/.config) / <application name>.plist, the application name being
    // QCoreApplication::applicationName().
    static QString applicationFilePath();

    QString filePath() const { return m_filePath; }

    // The value under key, or an invalid Variant when there is none.
    Variant copyValue(const QString& key);
    // Stores the value, converted to its property-list kind (property_list.h). False, with nothing
    // changed and the mark untouched, when the value is of a kind a property list cannot hold.
    bool setValue(const QString& key, const Variant& value);
    // Removes the key (sets the mark also when there was no such key).
    void removeValue(const QString& key);
    // Writes the pending changes and reads back what others wrote. False, with the pending changes
    // kept, when the file cannot be opened for reading or cannot be written, and when it is no
    // property list while nothing is pending (with changes pending, such a file is replaced).
    bool synchronize();

private:
    void ensureLoaded();

    QString m_filePath;
    bool m_loaded = false;
    QVariantMap m_values;
    QMap<QString, std::optional<Variant>> m_pending; // a value to set, or nothing: to remove
};

// The calls of the current application's domain, with the one process-wide pending-changes mark.
Variant copyAppValue(const QString& key);
bool setAppValue(const QString& key, const Variant& value);
void removeAppValue(const QString& key);
bool appSynchronize();
bool appValuesPending();

} // namespace platform
