#pragma once
// The INI model: one INI-style text file held as a single dictionary from section keys to value texts.
// A section key is the section name in the form stores::sectionName gives it (stores/section_key.h),
// "/", and the parameter name lower-cased and trimmed ("GLOBAL/netbios name"). Every testparm output the program reads and the smb.conf it
// writes pass through this class; docs/stores.md describes the text form.

#include "platform/dictionary.h"
#include "platform/folder_item.h"

#include <QColor>
#include <QString>
#include <QStringView>

#include <memory>

namespace stores {

class classINI_FILE {
public:
    // Keeps its own item for the file's absolute path and fills the model: from the built-in template
    // when templateMode is true, otherwise from the file (a file that does not exist gives an empty
    // model). The null item is no file: NilFileError. Errors of reading reach the caller.
    classINI_FILE(const platform::FolderItem& file, bool templateMode);
    // The same for the file at an absolute POSIX path.
    classINI_FILE(const QString& filePath, bool templateMode) : classINI_FILE(platform::FolderItem(filePath), templateMode) {}
    // The model Load would make of the file at an absolute POSIX path if it held the text, made
    // without writing or reading the file. With a completion, a line that ends in " = " directly
    // followed by a line feed is read as if the completion followed it (testparm -sv prints a
    // parameter set to nothing that way), as if the text held it, without a copy of the text.
    static std::shared_ptr<classINI_FILE> ofText(const QString& filePath, QStringView text, QStringView completion = {});

    // Section key to value text. Load and LoadSource replace it by a new dictionary, so a caller that
    // still holds the old one keeps its entries. Read it freely; change it only through the class.
    platform::DictionaryRef INI_Data;
    // The template text that LoadSource built; empty otherwise.
    QString fullSource;

    // The text stored under the section key, or the default. On a missing key a default that is not
    // blank is first stored, trimmed, so a later Save writes it.
    QString Get(const QString& section, const QString& key, const QString& defaultValue);
    QString Get(const QString& section, const QString& key, const char* defaultValue)
    {
        return Get(section, key, QString::fromUtf8(defaultValue));
    }
    // True exactly when the text, upper-cased, is "TRUE".
    bool Get(const QString& section, const QString& key, bool defaultValue);
    // An opaque colour read from the text form "&hRRGGBB" (characters 3-8).
    QColor Get(const QString& section, const QString& key, const QColor& defaultValue);
    // The number the text begins with, saturated into 32 bits.
    int Get(const QString& section, const QString& key, int defaultValue);
    float Get(const QString& section, const QString& key, float defaultValue);

    // Stores the value exactly as given under the section key, replacing an earlier value.
    void Put(const QString& section, const QString& key, const QString& value);
    void Put(const QString& section, const QString& key, const char* value) { Put(section, key, QString::fromUtf8(value)); }
    void Put(const QString& section, const QString& key, bool value);
    void Put(const QString& section, const QString& key, const QColor& value);
    void Put(const QString& section, const QString& key, int value);
    void Put(const QString& section, const QString& key, float value);

    // Removes the section key when present.
    void Remove(const QString& section, const QString& key);
    // Removes every key of the section ("homes" removes "HOMES/path", keeps "HOMES2/path" and "HOMES/X/path").
    void Remove_Section(const QString& section);

    // Rebuilds the model from the file. A missing file gives an empty model; a file that exists but
    // cannot be read is a FileError.
    void Load();
    // Writes the model to the file in the program's form, [GLOBAL] first. Refuses a model holding an
    // entry that would not be written as the line it stands for (UnwritableEntryError), before the
    // file is touched; a file that cannot be written is a FileError and leaves the old file as it was.
    void Save() const;
    // The text Save writes, in UTF-8, with the same refusal; no file is touched.
    QByteArray savedText() const;
    // Fills the model from the built-in default configuration for this machine.
    void LoadSource();

    // The text with "/" appended unless it already ends with one; an empty text gives "/".
    static QString Slash_Add_Trailing(const QString& text);

    // The text forms the typed overloads store.
    static QString booleanText(bool value);
    static QString colourText(const QColor& value);
    static QString singleText(float value);

    // The file that Load reads and Save writes.
    const platform::FolderItem& file() const { return m_file; }
    QString filePath() const { return m_file.path(); }

private:
    // An empty model of the file, which is not read.
    struct Unread {};
    classINI_FILE(const platform::FolderItem& file, Unread);

    static QString Real_Key(const QString& section, const QString& key);
    void Clear();
    // Reads INI text line by line into the model (the reading rules of Load); completion as ofText's.
    void readText(QStringView text, QStringView completion = {});

    platform::FolderItem m_file;
};

} // namespace stores
