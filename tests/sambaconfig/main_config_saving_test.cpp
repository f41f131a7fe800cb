// The main window saves smb.conf: the server parameter list and the share rows through the real
// testparm and the real privileged tool's "cp" (VELMO_AUTH=grant; tests run as root).
#include "support/main_window_fixture.h"
#include "support/testparm_value.h"
#include "normal_form.h"

#include "platform/shell.h"
#include "sambaconfig/share_dictionary.h"
#include "service/authorization_shell.h"

#include <QDir>
#include <QCheckBox>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QMap>

using namespace window_test;

namespace {

class WindowSaving : public SambaWindowTest {
protected:
    void SetUp() override
    {
        SambaWindowTest::SetUp();
        loadAndFill();
    }
    void setValue(ListBoxPopup& list, const QString& name, const QString& value)
    {
        const int row = rowNamed(list, name);
        ASSERT_GE(row, 0) << name.toStdString();
        list.setCell(row, 2, value);
    }
    // The files left below /private/tmp, by path below it: the backup copies only.
    QStringList backups() const
    {
        QStringList found;
        const QDir tmp(host.root() + "/private/tmp");
        QDirIterator it(tmp.path(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext())
            found << tmp.relativeFilePath(it.next());
        return found;
    }
};

} // namespace

TEST_F(WindowSaving, RoundTripChangesExactlyWhatWasEditedAndKeepsABackup)
{
    const QByteArray original = host.readSmbConf();
    QString expected = normalForm(host.smbConf());
    expected.replace("comment = My music", "comment = My tunes");
    expected.replace("server string = Fixture Server", "server string = Saved Server");

    main->shareList->setListIndex(1);
    setValue(*main->advShareConfigList, "comment", "My tunes");
    main->UpdateShareRow();
    setValue(*main->advServerConfigList, "server string", "Saved Server");
    main->sambaRunning = true;
    ASSERT_TRUE(main->isDocumentModified());

    main->saveSambaConfig();
    // Samba is started again after the save; this host root has none, so the start asks what to do.
    EXPECT_EQ(messages, QStringList{"Error starting the service"});
    EXPECT_FALSE(main->isDocumentModified());
    EXPECT_TRUE(main->sambaWasRunning);
    // Everything else survives: parametric options, share parameters set in [global], the homes.
    EXPECT_EQ(sections(normalForm(host.smbConf())), sections(expected));
    EXPECT_TRUE(host.readSmbConf().contains("idmap config * : range = 3000-7999"));
    EXPECT_TRUE(host.readSmbConf().contains("fruit:metadata = stream"));

    const QStringList saved = backups();
    ASSERT_EQ(saved.size(), 1);
    QFile backup(host.root() + "/private/tmp/" + saved[0]);
    ASSERT_TRUE(backup.open(QIODevice::ReadOnly));
    EXPECT_EQ(backup.readAll(), original);
    EXPECT_TRUE(saved[0].startsWith("com.example.velmo.configfile.")) << saved[0].toStdString();
    EXPECT_TRUE(saved[0].contains("/smb.conf.orig.")) << saved[0].toStdString();

    // A save while Samba is stopped does not start it, whatever an earlier save noted.
    main->sambaRunning = false;
    main->saveSambaConfig();
    EXPECT_FALSE(main->sambaWasRunning);
    EXPECT_EQ(backups().size(), 2);
}

TEST_F(WindowSaving, NothingReachesSmbConfThatTestparmRefusesOrWithoutTheRights)
{
    const QByteArray original = host.readSmbConf();
    main->shareList->setListIndex(1);
    setValue(*main->advShareConfigList, "comment", "Not saved");
    main->UpdateShareRow();
    // Of its type, refused by testparm: an ADS member needs a realm.
    setValue(*main->advServerConfigList, "security", "ADS");
    main->saveSambaConfig();
    EXPECT_EQ(host.readSmbConf(), original);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("There was an error saving your configuration file.")) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains("testparm"));
    EXPECT_TRUE(main->isDocumentModified()); // the edits are still unsaved
    EXPECT_TRUE(backups().isEmpty());

    // The administrator's password request cancelled: the plain message, smb.conf untouched.
    setValue(*main->advServerConfigList, "security", "USER");
    setValue(*main->advServerConfigList, "server string", "Not Saved");
    main->myShell->Destructor();
    qputenv("VELMO_AUTH", "cancel");
    messages.clear();
    main->saveSambaConfig();
    EXPECT_EQ(messages, QStringList {"There was an error saving your configuration file."});
    EXPECT_EQ(host.readSmbConf(), original);
    EXPECT_TRUE(main->isDocumentModified());
}

TEST_F(WindowSaving, TypedNamesReachSmbConfOnlyInTheirSafeForm)
{
    main->shareList->setListIndex(2); // DOCS
    main->ShareNameField->setText("x]\n[global");
    main->UpdateShareRow();
    main->shareList->setListIndex(1); // MUSIC
    main->ShareNameField->setText("Global");
    main->UpdateShareRow();
    main->saveSambaConfig();
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();

    const QMap<QString, QString> saved = sections(normalForm(host.smbConf()));
    EXPECT_EQ(saved.keys(), (QStringList {"[GLOBAL]", "[GLOBAL_1]", "[HOMES]", "[XGLOBAL]"}));
    EXPECT_TRUE(saved["[XGLOBAL]"].contains("path = /srv/docs"));
    EXPECT_TRUE(saved["[GLOBAL_1]"].contains("fruit:metadata = stream"));
    EXPECT_FALSE(saved["[GLOBAL]"].contains("path ="));
}

namespace {

// Every line of [global] as Samba reads it (testparm -sv) but those of the parameter.
QStringList globalLinesWithout(const QString& file, const QString& parameter)
{
    QStringList lines = sections(platform::runShell("/usr/bin/testparm -sv " + platform::shellQuote(file) + " 2>/dev/null")
                                     .output)["[GLOBAL]"]
                            .split(u'\n', Qt::SkipEmptyParts);
    lines.removeIf([&](const QString& line) { return line.startsWith(u'\t' + parameter + QStringLiteral(" =")); });
    return lines;
}

} // namespace

// A default changed in the server list is [global]'s, and every share keeps what its page shows: one
// that inherited the old default now says it itself. After the save Samba reads the new [global] and,
// for every share, the value it read before.
TEST_F(WindowSaving, ShareDefaultsEditedInTheServerListGoIntoGlobalAndTheSharesKeepWhatTheyShow)
{
    const QByteArray original = host.readSmbConf();
    const struct {
        const char* name;
        const char* parameter;
        const char* value;  // "ticked" / "clear" for a check box
        const char* global; // what Samba reads in [global] afterwards
    } cases[] = {
        // MUSIC took "guest ok = yes" from [global]; DOCS says "no" itself.
        {"a default [global] sets, cleared", "guest ok", "clear", "No"},
        {"a default [global] sets, retyped", "create mask", "0600", "0600"},
        // HOMES and DOCS say "read only = no" themselves; MUSIC took Samba's "yes".
        {"a default [global] does not set, cleared", "read only", "clear", "No"},
        {"a default [global] does not set, typed", "comment", "Shared by Velmo", "Shared by Velmo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host.writeSmbConf(original);
        loadAndFill();
        QMap<QString, QString> before;
        for (const char* share : {"homes", "music", "docs"})
            before[share] = testparmValue(host.smbConf(), share, c.parameter);
        const QStringList sectionsBefore = sections(normalForm(host.smbConf())).keys();
        const QStringList globalBefore = globalLinesWithout(host.smbConf(), c.parameter);
        ListBoxPopup& server = *main->advServerConfigList;
        const int row = rowNamed(server, c.parameter);
        ASSERT_GE(row, 0);
        if (QString(c.value) == "ticked" || QString(c.value) == "clear")
            server.setCellCheck(row, 1, QString(c.value) == "ticked");
        else
            server.setCell(row, 2, c.value);
        main->saveSambaConfig();
        EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();

        EXPECT_EQ(testparmValue(host.smbConf(), "global", c.parameter), c.global);
        EXPECT_EQ(sections(normalForm(host.smbConf())).keys(), sectionsBefore);
        EXPECT_EQ(globalLinesWithout(host.smbConf(), c.parameter), globalBefore); // the rest of [global] as before
        for (const char* share : {"homes", "music", "docs"}) {
            SCOPED_TRACE(share);
            EXPECT_EQ(testparmValue(host.smbConf(), share, c.parameter), before[share]);
        }
    }
}

// A share's page edited back to the value it loaded with is still what Samba must read where [global]
// now says otherwise. [global] says "read only = no" and SHARED says it too; "read only" ticked in the
// server list, then SHARED ticked and unticked on its page: SHARED stays writable for Samba, as the
// window shows it, and a share that showed the old default keeps it too.
TEST_F(WindowSaving, ASharesPageEditedBackToItsLoadedValueIsWhatSambaReads)
{
    host.writeSmbConf("[global]\n\tread only = no\n[shared]\n\tpath = /srv/shared\n\tread only = No\n"
                      "[other]\n\tpath = /srv/other\n");
    loadAndFill();
    ListBoxPopup& server = *main->advServerConfigList;
    const int row = rowNamed(server, "read only");
    ASSERT_GE(row, 0);
    server.setCellCheck(row, 1, true);
    const int shared = rowNamed(*main->shareList, "SHARED");
    ASSERT_GE(shared, 0);
    main->shareList->setListIndex(shared);
    main->shareReadOnlyCheckbox->setChecked(true);
    main->UpdateShareRow();
    main->shareReadOnlyCheckbox->setChecked(false);
    main->UpdateShareRow();
    main->saveSambaConfig();
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();

    EXPECT_EQ(testparmValue(host.smbConf(), "global", "read only"), "Yes");
    EXPECT_EQ(testparmValue(host.smbConf(), "shared", "read only"), "No");
    EXPECT_EQ(testparmValue(host.smbConf(), "other", "read only"), "No");
}

namespace {

// Shares whose names only a loaded smb.conf gives: Samba takes "/" and a blank at either end.
class OddlyNamedShares : public WindowSaving {
protected:
    QByteArray initialSmbConf() const override
    {
        return "[global]\n\tworkgroup = WG\n"
               "[a/b]\n\tpath = /srv/ab\n\tcomment = slashed\n"
               "[ lead]\n\tpath = /srv/lead\n\tcomment = leading blank\n"
               "[music]\n\tpath = /srv/music\n";
    }
};

} // namespace

TEST_F(OddlyNamedShares, KeepTheirNamesThroughTheirPagesAnUpdateAndASave)
{
    QMap<QString, QString> expected = sections(normalForm(host.smbConf()));
    const int slashed = rowNamed(*main->shareList, "a/b");
    ASSERT_GE(slashed, 0);
    EXPECT_EQ(main->shareList->cell(slashed, 1), "/srv/ab");
    main->shareList->setListIndex(slashed);
    EXPECT_EQ(main->ShareNameField->text(), "A/B");
    EXPECT_EQ(main->ShareDescriptionField->text(), "slashed");
    EXPECT_EQ(main->advShareConfigList->cell(rowNamed(*main->advShareConfigList, "path"), 2), "/srv/ab");
    setValue(*main->advShareConfigList, "comment", "edited");
    main->UpdateShareRow();
    EXPECT_EQ(main->shareList->cell(slashed, 0), "A/B");
    expected["[A/B]"].replace("comment = slashed", "comment = edited");

    const int leading = rowNamed(*main->shareList, " lead");
    ASSERT_GE(leading, 0);
    main->shareList->setListIndex(leading);
    main->UpdateShareRow();
    EXPECT_EQ(main->shareList->cell(leading, 0), " LEAD");

    // A "/" typed into a name is still removed: only a loaded name keeps its own.
    main->shareList->setListIndex(rowNamed(*main->shareList, "music"));
    main->ShareNameField->setText("my/music");
    main->UpdateShareRow();
    EXPECT_GE(rowNamed(*main->shareList, "mymusic"), 0);
    expected["[MYMUSIC]"] = expected.take("[MUSIC]");

    main->saveSambaConfig();
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    EXPECT_EQ(sections(normalForm(host.smbConf())), expected);
}

// A share holding bytes of another character set, updated from the window with one value typed: the
// typed value reaches smb.conf in UTF-8, and the values not edited keep their bytes (never EF BF BD).
TEST_F(WindowSaving, AShareUpdatedFromTheWindowKeepsTheBytesNobodyTyped)
{
    host.writeSmbConf("[global]\n\tworkgroup = WG\n\tunix charset = ISO8859-1\n"
                      "[fotos]\n\tpath = /srv/Fotos f\xfcr Gr\xfc\xdf" "e\n\tcomment = K\xe4se\n\tguest ok = yes\n");
    loadAndFill();
    const int row = rowNamed(*main->shareList, QString::fromLatin1("fotos"));
    ASSERT_GE(row, 0);
    main->shareList->setListIndex(row);
    setValue(*main->advShareConfigList, "comment", QString::fromUtf8("Käse neu"));
    main->UpdateShareRow();
    main->saveSambaConfig();
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();

    const QByteArray saved = host.readSmbConf();
    EXPECT_TRUE(saved.contains("\tpath = /srv/Fotos f\xfcr Gr\xfc\xdf" "e\n")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("\tcomment = K\xc3\xa4se neu\n")) << saved.toStdString();
    EXPECT_FALSE(saved.contains("\xef\xbf\xbd"));
}
