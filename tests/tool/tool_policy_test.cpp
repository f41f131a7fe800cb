// What rm, cp and the launchctl words may touch: each line Velmo sends runs; any other is refused with
// one "ERROR - " line and status 2, logged, and leaves the host root exactly as it was.
#include "tool_host.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>

#include <gtest/gtest.h>

#include <map>
#include <optional>

namespace {

struct PolicyCase {
    const char* name;
    // The words after the tool's path: "R/" begins a path in the host root, "D/" one in the user's
    // application data folder.
    QStringList line;
    int status; // 0: it ran; 2: refused
    // A folder that is made a link to R/private/etc before the run.
    const char* linkedAway = nullptr;
};

void PrintTo(const PolicyCase& c, std::ostream* os)
{
    *os << c.name;
}

const char* const kTemp = "R/private/tmp/com.example.velmo.configfile.Ab12Cd";
const char* const kSmbConf = "R/opt/local/etc/samba3/smb.conf";
const char* const kSmbdJob = "R/Library/LaunchDaemons/org.samba.smbd.plist";
const char* const kImage = "D/Velmo/samba3-3.6.25.dmg";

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
        for (const char* file : {kTemp, kSmbConf, kSmbdJob, kImage, "R/private/tmp/other.conf",
                                 "R/Library/LaunchDaemons/com.other.job.plist", "R/private/etc/secret",
                                 "R/private/etc/samba3-3.6.25.dmg"})
            write(file, secret + ' ' + file);
        link("R/private/etc/secret", "R/private/tmp/com.example.velmo.link");
        link("R/private/etc/secret", "R/Library/LaunchDaemons/org.samba.nmbd.plist");
        if (const char* folder = GetParam().linkedAway) {
            QDir(at(folder)).removeRecursively();
            link("R/private/etc", folder);
        }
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
    // What the tool allows beyond them.
    {"CopyIntoOwnJobFile", {"cp", "-f", kTemp, kSmbdJob}, 0},
    {"RemoveTemporaryFile", {"rm", kTemp}, 0},
    {"RemoveCachedImage", {"rm", "-fv", kImage}, 0},
    // Files that are not Velmo's, or not where Velmo keeps them.
    {"RmOtherFile", {"rm", "-f", "R/private/etc/secret"}, 2},
    {"RmOtherTemporaryFile", {"rm", "-f", "R/private/tmp/other.conf"}, 2},
    {"RmOtherJobFile", {"rm", "-f", kSmbdJob, "R/Library/LaunchDaemons/com.other.job.plist"}, 2},
    {"RmOutsideTheHostRoot", {"rm", "-f", "/opt/local/etc/samba3/smb.conf"}, 2},
    {"RmDotDotEscape", {"rm", "-f", "R/private/tmp/../etc/secret"}, 2},
    {"RmThroughLinkedFolder", {"rm", "-f", kImage}, 2, "D/Velmo"},
    {"CpFromOtherFile", {"cp", "-fv", "R/private/etc/secret", kSmbConf}, 2},
    {"CpFromLink", {"cp", "-fv", "R/private/tmp/com.example.velmo.link", kSmbConf}, 2},
    {"CpOntoOtherFile", {"cp", "-fv", kTemp, "R/private/etc/secret"}, 2},
    {"CpOntoOtherJobFile", {"cp", "-fv", kTemp, "R/Library/LaunchDaemons/com.other.job.plist"}, 2},
    {"CpOntoLink", {"cp", "-fv", kTemp, "R/Library/LaunchDaemons/org.samba.nmbd.plist"}, 2},
    // Options and arguments smuggled in.
    {"RmRecursive", {"rm", "-rf", kSmbdJob}, 2},
    {"CpTargetDirectory", {"cp", "-fv", "--target-directory=R/private/etc", kTemp}, 2},
    {"CpExtraArgument", {"cp", "-fv", kTemp, kSmbConf, kSmbdJob}, 2},
    {"StopExtraArgument", {"stop", "org.samba.smbd", "com.other.job"}, 2},
    {"LoadWithoutW", {"load", "/Library/LaunchDaemons/org.samba.smbd.plist"}, 2},
    // Jobs and launchctl words Velmo never touches.
    {"LoadOtherJobFile", {"load", "-w", "/Library/LaunchDaemons/com.other.job.plist"}, 2},
    {"UnloadHostilePath", {"unload", "-w", "/Volumes/a \"b\" $(c) `d` * -e\n.pkg"}, 2},
    {"StopOtherJob", {"stop", "com.other.job"}, 2},
    {"SubmitAJob", {"submit", "-l", "x", "--", "/bin/sh", "-c", "touch R/private/tmp/pwned"}, 2},
};

INSTANTIATE_TEST_SUITE_P(Lines, ToolPolicy, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<PolicyCase>& info) { return std::string(info.param.name); });

} // namespace
