#pragma once
// Errors that the configuration and preference stores report to their callers. All of them derive from
// StoreError, so a caller that only wants to tell the user "that did not work" catches one type.

#include <QString>

#include <stdexcept>

namespace stores {

class StoreError : public std::runtime_error {
public:
    explicit StoreError(const QString& message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// An operation was given no file where it needs one.
class NilFileError : public StoreError {
public:
    NilFileError() : StoreError(QStringLiteral("No file was given.")) {}
};

// Opening, reading, creating or writing a file failed.
class FileError : public StoreError {
public:
    FileError(const QString& what, const QString& path)
        : StoreError(what + QStringLiteral(": ") + path), m_path(path) {}
    const QString& path() const { return m_path; }

private:
    QString m_path;
};

// An INI model holds an entry whose written line would mean something else to the reader (or to
// Samba): a line break that starts a line of its own, a section name that would be read as another
// section, a value that would swallow the next line. Save refuses the whole model before it touches
// the file.
class UnwritableEntryError : public StoreError {
public:
    UnwritableEntryError(const QString& key, const QString& reason)
        : StoreError(QStringLiteral("Cannot write \"") + key + QStringLiteral("\": ") + reason), m_key(key) {}
    const QString& key() const { return m_key; }

private:
    QString m_key;
};

// A lookup of a key that must be present found none.
class KeyNotFoundError : public StoreError {
public:
    explicit KeyNotFoundError(const QString& key) : StoreError(QStringLiteral("No such key: ") + key) {}
};

} // namespace stores

namespace stores {

// The framework's exceptions that the preference store raises, under their framework names.
class RuntimeException : public StoreError {
public:
    RuntimeException() : StoreError(QString()) {}
};

// A value the preferences domain cannot hold.
class UnsupportedFormatException : public StoreError {
public:
    UnsupportedFormatException() : StoreError(QString()) {}
};

// A value that is not of the kind the operation casts it to.
class IllegalCastException : public StoreError {
public:
    IllegalCastException() : StoreError(QString()) {}
};

} // namespace stores
