// Saving smb.conf through the real testparm in a host root: the round trip keeps everything but the
// changes made, the backup holds the old file, and a configuration testparm refuses is never copied.
#include "loaded_configuration.h"
#include "normal_form.h"
#include "support/samba_host_root.h"
#include "sambaconfig/config_writer.h"
#include "sambaconfig/share_dictionary.h"

#include "platform/shell.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>

#include <sys/stat.h>

#include <gtest/gtest.h>

using namespace sambaconfig;

namespace {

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
        r.toolPath = host.root() + "/Velmo.app/Contents/Resources/Velmo_wrapper/Velmo_wrapper";
        return r;
    }
};

} // namespace

TEST(ConfigWriter, RoundTripChangesExactlyWhatWasEditedAndKeepsABackup)
{
    SambaHostRoot host;
    const QByteArray original = SambaHostRoot::fixtureBytes("smb.conf");
    host.writeSmbConf(original);
    QString expected = normalForm(host.smbConf());
    expected.replace("comment = My music", "comment = My tunes");
    expected.replace("server string = Fixture Server", "server string = Saved Server");

    Window window;
    window.load();
    window.shares[1]->setValue("MUSIC/comment", "My tunes");
    window.setServer("server string", "Saved Server");

    RecordingHost recorder;
    recorder.running = true;
    const SaveOutcome outcome = saveConfiguration(recorder, window.request(host));
    EXPECT_TRUE(outcome.saved) << recorder.messages.join("\n").toStdString();
    EXPECT_TRUE(recorder.messages.isEmpty());
    EXPECT_EQ(recorder.stops, 1);
    EXPECT_EQ(recorder.starts, 1);
    EXPECT_TRUE(outcome.sambaWasRunning);

    const QMap<QString, QString> saved = sections(normalForm(host.smbConf()));
    EXPECT_EQ(saved.keys(), (QStringList {"[DOCS]", "[GLOBAL]", "[HOMES]", "[MUSIC]"}));
    EXPECT_EQ(saved, sections(expected));
    EXPECT_TRUE(host.readSmbConf().contains("[MUSIC]")); // the section name as the model holds it

    ASSERT_FALSE(outcome.backupFile.isEmpty());
    EXPECT_TRUE(outcome.backupFile.startsWith(QFileInfo(outcome.temporaryFile).path() + ".orig."));
    QFile backup(outcome.backupFile);
    ASSERT_TRUE(backup.open(QIODevice::ReadOnly));
    EXPECT_EQ(backup.readAll(), original);
    ASSERT_EQ(recorder.commands.size(), 1);
    EXPECT_TRUE(recorder.commands[0].contains(" cp -fv "));
}

TEST(ConfigWriter, ARefusedValueLeavesSmbConfByteForByte)
{
    const struct {
        const char* name;
        const char* parameter;
        const char* value;
        const char* why;    // in the message
        int stopsAndStarts; // Samba is stopped only for a save that reaches testparm
    } cases[] = {
        // testparm would read these as 0 without a word: they never reach it.
        {"a word in a number cell", "deadtime", "abc", "deadtime", 0},
        {"a word in a size cell", "max log size", "a lot", "a lot", 0},
        {"not one of the choices", "server min protocol", "SMB9", "SMB9", 0},
        {"a share default in [global] not of its type", "create mask", "0999", "create mask", 0},
        // Of its type, but a share to copy that does not exist: testparm refuses it.
        {"refused by testparm", "copy", "nosuch", "testparm", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SambaHostRoot host;
        const QByteArray original = SambaHostRoot::fixtureBytes("smb.conf");
        host.writeSmbConf(original);
        Window window;
        window.load();
        window.setServer(c.parameter, c.value);
        SaveRequest request = window.request(host);
        if (QString(c.parameter) == "copy") {
            const platform::DictionaryRef share = platform::newDictionary();
            share->setValue("COPIED/path", "/tmp");
            share->setValue("COPIED/copy", c.value);
            request.sources.shares.append(share);
        }

        RecordingHost recorder;
        recorder.running = true;
        const SaveOutcome outcome = saveConfiguration(recorder, request);
        EXPECT_FALSE(outcome.saved);
        EXPECT_EQ(host.readSmbConf(), original);
        EXPECT_TRUE(recorder.commands.isEmpty());
        ASSERT_EQ(recorder.messages.size(), 1);
        EXPECT_TRUE(recorder.messages[0].startsWith("There was an error saving your configuration file."));
        EXPECT_TRUE(recorder.messages[0].contains(c.why)) << recorder.messages[0].toStdString();
        EXPECT_EQ(recorder.stops, c.stopsAndStarts);
        EXPECT_EQ(recorder.starts, c.stopsAndStarts); // Samba runs again as before
    }
}

TEST(ConfigWriter, CheckThatNeverEndsIsStoppedAndCopiesNothing)
{
    SambaHostRoot host;
    const QString included = host.root() + "/included.conf";
    QFile part(included);
    ASSERT_TRUE(part.open(QIODevice::WriteOnly));
    part.write("[extra]\n path = /tmp\n");
    part.close();
    const QByteArray original = "[global]\n netbios name = LOOP\n include = " + included.toUtf8() + "\n";
    host.writeSmbConf(original);
    Window window;
    window.load();
    // Once loaded, the included file becomes a FIFO that no writer ever opens.
    ASSERT_TRUE(QFile::remove(included));
    ASSERT_EQ(::mkfifo(QFile::encodeName(included).constData(), 0600), 0);
    ShortTestparmLimits limits(500);

    RecordingHost recorder;
    const SaveOutcome outcome = saveConfiguration(recorder, window.request(host));
    EXPECT_FALSE(outcome.saved);
    EXPECT_TRUE(recorder.commands.isEmpty()) << recorder.commands.join('\n').toStdString();
    ASSERT_EQ(recorder.messages.size(), 1);
    EXPECT_TRUE(recorder.messages[0].endsWith(stoppedReadingText(platform::ShellStop::TimeLimit)))
        << recorder.messages[0].toStdString();
    EXPECT_EQ(host.readSmbConf(), original);
}

TEST(ConfigWriter, RefusedRightsCopyNothingAndAStoppedSambaStaysStopped)
{
    SambaHostRoot host;
    const QByteArray original = SambaHostRoot::fixtureBytes("smb.conf");
    host.writeSmbConf(original);
    Window window;
    window.load();
    window.setServer("server string", "Changed");

    RecordingHost recorder;
    recorder.grant = false;
    const SaveOutcome outcome = saveConfiguration(recorder, window.request(host));
    EXPECT_FALSE(outcome.saved);
    EXPECT_FALSE(outcome.sambaWasRunning);
    EXPECT_EQ(recorder.starts, 0);
    EXPECT_EQ(recorder.messages, (QStringList {"There was an error saving your configuration file."}));
    EXPECT_EQ(host.readSmbConf(), original);
}

TEST(ConfigWriter, FirstSaveCreatesSmbConfFromTheDefaultsWithoutABackup)
{
    SambaHostRoot host;
    ConfigurationModels models;
    Window window;
    ASSERT_EQ(loadConfiguration(false,
                                templateOnlyDefaults("[global]\n netbios name = ***HOSTNAME***\n[Public]\n path = /tmp\n",
                                                     "fresh"),
                                window.models),
              LoadResult::Loaded);
    const platform::Dictionary& catalogue = *window.models.confParameters->INI_Data;
    const platform::Dictionary& full = *window.models.thisFullConf->INI_Data;
    window.serverRows = serverParameterRows(catalogue, full, {});
    for (const auto& loaded : sharesOfConfiguration(*window.models.thisConf->INI_Data))
        window.shares << shareFromRows(shareSection(*loaded),
                                       shareParameterRows(catalogue, full, shareSection(*loaded), *loaded, {}),
                                       loaded.get());

    RecordingHost recorder;
    const SaveOutcome outcome = saveConfiguration(recorder, window.request(host));
    EXPECT_TRUE(outcome.saved);
    EXPECT_TRUE(outcome.backupFile.isEmpty());
    const QString saved = normalForm(host.smbConf());
    EXPECT_TRUE(saved.contains("netbios name = FRESH"));
    EXPECT_TRUE(saved.contains("[PUBLIC]\n\tpath = /tmp"));
}
