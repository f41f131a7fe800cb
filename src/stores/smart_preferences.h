#pragma once
// The application's preference store. Two modes, fixed at construction:
//  - system mode: values live in the application's preferences domain (platform/preferences_domain.h),
//    converted into property-list values on the way in; a read hands back the domain's value itself,
//    wrapped as a PreferenceObject, never converted back;
//  - file mode: values live in a dictionary saved to and loaded from
//    <application data>/<application name>/Preferences.plist as an XML property list.
// Nothing reaches permanent storage before Sync.

#include "platform/dictionary.h"
#include "platform/folder_item.h"
#include "platform/variant.h"

#include <QMetaType>
#include <QString>
#include <QVariantList>

#include <memory>
#include <optional>

namespace stores {

// A value as the preferences domain holds it (the platform's property-list object): a text, bool,
// 64-bit integer, double, date, QVariantList or QVariantMap. Shared by reference and never changed.
struct PreferenceObject {
    platform::Variant value;
};
using PreferenceObjectRef = std::shared_ptr<const PreferenceObject>;

class SmartPreferences {
public:
    // An empty name is a RuntimeException. File mode loads an existing Preferences.plist; system
    // mode touches neither the domain nor any file.
    SmartPreferences(const QString& appName, bool useAppSupportFolder);
    // Synchronizes when there are changes to keep.
    ~SmartPreferences();
    SmartPreferences(const SmartPreferences&) = delete;
    SmartPreferences& operator=(const SmartPreferences&) = delete;

    // The assignment. System mode: converted (UnsupportedFormatException when the value, or anything
    // inside it, cannot be; nothing is set then) and set in the domain, which sets its pending-changes
    // mark. File mode: stored unconverted unless an equal value (same kind, same value) is there.
    void setValue(const QString& key, const platform::Variant& value);
    // The stored value or the default. System mode: a Variant holding a PreferenceObjectRef; the
    // default must be nil or a PreferenceObjectRef (otherwise IllegalCastException).
    platform::Variant Value(const QString& key, const platform::Variant& defaultValue);
    // Nothing stored: an empty list; an array value: its elements; anything else: nullopt.
    std::optional<QVariantList> ValueAsArray(const QString& key);
    // Nothing stored: a new empty dictionary; a dictionary: that one; anything else: nullptr.
    platform::DictionaryRef ValueAsDict(const QString& key);
    void Remove(const QString& key);
    // Acts when force is true or IsDirty(): system mode synchronizes the domain; file mode saves a
    // dirty dictionary or else reads the file again.
    void Sync(bool force);
    // <application data>/<application name>, made when create is true; the null item when it cannot
    // be had (the reason goes to the system log).
    platform::FolderItem AppSupportFolder(bool create);

    // File mode: unsaved changes. System mode: the domain's process-wide pending-changes mark.
    bool IsDirty() const;

    // The value converted into what the domain holds; UnsupportedFormatException when it cannot be.
    static platform::Variant toCFType(const platform::Variant& value);

private:
    void syncPrefsFile();

    QString mAppName;
    bool mIsDirty = false;
    platform::DictionaryRef mPrefsDict;
    bool mUseAppSupportFolder = false;
};

// The application's one store (the application object's Prefs): made on the first call with the
// catalogue's Name in system mode, the same store at every later call, never released.
SmartPreferences& applicationPreferences();

} // namespace stores

Q_DECLARE_METATYPE(stores::PreferenceObjectRef)
