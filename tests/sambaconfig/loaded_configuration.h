#pragma once
// Loads a host root's smb.conf through the real testparm into the three models, for the tests that
// start from a loaded configuration.

#include "sambaconfig/config_reader.h"
#include "stores/ini_file.h"

#include <QStringList>

#include <memory>

inline sambaconfig::DefaultConfigurationSource templateOnlyDefaults(const QString& templateText = {},
                                                                    const QString& host = QStringLiteral("TESTHOST"))
{
    sambaconfig::DefaultConfigurationSource source;
    source.templateText = templateText;
    source.hostName = host;
    return source;
}

// Bounds short enough for a test, put back afterwards.
class ShortTestparmLimits {
public:
    explicit ShortTestparmLimits(int timeLimitMs) : m_saved(sambaconfig::testparmLimits())
    {
        sambaconfig::setTestparmLimits({timeLimitMs, sambaconfig::kTestparmOutputLimit});
    }
    ~ShortTestparmLimits() { sambaconfig::setTestparmLimits(m_saved); }

private:
    platform::ShellLimits m_saved;
};

// A model loaded from a fixture file as it stands.
inline std::shared_ptr<stores::classINI_FILE> fixtureModel(const QString& path)
{
    return std::make_shared<stores::classINI_FILE>(path, false);
}

// Keys in order and values, so that two dictionaries differ visibly in a failure.
inline QStringList entriesOf(const platform::Dictionary& dictionary)
{
    QStringList entries;
    for (const auto& entry : dictionary.entries())
        entries << entry.key + u'=' + entry.value.toString();
    return entries;
}

inline const QStringList kLocalUsers {QStringLiteral("alice"), QStringLiteral("bob")};
