/*
 * Keeps an INI file's entries in one flat dictionary and converts typed values to texts and back.
 * Real_Key folds section and parameter name into one key for Get, Put and Remove, so a parameter's
 * letter case and outer blanks make no difference. The typed overloads all pass through the text
 * ones, which keeps a single stored form for each type. Reading can change the model, because a
 * missing key may take on the default it was asked with.
 */
#include "stores/ini_file.h"

#include "platform/text.h"
#include "stores/section_key.h"
#include "stores/yield_point.h"
#include "stores/store_errors.h"

#include <charconv>

namespace stores {

using namespace platform;

classINI_FILE::classINI_FILE(const FolderItem& file, bool templateMode)
{
    if (file.isNull())
        throw NilFileError();
    // The model's own item for the same path: later changes to the caller's item do not reach it.
    m_file = FolderItem(file.path());
    INI_Data = newDictionary(KeyCase::AsciiOnly);
    if (templateMode)
        LoadSource();
    else
        Load();
}

// Gives the model an empty dictionary rather than none, so that entries can be put in at once.
classINI_FILE::classINI_FILE(const FolderItem& file, Unread)
{
    if (file.isNull())
        throw NilFileError();
    m_file = FolderItem(file.path());
    INI_Data = newDictionary(KeyCase::AsciiOnly);
}

QString classINI_FILE::Real_Key(const QString& section, const QString& key)
{
    return sectionName(section) + u'/' + text::lower(trimmedSambaBlanks(key).toString());
}

void classINI_FILE::Clear()
{
    INI_Data->clear();
}

QString classINI_FILE::Get(const QString& section, const QString& key, const QString& defaultValue)
{
    const QString sectionKey = Real_Key(section, key);
    if (INI_Data->hasKey(sectionKey))
        return INI_Data->text(sectionKey);
    const QString trimmedDefault = text::trim(defaultValue);
    if (!trimmedDefault.isEmpty())
        Put(section, key, trimmedDefault);
    // The default goes back untrimmed although its trimmed form was stored: asking with " x "
    // returns " x " the first time and "x" afterwards.
    return defaultValue;
}

bool classINI_FILE::Get(const QString& section, const QString& key, bool defaultValue)
{
    return text::upper(Get(section, key, booleanText(defaultValue))) == QLatin1String("TRUE");
}

QColor classINI_FILE::Get(const QString& section, const QString& key, const QColor& defaultValue)
{
    const QString stored = Get(section, key, colourText(defaultValue));
    // Positions count from 1, past the "&h": "&h2EB83C" gives 2E, B8 and 3C, that is 46, 184 and
    // 60. A part that is not hexadecimal reads as 0.
    const auto component = [&](int position) { return text::mid(stored, position, 2).toInt(nullptr, 16); };
    return QColor(component(3), component(5), component(7));
}

int classINI_FILE::Get(const QString& section, const QString& key, int defaultValue)
{
    return text::valInt(Get(section, key, QString::number(defaultValue)));
}

float classINI_FILE::Get(const QString& section, const QString& key, float defaultValue)
{
    return float(text::val(Get(section, key, singleText(defaultValue))));
}

void classINI_FILE::Put(const QString& section, const QString& key, const QString& value)
{
    INI_Data->setValue(Real_Key(section, key), value);
}

void classINI_FILE::Put(const QString& section, const QString& key, bool value)
{
    Put(section, key, booleanText(value));
}

void classINI_FILE::Put(const QString& section, const QString& key, const QColor& value)
{
    Put(section, key, colourText(value));
}

void classINI_FILE::Put(const QString& section, const QString& key, int value)
{
    Put(section, key, QString::number(value));
}

void classINI_FILE::Put(const QString& section, const QString& key, float value)
{
    Put(section, key, singleText(value));
}

void classINI_FILE::Remove(const QString& section, const QString& key)
{
    INI_Data->remove(Real_Key(section, key));
}

void classINI_FILE::Remove_Section(const QString& section)
{
    // The section's own keys: "HOMES/X/path" belongs to the section "HOMES/X".
    const QString name = sectionName(section);
    // Keys are gathered first and removed afterwards, so the positions the loop walks by do not
    // shift under it.
    QStringList doomed;
    for (int i = INI_Data->count() - 1; i >= 0; --i) {
        const QString& key = INI_Data->key(i);
        if (const QStringView keySection = sectionOfKey(key); !keySection.isNull() && keySection.compare(name, Qt::CaseInsensitive) == 0)
            doomed.append(key);
        yieldPoint();
    }
    for (const QString& key : doomed)
        INI_Data->remove(key);
}

QString classINI_FILE::Slash_Add_Trailing(const QString& text)
{
    return text.endsWith(u'/') ? text : text + u'/';
}

QString classINI_FILE::booleanText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

QString classINI_FILE::colourText(const QColor& value)
{
    // Only red, green and blue are kept, so transparency is lost. Upper-casing the digits also
    // changes the prefix to "&H", which the last step turns back.
    const QColor rgb = value.toRgb();
    return QStringLiteral("&h%1%2%3")
        .arg(rgb.red(), 2, 16, QLatin1Char('0'))
        .arg(rgb.green(), 2, 16, QLatin1Char('0'))
        .arg(rgb.blue(), 2, 16, QLatin1Char('0'))
        .toUpper()
        .replace(QLatin1String("&H"), QLatin1String("&h"));
}

QString classINI_FILE::singleText(float value)
{
    // The shortest decimal text that reads back as the same single.
    char buffer[32];
    // Working on the single itself gives "0.1" for 0.1f, without the extra digits a double would
    // show. The text has no closing null, so its length comes from result.ptr.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

} // namespace stores
