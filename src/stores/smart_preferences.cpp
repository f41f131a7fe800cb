#include "stores/smart_preferences.h"

#include "platform/collection.h"
#include "platform/preferences_domain.h"
#include "platform/special_folder.h"
#include "platform/system_log.h"
#include "stores/store_errors.h"
#include "stores/xml_dictionary.h"
#include "stores/yield_point.h"
#include "toolbox/translation_strings.h"

#include <QColor>
#include <QDateTime>
#include <QStringList>
#include <QVariantMap>

namespace stores {

using namespace platform;

namespace {

const QString kPrefsFileName = QStringLiteral("Preferences.plist");

void logLine(const QString& line)
{
    systemLog(kLogWarning, line);
}

// The shared converters: a typed array into a list of variants, yielding after each element.
template <typename T>
QVariantList arrayFrom(const QList<T>& array)
{
    QVariantList result;
    result.reserve(array.size());
    for (const T& element : array) {
        result.append(QVariant::fromValue(element));
        yieldPoint();
    }
    return result;
}

// The elements of an array value, tested in the order Boolean, text, date, double, 32-bit integer,
// 64-bit integer, single, object; an array of any other element kind gives an empty list. Nothing
// when the value is no array.
std::optional<QVariantList> arrayElements(const Variant& value)
{
    const QMetaType type = value.metaType();
    if (type == QMetaType::fromType<QList<bool>>())
        return arrayFrom(value.value<QList<bool>>());
    if (type == QMetaType::fromType<QStringList>())
        return arrayFrom(value.value<QStringList>());
    if (type == QMetaType::fromType<QList<QDateTime>>())
        return arrayFrom(value.value<QList<QDateTime>>());
    if (type == QMetaType::fromType<QList<double>>())
        return arrayFrom(value.value<QList<double>>());
    if (type == QMetaType::fromType<QList<int>>())
        return arrayFrom(value.value<QList<int>>());
    if (type == QMetaType::fromType<QList<qlonglong>>())
        return arrayFrom(value.value<QList<qlonglong>>());
    if (type == QMetaType::fromType<QList<float>>())
        return arrayFrom(value.value<QList<float>>());
    if (type == QMetaType::fromType<QVariantList>())
        return arrayFrom(value.value<QVariantList>());
    // Any other list type (colours, ...) is an array of an unknown element kind.
    if (type.isValid() && QByteArray(type.name()).startsWith("QList<"))
        return QVariantList();
    return std::nullopt;
}

Variant convert(const Variant& value)
{
    const QMetaType type = value.metaType();
    if (type == QMetaType::fromType<bool>())
        return value.toBool();
    if (type == QMetaType::fromType<int>())
        return qlonglong(value.toInt());
    // 64-bit integers and dates, which the domain holds as they are, convert too.
    if (type == QMetaType::fromType<qlonglong>())
        return value.toLongLong();
    if (type == QMetaType::fromType<double>() || type == QMetaType::fromType<float>())
        return value.toDouble();
    if (type == QMetaType::fromType<QString>())
        return value.toString();
    if (type == QMetaType::fromType<QDateTime>() && value.toDateTime().isValid())
        return value;
    if (type == QMetaType::fromType<DictionaryRef>()) {
        const DictionaryRef source = value.value<DictionaryRef>();
        if (!source)
            throw UnsupportedFormatException();
        QVariantMap result;
        for (const QString& key : source->keys()) {
            if (!source->hasKey(key))
                throw UnsupportedFormatException();
            result.insert(key, convert(source->value(key)));
            yieldPoint();
        }
        return result;
    }
    if (type == QMetaType::fromType<PreferenceObjectRef>()) {
        const PreferenceObjectRef object = value.value<PreferenceObjectRef>();
        if (!object)
            throw UnsupportedFormatException();
        return object->value;
    }
    if (const auto elements = arrayElements(value)) {
        QVariantList result;
        result.reserve(elements->size());
        for (const Variant& element : *elements) {
            result.append(convert(element));
            yieldPoint();
        }
        return result;
    }
    // Nothing, a colour, bytes, a collection, a file, any other object.
    throw UnsupportedFormatException();
}

bool isPreferenceObject(const Variant& v)
{
    return v.metaType() == QMetaType::fromType<PreferenceObjectRef>() && v.value<PreferenceObjectRef>();
}

// File mode's comparison: equal only when of the same kind and equal as that kind.
bool sameValue(const Variant& a, const Variant& b)
{
    return a.metaType() == b.metaType() && a == b;
}

} // namespace

Variant SmartPreferences::toCFType(const Variant& value)
{
    // One failure for the caller however deep the offending value lies, and no partial result.
    // Only the store's own errors are caught: a cooperative thread being killed must unwind on.
    try {
        return convert(value);
    } catch (const StoreError&) {
        throw UnsupportedFormatException();
    }
}

SmartPreferences::SmartPreferences(const QString& appName, bool useAppSupportFolder)
{
    if (appName.isEmpty())
        throw RuntimeException();
    mUseAppSupportFolder = useAppSupportFolder;
    mAppName = appName;
    if (mUseAppSupportFolder) {
        mPrefsDict = newDictionary();
        syncPrefsFile();
    }
}

SmartPreferences::~SmartPreferences()
{
    try {
        if (IsDirty())
            Sync(false);
    } catch (const std::exception& e) {
        logLine(QStringLiteral("Can't save prefs: ") + QString::fromUtf8(e.what()));
    }
}

bool SmartPreferences::IsDirty() const
{
    return mUseAppSupportFolder ? mIsDirty : appValuesPending();
}

void SmartPreferences::setValue(const QString& key, const Variant& value)
{
    if (!mUseAppSupportFolder) {
        const Variant converted = toCFType(value);
        if (!setAppValue(key, converted))
            throw IllegalCastException();
        return;
    }
    if (!mPrefsDict->hasKey(key) || !sameValue(mPrefsDict->value(key), value)) {
        mPrefsDict->setValue(key, value);
        mIsDirty = true;
    }
}

Variant SmartPreferences::Value(const QString& key, const Variant& defaultValue)
{
    if (mUseAppSupportFolder)
        return mPrefsDict->value(key, defaultValue);
    if (!isNil(defaultValue) && !isPreferenceObject(defaultValue))
        throw IllegalCastException();
    const Variant stored = copyAppValue(key);
    if (!stored.isValid())
        return defaultValue;
    return QVariant::fromValue(PreferenceObjectRef(std::make_shared<const PreferenceObject>(PreferenceObject{stored})));
}

std::optional<QVariantList> SmartPreferences::ValueAsArray(const QString& key)
{
    const Variant value = Value(key, Variant());
    if (isNil(value))
        return QVariantList();
    return arrayElements(value);
}

DictionaryRef SmartPreferences::ValueAsDict(const QString& key)
{
    const Variant value = Value(key, Variant());
    if (isNil(value))
        return newDictionary();
    if (value.metaType() == QMetaType::fromType<DictionaryRef>())
        return value.value<DictionaryRef>();
    return nullptr;
}

void SmartPreferences::Remove(const QString& key)
{
    if (!mUseAppSupportFolder) {
        removeAppValue(key);
        return;
    }
    if (mPrefsDict->remove(key))
        mIsDirty = true;
}

void SmartPreferences::Sync(bool force)
{
    if (!force && !IsDirty())
        return;
    if (mUseAppSupportFolder)
        syncPrefsFile();
    else
        appSynchronize(); // a failure keeps the mark set, so the next Sync tries again
}

FolderItem SmartPreferences::AppSupportFolder(bool create)
{
    const FolderItem base = SpecialFolder::applicationData();
    if (base.isNull() || !base.exists()) {
        logLine(QStringLiteral("Can't locate app data folder"));
        return {};
    }
    const FolderItem folder = base.child(mAppName);
    if (folder.isNull()) {
        logLine(QStringLiteral("Can't locate app data folder"));
        return {};
    }
    if (!folder.exists()) {
        if (!create)
            return folder;
        folder.createAsFolder();
        if (!folder.exists()) {
            logLine(QStringLiteral("Can't create App data folder at: ") + folder.path());
            return {};
        }
    }
    if (!folder.isFolder()) {
        logLine(QStringLiteral("App data folder not a dir at: ") + folder.path());
        return {};
    }
    return folder;
}

void SmartPreferences::syncPrefsFile()
{
    const FolderItem folder = AppSupportFolder(IsDirty());
    if (folder.isNull() || !folder.exists())
        return;
    const FolderItem file = folder.child(kPrefsFileName);
    if (IsDirty()) {
        if (XMLDictionary::SaveXML(*mPrefsDict, file, true))
            mIsDirty = false;
        else
            logLine(QStringLiteral("Can't save prefs at: ") + file.path());
    } else if (file.exists()) {
        if (!XMLDictionary::LoadXML(*mPrefsDict, file))
            logLine(QStringLiteral("Can't read prefs at: ") + file.path());
    }
}

SmartPreferences& applicationPreferences()
{
    // Lives until the process ends; the application keeps it for its whole run.
    static SmartPreferences* const store = new SmartPreferences(translationStrings::Name(), false);
    return *store;
}

} // namespace stores
