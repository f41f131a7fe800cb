// The built-in default configuration, in a host root of its own whose /bin/hostname prints what each
// test needs.
#include "ini_test_support.h"

#include "stores/ini_file.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using stores::classINI_FILE;

namespace {

// Points VELMO_ROOT at a temporary folder, so that building a template model runs the script in
// its bin and writes below its private/tmp. SetUp installs a script printing mymac.local; a test
// may replace it before building its model.
class IniTemplate : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Saved before the first ASSERT, since TearDown also runs when SetUp stops early. The flag
        // is needed because qgetenv returns an empty array for an unset variable as for an empty
        // one.
        m_previousRoot = qgetenv("VELMO_ROOT");
        m_hadRoot = qEnvironmentVariableIsSet("VELMO_ROOT");
        ASSERT_TRUE(QDir(root.path()).mkpath("private/tmp"));
        ASSERT_TRUE(QDir(root.path()).mkpath("bin"));
        qputenv("VELMO_ROOT", root.path().toUtf8());
        hostnamePrints("mymac.local\n");
    }
    void TearDown() override
    {
        if (m_hadRoot)
            qputenv("VELMO_ROOT", m_previousRoot);
        else
            qunsetenv("VELMO_ROOT");
    }

    // The host root's /bin/hostname becomes a script that prints the text and exits with the code.
    void hostnamePrints(const QByteArray& output, int exitCode = 0)
    {
        const QString path = root.filePath("bin/hostname");
        // The text sits in single quotes, so it must hold none itself; printf '%s' prints it
        // literally and adds no line end.
        writeBytes(path, "#!/bin/sh\nprintf '%s' '" + output + "'\nexit " + QByteArray::number(exitCode) + "\n");
        // A newly written file has no execute permission, without which the script could not be
        // started.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QString temporaryFile() const { return root.filePath("private/tmp/smbconf.temp"); }

    QTemporaryDir root;
    QTemporaryDir work;

private:
    QByteArray m_previousRoot;
    bool m_hadRoot = false;
};

// Parameters come sorted by name, so the two whose names begin with ";" lead; the blanks around
// "=" are gone but those inside a name stay.
const QByteArray kSavedTemplate = "\n[GLOBAL]\n"
                                  ";   hosts allow=192.168.1. 192.168.2. 127.\n"
                                  ";   socket_options=TCP_NODELAY IPTOS_LOWDELAY\n"
                                  "dns proxy=no\n"
                                  "domain master=no\n"
                                  "guest account=nobody\n"
                                  "local master=yes\n"
                                  "log file=/usr/local/samba/var/log.%m\n"
                                  "map to guest=Bad User\n"
                                  "max log size=50\n"
                                  "netbios name=mymac\n"
                                  "preferred master=yes\n"
                                  "security=user\n"
                                  "server string=mymac\n"
                                  "workgroup=WORKGROUP\n";

} // namespace

TEST_F(IniTemplate, FillsTheModelAndSavesToTheFileNamedAtConstruction)
{
    const QString target = work.filePath("smb.conf");
    classINI_FILE ini(target, true);

    EXPECT_EQ(ini.fullSource,
              "[global]\nworkgroup = WORKGROUP\nserver string = mymac\nnetbios name = mymac\n"
              "map to guest = Bad User\nsecurity = user\nguest account = nobody\n"
              "log file = /usr/local/samba/var/log.%m\nmax log size = 50\ndns proxy = no\n"
              "domain master = no\nlocal master = yes\npreferred master = yes\n"
              ";   hosts allow = 192.168.1. 192.168.2. 127.\n;   socket_options = TCP_NODELAY IPTOS_LOWDELAY");
    // Twelve plain parameters and the two ";" lines, which the reader takes as entries.
    EXPECT_EQ(ini.INI_Data->count(), 14);
    EXPECT_EQ(ini.Get("global", ";   hosts allow", ""), "192.168.1. 192.168.2. 127.");
    EXPECT_FALSE(QFile::exists(target)) << "template mode does not read or write the file";

    ini.Save();
    EXPECT_EQ(readBytes(target), kSavedTemplate);
}

TEST_F(IniTemplate, TheTemporaryFileIsRemovedAfterReading)
{
    classINI_FILE ini(work.filePath("smb.conf"), true);
    EXPECT_FALSE(QFileInfo::exists(temporaryFile()));
    // exists() follows links and is false for a dangling one, so a leftover link needs its own
    // check.
    EXPECT_FALSE(QFileInfo(temporaryFile()).isSymLink());
}

TEST_F(IniTemplate, AnEarlierTemporaryFileIsReplacedNotAppendedTo)
{
    writeBytes(temporaryFile(), "[evil]\npath=/\n[global]\nworkgroup = OTHER\n");
    classINI_FILE ini(work.filePath("smb.conf"), true);
    EXPECT_EQ(ini.Get("global", "workgroup", ""), "WORKGROUP");
    // The count is what would show appending: the later workgroup line could still win, but
    // evil/path would make 15 entries.
    EXPECT_EQ(ini.INI_Data->count(), 14);
    EXPECT_FALSE(QFile::exists(temporaryFile()));
}

TEST_F(IniTemplate, ALinkAtTheTemporaryNameIsNotFollowed)
{
    const QString victim = work.filePath("victim");
    writeBytes(victim, "keep me");
    ASSERT_TRUE(QFile::link(victim, temporaryFile()));
    classINI_FILE ini(work.filePath("smb.conf"), true);
    EXPECT_EQ(readBytes(victim), "keep me");
    // The template was still read in full although a link stood at its name.
    EXPECT_EQ(ini.INI_Data->count(), 14);
}

TEST_F(IniTemplate, HostNames)
{
    struct Case {
        QByteArray output;
        int exitCode;
        QString host;
    };
    // The name ends at the first dot: "mymac.local" gives "mymac". Empty output or a non-zero exit
    // code gives MYMAC, even when, as in the last case, something was printed.
    for (const Case& c : {Case{"mymac.local\n", 0, "mymac"}, Case{"plainname\n", 0, "plainname"},
                          Case{"", 0, "MYMAC"}, Case{"hostname: cannot tell\n", 1, "MYMAC"}}) {
        hostnamePrints(c.output, c.exitCode);
        // Built after the script is rewritten, because the constructor reads the host name.
        classINI_FILE ini(work.filePath("smb.conf"), true);
        EXPECT_EQ(ini.Get("global", "netbios name", ""), c.host) << c.output.toStdString();
        EXPECT_EQ(ini.Get("global", "server string", ""), c.host) << c.output.toStdString();
        EXPECT_EQ(ini.INI_Data->count(), 14);
    }
}
