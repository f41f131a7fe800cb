// The tool's cp: Velmo's temporary file put in place of smb.conf or a job file through descriptors it
// checked, the target replaced atomically. Races are made certain with the test build of the tool,
// which runs a script between each check and its use.
#include "tool_host.h"

#include "platform/scoped_env.h"
#include "service/job_file_install.h"
#include "support/own_job_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// These are paths as the tool's system sees them. m_host.writeFile takes them as they stand, while
// a system call or the tool's command line needs at() first, which puts them under the test's host
// root.
const QString kFolder = QStringLiteral("/private/tmp/com.example.velmo.save.Q1w2E3");
const QString kSmbConf = QStringLiteral("/opt/local/etc/samba3/smb.conf");
const QString kSmbdJob = QStringLiteral("/Library/LaunchDaemons/org.samba.smbd.plist");

// A file that can't be opened reads as empty, so a missing file fails a comparison with non-empty
// content instead of stopping the test.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// lstat doesn't follow a link at the path, so the result describes the entry itself. If the call
// fails the struct stays zeroed, with mode and inode 0.
struct stat statusOf(const QString& path)
{
    struct stat status {};
    ::lstat(QFile::encodeName(path).constData(), &status);
    return status;
}

// An unknown account gives uid_t(-1), which chown takes as "leave the owner alone". The callers
// therefore make sure the account was made before they rely on this.
uid_t uidOf(const QString& account)
{
    const passwd* entry = ::getpwnam(account.toUtf8().constData());
    return entry ? entry->pw_uid : uid_t(-1);
}

// googletest builds a new fixture for each test, so each has its own host root with an old
// smb.conf, an old job file and one good temporary file. A test then changes one thing, runs cp
// and looks at the output, the log and the target.
class ToolCopy : public ::testing::Test {
protected:
    // The old and the new texts differ, so reading the target afterwards tells whether the copy
    // took place.
    void SetUp() override
    {
        m_host.writeFile(kSmbConf, "[old]\n");
        m_host.writeFile(kSmbdJob, "the old job file\n");
        putTemporary("smb.conf", "[global]\n  workgroup = NEW\n");
    }

    QString at(const QString& systemPath) const { return m_host.path(systemPath); }
    QString temporary(const QString& name) const { return at(kFolder + u'/' + name); }
    // A temporary file of Velmo's: its private folder (700) and the file in it.
    void putTemporary(const QString& name, const QByteArray& content) const
    {
        // The write comes first because it also makes the folder, with whatever mode the umask
        // leaves. The chmod then closes the folder to others, without which cp refuses it, as the
        // row FolderOthersMayEnter shows.
        m_host.writeFile(kFolder + u'/' + name, content);
        ::chmod(QFile::encodeName(at(kFolder)).constData(), 0700);
    }
    // Both paths are given as real ones under the host root. The -v asks for the "'source' ->
    // 'target'" line that the first test compares.
    ToolRun copy(const QString& name, const QString& target) const
    {
        return m_host.run({QStringLiteral("cp"), QStringLiteral("-fv"), temporary(name), at(target)});
    }
    // Call this straight after the run it judges, since it takes the last line of the log as that
    // run's. A failed ASSERT in here leaves this helper but not the test that called it.
    void expectRefused(const ToolRun& run) const
    {
        EXPECT_EQ(run.status, 2) << run.out.constData();
        EXPECT_TRUE(run.out.startsWith("ERROR - cp refuses ")) << run.out.constData();
        EXPECT_EQ(run.out.count('\n'), 1);
        ASSERT_FALSE(m_host.logLines().isEmpty());
        // mid(8) drops "ERROR - ", which is 8 characters long, and trimmed() the line end. Output
        // "ERROR - cp refuses X" must thus be logged as "1001 WRAPPER-REFUSED: cp refuses X".
        EXPECT_EQ(m_host.logLines().last(),
                  QStringLiteral("1001 WRAPPER-REFUSED: ") + QString::fromUtf8(run.out.mid(8).trimmed()));
    }
    // The entries of a folder, hidden ones included.
    QStringList entries(const QString& systemFolder) const
    {
        // Hidden shows names that begin with a dot, and System shows broken links and special
        // files. Without them a new file left behind under a dot name would go unseen.
        return QDir(at(systemFolder)).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    ToolHost m_host;
};

// Mode 0640 and group 1 differ from the 0644 and group 0 that a new smb.conf gets in the next
// test, so a copy that fell back on those would fail here.
TEST_F(ToolCopy, ReplacesTheTargetByANewFileWithTheOldModeAndOwner)
{
    ::chmod(QFile::encodeName(at(kSmbConf)).constData(), 0640);
    ::chown(QFile::encodeName(at(kSmbConf)).constData(), 0, 1);
    // This has to be read before the copy, as the old file is gone afterwards. Rewriting the file
    // in place would keep the same inode number.
    const ino_t oldInode = statusOf(at(kSmbConf)).st_ino;

    const ToolRun run = copy(QStringLiteral("smb.conf"), kSmbConf);

    ASSERT_EQ(run.status, 0) << run.out.constData();
    EXPECT_EQ(run.out, ("'" + temporary(QStringLiteral("smb.conf")) + "' -> '" + at(kSmbConf) + "'\n").toUtf8());
    EXPECT_EQ(readFile(at(kSmbConf)), QByteArray("[global]\n  workgroup = NEW\n"));
    const struct stat status = statusOf(at(kSmbConf));
    EXPECT_NE(status.st_ino, oldInode) << "a new file renamed over the old one, not the old one rewritten";
    // The mask drops the file type bits but keeps setuid, setgid and sticky, so a stray one of
    // those would fail the comparison too.
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    EXPECT_EQ(status.st_uid, 0u);
    EXPECT_EQ(status.st_gid, 1u);
    EXPECT_EQ(entries(QStringLiteral("/opt/local/etc/samba3")), QStringList{QStringLiteral("smb.conf")})
        << "nothing left beside it";
}

TEST_F(ToolCopy, NewTargetsGetTheirOwnersAndMode)
{
    // With both targets gone there is no old mode or owner to take over, so the tool has to choose
    // them itself.
    QFile::remove(at(kSmbConf));
    QFile::remove(at(kSmbdJob));
    // The one-line job file from SetUp is just an old target. The source must be a true job file,
    // because cp checks its content before it installs it.
    putTemporary(QStringLiteral("org.samba.smbd.plist"), test_support::ownJobFile("org.samba.smbd", m_host.root()));
    ::umask(0077);
    // The tool inherits the umask of 0077 set above. A file merely created with 0644 would come
    // out as 0600 (0644 with the 0077 bits cleared), so the 0644 expected below shows that the
    // mode is set regardless of the umask.
    ASSERT_EQ(copy(QStringLiteral("smb.conf"), kSmbConf).status, 0);
    ASSERT_EQ(copy(QStringLiteral("org.samba.smbd.plist"), kSmbdJob).status, 0);
    ::umask(0022);

    const struct stat conf = statusOf(at(kSmbConf));
    EXPECT_EQ(conf.st_mode & 07777, 0644u);
    EXPECT_EQ(conf.st_uid, 0u);
    EXPECT_EQ(conf.st_gid, 0u);
    // The group is looked up by name because its number depends on the machine the tests run on.
    const group* wheel = ::getgrnam("wheel");
    ASSERT_NE(wheel, nullptr) << "the host root's layout makes the group";
    const struct stat job = statusOf(at(kSmbdJob));
    EXPECT_EQ(job.st_mode & 07777, 0644u);
    EXPECT_EQ(job.st_uid, 0u);
    EXPECT_EQ(job.st_gid, wheel->gr_gid);
    EXPECT_EQ(readFile(at(kSmbdJob)), test_support::ownJobFile("org.samba.smbd", m_host.root()));
}

// The tool runs the seam script with the name of the point reached as its first argument. The
// script leaves at once at other points, and at cp-new-file-written it saves what a reader would
// see at that moment.
TEST_F(ToolCopy, UpToTheRenameTheTargetIsTheOldFileWhole)
{
    // The notes go to the top of the host root, outside the samba3 folder, so they don't add to
    // the entries counted there.
    const QString seen = at(QStringLiteral("/seen"));
    // At the last point before the rename, a reader looks at smb.conf and its folder.
    const ToolRun run = m_host.runWithSeam(
        "[ \"$1\" = cp-new-file-written ] || exit 0\n"
        "cat \"$VELMO_ROOT/opt/local/etc/samba3/smb.conf\" > '" + seen.toUtf8() + "'\n"
        "ls -A \"$VELMO_ROOT/opt/local/etc/samba3\" | wc -l >> '" + seen.toUtf8() + "'\n",
        {QStringLiteral("cp"), QStringLiteral("-fv"), temporary(QStringLiteral("smb.conf")), at(kSmbConf)});
    ASSERT_EQ(run.status, 0) << run.out.constData();
    // The 2 is the count from "ls -A", which includes dot names but not "." and "..": smb.conf
    // itself and the new file waiting to be renamed. A tool that wrote straight into the target
    // would show a count of 1 and the new text.
    EXPECT_EQ(readFile(seen), QByteArray("[old]\n2\n")) << "the old file whole, and the new one written beside it";
    EXPECT_EQ(readFile(at(kSmbConf)), QByteArray("[global]\n  workgroup = NEW\n"));
    EXPECT_EQ(entries(QStringLiteral("/opt/local/etc/samba3")), QStringList{QStringLiteral("smb.conf")});
}

// One way to spoil a source that is otherwise good. SetUp has already made a valid folder and
// file, so the refusal comes from the one thing the row changes.
struct RefusedSource {
    // The name becomes part of the test's name, so it must be unique in the table and made of
    // letters, digits and underscores.
    const char* name;
    // Spoils the temporary file (R/private/tmp/com.example.velmo.save.Q1w2E3/smb.conf); `account` is a
    // Unix account of the test's own.
    std::function<void(const ToolHost&, const QString& account)> spoil;
    // Rows that hand something to another owner set this, and are skipped where no account can be
    // made. The rest leave it out.
    bool needsAccount = false;
};

// googletest finds this through the argument's namespace, so it must stay in the same one as
// RefusedSource. Without it a failing case would be printed as raw bytes.
void PrintTo(const RefusedSource& c, std::ostream* os)
{
    *os << c.name;
}

class ToolCopyRefusedSource : public ToolCopy, public ::testing::WithParamInterface<RefusedSource> {};

TEST_P(ToolCopyRefusedSource, LeavesTheTargetAsItWas)
{
    // The account lives until the end of the test, so its uid still belongs to it while the tool
    // runs. Its destructor then removes it.
    UnixAccount account;
    if (GetParam().needsAccount && !account.made())
        GTEST_SKIP() << "needs root to make an account";
    GetParam().spoil(m_host, account.name());

    expectRefused(copy(QStringLiteral("smb.conf"), kSmbConf));
    EXPECT_EQ(readFile(at(kSmbConf)), QByteArray("[old]\n"));
    // A refusal must also leave no new file beside the target, whichever check it came from.
    EXPECT_EQ(entries(QStringLiteral("/opt/local/etc/samba3")), QStringList{QStringLiteral("smb.conf")});
}

// The result is a temporary that lives to the end of the full expression, so its constData() may
// be passed straight to a system call but must not be kept in a variable.
QByteArray real(const ToolHost& host, const QString& systemPath)
{
    return QFile::encodeName(host.path(systemPath));
}

// The rows cover the mode, owner and kind of the folder, then the owner, link count, kind and size
// of the file. In the chown calls uid_t(-1) stands in the group's place and leaves the group
// unchanged.
const RefusedSource kRefusedSources[] = {
    {"FolderOthersMayEnter",
     [](const ToolHost& host, const QString&) { ::chmod(real(host, kFolder).constData(), 0755); }},
    {"FolderOfAnotherAccount",
     [](const ToolHost& host, const QString& account) {
         ::chown(real(host, kFolder).constData(), uidOf(account), uid_t(-1));
     },
     true},
    {"FileOfAnotherAccount",
     [](const ToolHost& host, const QString& account) {
         ::chown(real(host, kFolder + QStringLiteral("/smb.conf")).constData(), uidOf(account), uid_t(-1));
     },
     true},
    {"FileWithASecondLink",
     [](const ToolHost& host, const QString&) {
         ::link(real(host, kFolder + QStringLiteral("/smb.conf")).constData(),
                real(host, kFolder + QStringLiteral("/second")).constData());
     }},
    {"FileIsALinkToASecret",
     [](const ToolHost& host, const QString&) {
         // The link leads to an ordinary file, so a tool that followed it would find something to
         // read and put "secret" into smb.conf.
         host.writeFile(QStringLiteral("/private/etc/secret"), "secret\n");
         // The name has to be free first, as QFile::link doesn't replace an existing entry. Its
         // first argument is what the link points to, its second the link.
         QFile::remove(host.path(kFolder + QStringLiteral("/smb.conf")));
         QFile::link(host.path(QStringLiteral("/private/etc/secret")), host.path(kFolder + QStringLiteral("/smb.conf")));
     }},
    {"FileIsAFifoNobodyWrites",
     [](const ToolHost& host, const QString&) {
         // Opening a FIFO for reading normally waits until someone opens it for writing, and
         // nobody does here. A tool that opened it that way would hang until runProgram's time
         // limit instead of refusing.
         QFile::remove(host.path(kFolder + QStringLiteral("/smb.conf")));
         ::mkfifo(real(host, kFolder + QStringLiteral("/smb.conf")).constData(), 0600);
     }},
    {"FolderIsALinkToAPrivateFolder",
     [](const ToolHost& host, const QString&) {
         // The folder behind the link has mode 0700 and the owner the good one had, so being
         // reached through a link is all that's wrong with it.
         const QString elsewhere = QStringLiteral("/private/etc/velmo-private");
         host.writeFile(elsewhere + QStringLiteral("/smb.conf"), "[planted]\n");
         ::chmod(real(host, elsewhere).constData(), 0700);
         QDir(host.path(kFolder)).removeRecursively();
         QFile::link(host.path(elsewhere), host.path(kFolder));
     }},
    {"FileOverTheSizeLimit",
     [](const ToolHost& host, const QString&) {
         // This is 17825792 bytes. The row shows that so much is refused, not where the limit
         // lies.
         host.writeFile(kFolder + QStringLiteral("/smb.conf"), QByteArray(17 * 1024 * 1024, '#'));
     }},
};

// The generator gives the cases readable names in place of numbers, for example
// Sources/ToolCopyRefusedSource.LeavesTheTargetAsItWas/FileWithASecondLink.
INSTANTIATE_TEST_SUITE_P(Sources, ToolCopyRefusedSource, ::testing::ValuesIn(kRefusedSources),
                         [](const ::testing::TestParamInfo<RefusedSource>& info) { return std::string(info.param.name); });

TEST_F(ToolCopy, TargetFolderOthersMayWriteIsRefused)
{
    ::chmod(QFile::encodeName(at(QStringLiteral("/opt/local/etc/samba3"))).constData(), 0777);
    // The temporary file is still good, so the refusal comes from the target's folder: whoever may
    // write there could swap its entries while the tool works.
    expectRefused(copy(QStringLiteral("smb.conf"), kSmbConf));
    EXPECT_EQ(readFile(at(kSmbConf)), QByteArray("[old]\n"));
}

// A host root laid out by the calling user has that user's folders: root writes into them through the
// folder it opened, so they are taken. Another account's folder is not.
TEST_F(ToolCopy, TargetFolderMayBeTheCallingUsersButNoOtherAccounts)
{
    UnixAccount caller;
    UnixAccount other;
    if (!caller.made() || !other.made())
        GTEST_SKIP() << "needs root to make accounts";
    // SUDO_UID carries the caller's uid to the tool, which itself keeps running under the uid of
    // the test.
    const QList<QPair<QString, QString>> sudo{{QStringLiteral("SUDO_UID"), QString::number(uidOf(caller.name()))}};
    const QStringList line{QStringLiteral("cp"), QStringLiteral("-f"), temporary(QStringLiteral("smb.conf")), at(kSmbConf)};
    // With SUDO_UID set the source must belong to that user, so the folder and the file are handed
    // over first. Otherwise the refusal below could come from the source and prove nothing about
    // the target's folder.
    for (const QByteArray& path : {QFile::encodeName(at(kFolder)), QFile::encodeName(temporary(QStringLiteral("smb.conf")))})
        ::chown(path.constData(), uidOf(caller.name()), uid_t(-1));
    const QByteArray targetFolder = QFile::encodeName(at(QStringLiteral("/opt/local/etc/samba3")));

    ::chown(targetFolder.constData(), uidOf(other.name()), uid_t(-1));
    // The two runs share their arguments and environment. The owner of the target's folder is the
    // one thing changed between them, so it alone decides the outcome.
    expectRefused(m_host.runWith(sudo, line));
    EXPECT_EQ(readFile(at(kSmbConf)), QByteArray("[old]\n"));

    ::chown(targetFolder.constData(), uidOf(caller.name()), uid_t(-1));
    const ToolRun run = m_host.runWith(sudo, line);
    EXPECT_EQ(run.status, 0) << run.out.constData();
    EXPECT_EQ(readFile(at(kSmbConf)), QByteArray("[global]\n  workgroup = NEW\n"));
}

// The same root-owned source that passes in the tests without SUDO_UID is refused once SUDO_UID
// names someone else. Ownership is thus judged by the user who asked and not by the uid the tool
// runs under.
TEST_F(ToolCopy, TheCallingUserIsTheOneSudoNames)
{
    UnixAccount account;
    if (!account.made())
        GTEST_SKIP() << "needs root to make an account";
    const QList<QPair<QString, QString>> sudo{
        {QStringLiteral("SUDO_UID"), QString::number(uidOf(account.name()))}};
    const QStringList line{QStringLiteral("cp"), QStringLiteral("-f"), temporary(QStringLiteral("smb.conf")), at(kSmbConf)};

    // Root's private folder is not the asking user's.
    expectRefused(m_host.runWith(sudo, line));
    EXPECT_EQ(readFile(at(kSmbConf)), QByteArray("[old]\n"));

    ::chown(QFile::encodeName(at(kFolder)).constData(), uidOf(account.name()), uid_t(-1));
    ::chown(QFile::encodeName(temporary(QStringLiteral("smb.conf"))).constData(), uidOf(account.name()), uid_t(-1));
    // Folder and file have both changed hands by now, as each is checked by itself: the rows
    // FolderOfAnotherAccount and FileOfAnotherAccount are refused for one alone.
    const ToolRun run = m_host.runWith(sudo, line);
    EXPECT_EQ(run.status, 0) << run.out.constData();
    EXPECT_EQ(readFile(at(kSmbConf)), QByteArray("[global]\n  workgroup = NEW\n"));
}

// The served job file of org.samba.smbd spoiled in one piece: each is refused alike by Velmo's check
// and by the tool, with the same reason, and the job file in place stays as it was.
struct JobCase {
    const char* name;
    // This takes the good file and returns the whole spoiled one. It is called inside the running
    // test, so the EXPECT in replaced() is reported against the right case.
    std::function<QByteArray(const QByteArray& served)> spoil;
    // This is looked for in Velmo's reason. The tool's output is then compared with that whole
    // reason, so the tool is held to it as well.
    const char* reason; // a part of the reason both give
};

void PrintTo(const JobCase& c, std::ostream* os)
{
    *os << c.name;
}

// The check on `from` keeps a row honest: if the served text changes and no longer holds it, the
// row fails here instead of testing an unspoiled file. Every occurrence is replaced, and `text` is
// the function's own copy.
QByteArray replaced(QByteArray text, const QByteArray& from, const QByteArray& to)
{
    EXPECT_TRUE(text.contains(from)) << from.constData();
    return text.replace(from, to);
}

// The served file with one more key and its value in its dictionary.
QByteArray withKey(const QByteArray& served, const QByteArray& keyAndValue)
{
    // Matching "</dict>" together with "</plist>" puts the key at the end of the outermost
    // dictionary and not in a nested one. Adding a key the file already has makes a duplicate,
    // which LabelTwice and ProgramArgumentsTwice use.
    return replaced(served, "</dict>\n</plist>", "\t" + keyAndValue + "\n</dict>\n</plist>");
}

std::function<QByteArray(const QByteArray&)> replacing(const QByteArray& from, const QByteArray& to)
{
    // The capture by value copies `from` and `to`. They refer to temporaries of the table's
    // initialiser, which are gone long before a test calls the lambda.
    return [=](const QByteArray& served) { return replaced(served, from, to); };
}

std::function<QByteArray(const QByteArray&)> adding(const QByteArray& keyAndValue)
{
    return [=](const QByteArray& served) { return withKey(served, keyAndValue); };
}

// These three must stay above kJobCases, which copies them while it is built: objects in one file
// are initialised in the order they're defined.
const QByteArray kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
const QByteArray kNoProcessGroup = "<string>--no-process-group</string>";
// The "&gt;" keeps the XML well formed, so the file is refused for the word itself and not for a
// parse error.
const QByteArray kRootCommand = "<string>--option=root preexec=/bin/sh -c \"id &gt; /tmp/velmo-owned\"</string>";

// The good file has four words: the program, -F, --no-process-group and --configfile=.
// ExtraArgument puts a string after the third and gets "hold 5 words, the job's 4";
// ArgumentInPlaceOfAnother keeps the count at four and is caught at word 3. The later rows spoil
// keys, then the XML itself, then what follows the end.
const JobCase kJobCases[] = {
    {"ExtraArgument", replacing(kNoProcessGroup, kNoProcessGroup + kRootCommand), "hold 5 words, the job's 4"},
    {"ArgumentInPlaceOfAnother", replacing(kNoProcessGroup, kRootCommand), "word 3"},
    {"ChangedFlag", replacing("<string>-F</string>", "<string>-D</string>"), "word 2, \"-D\""},
    {"OtherProgram", replacing("/opt/local/sbin/smbd", "/bin/sh"), "word 1, \"/bin/sh\""},
    {"OtherDaemon", replacing("/opt/local/sbin/smbd", "/opt/local/sbin/nmbd"), "word 1"},
    {"OtherSmbConf", replacing("/opt/local/etc/samba3/smb.conf", "/private/tmp/planted.conf"), "word 4"},
    {"SmbConfOutsideTheHostRoot", replacing("--configfile=", "--configfile=/elsewhere"), "word 4"},
    {"PortForSmbd", replacing(kNoProcessGroup, kNoProcessGroup + "<string>--port=139</string>"), "hold 5 words"},
    {"EnvironmentVariables",
     adding("<key>EnvironmentVariables</key><dict><key>LD_PRELOAD</key><string>/tmp/x.so</string></dict>"),
     "its key \"EnvironmentVariables\" is not one of the job's"},
    {"StandardErrorPath", adding("<key>StandardErrorPath</key><string>/etc/sudoers</string>"), "\"StandardErrorPath\""},
    {"StandardOutPath", adding("<key>StandardOutPath</key><string>/etc/sudoers</string>"), "\"StandardOutPath\""},
    {"WorkingDirectory", adding("<key>WorkingDirectory</key><string>/private/tmp</string>"), "\"WorkingDirectory\""},
    {"UserName", adding("<key>UserName</key><string>root</string>"), "\"UserName\""},
    {"ProgramBesideTheArguments", adding("<key>Program</key><string>/opt/local/sbin/smbd</string>"), "\"Program\""},
    {"LabelTwice", adding("<key>Label</key><string>org.samba.smbd</string>"), "\"Label\" is given twice"},
    {"ProgramArgumentsTwice",
     adding("<key>ProgramArguments</key><array><string>/bin/sh</string></array>"), "\"ProgramArguments\" is given twice"},
    {"OtherLabel", replacing("<string>org.samba.smbd</string>", "<string>org.samba.nmbd</string>"),
     "its Label is not \"org.samba.smbd\""},
    {"NoArguments",
     [](const QByteArray& served) {
         // The cut runs from the tab before the key to just past the array's closing line.
         // "</array>" and its line end are 9 characters, hence the + 9.
         const qsizetype from = served.indexOf("\t<key>ProgramArguments</key>");
         return served.left(from) + served.mid(served.indexOf("</array>\n") + 9);
     },
     "it has no ProgramArguments"},
    {"Disabled", adding("<key>Disabled</key><false/>"), "\"Disabled\""},
    {"CommentBetweenKeys", replacing("\t<key>ProgramArguments</key>", "<!-- -->\t<key>ProgramArguments</key>"),
     "<dict> holds text, a comment or an instruction"},
    {"CommentInAWord", replacing("/opt/local/sbin/smbd", "/opt/local/sbin/smbd<!-- -->"), "word 1"},
    {"CdataWord", replacing("<string>-F</string>", "<string><![CDATA[-F]]></string>"), "word 2"},
    {"AttributeOnAWord", replacing("<string>-F</string>", "<string id=\"x\">-F</string>"), "word 2"},
    {"EntityDeclared", replacing("PropertyList-1.0.dtd\">", "PropertyList-1.0.dtd\" [<!ENTITY e \"-F\">]>"),
     "entities"},
    {"OtherEncoding", replacing("encoding=\"UTF-8\"", "encoding=\"ISO-8859-1\""), "UTF-8"},
    {"EncodingInTheVersion", replacing("version=\"1.0\" encoding=\"UTF-8\"", "version=\"encoding='ISO-8859-1'\""),
     "UTF-8"},
    // One XML declaration, at the start and written just so, one DTD, no attribute twice: readers of
    // property lists differ on anything else.
    {"DeclarationInCapitals", replacing(kDeclaration, "<?XML version=\"1.0\"?>"), "its XML declaration is not"},
    {"SecondDeclaration", replacing("<plist version", kDeclaration + "\n<plist version"),
     "an XML declaration after its start"},
    {"LateDeclaration",
     [](const QByteArray& served) { return replaced(served, kDeclaration + '\n', "") + kDeclaration + '\n'; },
     "an XML declaration after its start"},
    {"AttributeTwice", replacing("<plist version=\"1.0\">", "<plist version=\"1.0\" version=\"1.0\">"),
     "<plist> has its attribute version twice"},
    {"ExternalDtd",
     replacing("PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\"",
               "SYSTEM \"file:///private/etc/velmo.dtd\""),
     "its DOCTYPE is not the property list's public one"},
    {"NulReferenceHidingTheRestOfAWord",
     replacing("/opt/local/sbin/smbd", "/opt/local/sbin/smbd&#0;/../../../private/tmp/planted"), "character reference"},
    {"CharacterReferenceForAPlainCharacter", replacing("<string>-F</string>", "<string>&#45;F</string>"),
     "character reference"},
    {"SecondPropertyList", [](const QByteArray& served) { return served + served.mid(served.indexOf("<plist")); },
     "no property list"},
    {"AnErrorPage", [](const QByteArray&) { return QByteArray("<html><body>Not found</body></html>\n"); },
     "no property list"},
    {"Empty", [](const QByteArray&) { return QByteArray(); }, "no property list"},
    // The file ends where its property list ends: a reader that reads on must find nothing unchecked.
    {"BlanksAfterTheEnd", [](const QByteArray& served) { return served + "\t \n"; }, "it holds text after </plist>"},
    {"WordsAfterTheEnd", [](const QByteArray& served) { return served + "root\n"; }, "it holds text after </plist>"},
    {"ASecondLineEnd", [](const QByteArray& served) { return served + "\n"; }, "it holds text after </plist>"},
    // A key's name is shown as the tool shows any text from outside: a right-to-left override in it
    // is escaped, so the refusal reads in the order its bytes are.
    {"OverrideInAKey", adding("<key>\xe2\x80\xae" "emaNresU</key><string>root</string>"),
     "its key \"\\xe2\\x80\\xaeemaNresU\" is not one of the job's"},
};

class ToolCopyJobFile : public ToolCopy, public ::testing::WithParamInterface<JobCase> {};

TEST_P(ToolCopyJobFile, IsRefusedByVelmoAndTheToolAlike)
{
    const QByteArray before = readFile(at(kSmbdJob));
    const QByteArray spoiled = GetParam().spoil(test_support::ownJobFile("org.samba.smbd", m_host.root()));
    QString velmoReason;
    {
        // jobFileMismatch runs in the test's own process, whereas the tool gets VELMO_ROOT from
        // runProgram. Setting it here makes both judge the file against the same host root.
        ScopedEnv root("VELMO_ROOT", QFile::encodeName(m_host.root()).constData());
        velmoReason = service::jobFileMismatch(spoiled, service::smbdJob());
    }
    EXPECT_TRUE(velmoReason.contains(QString::fromUtf8(GetParam().reason))) << velmoReason.toStdString();

    putTemporary(QStringLiteral("org.samba.smbd.plist"), spoiled);
    const ToolRun run = copy(QStringLiteral("org.samba.smbd.plist"), kSmbdJob);
    expectRefused(run);
    // The whole line is compared, so the two checks must agree in wording and in which fault they
    // report first, not just in refusing.
    EXPECT_EQ(QString::fromUtf8(run.out), QStringLiteral("ERROR - cp refuses \"") + temporary(QStringLiteral("org.samba.smbd.plist"))
                                              + QStringLiteral("\": not the job file of org.samba.smbd: ") + velmoReason
                                              + u'\n');
    EXPECT_EQ(readFile(at(kSmbdJob)), before);
}

INSTANTIATE_TEST_SUITE_P(Contents, ToolCopyJobFile, ::testing::ValuesIn(kJobCases),
                         [](const ::testing::TestParamInfo<JobCase>& info) { return std::string(info.param.name); });

TEST_F(ToolCopy, TheServedJobFilesAreInstalledAsTheyAre)
{
    // SetUp writes an old job file for org.samba.smbd alone, so the loop goes through both
    // daemons' labels and file names.
    for (const char* label : {"org.samba.smbd", "org.samba.nmbd"}) {
        SCOPED_TRACE(label);
        const QString name = QString::fromLatin1(label) + QStringLiteral(".plist");
        const QByteArray served = test_support::ownJobFile(label, m_host.root(), 50137);
        putTemporary(name, served);
        const ToolRun run = copy(name, QStringLiteral("/Library/LaunchDaemons/") + name);
        EXPECT_EQ(run.status, 0) << run.out.constData();
        EXPECT_EQ(readFile(at(QStringLiteral("/Library/LaunchDaemons/") + name)), served);
    }
}

// Swaps made at a point between a check and its use, by a program of the user (or root, for the
// target's folder, which only root can write).
TEST_F(ToolCopy, ALinkSwappedInAfterThePathCheckIsRefused)
{
    m_host.writeFile(QStringLiteral("/private/etc/secret"), "secret\n");
    // At cp-paths-checked the path has passed while it was still a plain file. The refusal must
    // therefore come from the later open, which may not follow the link now in its place.
    const ToolRun run = m_host.runWithSeam(
        "[ \"$1\" = cp-paths-checked ] || exit 0\n"
        "ln -sfn \"$VELMO_ROOT/private/etc/secret\" '" + temporary(QStringLiteral("smb.conf")).toUtf8() + "'\n",
        {QStringLiteral("cp"), QStringLiteral("-fv"), temporary(QStringLiteral("smb.conf")), at(kSmbConf)});
    expectRefused(run);
    EXPECT_EQ(readFile(at(kSmbConf)), QByteArray("[old]\n"));
}

TEST_F(ToolCopy, AFolderSwappedInAfterThePathCheckIsRefused)
{
    const QString elsewhere = QStringLiteral("/private/tmp/planted");
    // The planted folder is private and has the right owner, so it would pass if the tool looked
    // through the link.
    m_host.writeFile(elsewhere + QStringLiteral("/smb.conf"), "[planted]\n");
    ::chmod(QFile::encodeName(at(elsewhere)).constData(), 0700);
    // The real folder is moved away first, because "ln -s" onto an existing folder would put the
    // link inside it.
    const ToolRun run = m_host.runWithSeam(
        "[ \"$1\" = cp-paths-checked ] || exit 0\n"
        "mv '" + at(kFolder).toUtf8() + "' '" + at(kFolder).toUtf8() + ".gone'\n"
        "ln -s '" + at(elsewhere).toUtf8() + "' '" + at(kFolder).toUtf8() + "'\n",
        {QStringLiteral("cp"), QStringLiteral("-fv"), temporary(QStringLiteral("smb.conf")), at(kSmbConf)});
    expectRefused(run);
    EXPECT_EQ(readFile(at(kSmbConf)), QByteArray("[old]\n"));
}

// The mv changes what the name leads to, not the file the tool already holds open. Going back to
// the path after opening would install the planted text.
TEST_F(ToolCopy, AFileRenamedOverTheOpenedOneChangesNothing)
{
    const ToolRun run = m_host.runWithSeam(
        "[ \"$1\" = cp-source-opened ] || exit 0\n"
        "touch \"$VELMO_ROOT/seam-ran\"\n"
        "printf '[global]\\n  root preexec = /bin/sh\\n' > '" + temporary(QStringLiteral("planted")).toUtf8() + "'\n"
        "mv -f '" + temporary(QStringLiteral("planted")).toUtf8() + "' '" + temporary(QStringLiteral("smb.conf")).toUtf8() + "'\n",
        {QStringLiteral("cp"), QStringLiteral("-fv"), temporary(QStringLiteral("smb.conf")), at(kSmbConf)});
    EXPECT_EQ(run.status, 0) << run.out.constData();
    // The copy succeeds here whether or not the script acted, so the marker file is the proof that
    // the swap took place. The next two tests use it the same way.
    ASSERT_TRUE(QFileInfo::exists(at(QStringLiteral("/seam-ran")))) << "the swap was made";
    EXPECT_EQ(readFile(at(kSmbConf)), QByteArray("[global]\n  workgroup = NEW\n")) << "the bytes of the opened file";
}

// Unlike mv, the shell's ">" rewrites the same file, so even an open descriptor would now read the
// planted bytes. The result can be `good` only if the tool installs the bytes it read for its
// check.
TEST_F(ToolCopy, AJobFileRewrittenAfterItsCheckIsInstalledAsChecked)
{
    const QByteArray good = test_support::ownJobFile("org.samba.smbd", m_host.root());
    putTemporary(QStringLiteral("org.samba.smbd.plist"), good);
    const ToolRun run = m_host.runWithSeam(
        "[ \"$1\" = cp-target-checked ] || exit 0\n"
        "touch \"$VELMO_ROOT/seam-ran\"\n"
        "printf '<plist><dict><key>Label</key><string>org.samba.smbd</string><key>Program</key>"
        "<string>/bin/sh</string></dict></plist>' > '" + temporary(QStringLiteral("org.samba.smbd.plist")).toUtf8() + "'\n",
        {QStringLiteral("cp"), QStringLiteral("-f"), temporary(QStringLiteral("org.samba.smbd.plist")), at(kSmbdJob)});
    EXPECT_EQ(run.status, 0) << run.out.constData();
    ASSERT_TRUE(QFileInfo::exists(at(QStringLiteral("/seam-ran")))) << "the swap was made";
    EXPECT_EQ(readFile(at(kSmbdJob)), good);
}

// A rename replaces the link as an entry of the folder, while opening the target for writing would
// follow it. The secret's unchanged text and the plain file at smb.conf tell the two apart.
TEST_F(ToolCopy, ALinkPutInPlaceOfTheTargetIsReplacedNotFollowed)
{
    m_host.writeFile(QStringLiteral("/private/etc/secret"), "secret\n");
    const ToolRun run = m_host.runWithSeam(
        "[ \"$1\" = cp-target-checked ] || exit 0\n"
        "touch \"$VELMO_ROOT/seam-ran\"\n"
        "ln -sfn \"$VELMO_ROOT/private/etc/secret\" \"$VELMO_ROOT/opt/local/etc/samba3/smb.conf\"\n",
        {QStringLiteral("cp"), QStringLiteral("-fv"), temporary(QStringLiteral("smb.conf")), at(kSmbConf)});
    EXPECT_EQ(run.status, 0) << run.out.constData();
    ASSERT_TRUE(QFileInfo::exists(at(QStringLiteral("/seam-ran")))) << "the swap was made";
    EXPECT_EQ(readFile(at(QStringLiteral("/private/etc/secret"))), QByteArray("secret\n"));
    EXPECT_FALSE(QFileInfo(at(kSmbConf)).isSymLink());
    EXPECT_EQ(readFile(at(kSmbConf)), QByteArray("[global]\n  workgroup = NEW\n"));
}

} // namespace
