// What rm, cp and the launchctl words may touch: each line Velmo sends runs; any other is refused with
// one "ERROR - " line and status 2, logged, and leaves the host root exactly as it was.
#include "tool_host.h"

#include "support/own_job_file.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>

#include <gtest/gtest.h>

#include <map>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

struct PolicyCase {
    const char* name;
    // The words after the tool's path: "R/" begins a path in the host root, "D/" one in the user's
    // application data folder.
    QStringList line;
    int status; // 0: it ran; 2: refused
    // A folder that is made a link to R/private/etc before the run.
    const char* linkedAway = nullptr;
    // A folder given to another account before the run (mode 0755: only that account writes in it).
    const char* othersFolder = nullptr;
    // What the refusal must say.
    const char* reason = nullptr;
    // A folder made writable by every account before the run.
    const char* openToAll = nullptr;
};

// An account that is neither root nor the caller; no account needs to exist to own a folder.
const uid_t kOtherAccount = 4242;

void PrintTo(const PolicyCase& c, std::ostream* os)
{
    *os << c.name;
}

// Velmo's temporary files lie in private folders of their own (mode 700, made by mkdtemp).
const char* const kTempFolder = "R/private/tmp/com.example.velmo.save.Ab12Cd";
const char* const kTemp = "R/private/tmp/com.example.velmo.save.Ab12Cd/smb.conf";
const char* const kJobTemp = "R/private/tmp/com.example.velmo.save.Ab12Cd/org.samba.smbd.plist";
const char* const kFlatTemp = "R/private/tmp/com.example.velmo.configfile.Ab12Cd";
const char* const kSmbConf = "R/opt/local/etc/samba3/smb.conf";
const char* const kSmbdJob = "R/Library/LaunchDaemons/org.samba.smbd.plist";
const char* const kImage = "D/Velmo/samba3-3.6.25.dmg";
const QString kPackage = QStringLiteral("R/Volumes/Samba/samba3-3.6.25.mpkg");

class ToolPolicy : public ::testing::TestWithParam<PolicyCase> {
protected:
    void SetUp() override
    {
        m_data = m_host.path(QStringLiteral("/Users/tester/.local/share"));
        // The tool finds the application data as started by root directly, not through sudo.
        for (const char* name : {"XDG_DATA_HOME", "SUDO_UID"})
            m_previous[name] = qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt;
        qputenv("XDG_DATA_HOME", m_data.toUtf8());
        qunsetenv("SUDO_UID");

        const QByteArray secret = "not Velmo's";
        for (const char* file : {kTemp, kFlatTemp, kSmbConf, kSmbdJob, kImage, "R/private/tmp/other.conf",
                                 "R/Library/LaunchDaemons/com.other.job.plist", "R/private/etc/secret",
                                 "R/private/etc/samba3-3.6.25.dmg"})
            write(file, secret + ' ' + file);
        write(kJobTemp, test_support::ownJobFile("org.samba.smbd", m_host.root()));
        QFile::setPermissions(at(kTempFolder), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        link("R/private/etc/secret", "R/private/tmp/com.example.velmo.save.Ab12Cd/link");
        link("R/private/etc/secret", "R/Library/LaunchDaemons/org.samba.nmbd.plist");
        // The installer volume the sheet attached, its package, and a package elsewhere.
        write(kPackage + QStringLiteral("/Contents/Info.plist"), "a package");
        write("R/private/etc/evil.pkg", "not Velmo's package");
        link("R/private/etc/evil.pkg", "R/Volumes/Samba/evil.pkg");
        if (const char* folder = GetParam().linkedAway) {
            QDir(at(folder)).removeRecursively();
            link("R/private/etc", folder);
        }
        if (const char* folder = GetParam().othersFolder) {
            ASSERT_EQ(::chown(QFile::encodeName(at(folder)).constData(), kOtherAccount, kOtherAccount), 0);
            ASSERT_EQ(::chmod(QFile::encodeName(at(folder)).constData(), 0755), 0);
        }
        if (const char* folder = GetParam().openToAll)
            ASSERT_EQ(::chmod(QFile::encodeName(at(folder)).constData(), 0777), 0);
    }
    void TearDown() override
    {
        for (const auto& [name, value] : m_previous) {
            if (value)
                qputenv(name, *value);
            else
                qunsetenv(name);
        }
    }

    QString at(const QString& word) const
    {
        if (word.startsWith(QStringLiteral("R/")))
            return m_host.root() + word.mid(1);
        if (word.startsWith(QStringLiteral("D/")))
            return m_data + word.mid(1);
        return word;
    }
    void write(const QString& file, const QByteArray& content) const
    {
        QDir().mkpath(QFileInfo(at(file)).path());
        QFile out(at(file));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(content);
    }
    void link(const QString& target, const QString& link) const
    {
        QFile::remove(at(link));
        ASSERT_TRUE(QFile::link(at(target), at(link)));
    }

    // Every entry of the host root (the application data lies in it): a link's target, a file's bytes.
    QMap<QString, QByteArray> tree() const
    {
        QMap<QString, QByteArray> entries;
        QDirIterator it(m_host.root(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo info(it.next());
            QFile file(info.filePath());
            entries[info.filePath()] = info.isSymLink() ? "-> " + info.symLinkTarget().toUtf8()
                : info.isDir()                          ? QByteArray("folder")
                : file.open(QIODevice::ReadOnly)        ? file.readAll()
                                                        : QByteArray("unreadable");
        }
        return entries;
    }

    ToolHost m_host{ToolHost::Programs::Recorders};
    QString m_data;
    std::map<const char*, std::optional<QByteArray>> m_previous;
};

TEST_P(ToolPolicy, RunsWhatVelmoSendsAndRefusesTheRest)
{
    QStringList line;
    for (const QString& word : GetParam().line)
        line << at(word);
    const QMap<QString, QByteArray> before = tree();

    const ToolRun run = m_host.run(line);

    EXPECT_EQ(run.status, GetParam().status) << run.out.constData();
    if (GetParam().status == 0) {
        EXPECT_FALSE(run.out.startsWith("ERROR")) << run.out.constData();
        EXPECT_NE(tree(), before) << "the command ran";
        return;
    }
    EXPECT_TRUE(run.out.startsWith("ERROR - ")) << run.out.constData();
    EXPECT_EQ(run.out.count('\n'), 1) << run.out.constData();
    if (GetParam().reason) {
        EXPECT_TRUE(run.out.contains(GetParam().reason)) << run.out.constData();
    }
    EXPECT_EQ(tree(), before) << "nothing ran";
    ASSERT_FALSE(m_host.logLines().isEmpty());
    EXPECT_EQ(m_host.logLines().last(),
              QStringLiteral("1001 WRAPPER-REFUSED: ") + QString::fromUtf8(run.out.mid(8).trimmed()));
}

const PolicyCase kCases[] = {
    // The lines Velmo sends: the save, the uninstaller, the service switch, the installer and the reset.
    {"SaveCopiesTheTemporaryFileOverSmbConf", {"cp", "-fv", kTemp, kSmbConf}, 0},
    {"UninstallerRemovesJobFileAndSmbConf", {"rm", "-f", kSmbdJob, kSmbConf}, 0},
    {"LoadOwnJobFile", {"load", "-w", "/Library/LaunchDaemons/org.samba.smbd.plist"}, 0},
    {"StartOwnJob", {"start", "org.samba.nmbd"}, 0},
    {"UnloadSystemJobFile", {"unload", "-w", "/System/Library/LaunchDaemons/com.apple.netbiosd.plist"}, 0},
    {"StopSystemJob", {"stop", "com.apple.smbd"}, 0},
    {"RemoveSystemJob", {"remove", "com.apple.smbd.preferences"}, 0},
    {"StopOwnJob", {"stop", "org.samba.smbd"}, 0},
    {"RemoveOwnJob", {"remove", "org.samba.nmbd"}, 0},
    {"UnloadOwnJobFile", {"unload", "-w", "/Library/LaunchDaemons/org.samba.nmbd.plist"}, 0},
    {"UninstallerRemovesAJobFile", {"rm", "-f", kSmbdJob}, 0},
    {"UninstallerRemovesAPackage", {"pkgDelete", "org.macports.zlib"}, 0},
    // What the tool allows beyond them.
    {"CopyIntoOwnJobFile", {"cp", "-f", kJobTemp, kSmbdJob}, 0},

    // Files that are not Velmo's, or not where Velmo keeps them.
    {"RmOtherFile", {"rm", "-f", "R/private/etc/secret"}, 2},
    {"RmOtherTemporaryFile", {"rm", "-f", "R/private/tmp/other.conf"}, 2},
    {"RmOtherJobFile", {"rm", "-f", kSmbdJob, "R/Library/LaunchDaemons/com.other.job.plist"}, 2},
    {"RmOutsideTheHostRoot", {"rm", "-f", "/opt/local/etc/samba3/smb.conf"}, 2},
    {"RmDotDotEscape", {"rm", "-f", "R/private/tmp/../etc/secret"}, 2},
    {"RmThroughLinkedFolder", {"rm", "-f", kImage}, 2, "D/Velmo"},
    // Files in the user's own folders: a program of the user could swap a folder between the check and rm.
    {"RmCachedImage", {"rm", "-fv", kImage}, 2},
    {"CpFromOtherFile", {"cp", "-fv", "R/private/etc/secret", kSmbConf}, 2},
    {"CpFromLink", {"cp", "-fv", "R/private/tmp/com.example.velmo.save.Ab12Cd/link", kSmbConf}, 2},
    {"CpFromFlatTemporaryFile", {"cp", "-fv", kFlatTemp, kSmbConf}, 2},
    {"CpFromDeeperFile", {"cp", "-fv", "R/private/tmp/com.example.velmo.save.Ab12Cd/x/smb.conf", kSmbConf}, 2},
    {"CpFromOtherTemporaryFolder", {"cp", "-fv", "R/private/tmp/other/smb.conf", kSmbConf}, 2},
    {"CpSomethingElseAsJobFile", {"cp", "-f", kTemp, kSmbdJob}, 2},
    {"CpOtherJobsFileAsJobFile", {"cp", "-f", kJobTemp, "R/Library/LaunchDaemons/org.samba.nmbd.plist"}, 2},
    {"RmTemporaryFile", {"rm", kTemp}, 2},
    {"RmFlatTemporaryFile", {"rm", kFlatTemp}, 2},
    {"CpOntoOtherFile", {"cp", "-fv", kTemp, "R/private/etc/secret"}, 2},
    {"CpOntoOtherJobFile", {"cp", "-fv", kTemp, "R/Library/LaunchDaemons/com.other.job.plist"}, 2},
    {"CpOntoLink", {"cp", "-fv", kTemp, "R/Library/LaunchDaemons/org.samba.nmbd.plist"}, 2},
    // Options and arguments smuggled in.
    {"RmRecursive", {"rm", "-rf", kSmbdJob}, 2},
    {"RmAlone", {"rm"}, 2},
    {"RmForceAlone", {"rm", "-f"}, 2, nullptr, nullptr, "rm takes -f and one or more of the files Velmo removes"},
    {"RmWithoutForce", {"rm", kSmbConf}, 2},
    {"RmOptionsTogether", {"rm", "-vf", kSmbConf}, 2, nullptr, nullptr, "rm refuses the option \"-vf\""},
    {"RmOptionsApart", {"rm", "-f", "-v", "-ffvv", kSmbConf}, 2},
    {"RmSameFileTwice", {"rm", "-f", kSmbConf, kSmbConf}, 2},
    {"CpVerboseOnly", {"cp", "-v", kTemp, kSmbConf}, 2},
    {"CpOptionsApart", {"cp", "-f", "-v", kTemp, kSmbConf}, 2},
    {"PkgDeleteSecondReceipt", {"pkgDelete", "org.macports.zlib", "org.macports.popt"}, 2, nullptr, nullptr,
     "pkgDelete takes one receipt identifier"},
    {"PkgDeleteRemoveEverything", {"pkgDelete", "org.macports.zlib", "-rf", "/"}, 2},
    {"PkgDeleteOtherReceipt", {"pkgDelete", "com.other.package"}, 2, nullptr, nullptr,
     "not one of the packages Velmo removes"},
    {"ConsoleWithWords", {"-i", "extra", "words"}, 2, nullptr, nullptr, "-i takes no argument"},
    // A caller's text never makes a line of its own, and the length is refused for its length.
    {"UserNameWithLineBreak", {"userPass", "x\nERROR - fake"}, 2, nullptr, nullptr, "\"x\\nERROR - fake\""},
    {"UserNameWithControl", {"delUser", "x\x1b[2J"}, 2, nullptr, nullptr, "\"x\\x1b[2J\""},
    {"UserNameTooLong", {"delUser", QString(65, u'a')}, 2, nullptr, nullptr, "is longer than 64 bytes"},
    {"LaunchctlWordWithLineBreak", {"x\nERROR - fake"}, 2, nullptr, nullptr, "\"x\\nERROR - fake\""},
    {"CpTargetDirectory", {"cp", "-fv", "--target-directory=R/private/etc", kTemp}, 2},
    {"CpExtraArgument", {"cp", "-fv", kTemp, kSmbConf, kSmbdJob}, 2},
    {"StopExtraArgument", {"stop", "org.samba.smbd", "com.other.job"}, 2},
    {"LoadWithoutW", {"load", "/Library/LaunchDaemons/org.samba.smbd.plist"}, 2},
    // Jobs and launchctl words Velmo never touches.
    {"LoadOtherJobFile", {"load", "-w", "/Library/LaunchDaemons/com.other.job.plist"}, 2},
    {"UnloadHostilePath", {"unload", "-w", "/Volumes/a \"b\" $(c) `d` * -e\n.pkg"}, 2},
    {"StopOtherJob", {"stop", "com.other.job"}, 2},
    {"StartSystemJob", {"start", "com.apple.smbd"}, 2},
    {"LoadSystemJobFile", {"load", "-w", "/System/Library/LaunchDaemons/com.apple.netbiosd.plist"}, 2},
    {"ListOwnJob", {"list", "org.samba.smbd"}, 2},
    // Folders another account can change: rm and cp alike say whose the folder is.
    {"RmInFolderOfAnotherAccount", {"rm", "-f", kSmbConf}, 2, nullptr, "R/opt/local/etc/samba3",
     "its folder is owned by another account"},
    {"CpIntoFolderOfAnotherAccount", {"cp", "-f", kJobTemp, kSmbdJob}, 2, nullptr, "R/Library/LaunchDaemons",
     "its folder is owned by another account"},
    // Every folder on the way counts: another account could swap the folder below it.
    {"RmBelowAFolderOfAnotherAccount", {"rm", "-f", kSmbConf}, 2, nullptr, "R/opt/local",
     "/opt/local\" on its way is owned by another account"},
    {"RmBelowAFolderWritableByAll", {"rm", "-f", kSmbdJob}, 2, nullptr, nullptr,
     "/Library\" on its way is writable by others than its owner", "R/Library"},
    {"CpBelowAFolderOfAnotherAccount", {"cp", "-f", kJobTemp, kSmbdJob}, 2, nullptr, "R/Library",
     "/Library\" on its way is owned by another account"},
    {"InstallBelowAFolderOfAnotherAccount", {"install", kPackage}, 2, nullptr, "R/Volumes",
     "/Volumes\" on its way is owned by another account"},
    {"InstallFromAVolumeWritableByAll", {"install", kPackage}, 2, nullptr, nullptr,
     "its folder is writable by others than its owner", "R/Volumes/Samba"},
    {"SubmitAJob", {"submit", "-l", "x", "--", "/bin/sh", "-c", "touch R/private/tmp/pwned"}, 2},
    // The installer's package: only the one on the attached volume.
    {"InstallThePackageOnTheVolume", {"install", kPackage}, 0},
    {"InstallOutsideTheVolumes", {"install", "R/private/etc/evil.pkg"}, 2},
    {"InstallMacPathOutsideTheHostRoot", {"install", "/Volumes/Samba/samba3-3.6.25.mpkg"}, 2},
    {"InstallDotDotEscape", {"install", "R/Volumes/Samba/../../private/etc/evil.pkg"}, 2},
    {"InstallFromDeeperFolder", {"install", kPackage + QStringLiteral("/Contents/evil.pkg")}, 2},
    {"InstallPackageLinkedAway", {"install", "R/Volumes/Samba/evil.pkg"}, 2},
    {"InstallThroughLinkedVolume", {"install", "R/Volumes/Linked/evil.pkg"}, 2, "R/Volumes/Linked"},
    {"InstallNotAPackage", {"install", kPackage + QStringLiteral("/Contents/Info.plist")}, 2},
    {"InstallTwoPackages", {"install", kPackage, kPackage}, 2},
    // pdbedit's options reach files as root.
    {"ListusersPassdbOption", {"listusers", "--option=passdb backend=tdbsam:R/private/etc/planted"}, 2},
    {"ListusersLogFolder", {"listusers", "-l", "R/private/etc"}, 2},
    // Each user word acts on one account.
    {"DelUserTwoNames", {"delUser", "john", "doe"}, 2},
    {"CheckGroupsTwoNames", {"checkGroups", "root", "john"}, 2},
    {"AddUserTwoNames", {"addUser", "john", "doe"}, 2},
};

INSTANTIATE_TEST_SUITE_P(Lines, ToolPolicy, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<PolicyCase>& info) { return std::string(info.param.name); });

// Lines whose standard input Velmo never sends: refused the same way, nothing run.
struct InputCase {
    const char* name;
    QStringList line;
    QByteArray input;
    const char* reason = nullptr;
};

void PrintTo(const InputCase& c, std::ostream* os)
{
    *os << c.name;
}

class ToolRefusedInput : public ::testing::TestWithParam<InputCase> {};

TEST_P(ToolRefusedInput, RunsNothing)
{
    ToolHost host(ToolHost::Programs::Recorders);
    const ToolRun run = host.run(GetParam().line, GetParam().input);
    EXPECT_EQ(run.status, 2) << run.out.constData();
    EXPECT_TRUE(run.out.startsWith("ERROR - ")) << run.out.constData();
    EXPECT_EQ(run.out.count('\n'), 1) << run.out.constData();
    if (GetParam().reason) {
        EXPECT_TRUE(run.out.contains(GetParam().reason)) << run.out.constData();
    }
    EXPECT_TRUE(host.recordedRuns(QStringLiteral("smbpasswd")).isEmpty()) << "smbpasswd ran";
    EXPECT_TRUE(host.recordedRuns(QStringLiteral("launchctl")).isEmpty()) << "launchctl ran";
    ASSERT_FALSE(host.logLines().isEmpty());
    EXPECT_EQ(host.logLines().last(),
              QStringLiteral("1001 WRAPPER-REFUSED: ") + QString::fromUtf8(run.out.mid(8).trimmed()));
}

const InputCase kInputCases[] = {
    {"EmptyPassword", {"addUser", "someone"}, "\n"},
    {"PasswordWithNul", {"userPass", "someone"}, QByteArray("secret\0tail\n", 12)},
    {"PasswordLongerThanSmbpasswdReads", {"userPass", "someone"}, QByteArray(256, 'p') + '\n'},
    {"EndlessPasswordLine", {"addUser", "someone"}, QByteArray(1024 * 1024, 'p'), "the password is longer than"},
    {"PasswordLongerThanTheLineRead", {"userPass", "someone"}, QByteArray(5000, 'p') + '\n',
     "the password is longer than"},
    {"NoPasswordLine", {"userPass", "someone"}, {}, "needs the password as one line on standard input"},
    {"EndlessConsoleLine", {"-i"}, QByteArray(8 * 1024 * 1024, 't')},
};

INSTANTIATE_TEST_SUITE_P(Inputs, ToolRefusedInput, ::testing::ValuesIn(kInputCases),
                         [](const ::testing::TestParamInfo<InputCase>& info) { return std::string(info.param.name); });

} // namespace
