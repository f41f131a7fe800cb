// The main window saves smb.conf: the server parameter list and the share rows through the real
// testparm and the real privileged tool's "cp" (VELMO_AUTH=grant; tests run as root).
#include "support/main_window_fixture.h"
#include "normal_form.h"

#include "platform/shell.h"
#include "service/authorization_shell.h"

#include <QDir>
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
    setValue(*main->advShareConfigList, "copy", "no such share"); // of its type, refused by testparm
    main->UpdateShareRow();
    main->saveSambaConfig();
    EXPECT_EQ(host.readSmbConf(), original);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("There was an error saving your configuration file.")) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains("testparm"));
    EXPECT_TRUE(main->isDocumentModified()); // the edits are still unsaved
    EXPECT_TRUE(backups().isEmpty());

    // The administrator's password request cancelled: the plain message, smb.conf untouched.
    main->shareList->setListIndex(1);
    setValue(*main->advShareConfigList, "copy", "");
    main->UpdateShareRow();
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

// A section's lines without those of the parameter, sorted: testparm's order of lines is its own.
QStringList linesWithout(const QString& section, const QString& parameter)
{
    QStringList lines = section.split(u'\n', Qt::SkipEmptyParts);
    lines.removeIf([&](const QString& line) { return line.startsWith(u'\t' + parameter + QStringLiteral(" =")); });
    lines.sort();
    return lines;
}

} // namespace

TEST_F(WindowSaving, ShareDefaultsEditedInTheServerListGoIntoGlobalAndTheSharesFollowThem)
{
    const QByteArray original = host.readSmbConf();
    const QMap<QString, QString> loaded = sections(normalForm(host.smbConf()));
    const struct {
        const char* name;
        const char* parameter;
        const char* value;      // "ticked" / "clear" for a check box
        const char* globalLine; // the [global] line afterwards; empty: none
        bool sharesDropIt;      // the shares' own lines of it now say what [global] says, so testparm drops them
    } cases[] = {
        // MUSIC took "guest ok = yes" from [global] and follows it; DOCS's own "no" is the default now.
        {"a default [global] sets, cleared", "guest ok", "clear", "", true},
        {"a default [global] sets, retyped", "create mask", "0600", "create mask = 0600", false},
        // HOMES and DOCS say "read only = no" themselves; MUSIC took Samba's "yes" and follows [global].
        {"a default [global] does not set, cleared", "read only", "clear", "read only = No", true},
        {"a default [global] does not set, typed", "comment", "Shared by Velmo", "comment = Shared by Velmo", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host.writeSmbConf(original);
        loadAndFill();
        ListBoxPopup& server = *main->advServerConfigList;
        const int row = rowNamed(server, c.parameter);
        ASSERT_GE(row, 0);
        if (QString(c.value) == "ticked" || QString(c.value) == "clear")
            server.setCellCheck(row, 1, QString(c.value) == "ticked");
        else
            server.setCell(row, 2, c.value);
        main->saveSambaConfig();
        EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();

        const QMap<QString, QString> saved = sections(normalForm(host.smbConf()));
        ASSERT_EQ(saved.keys(), loaded.keys());
        QStringList global = linesWithout(loaded["[GLOBAL]"], c.parameter);
        if (*c.globalLine)
            global << QString("\t") + c.globalLine;
        global.sort();
        EXPECT_EQ(linesWithout(saved["[GLOBAL]"], "-"), global);
        for (const char* share : {"[HOMES]", "[MUSIC]", "[DOCS]"}) {
            SCOPED_TRACE(share);
            EXPECT_EQ(linesWithout(saved[share], "-"), linesWithout(loaded[share], c.sharesDropIt ? c.parameter : "-"));
        }
    }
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
