// The bundle installed for a machine (cmake --install, as root): Velmo, its password prompt and its
// askpass program can be run by every account and read by root alone, so that from their exec on no
// process of another account, the administrator's included, can trace them; and no folder another
// account made or can write holds them or the tool.
#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "support/as_nobody.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <functional>

#include <grp.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using test_support::asNobody;

// Run as nobody: starts program under a trace of its own, lets it go stopped at its first instruction
// and detaches, then attaches to it as a tracer of the same account would. True when the attach held.
bool accountAttachesFromExec(const QByteArray& program)
{
    const pid_t account = ::fork();
    if (account == 0) {
        if (!test_support::becomeNobody())
            ::_exit(2);
        const pid_t started = ::fork();
        if (started == 0) {
            ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
            char* argv[] = {const_cast<char*>(program.constData()), nullptr};
            ::execv(program.constData(), argv);
            ::_exit(127);
        }
        int status = 0;
        // Stopped at the exec, before the loader's first instruction; it stays stopped once let go.
        if (::waitpid(started, &status, 0) != started || !WIFSTOPPED(status)
            || ::ptrace(PTRACE_DETACH, started, nullptr, reinterpret_cast<void*>(SIGSTOP)) != 0
            || ::waitpid(started, &status, WUNTRACED) != started || !WIFSTOPPED(status))
            ::_exit(2);
        const bool attached = ::ptrace(PTRACE_ATTACH, started, nullptr, nullptr) == 0;
        ::kill(started, SIGKILL);
        ::waitpid(started, nullptr, 0);
        ::_exit(attached ? 1 : 0);
    }
    int status = 0;
    if (::waitpid(account, &status, 0) != account || !WIFEXITED(status) || WEXITSTATUS(status) == 2)
        ADD_FAILURE() << "the account could not start " << program.constData();
    return WIFEXITED(status) && WEXITSTATUS(status) == 1;
}

// mkdir -p of `path` below an existing folder.
bool makeFolders(const QString& below, const QString& path)
{
    QByteArray folder = QFile::encodeName(below);
    for (const QString& step : path.split(u'/', Qt::SkipEmptyParts)) {
        folder += '/' + QFile::encodeName(step);
        if (::mkdir(folder.constData(), 0755) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

struct InstallRun {
    int status = -1;
    QByteArray err;
};

// cmake --install of the bundle into `prefix`, run as root under a umask that would leave new folders
// writable by the group.
InstallRun installBundle(const QString& prefix)
{
    QProcess install;
    install.setChildProcessModifier([] { ::umask(002); });
    install.start(QStringLiteral(VELMO_CMAKE),
                  {QStringLiteral("--install"), QStringLiteral(VELMO_BUILD_DIR), QStringLiteral("--prefix"), prefix,
                   QStringLiteral("--component"), QStringLiteral("bundle")});
    install.waitForFinished(120000);
    return {install.exitStatus() == QProcess::NormalExit ? install.exitCode() : -1, install.readAllStandardError()};
}

// A shared folder as /tmp: root's, sticky and open to every account.
struct SharedFolder {
    SharedFolder() { ::chmod(QFile::encodeName(dir.path()).constData(), 01777); }
    QString path(const QString& name) const { return dir.filePath(name); }
    // A file the install placed anywhere in it, or none.
    QString placedFile() const
    {
        QDirIterator placed(dir.path(), QDir::Files | QDir::System, QDirIterator::Subdirectories);
        return placed.hasNext() ? placed.next() : QString();
    }
    QTemporaryDir dir{QStringLiteral("/tmp/velmo-shared-XXXXXX")};
};

const QString kBundleFolders = QStringLiteral("Velmo.app/Contents/MacOS Velmo.app/Contents/Resources/Velmo_wrapper");

// Another account that made the prefix's or the bundle's folders first could rename the askpass
// program and the tool that sudo runs, and put its own in their place: the install is refused with
// that folder named, before any program is placed.
TEST(BundleInstall, RefusesAFolderAnotherAccountMadeOrCanWriteAndPlacesNothing)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "installs for a machine as root, as another account";
    enum Layout { AccountsPrefix, AccountsBundleInAStickyPrefix, BundleLinkedToTheAccountsFolder, PrefixOpenToAll };
    const struct {
        const char* what;
        Layout layout;
        const char* named; // the refused folder below the shared one, and why
    } cases[] = {
        {"the prefix and the bundle's folders made by another account", AccountsPrefix,
         "/prefix\" is owned by another account"},
        {"the bundle's folders made by another account in a sticky prefix", AccountsBundleInAStickyPrefix,
         "/prefix/Velmo.app\" is owned by another account"},
        {"the bundle a link to a folder of another account's", BundleLinkedToTheAccountsFolder,
         "/prefix/Velmo.app\" is a link"},
        {"a prefix every account can write", PrefixOpenToAll, "/prefix\" is writable by others than its owner"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const SharedFolder shared;
        const QString prefix = shared.path(QStringLiteral("prefix"));
        if (c.layout != AccountsPrefix) {
            ASSERT_EQ(::mkdir(QFile::encodeName(prefix).constData(), 0755), 0);
            ASSERT_EQ(::chmod(QFile::encodeName(prefix).constData(), c.layout == PrefixOpenToAll ? 0777 : 01777), 0);
        }
        if (c.layout == AccountsPrefix || c.layout == AccountsBundleInAStickyPrefix) {
            ASSERT_TRUE(asNobody([&] {
                return std::ranges::all_of(kBundleFolders.split(u' '),
                                           [&](const QString& folder) { return makeFolders(shared.dir.path(), "prefix/" + folder); });
            }));
        } else if (c.layout == BundleLinkedToTheAccountsFolder) {
            const QByteArray own = QFile::encodeName(shared.path(QStringLiteral("own")));
            const QByteArray bundle = QFile::encodeName(prefix + QStringLiteral("/Velmo.app"));
            ASSERT_TRUE(asNobody([&] {
                return ::mkdir(own.constData(), 0755) == 0 && ::symlink(own.constData(), bundle.constData()) == 0;
            }));
        }

        const InstallRun run = installBundle(prefix);

        EXPECT_NE(run.status, 0);
        EXPECT_TRUE(run.err.contains(QFile::encodeName(shared.dir.path()) + c.named)) << run.err.constData();
        EXPECT_EQ(shared.placedFile().toStdString(), "") << "a file was placed";
    }
}

// Prefixes whose names hold what a folder's name may hold, each below a shared folder: the install
// checks the very folders it writes into, read as a path, or refuses the prefix by name.
const struct PrefixName {
    const char* what;
    const char* prefix;
    const char* firstFolder; // the folder of it another account can make first
    const char* refusal;     // why every install into it is refused; none: it installs into root's folders
} kPrefixNames[] = {
    {"a plain name", "prefix", "prefix", nullptr},
    {"a semicolon", "pre;x", "pre;x", nullptr},
    {"an opening bracket whose span holds a slash", "pre[x/y]", "pre[x", nullptr},
    {"a closing bracket", "pre]x", "pre]x", nullptr},
    {"a backslash before a slash", "pre\\/x", "pre\\", "\" holds a backslash, which CMake's install takes for a \"/\""},
    {"a dollar sign", "pre${x}$", "pre${x}$", nullptr},
    {"a double quote", "pre\"x", "pre\"x", nullptr},
    {"a blank", "pre x", "pre x", nullptr},
    {"a line end", "pre\nx", "pre\nx", nullptr},
};

// Whether CMake's error names `named` with `refusal`: CMake wraps its messages at blanks, and the
// install shows a line end in a name as "\n".
bool refusedNaming(const QByteArray& err, const QString& named, const QByteArray& refusal)
{
    const QByteArray shown = QFile::encodeName(named).replace('\n', "\\n") + refusal;
    return err.simplified().contains(shown.simplified());
}

// Another account that made a folder of the prefix first, whatever its name holds: the install is
// refused before anything is placed.
TEST(BundleInstall, RefusesAPrefixWhoseFolderAnotherAccountMadeWhateverItsNameHolds)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "installs for a machine as root, as another account";
    for (const PrefixName& c : kPrefixNames) {
        SCOPED_TRACE(c.what);
        const SharedFolder shared;
        const QByteArray first = QFile::encodeName(shared.path(QString::fromUtf8(c.firstFolder)));
        ASSERT_TRUE(asNobody([&] { return ::mkdir(first.constData(), 0755) == 0; }));

        const InstallRun run = installBundle(shared.path(QString::fromUtf8(c.prefix)));

        EXPECT_NE(run.status, 0);
        const QByteArray refusal = c.refusal ? QByteArray(c.refusal) : "\" is owned by another account";
        EXPECT_TRUE(refusedNaming(run.err, shared.path(QString::fromUtf8(c.refusal ? c.prefix : c.firstFolder)), refusal))
            << run.err.constData();
        EXPECT_EQ(shared.placedFile().toStdString(), "") << "a file was placed";
    }
}

// Folders the install makes are root's and writable by root alone, whatever the installing umask and
// whatever the prefix's name holds; it makes no folder it does not install into.
TEST(BundleInstall, MakesEveryFolderOfTheBundleRootsAndWritableByRootAlone)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "installs for a machine as root";
    for (const PrefixName& c : kPrefixNames) {
        SCOPED_TRACE(c.what);
        const SharedFolder shared;
        const QString prefix = shared.path(QString::fromUtf8(c.prefix));

        const InstallRun run = installBundle(prefix);

        if (c.refusal) {
            EXPECT_NE(run.status, 0);
            EXPECT_TRUE(refusedNaming(run.err, prefix, c.refusal)) << run.err.constData();
            EXPECT_TRUE(QDir(shared.dir.path()).isEmpty()) << "nothing is made";
            continue;
        }
        ASSERT_EQ(run.status, 0) << run.err.constData();
        EXPECT_TRUE(QFileInfo(prefix + QStringLiteral("/Velmo.app/Contents/Resources/Velmo_wrapper/Velmo_wrapper")).isFile());
        // The prefix, the folders on its way below the shared one, and the bundle's.
        QStringList onTheWay;
        for (QString folder = prefix; folder != shared.dir.path(); folder = QFileInfo(folder).path())
            onTheWay << folder;
        QStringList folders;
        for (QDirIterator it(shared.dir.path(), QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
             it.hasNext();)
            folders << it.next();
        EXPECT_GE(folders.size(), onTheWay.size() + 5) << folders.join(u' ').toStdString();
        for (const QString& folder : folders) {
            SCOPED_TRACE(folder.toStdString());
            EXPECT_TRUE(onTheWay.contains(folder) || folder.startsWith(prefix + u'/')) << "a folder the install does not use";
            struct stat status {};
            ASSERT_EQ(::lstat(QFile::encodeName(folder).constData(), &status), 0);
            EXPECT_TRUE(S_ISDIR(status.st_mode));
            EXPECT_EQ(status.st_uid, 0u);
            EXPECT_EQ(status.st_mode & 07777, 0755u);
        }
    }
}

TEST(BundleInstall, TheProgramsThatHandleThePasswordCannotBeTracedByAnAccountFromTheirExec)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "installs for a machine as root";
    QTemporaryDir prefix(QStringLiteral("/tmp/velmo-install-XXXXXX"));
    ASSERT_TRUE(prefix.isValid());
    ASSERT_TRUE(QFile::setPermissions(prefix.path(), QFileDevice::Permissions(0x7755)));
    QProcess install;
    install.start(QStringLiteral(VELMO_CMAKE),
                  {QStringLiteral("--install"), QStringLiteral(VELMO_BUILD_DIR), QStringLiteral("--prefix"),
                   prefix.path(), QStringLiteral("--component"), QStringLiteral("bundle")});
    ASSERT_TRUE(install.waitForFinished(120000));
    ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().constData();

    const QString programs = prefix.filePath(QStringLiteral("Velmo.app/Contents/MacOS/"));
    for (const char* name : {"Velmo", "VelmoPasswordPrompt", "VelmoAskpass"}) {
        SCOPED_TRACE(name);
        const QByteArray program = QFile::encodeName(programs + QLatin1String(name));
        struct stat installed{};
        ASSERT_EQ(::stat(program.constData(), &installed), 0);
        EXPECT_EQ(installed.st_uid, 0u);
        EXPECT_EQ(installed.st_mode & 07777, 0711u);
        EXPECT_FALSE(accountAttachesFromExec(program)) << "the account traced it from its exec";
    }

    // The same program, readable, is traced: the probe finds what it looks for.
    const QString readable = prefix.filePath(QStringLiteral("readable"));
    ASSERT_TRUE(QFile::copy(programs + QStringLiteral("VelmoAskpass"), readable));
    ASSERT_TRUE(QFile::setPermissions(readable, QFileDevice::Permissions(0x7555)));
    EXPECT_TRUE(accountAttachesFromExec(QFile::encodeName(readable)));
}

} // namespace
