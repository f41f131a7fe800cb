#pragma once
// A save as the window makes it, through the real testparm in a host root: the window's state after
// a load, a stand-in for the window's side of the save, and what Samba reads before and after.

#include "loaded_configuration.h"
#include "normal_form.h"
#include "support/samba_host_root.h"
#include "sambaconfig/config_writer.h"
#include "sambaconfig/share_dictionary.h"

#include "platform/shell.h"

#include <QDir>
#include <QFile>
#include <QMap>

#include <gtest/gtest.h>

namespace save_fixture {

using namespace sambaconfig;


// Stands in for the window: counts the service commands and runs the tool's "cp" line as the tool
// would (blanks escaped with a backslash belong to their word).
class RecordingHost : public SaveHost {
public:
    bool running = false;
    bool grant = true;
    int stops = 0;
    int starts = 0;
    QStringList commands;
    QStringList messages;

    bool sambaRunning() override { return running; }
    void stopSamba() override
    {
        ++stops;
        running = false;
    }
    void startSamba() override
    {
        ++starts;
        running = true;
    }
    bool runPrivilegedAndWait(const QString& commandLine, QString& output) override
    {
        commands << commandLine;
        if (!grant)
            return false;
        QStringList words;
        QString word;
        for (int i = 0; i < commandLine.size(); ++i) {
            if (commandLine[i] == u'\\' && i + 1 < commandLine.size() && commandLine[i + 1] == u' ') {
                word += u' ';
                ++i;
            } else if (commandLine[i] == u' ') {
                words << word;
                word.clear();
            } else {
                word += commandLine[i];
            }
        }
        words << word;
        const platform::ShellResult r = platform::runProgram("/bin/cp", words.mid(2));
        output = r.exitCode == 0 ? r.output : QStringLiteral("ERROR -%1/bin/cp").arg(r.exitCode);
        return true;
    }
    void showMessage(const QString& message) override { messages << message; }
};

// The window's state after loading: the server list and one rebuilt dictionary per share.
struct Window {
    ConfigurationModels models;
    QList<ParameterRow> serverRows;
    QList<platform::DictionaryRef> shares;

    void load()
    {
        ASSERT_EQ(loadConfiguration(false, templateOnlyDefaults(), models), LoadResult::Loaded);
        const platform::Dictionary& catalogue = *models.confParameters->INI_Data;
        const platform::Dictionary& full = *models.thisFullConf->INI_Data;
        serverRows = serverParameterRows(catalogue, full, kLocalUsers);
        shares.clear();
        for (const auto& loaded : sharesOfConfiguration(*models.thisConf->INI_Data)) {
            const QString name = shareSection(*loaded);
            shares << shareFromRows(name, shareParameterRows(catalogue, full, name, *loaded, kLocalUsers), loaded.get());
        }
    }
    void setServer(const QString& name, const QString& value)
    {
        for (ParameterRow& row : serverRows)
            if (row.name == name)
                row.value = value;
    }
    SaveRequest request(const SambaHostRoot& host) const
    {
        SaveRequest r;
        r.sources.serverRows = serverRows;
        r.sources.shares = shares;
        r.sources.loadedEffective = models.thisConf->INI_Data.get();
        r.sources.loadedFull = models.thisFullConf->INI_Data.get();
        r.sources.catalogue = models.confParameters->INI_Data.get();
        r.testParmPath = models.testParmPath;
        r.configFile = models.configFile;
        r.defaultText = models.defaultText;
        r.toolPath = host.root() + "/Velmo.app/Contents/Resources/Velmo_wrapper/Velmo_wrapper";
        return r;
    }
};


inline void writeFile(const QString& path, const QString& text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.toUtf8());
}

// smb.conf's folder in the host root, made where it is missing: included files go beside smb.conf.
inline QString configurationFolder(const SambaHostRoot& host)
{
    const QString folder = host.root() + "/opt/local/etc/samba3";
    QDir().mkpath(folder);
    return folder;
}

// Loads smb.conf into a window and saves it as loaded; a failed save carries its messages.
inline ::testing::AssertionResult savedAsLoaded(const SambaHostRoot& host)
{
    Window window;
    window.load();
    RecordingHost recorder;
    if (saveConfiguration(recorder, window.request(host)).saved)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << recorder.messages.join("\n").toStdString();
}

// The whole configuration as Samba reads it (testparm -sv: every value, defaults and values its
// normal form leaves out included), section by section.
inline QMap<QString, QString> fullReading(const QString& file)
{
    return sections(
        platform::runShell("/usr/bin/testparm -sv " + platform::shellQuote(file) + " 2>/dev/null").output);
}

} // namespace save_fixture
