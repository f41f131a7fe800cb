#pragma once
// Reading the configuration through testparm: the parameter catalogue, the effective configuration
// (testparm -s) and the full configuration (testparm -sv, empty values marked) into three INI models,
// from smb.conf or, when smb.conf cannot be read or a reset is asked for, from a default configuration
// text: the maker's web service's answer, else the built-in template. Nothing here writes smb.conf.

#include "platform/shell.h"
#include "toolbox/identity.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace stores {
class classINI_FILE;
}

namespace sambaconfig {

// The reading's and the save's temporary files are in folders "<identifier>.configfile.XXXXXX".
inline const QString kConfigFilePurpose = QStringLiteral("configfile");

// The host's short name from /bin/hostname: the text before its first ".", trimmed; "MYMAC" when empty.
QString readHostName();

// Where the default configuration text comes from.
struct DefaultConfigurationSource {
    // A GET of the address with the User-Agent header, waiting at most 40 seconds: the answer's text,
    // empty on any failure. Unset: the web service is not asked.
    std::function<QString(const QString& url, const QString& userAgent)> httpGet;
    QString serviceBase;   // the maker's web service, e.g. "http://127.0.0.1:8080"
    QString language;      // three-letter code sent as "lang="
    QString userAgent;
    QString templateText;  // the built-in template, with "***HOSTNAME***"
    QString hostName;
};

// The default configuration text: the web service's "get=defaultConfig" answer when it is an address
// whose own answer begins with "[global]", else the template; every "***HOSTNAME***" replaced.
QString defaultConfigurationText(const DefaultConfigurationSource& source);

// The bounds of each testparm run of a reading. testparm reads smb.conf and every file it includes,
// and an include of a FIFO or a device never ends: past a bound the run is killed with everything
// it started, and the reading fails. A configuration of 100,000 shares takes testparm about 9 s
// (-sv, 10.6 MB of output) on a busy 8-core machine: 120 s leaves room for a machine ten times
// slower, and 64 MiB for shares with six times as many parameters, while a hung reading still ends
// and two runs' outputs (held twice over as text) stay well within memory.
inline constexpr int kTestparmTimeLimitMs = 120 * 1000;
inline constexpr qsizetype kTestparmOutputLimit = qsizetype(64) * 1024 * 1024;
platform::ShellLimits testparmLimits();
// For tests: other bounds for the runs started from now on.
void setTestparmLimits(const platform::ShellLimits& limits);
// What the user is told when a run passed a bound (empty for ShellStop::None).
QString stoppedReadingText(platform::ShellStop stop);

// The testparm command lines of one reading: the catalogue, the effective configuration (-s) and,
// with full, the full configuration (-sv).
QStringList readingCommands(const QString& testParmPath, bool full);

// Called on the calling thread as each run ends unstopped, with its index and its whole result.
using RunEnded = std::function<void(qsizetype index, const platform::ShellResult& result)>;

// Runs the commands at the same time and waits for all of them; their results in the same order.
// testparm's runs take most of a reading's time and none needs another's output. A run that passes a
// bound of testparmLimits() is killed with everything it started.
QList<platform::ShellResult> runTogether(const QStringList& commands, const RunEnded& ended = {});

// A model of the text, read through a new temporary file that is removed again; nullptr when the
// file cannot be made, written or read. completion as classINI_FILE::ofText's. Safe on any thread.
std::shared_ptr<stores::classINI_FILE> modelOfText(QStringView text, QStringView completion = {});

struct ConfigurationModels {
    QString testParmPath;
    QString configFile; // the smb.conf testparm names; empty when it names none
    std::shared_ptr<stores::classINI_FILE> confParameters;
    std::shared_ptr<stores::classINI_FILE> thisConf;
    std::shared_ptr<stores::classINI_FILE> thisFullConf;
    // The default configuration text the models were read from (a reset, or no smb.conf); none when
    // they were read from smb.conf.
    std::optional<QString> defaultText;
};

enum class LoadResult {
    Loaded,
    TestparmMissing,      // /opt/local/bin/testparm is not there
    FileError,            // a temporary file or a model could not be written or read
    InvalidConfiguration, // smb.conf exists but testparm refuses it; problem says why
    Stopped,              // a testparm run passed its time or output bound and was killed; problem says so
};

// Loads the three models. On success every field of models is replaced; after a failure the models
// assigned before it stay and the others keep their values. problem receives testparm's complaint or
// the file error.
LoadResult loadConfiguration(bool resetToDefault, const DefaultConfigurationSource& defaults,
                             ConfigurationModels& models, QString* problem = nullptr);

} // namespace sambaconfig
