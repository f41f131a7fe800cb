// Saving smb.conf through the real testparm in a host root: the round trip keeps everything but the
// changes made, the backup holds the old file, and a configuration testparm refuses is never copied.
#include "save_fixture.h"
#include "support/testparm_value.h"

#include "platform/shell.h"
#include "sambaconfig/samba_defaults.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QProcess>

#include <algorithm>
#include <functional>

#include <sys/stat.h>

#include <gtest/gtest.h>

using namespace sambaconfig;
using namespace save_fixture;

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
    EXPECT_TRUE(outcome.backupFile.startsWith(outcome.temporaryFile + ".orig."));
    QFile backup(outcome.backupFile);
    ASSERT_TRUE(backup.open(QIODevice::ReadOnly));
    EXPECT_EQ(backup.readAll(), original);
    ASSERT_EQ(recorder.commands.size(), 1);
    EXPECT_TRUE(recorder.commands[0].contains(" cp -fv "));
}

// A refusal changes nothing: smb.conf stays byte for byte, and every refusal, testparm's too, comes
// before Samba is stopped, so a running server keeps its clients for a save that writes nothing.
TEST(ConfigWriter, ARefusedSaveLeavesSmbConfByteForByteAndSambaAlone)
{
    using Prepare = std::function<void(const SambaHostRoot&, Window&, SaveRequest&)>;
    const auto server = [](const char* parameter, const char* value) -> Prepare {
        return [=](const SambaHostRoot&, Window& window, SaveRequest&) { window.setServer(parameter, value); };
    };
    const auto musicComment = [](const QString& value) -> Prepare {
        return [=](const SambaHostRoot&, Window& window, SaveRequest&) { window.shares[1]->setValue("MUSIC/comment", value); };
    };
    // A share that copies another.
    const auto copiedShare = [](const char* source) -> Prepare {
        return [=](const SambaHostRoot&, Window&, SaveRequest& request) {
            const platform::DictionaryRef share = platform::newDictionary();
            share->setValue("COPIED/path", "/tmp");
            share->setValue("COPIED/copy", source);
            request.sources.shares.append(share);
        };
    };
    const struct {
        const char* name;
        Prepare prepare;      // after the load
        const char* why;      // in the message
    } cases[] = {
        // testparm would read these as 0 without a word: they never reach it.
        {"a word in a number cell", server("deadtime", "abc"), "deadtime"},
        {"a word in a size cell", server("max log size", "a lot"), "a lot"},
        {"not one of the choices", server("server min protocol", "SMB9"), "SMB9"},
        {"a share default in [global] not of its type", server("create mask", "0999"), "create mask"},
        {"a character that has no bytes", musicComment(QString("My ") + QChar(0xD800) + "music"),
         "MUSIC/comment\": it holds a character that has no bytes"},
        {"a carriage return beside a blank", musicComment("My \rmusic"),
         "MUSIC/comment\": it holds a carriage return"},
        {"include lines in an smb.conf that cannot be read",
         [](const SambaHostRoot& host, Window&, SaveRequest&) {
             // Loaded with its include line, then a folder where smb.conf was.
             ASSERT_TRUE(QFile::remove(host.smbConf()));
             ASSERT_TRUE(QDir().mkdir(host.smbConf()));
         },
         "cannot be read, so the save cannot tell what it sets"},
        // A share to copy that the configuration does not hold: Samba could not read it.
        {"a copy of a share not there", copiedShare("nosuch"), "\u201cCOPIED\u201d copies \u201cnosuch\u201d"},
        // Samba does not read a share that copies itself.
        {"a copy of itself", copiedShare("copied"), "\u201cCOPIED\u201d copies \u201ccopied\u201d"},
        // Of its type, but testparm refuses an ADS member without a realm.
        {"refused by testparm", server("security", "ADS"), "testparm"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SambaHostRoot host;
        QByteArray original = SambaHostRoot::fixtureBytes("smb.conf");
        if (QString(c.why).contains("include")) {
            const QString part = configurationFolder(host) + "/part.conf";
            writeFile(part, "[extra]\n\tpath = /tmp\n");
            original.replace("[global]\n", "[global]\n   include = " + part.toUtf8() + "\n");
        }
        host.writeSmbConf(original);
        Window window;
        window.load();
        SaveRequest request = window.request(host);
        c.prepare(host, window, request);
        request.sources.serverRows = window.serverRows;
        const QByteArray before = host.readSmbConf();

        RecordingHost recorder;
        recorder.running = true;
        const SaveOutcome outcome = saveConfiguration(recorder, request);
        EXPECT_FALSE(outcome.saved);
        EXPECT_EQ(host.readSmbConf(), before);
        EXPECT_TRUE(recorder.commands.isEmpty());
        ASSERT_EQ(recorder.messages.size(), 1);
        EXPECT_TRUE(recorder.messages[0].startsWith("There was an error saving your configuration file."));
        EXPECT_TRUE(recorder.messages[0].contains(c.why)) << recorder.messages[0].toStdString();
        // Every refusal, testparm's too, comes before Samba is stopped.
        EXPECT_EQ(recorder.stops, 0);
        EXPECT_EQ(recorder.starts, 0);
        EXPECT_TRUE(recorder.running);
    }
}

// A save that finds Samba's defaults unasked (none kept from a reading) asks for them itself: a value
// that testparm's normal form leaves out, told from its default by them, is still kept.
TEST(ConfigWriter, ASaveThatFindsSambasDefaultsUnaskedAsksForThem)
{
    SambaHostRoot host;
    host.writeSmbConf(SambaHostRoot::fixtureBytes("smb.conf").replace("[global]\n", "[global]\n   smb encrypt = required\n"));
    const QMap<QString, QString> before = fullReading(host.smbConf());
    Window window;
    window.load();
    forgetSambaDefaults();
    RecordingHost recorder;
    EXPECT_TRUE(saveConfiguration(recorder, window.request(host)).saved) << recorder.messages.join("\n").toStdString();
    EXPECT_EQ(fullReading(host.smbConf()), before) << host.readSmbConf().toStdString();
}

// With no configuration known there is nothing to write: nothing is said, and Samba is left running.
TEST(ConfigWriter, NoConfigurationFileWritesNothingAndLeavesSambaAlone)
{
    SambaHostRoot host;
    host.writeSmbConf(SambaHostRoot::fixtureBytes("smb.conf"));
    Window window;
    window.load();
    SaveRequest request = window.request(host);
    request.configFile.clear();
    RecordingHost recorder;
    recorder.running = true;
    EXPECT_FALSE(saveConfiguration(recorder, request).saved);
    EXPECT_TRUE(recorder.messages.isEmpty());
    EXPECT_TRUE(recorder.commands.isEmpty());
    EXPECT_EQ(recorder.stops, 0);
    EXPECT_EQ(recorder.starts, 0);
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

// sudo refusing to run the tool (a wrong password, no rule), or a tool that cannot make itself root,
// ends the privileged line with nothing or with "ERROR-setuid failed." on its output. Where no smb.conf
// can be read afterwards (the first save), that must not count as saved.
TEST(ConfigWriter, AFirstSaveWhoseCopyNeverRanIsNotReportedAsSaved)
{
    for (const char* toolOutput : {"", "ERROR-setuid failed.\n"}) {
        SCOPED_TRACE(toolOutput);
        SambaHostRoot host;
        Window window;
        ASSERT_EQ(loadConfiguration(false, templateOnlyDefaults("[global]\n netbios name = ***HOSTNAME***\n", "fresh"),
                                    window.models),
                  LoadResult::Loaded);
        window.serverRows = serverParameterRows(*window.models.confParameters->INI_Data,
                                                *window.models.thisFullConf->INI_Data, {});
        struct NothingCopiedHost : RecordingHost {
            QString said;
            bool runPrivilegedAndWait(const QString& commandLine, QString& output) override
            {
                commands << commandLine;
                output = said;
                return true;
            }
        } recorder;
        recorder.said = toolOutput;
        const SaveOutcome outcome = saveConfiguration(recorder, window.request(host));
        EXPECT_EQ(recorder.commands.size(), 1);
        EXPECT_FALSE(QFileInfo::exists(host.smbConf()));
        EXPECT_FALSE(outcome.saved);
        EXPECT_EQ(recorder.messages.size(), 1);
    }
}

namespace {

// The lines of a section of a written smb.conf, trimmed, blank ones left out.
QStringList sectionLines(const QString& text, const QString& header)
{
    QStringList lines;
    bool inside = false;
    for (const QString& raw : text.split(u'\n')) {
        const QString line = raw.trimmed();
        if (line.startsWith(u'['))
            inside = line.compare(header, Qt::CaseInsensitive) == 0;
        else if (inside && !line.isEmpty())
            lines << line;
    }
    return lines;
}

// A configuration whose [global] ends with an include that names a Samba variable, a share whose
// include stands between its parameters (what follows it overrides the included file) and a share
// whose included file opens a share of its own.
struct IncludingConfiguration {
    QString folder;
    QByteArray text;

    explicit IncludingConfiguration(const SambaHostRoot& host) : folder(host.root() + "/opt/local/etc/samba3")
    {
        QDir().mkpath(folder);
        // "%m" (the client's name) is empty when testparm reads the configuration.
        writeFile(folder + "/site-.conf", "server string = Included Server\n");
        writeFile(folder + "/music-extra.conf", "read only = no\ncomment = from the included file\n");
        writeFile(folder + "/extra-share.conf", "[extra]\n\tpath = /srv/extra\n");
        text = QString("[global]\n"
                       "\tworkgroup = WG\n"
                       "\tserver string = Own Server\n"
                       "\tinclude = %1/site-%m.conf\n"
                       "[music]\n"
                       "\tpath = /srv/music\n"
                       "\tinclude = %1/music-extra.conf\n"
                       "\tcomment = My music\n"
                       "[docs]\n"
                       "\tpath = /srv/docs\n"
                       "\tinclude = %1/extra-share.conf\n")
                   .arg(folder)
                   .toUtf8();
    }
};


} // namespace

TEST(ConfigWriter, IncludeLinesKeepTheirPlacesAndTheirTextThroughAnUnchangedSave)
{
    SambaHostRoot host;
    const IncludingConfiguration configuration(host);
    host.writeSmbConf(configuration.text);
    const QString before = normalForm(host.smbConf());
    ASSERT_TRUE(before.contains("server string = Included Server"));

    ASSERT_TRUE(savedAsLoaded(host));

    // Samba reads the new smb.conf, with the files it includes, as it read the old one (sections are
    // written in the save's order and letter case, which Samba does not tell apart).
    EXPECT_EQ(sections(normalForm(host.smbConf())), sections(before));
    const QString saved = host.readSmbConf();
    const QString folder = configuration.folder;
    const QStringList global = sectionLines(saved, "[global]");
    ASSERT_FALSE(global.isEmpty());
    EXPECT_EQ(global.last(), "include = " + folder + "/site-%m.conf"); // as written, at the end
    const QStringList music = sectionLines(saved, "[music]");
    const qsizetype include = music.indexOf("include = " + folder + "/music-extra.conf");
    ASSERT_GE(include, 0) << music.join('\n').toStdString();
    EXPECT_LT(music.indexOf("path = /srv/music"), include);
    EXPECT_GT(music.indexOf("comment = My music"), include);
    const QStringList docs = sectionLines(saved, "[docs]");
    ASSERT_FALSE(docs.isEmpty());
    EXPECT_EQ(docs.last(), "include = " + folder + "/extra-share.conf");
    EXPECT_TRUE(docs.contains("path = /srv/docs"));
}

// Samba takes "[globals]", and a global section name spelt with other letter case or blanks, for
// [global]: an include line there belongs to [global] and must survive an unchanged save.
TEST(ConfigWriter, IncludeLinesOfGlobalSpeltOtherwiseSurviveAnUnchangedSave)
{
    for (const char* header : {"[globals]", "[ Global ]", "[GLOBALS]"}) {
        SCOPED_TRACE(header);
        SambaHostRoot host;
        const QString folder = host.root() + "/opt/local/etc/samba3";
        QDir().mkpath(folder);
        writeFile(folder + "/site-.conf", "server string = Included Server\n");
        const QByteArray text = QString("%1\n"
                                        "\tworkgroup = WG\n"
                                        "\tserver string = Own Server\n"
                                        "\tinclude = %2/site-%m.conf\n"
                                        "[music]\n"
                                        "\tpath = /srv/music\n")
                                    .arg(header, folder)
                                    .toUtf8();
        host.writeSmbConf(text);
        const QString before = normalForm(host.smbConf());
        ASSERT_TRUE(before.contains("server string = Included Server"));

        ASSERT_TRUE(savedAsLoaded(host));
        EXPECT_EQ(sections(normalForm(host.smbConf())), sections(before));
        const QStringList global = sectionLines(host.readSmbConf(), "[global]");
        ASSERT_FALSE(global.isEmpty());
        EXPECT_EQ(global.last(), "include = " + folder + "/site-%m.conf");
    }
}

// Samba reads "in clude" as include (names compare without blanks) and "[my   music]" as the share
// "my music" (a run of blanks in a section name counts as one): their include lines are kept too.
TEST(ConfigWriter, IncludeLinesSpeltWithOddBlanksSurviveAnUnchangedSave)
{
    struct Case {
        const char* text; // %1: the folder of the included files
        const char* section;
        const char* includeLine;
    };
    const Case cases[] = {
        {"[global]\n\tworkgroup = WG\n\tIn Clude = %1/site-%m.conf\n[music]\n\tpath = /srv/music\n", "[global]",
         "include = %1/site-%m.conf"},
        {"[global]\n\tworkgroup = WG\n[my   music]\n\tpath = /srv/music\n\tinclude = %1/music-%m.conf\n"
         "\tcomment = My music\n",
         "[my music]", "include = %1/music-%m.conf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SambaHostRoot host;
        const QString folder = host.root() + "/opt/local/etc/samba3";
        QDir().mkpath(folder);
        writeFile(folder + "/site-.conf", "server string = Included Server\n");
        writeFile(folder + "/music-.conf", "read only = no\n");
        host.writeSmbConf(QString(c.text).arg(folder).toUtf8());
        const QString before = normalForm(host.smbConf());

        ASSERT_TRUE(savedAsLoaded(host));
        EXPECT_EQ(sections(normalForm(host.smbConf())), sections(before));
        const QStringList lines = sectionLines(host.readSmbConf(), c.section);
        EXPECT_TRUE(lines.contains(QString(c.includeLine).arg(folder))) << host.readSmbConf().toStdString();
    }
}

// A carriage return alone ends no line for Samba: "include" after one is part of the value before it,
// and an unchanged save must not make it an include line of its own.
TEST(ConfigWriter, TextAfterALoneCarriageReturnIsNoIncludeLine)
{
    SambaHostRoot host;
    const QString folder = configurationFolder(host);
    host.writeSmbConf(QString("[global]\n\tworkgroup = WG\n[music]\n\tpath = /srv/music\n"
                              "\tcomment = a\rinclude = %1/later.conf\n")
                          .arg(folder)
                          .toUtf8());
    ASSERT_TRUE(savedAsLoaded(host));
    // Once that file exists, Samba would read it: the saved smb.conf must not name it on a line of its own.
    for (const QString& line : host.readSmbConf().split(u'\n'))
        EXPECT_FALSE(line.trimmed().startsWith("include")) << line.toStdString();
}

namespace {

// What the real testparm prints for the file with "-s -v", as the bytes it wrote.
QByteArray testparmBytes(const QString& file)
{
    QProcess testparm;
    testparm.start("/usr/bin/testparm", {"-s", "-v", file});
    testparm.closeWriteChannel();
    testparm.waitForFinished(-1);
    return testparm.readAllStandardOutput();
}

// testparm's print as section header (ASCII letters upper-cased, as Samba matches names) to the
// section's lines, bytes as they are.
QMap<QByteArray, QByteArray> sectionBytes(const QByteArray& printed)
{
    QMap<QByteArray, QByteArray> result;
    QByteArray current;
    for (const QByteArray& line : printed.split('\n')) {
        if (line.startsWith('[')) {
            current = line;
            std::transform(current.begin(), current.end(), current.begin(),
                           [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; });
        } else if (!current.isEmpty() && !line.isEmpty()) {
            result[current] += line + '\n';
        }
    }
    return result;
}

} // namespace

// testparm prints smb.conf's bytes as they are, and Samba ends a line at LF only: a save that edits
// one share leaves every byte Samba reads elsewhere as it was, a lone carriage return within its
// value (not a line of its own) and bytes of another character set as they were written (never
// EF BF BD, the replacement character).
TEST(ConfigWriter, BytesNobodyEditedReachSmbConfAsTheyWere)
{
    struct Case {
        const char* name;
        QByteArray shares;           // smb.conf after its [global]
        QList<QByteArray> untouched; // values' and headers' bytes, as smb.conf must hold them afterwards
    };
    const Case cases[] = {
        {"lone carriage returns",
         "[docs]\n\tpath = /srv/docs\n\tcomment = Team docs\r\twriteable = yes\r\tguest ok = yes\n"
         "[data]\n\tpath = /srv/a\rread only = no\n"
         "[a\rb]\n\tpath = /srv/ab\n",
         {"comment = Team docs\rwriteable = yes\rguest ok = yes\n", "path = /srv/a\rread only = no\n", "[A\rB]\n"}},
        {"bytes of another character set, or of none",
         "[fotos]\n\tpath = /srv/Fotos f\xfcr Gr\xfc\xdf" "e\n\tcomment = K\xe4se\n"
         "[Gr\xfc\xdf" "e]\n\tpath = /srv/g\n"
         "[odd]\n\tpath = /srv/\xed\xa0\x80\xc0\xaf\xe2\x82\n\tcomment = x\xc2\xa0\n",
         {"path = /srv/Fotos f\xfcr Gr\xfc\xdf" "e\n", "comment = K\xe4se\n", "[GR\xfc\xdf" "E]\n",
          "path = /srv/\xed\xa0\x80\xc0\xaf\xe2\x82\n", "comment = x\xc2\xa0\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SambaHostRoot host;
        host.writeSmbConf("[global]\n\tworkgroup = WG\n\tunix charset = ISO8859-1\n" + c.shares
                          + "[other]\n\tpath = /srv/other\n\tcomment = Other\n");
        QMap<QByteArray, QByteArray> expected = sectionBytes(testparmBytes(host.smbConf()));
        ASSERT_TRUE(expected.contains("[OTHER]"));
        expected["[OTHER]"].replace("comment = Other", "comment = Edited");

        Window window;
        window.load();
        for (const platform::DictionaryRef& share : window.shares) {
            if (shareSection(*share).compare("other", Qt::CaseInsensitive) == 0)
                share->setValue(shareSection(*share) + "/comment", "Edited");
        }
        RecordingHost recorder;
        ASSERT_TRUE(saveConfiguration(recorder, window.request(host)).saved) << recorder.messages.join("\n").toStdString();

        const QByteArray printed = testparmBytes(host.smbConf());
        EXPECT_EQ(sectionBytes(printed), expected);
        EXPECT_FALSE(printed.contains("\xef\xbf\xbd"));
        for (const QByteArray& bytes : c.untouched)
            EXPECT_TRUE(host.readSmbConf().contains(bytes)) << bytes.toStdString();
    }
}

// A renamed share takes its include lines with it, as written (Samba's variables kept) and in their
// place among its parameters, not testparm's echo of the last one.
TEST(ConfigWriter, ARenamedShareKeepsItsIncludeLinesAsWritten)
{
    SambaHostRoot host;
    const QString folder = configurationFolder(host);
    writeFile(folder + "/music-.conf", "read only = no\n");
    host.writeSmbConf(QString("[global]\n"
                              "\tworkgroup = WG\n"
                              "[music]\n"
                              "\tpath = /srv/music\n"
                              "\tinclude = %1/music-%m.conf\n"
                              "\tcomment = My music\n")
                          .arg(folder)
                          .toUtf8());
    Window window;
    window.load();
    for (platform::DictionaryRef& share : window.shares) {
        if (shareSection(*share).compare("music", Qt::CaseInsensitive) == 0)
            share = renamedShare(*share, "tunes");
    }
    RecordingHost recorder;
    const SaveOutcome outcome = saveConfiguration(recorder, window.request(host));
    ASSERT_TRUE(outcome.saved) << recorder.messages.join("\n").toStdString();
    const QStringList tunes = sectionLines(host.readSmbConf(), "[tunes]");
    const qsizetype include = tunes.indexOf("include = " + folder + "/music-%m.conf");
    ASSERT_GE(include, 0) << tunes.join('\n').toStdString();
    EXPECT_LT(tunes.indexOf("path = /srv/music"), include);
    EXPECT_GT(tunes.indexOf("comment = My music"), include);
    EXPECT_TRUE(sectionLines(host.readSmbConf(), "[music]").isEmpty());
}

TEST(ConfigWriter, AnEditThatAnIncludedFileWouldUndoIsToldBeforeTheStopAndNothingIsWritten)
{
    SambaHostRoot host;
    const IncludingConfiguration configuration(host);
    // [docs]' file sets its comment, then opens [extra]: after that include line the edit would be
    // [extra]'s, before it the file overrides it.
    writeFile(configuration.folder + "/extra-share.conf", "comment = Included docs\n[extra]\n\tpath = /srv/extra\n");
    host.writeSmbConf(configuration.text);
    Window window;
    window.load();
    for (const platform::DictionaryRef& share : window.shares) {
        if (shareSection(*share).compare("docs", Qt::CaseInsensitive) == 0)
            share->setValue(shareSection(*share) + "/comment", "Edited docs");
    }

    RecordingHost recorder;
    recorder.running = true;
    const SaveOutcome outcome = saveConfiguration(recorder, window.request(host));
    EXPECT_FALSE(outcome.saved);
    EXPECT_EQ(host.readSmbConf(), configuration.text);
    EXPECT_TRUE(recorder.commands.isEmpty());
    ASSERT_EQ(recorder.messages.size(), 1);
    EXPECT_TRUE(recorder.messages[0].contains("includes other files")) << recorder.messages[0].toStdString();
    EXPECT_TRUE(recorder.messages[0].contains("\u201ccomment\u201d of [DOCS]")) << recorder.messages[0].toStdString();
    // Known before Samba is stopped: it is left running.
    EXPECT_EQ(recorder.stops, 0);
    EXPECT_EQ(recorder.starts, 0);
    EXPECT_TRUE(recorder.running);
}

// Every file below a folder, by path relative to it.
static QStringList filesBelow(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    return files;
}

TEST(ConfigWriter, TemporaryFilesAreTheProgramsAloneAndOnlyTheBackupStays)
{
    SambaHostRoot host;
    host.writeSmbConf(SambaHostRoot::fixtureBytes("smb.conf"));
    Window window;
    window.load();
    const QString temporaryFolder = host.root() + "/private/tmp";
    // The reading removed what it made.
    EXPECT_EQ(QDir(temporaryFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList {});

    // What the tool is given to copy is open to nobody else, nor is its own folder.
    struct SeeingHost : RecordingHost {
        QFileDevice::Permissions fileMode, folderMode;
        QString folder;
        bool runPrivilegedAndWait(const QString& commandLine, QString& output) override
        {
            const QString source = commandLine.section(' ', 3, 3);
            fileMode = QFile::permissions(source);
            folder = QFileInfo(source).path();
            folderMode = QFile::permissions(folder);
            return RecordingHost::runPrivilegedAndWait(commandLine, output);
        }
    } recorder;
    const SaveOutcome outcome = saveConfiguration(recorder, window.request(host));
    ASSERT_TRUE(outcome.saved) << recorder.messages.join("\n").toStdString();
    const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
        | QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser;
    EXPECT_EQ(recorder.fileMode & ~ownerOnly, 0);
    EXPECT_FALSE(recorder.fileMode & (QFileDevice::ExeOwner | QFileDevice::ExeUser));
    EXPECT_EQ(recorder.folderMode & ~ownerOnly, 0);
    EXPECT_TRUE(QFileInfo(recorder.folder).fileName().startsWith("com.example.velmo.configfile."));
    EXPECT_EQ(QFileInfo(recorder.folder).path(), temporaryFolder);

    // T is gone; the backup copy, in T's folder and its owner's alone, is all that stays.
    EXPECT_FALSE(QFileInfo::exists(outcome.temporaryFile));
    EXPECT_EQ(QFileInfo(outcome.backupFile).path(), recorder.folder);
    EXPECT_EQ(filesBelow(temporaryFolder), QStringList {QDir(temporaryFolder).relativeFilePath(outcome.backupFile)});
    EXPECT_EQ(QFile::permissions(outcome.backupFile) & ~(QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                         | QFileDevice::ReadUser | QFileDevice::WriteUser),
              0);
}

namespace {

// Shares under names Samba takes as written between "[" and "]", and the name a client asks for each
// (nullptr: none, Samba replaces "%U" in a share's name when it looks one up).
struct OddName {
    const char* written;
    const char* askedFor;
};
const OddName kOddNames[] = {
    {"a/b", "a/b"}, {"global/x", "global/x"}, {"x=y", "x=y"}, {"50%", "50%"}, {"%U", nullptr},
    {"my   music", "my music"}, {" lead", " lead"}, {"trail ", "trail "}, {"#hash", "#hash"}, {";semi", ";semi"},
    {"a[b", "a[b"}, {"ärger", "ÄRGER"}, {"ქართ", "ქართ"}, {"µ", "µ"},
};

QByteArray oddNamesConfiguration()
{
    QString text = "[global]\n\tworkgroup = WG\n[other]\n\tpath = /srv/other\n\tcomment = other\n";
    for (qsizetype i = 0; i < qsizetype(std::size(kOddNames)); ++i)
        text += QString("[%1]\n\tpath = /srv/share%2\n\tcomment = share %2\n").arg(kOddNames[i].written).arg(i);
    return text.toUtf8();
}

} // namespace

// Shapes of real configurations: an unchanged save, and one that edits a value, leave every other
// value as Samba read it, the empty ones, those testparm's normal form leaves out and those it only
// implies included.
TEST(ConfigWriter, UnchangedAndEditedSavesLeaveEveryValueNobodyEditedAsSambaReadIt)
{
    const struct {
        const char* name;
        const char* text;
    } cases[] = {
        {"an empty server string", "[global]\n\tserver string =\n[data]\n\tpath = /srv/data\n"},
        {"empty share values that cancel [global]'s",
         "[global]\n\twrite list = @staff\n\thosts allow = 127.\n\tvfs objects = acl_xattr\n\tcomment = Ours\n"
         "[archive]\n\tpath = /srv/archive\n\tread only = yes\n\twrite list =\n\thosts allow =\n"
         "\tvfs objects =\n\tcomment =\n"},
        {"smb encrypt required", "[global]\n\tsmb encrypt = required\n[data]\n\tpath = /srv/data\n"},
        {"smb encrypt disabled", "[global]\n\tsmb encrypt = disabled\n[data]\n\tpath = /srv/data\n"},
        {"a synonym in [global]", "[global]\n\twriteable = yes\n\tbrowsable = no\n[data]\n\tpath = /srv/data\n"},
        {"a share value equal to [global]'s",
         "[global]\n\tread only = no\n[shared]\n\tpath = /srv/shared\n\tread only = No\n"},
        {"a share without a path", "[global]\n\tworkgroup = HOME\n[nopath]\n\tcomment = waiting for a folder\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SambaHostRoot host;
        host.writeSmbConf(c.text);
        const QMap<QString, QString> before = fullReading(host.smbConf());
        ASSERT_TRUE(savedAsLoaded(host));
        EXPECT_EQ(fullReading(host.smbConf()), before) << host.readSmbConf().toStdString();

        // Then one value edited: Samba reads it anew and everything else as before.
        Window window;
        window.load();
        ASSERT_FALSE(window.shares.isEmpty());
        const QString section = shareSection(*window.shares[0]);
        window.shares[0]->setValue(section + "/comment", "edited");
        RecordingHost recorder;
        ASSERT_TRUE(saveConfiguration(recorder, window.request(host)).saved) << recorder.messages.join('\n').toStdString();
        QMap<QString, QString> after = fullReading(host.smbConf());
        QMap<QString, QString> expected = before;
        const QString header = '[' + section.toUpper() + ']';
        static const QRegularExpression comment("\tcomment = [^\n]*\n");
        EXPECT_TRUE(after[header].contains("\tcomment = edited\n")) << after[header].toStdString();
        after[header].remove(comment);
        expected[header].remove(comment);
        EXPECT_EQ(after, expected) << host.readSmbConf().toStdString();
    }
}

// What an included file sets stays the file's: for "%m.conf" testparm reads ".conf", while smbd reads
// each client's own file, so a copy in smb.conf would reach every client, and smb.conf's own value
// that the file overrides for testparm would be lost for the others.
TEST(ConfigWriter, AValueOfAVariableIncludeIsNotCopiedIntoSmbConf)
{
    SambaHostRoot host;
    const QString folder = configurationFolder(host);
    writeFile(folder + "/.conf", "deadtime = 15\nserver string = Included Server\n[data]\ncomment = included\n");
    host.writeSmbConf(QString("[global]\n\tworkgroup = WG\n\tserver string = Own Server\n\tinclude = %1/%m.conf\n"
                              "[data]\n\tpath = /srv/data\n\tcomment = own\n\tinclude = %1/%m.conf\n")
                          .arg(folder)
                          .toUtf8());
    const QMap<QString, QString> before = fullReading(host.smbConf());
    ASSERT_TRUE(before["[GLOBAL]"].contains("deadtime = 15"));
    ASSERT_TRUE(before["[GLOBAL]"].contains("server string = Included Server"));

    ASSERT_TRUE(savedAsLoaded(host));

    const QString saved = QString::fromUtf8(host.readSmbConf());
    EXPECT_FALSE(saved.contains("deadtime")) << saved.toStdString();
    EXPECT_FALSE(saved.contains("Included Server")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("server string = Own Server")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("comment = own")) << saved.toStdString();
    EXPECT_FALSE(saved.contains("comment = included")) << saved.toStdString();
    EXPECT_TRUE(QString::fromUtf8(host.readSmbConf()).contains("include = " + folder + "/%m.conf"));
    EXPECT_EQ(fullReading(host.smbConf()), before);
}

// testparm makes a share without a path unavailable and prints that as the share's own line; once
// the share has a folder, Samba serves it.
TEST(ConfigWriter, AShareGivenItsFirstFolderIsServed)
{
    SambaHostRoot host;
    host.writeSmbConf("[global]\n\tworkgroup = HOME\n[nopath]\n\tcomment = waiting for a folder\n");
    Window window;
    window.load();
    ASSERT_EQ(window.shares.size(), 1);
    const QString section = shareSection(*window.shares[0]);
    EXPECT_TRUE(readsAsTrue(window.shares[0]->text(section + "/available"))); // as [global] gives it
    window.shares[0]->setValue(shareSection(*window.shares[0]) + "/path", "/srv/new");
    RecordingHost recorder;
    ASSERT_TRUE(saveConfiguration(recorder, window.request(host)).saved) << recorder.messages.join('\n').toStdString();

    const QString share = fullReading(host.smbConf())["[NOPATH]"];
    EXPECT_TRUE(share.contains("path = /srv/new")) << share.toStdString();
    EXPECT_FALSE(share.contains("available = No")) << share.toStdString();
}
// Samba takes a share's name as written: "/", "=", "%", blanks at its ends, letters beyond ASCII. A
// save keeps every such share with its values, and an edit of one reaches that share alone.
TEST(ConfigWriter, SharesOfEveryNameSambaTakesSurviveASave)
{
    const struct {
        const char* name;
        const char* edited;   // the section of the share whose comment is edited; nullptr: none
        const char* header;   // its header in testparm's normal form, upper-cased
        const char* comment;  // its comment before
    } saves[] = {
        {"unchanged", nullptr, nullptr, nullptr},
        {"another share edited", "OTHER", "[OTHER]", "comment = other"},
        {"the share \"a/b\" edited", "A/B", "[A/B]", "comment = share 0"},
    };
    for (const auto& save : saves) {
        SCOPED_TRACE(save.name);
        SambaHostRoot host;
        host.writeSmbConf(oddNamesConfiguration());
        QMap<QString, QString> expected = sections(normalForm(host.smbConf()));
        ASSERT_EQ(expected.size(), qsizetype(std::size(kOddNames)) + 2);

        Window window;
        window.load();
        if (save.edited) {
            const auto share = std::find_if(window.shares.cbegin(), window.shares.cend(), [&](const auto& s) {
                return shareSection(*s) == save.edited;
            });
            ASSERT_NE(share, window.shares.cend());
            (*share)->setValue(shareSection(**share) + "/comment", "edited");
            expected[save.header].replace(save.comment, "comment = edited");
        }
        RecordingHost recorder;
        ASSERT_TRUE(saveConfiguration(recorder, window.request(host)).saved) << recorder.messages.join("\n").toStdString();

        EXPECT_EQ(sections(normalForm(host.smbConf())), expected);
        if (save.edited)
            continue;
        // Each share is found by the name a client asks for.
        for (qsizetype i = 0; i < qsizetype(std::size(kOddNames)); ++i) {
            if (kOddNames[i].askedFor)
                EXPECT_EQ(testparmValue(host.smbConf(), kOddNames[i].askedFor, "comment"), QString("share %1").arg(i))
                    << kOddNames[i].written;
        }
    }
}

// A share named "global/x" is a share, not [global]: deleted in the window, it stays deleted; and a
// share whose name begins with a blank keeps its include line through an unchanged save.
TEST(ConfigWriter, SharesNamedLikeGlobalOrWithABlankAtTheirStartAreTheirOwn)
{
    SambaHostRoot host;
    const QString folder = configurationFolder(host);
    writeFile(folder + "/lead.conf", "comment = from the included file\n");
    host.writeSmbConf(QString("[global]\n\tworkgroup = WG\n[global/x]\n\tpath = /srv/x\n\tcomment = x\n"
                              "[ lead]\n\tpath = /srv/lead\n\tinclude = %1/lead.conf\n")
                          .arg(folder)
                          .toUtf8());
    Window window;
    window.load();
    ASSERT_EQ(window.shares.size(), 2);
    window.shares.removeIf([](const platform::DictionaryRef& share) { return shareSection(*share) == "GLOBAL/X"; });
    ASSERT_EQ(window.shares.size(), 1);
    RecordingHost recorder;
    ASSERT_TRUE(saveConfiguration(recorder, window.request(host)).saved) << recorder.messages.join('\n').toStdString();

    const QMap<QString, QString> read = fullReading(host.smbConf());
    EXPECT_FALSE(read.contains("[GLOBAL/X]")) << host.readSmbConf().toStdString();
    EXPECT_FALSE(read["[GLOBAL]"].contains("/srv/x"));
    EXPECT_TRUE(QString::fromUtf8(host.readSmbConf()).contains("include = " + folder + "/lead.conf"))
        << host.readSmbConf().toStdString();
}
