// The whole life of Velmo on a machine without Samba, as a user lives it: the start-up question, the
// installer sheet, two folders shared and saved, the service started, a Samba password given to a
// local account, a real client writing and reading through the share, the service stopped, and
// everything removed again by the uninstaller, after which Velmo has quit.
#include "life_cycle_fixture.h"

#include "support/main_window_fixture.h"
#include "support/shown_status.h"
#include "support/testparm_value.h"

#include "app/velmo.h"
#include "installer/download_and_install.h"
#include "mainwindow/main_config.h"
#include "platform/canvas.h"
#include "platform/event_loop_wait.h"
#include "platform/folder_dialogs.h"
#include "platform/list_box.h"
#include "service/samba_status.h"
#include "service/status_display.h"
#include "toolbox/mac_lock_button.h"
#include "uninstaller/uninstallw.h"
#include "users/user_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QDragEnterEvent>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRandomGenerator>
#include <QUrl>

#include <pwd.h>
#include <unistd.h>

namespace e2e_test {
namespace {

using window_test::rowNamed;
using window_test::shareOfRow;

const QString kSmbConf = QStringLiteral("/opt/local/etc/samba3/smb.conf");
const QStringList kJobFiles = {QStringLiteral("/Library/LaunchDaemons/org.samba.smbd.plist"),
                               QStringLiteral("/Library/LaunchDaemons/org.samba.nmbd.plist")};
const QStringList kSystemSmbJobs = {QStringLiteral("com.apple.smbd"), QStringLiteral("com.apple.netbiosd"),
                                    QStringLiteral("com.apple.smbd.preferences")};

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

class LifeCycle : public LifeCycleTest {
protected:
    // Folders the user shares: one of the account's own, and an archive anyone may write to on disk,
    // so that only the share's "read only" can refuse a guest.
    QString projects() const { return host.at(QStringLiteral("/Users/%1/Projects").arg(account->name())); }
    QString library() const { return host.at(QStringLiteral("/Volumes/Archive/Library")); }

    bool jobLoaded(const QString& label) const
    {
        return host.run(QStringLiteral("/bin/launchctl"), {QStringLiteral("list"), label}).exitCode == 0;
    }
    QString smbConfValue(const QString& section, const QString& parameter) const
    {
        return testparmValue(host.at(QStringLiteral("/opt/local/etc/samba3/smb.conf")), section, parameter);
    }
    // The switch's caption and the light, as a repaint leaves them.
    QString switchCaption() const { return shownSwitchCaption(*main); }
    service::StatusLight light() const { return shownStatusLight(*main); }

    void walkTheInstallerSheet(DownloadAndInstall& sheet);
    void shareTheFolders();
    void giveTheAccountASambaPassword(UserWindow& window, const QString& password);
    void removeEverything(uninstallw& sheet);
};

// Page by page with the default buttons, until the installation has settled; then "Configure Shared
// Disks". What the sheet left is checked once it has closed.
void LifeCycle::walkTheInstallerSheet(DownloadAndInstall& sheet)
{
    QPointer<DownloadAndInstall> watched(&sheet);
    EXPECT_EQ(sheet.title(), QStringLiteral("Samba3 for Mac OS X Lion"));
    ASSERT_TRUE(sheet.OK0b->isDefault());
    sheet.OK0b->click();
    ASSERT_TRUE(sheet.OK1b->isDefault());
    sheet.OK1b->click();
    ASSERT_TRUE(platform_test::runEventLoopUntil(
        [&] {
            return !watched || watched->threadState == QLatin1String("failed")
                   || (watched->threadState == QLatin1String("done") && watched->OK2b->isEnabled());
        },
        180000));
    ASSERT_TRUE(watched);
    ASSERT_EQ(sheet.threadState, QStringLiteral("done")) << sheet.shellResults.toStdString();
    EXPECT_EQ(sheet.OK2b->text(), QStringLiteral("Configure Shared Disks"));
    sheet.OK2b->click();
    EXPECT_TRUE(sheet.isClosed());
}

// One folder through "Add new shared drive", made read/write on its details page; one dropped on the
// share list, read only and open to guests as a drop makes it.
void LifeCycle::shareTheFolders()
{
    const int before = main->shareList->rowCount();
    platform::setFolderDialogResponder([this](const platform::ShownFolderDialog&) {
        return std::optional<QList<platform::FolderItem>>({platform::FolderItem(projects())});
    });
    main->AddNewSharedDriveButton->click();
    const bool added = platform_test::runEventLoopUntil([&] { return main->shareList->rowCount() == before + 1; });
    platform::setFolderDialogResponder({});
    ASSERT_TRUE(added);
    const int projectsRow = rowNamed(*main->shareList, QStringLiteral("PROJECTS"));
    ASSERT_GE(projectsRow, 0);
    EXPECT_EQ(main->shareList->listIndex(), projectsRow);
    ASSERT_TRUE(main->shareReadOnlyCheckbox->isChecked());
    main->shareReadOnlyCheckbox->click();
    main->shareDetailsButton->click();
    EXPECT_EQ(shareOfRow(*main->shareList, projectsRow)->text(QStringLiteral("PROJECTS/read only")), QStringLiteral("no"));

    QMimeData dragged;
    dragged.setUrls({QUrl::fromLocalFile(library())});
    QWidget* list = main->shareList->viewport();
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list, &drop);
    const int libraryRow = rowNamed(*main->shareList, QStringLiteral("LIBRARY"));
    ASSERT_GE(libraryRow, 0);
    const platform::DictionaryRef share = shareOfRow(*main->shareList, libraryRow);
    EXPECT_EQ(share->text(QStringLiteral("LIBRARY/read only")), QStringLiteral("yes"));
    EXPECT_EQ(share->text(QStringLiteral("LIBRARY/guest ok")), QStringLiteral("yes"));
    EXPECT_TRUE(main->isDocumentModified());
}

void LifeCycle::giveTheAccountASambaPassword(UserWindow& window, const QString& password)
{
    const int entry = window.systemUsersPopup->findData(account->name());
    ASSERT_GE(entry, 0) << "the account is offered";
    window.systemUsersPopup->setCurrentIndex(entry);
    window.PasswordPromptText->setText(password);
    window.RePasswordText->setText(password);
    ASSERT_TRUE(window.AddUserButton->isEnabled());
    window.AddUserButton->click();
    // A row shows the account's full name; its tag is the account's short name.
    QStringList listed;
    for (int row = 0; row < window.SambaUsersList->rowCount(); ++row)
        listed << window.SambaUsersList->rowTag(row).toString();
    EXPECT_TRUE(listed.contains(account->name())) << listed.join(u' ').toStdString();
}

// Every package and every extra file ticked, then Uninstall/Remove. The quit that follows a removal
// would end the process here: the sheet is closed in its place.
void LifeCycle::removeEverything(uninstallw& sheet)
{
    for (int click = 0; click < 3 && sheet.allinstc->checkState() != Qt::Checked; ++click)
        sheet.allinstc->click();
    for (QCheckBox* box : {sheet.sambac, sheet.cyrusc, sheet.libiconvc, sheet.opensslc, sheet.poptc, sheet.zlibc,
                           sheet.gettextc, sheet.expatc, sheet.ncursesc, sheet.installedc, sheet.smbconfc,
                           sheet.launchctlc}) {
        if (!box->isChecked())
            box->click();
        EXPECT_TRUE(box->isChecked()) << box->text().toStdString();
    }
    try {
        sheet.PushButton1_Action();
    } catch (const ForcedQuit&) {
        if (!sheet.isClosed())
            sheet.close();
    }
}

TEST_F(LifeCycle, FromAMachineWithoutSambaToAShareAClientUsesAndBackToNothing)
{
    // Start: Samba is not installed; "Install Samba for me" leads through the installer sheet.
    answers = {Button::Action};
    onModal = [this](platform::Window& shown) {
        if (auto* sheet = qobject_cast<DownloadAndInstall*>(&shown))
            walkTheInstallerSheet(*sheet);
    };
    startVelmo();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_FALSE(main.isNull());
    EXPECT_EQ(messages, QStringList{QStringLiteral("Samba not installed")});
    EXPECT_EQ(modalWindows, QStringList{QStringLiteral("DownloadAndInstall")});
    EXPECT_EQ(DownloadAndInstall::existingInstance(), nullptr);

    // Installed from the checked image, which stays in the cache; the jobs in place; the system's own
    // SMB jobs off; the default configuration shown.
    ASSERT_TRUE(main->sambaPresent && main->sambaInstalled() && main->sambaProperly);
    const QStringList cached = QDir(cacheFolder()).entryList({QStringLiteral("samba3*.dmg")}, QDir::Files);
    ASSERT_EQ(cached, QStringList{QStringLiteral("samba3-3.6.25.dmg")});
    EXPECT_EQ(QCryptographicHash::hash(fileBytes(cacheFolder() + u'/' + cached.first()), QCryptographicHash::Md5),
              QCryptographicHash::hash(fileBytes(HostRoot::standinsDir() + QStringLiteral("/samba3-3.6.25.dmg")),
                                       QCryptographicHash::Md5));
    for (const QString& job : kJobFiles)
        EXPECT_EQ(QFileInfo(host.at(job)).ownerId(), 0u) << job.toStdString();
    for (const QString& label : kSystemSmbJobs)
        EXPECT_FALSE(jobLoaded(label)) << label.toStdString();
    EXPECT_GE(rowNamed(*main->shareList, QStringLiteral("SHARED")), 0);
    EXPECT_FALSE(main->sambaRunning);
    EXPECT_EQ(service::runningSambaDaemons(), 0);

    // Configure: two folders shared, the window unlocked, Save All.
    ASSERT_TRUE(QDir().mkpath(projects()));
    const passwd* owner = ::getpwnam(account->name().toUtf8().constData());
    ASSERT_NE(owner, nullptr);
    ASSERT_EQ(::chown(projects().toUtf8().constData(), owner->pw_uid, owner->pw_gid), 0);
    ASSERT_TRUE(QDir().mkpath(library()));
    QFile::setPermissions(library(), QFileDevice::Permissions(0x7777));
    ASSERT_TRUE(writeBytes(library() + QStringLiteral("/catalogue.txt"), "Books and papers\n"));
    ASSERT_NO_FATAL_FAILURE(shareTheFolders());
    main->MacLockButton1_Action();
    ASSERT_FALSE(main->MacLockButton1->Locked());
    ASSERT_TRUE(main->saveAllButton->isEnabled());
    messages.clear();
    main->saveAllButton->click();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    EXPECT_FALSE(main->isDocumentModified());
    EXPECT_EQ(smbConfValue(QStringLiteral("PROJECTS"), QStringLiteral("path")), projects());
    EXPECT_EQ(smbConfValue(QStringLiteral("PROJECTS"), QStringLiteral("read only")), QStringLiteral("No"));
    EXPECT_EQ(smbConfValue(QStringLiteral("LIBRARY"), QStringLiteral("read only")), QStringLiteral("Yes"));

    // The switch starts Samba: the light turns green.
    EXPECT_EQ(switchCaption(), QStringLiteral("Start"));
    // The switch, off while there was no smb.conf, comes back with the saved one at the next poll.
    ASSERT_TRUE(platform_test::runEventLoopUntil([&] { return main->sambaMasterSwitch->isEnabled(); }));
    main->sambaMasterSwitch->click();
    ASSERT_TRUE(main->sambaRunning) << messages.join(u'\n').toStdString();
    EXPECT_GT(service::runningSambaDaemons(), 0);
    EXPECT_EQ(switchCaption(), QStringLiteral("Stop"));
    EXPECT_EQ(light(), service::StatusLight::Green);

    // The user window gives the account a Samba password.
    const QString password = QStringLiteral("Life cycle 1");
    onModal = [&](platform::Window& shown) {
        if (auto* window = qobject_cast<UserWindow*>(&shown))
            giveTheAccountASambaPassword(*window, password);
    };
    ASSERT_TRUE(app->chooseMenuItem(QStringLiteral("ActionsManageUsers")));
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(modalWindows.last(), QStringLiteral("UserWindow"));

    // A real client, as the account, writes a file into the read/write share and reads it back.
    QTemporaryDir local;
    QByteArray sent(256 * 1024, '\0');
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(sent.data()), sent.size() / 4);
    ASSERT_TRUE(writeBytes(local.filePath(QStringLiteral("sent.bin")), sent));
    const ProgramRun put = smbclient(QStringLiteral("PROJECTS"),
                                     QStringLiteral("lcd %1; put sent.bin report.bin").arg(local.path()),
                                     account->name(), password);
    ASSERT_EQ(put.status, 0) << put.output.toStdString();
    EXPECT_EQ(QFileInfo(projects() + QStringLiteral("/report.bin")).ownerId(), owner->pw_uid);
    const ProgramRun get = smbclient(QStringLiteral("PROJECTS"),
                                     QStringLiteral("lcd %1; get report.bin received.bin").arg(local.path()),
                                     account->name(), password);
    ASSERT_EQ(get.status, 0) << get.output.toStdString();
    EXPECT_TRUE(fileBytes(local.filePath(QStringLiteral("received.bin"))) == sent) << "byte for byte";
    EXPECT_NE(smbclient(QStringLiteral("PROJECTS"), QStringLiteral("ls"), account->name(), password + u'x').status, 0)
        << "a wrong password is refused";

    // A guest reads the read-only share and is refused writing there.
    const ProgramRun listed = smbclient(QStringLiteral("LIBRARY"), QStringLiteral("ls"));
    ASSERT_EQ(listed.status, 0) << listed.output.toStdString();
    EXPECT_TRUE(listed.output.contains(QStringLiteral("catalogue.txt"))) << listed.output.toStdString();
    const ProgramRun refused = smbclient(QStringLiteral("LIBRARY"),
                                         QStringLiteral("lcd %1; put sent.bin intruder.bin").arg(local.path()));
    EXPECT_TRUE(refused.output.contains(QStringLiteral("NT_STATUS_"))) << refused.output.toStdString();
    EXPECT_FALSE(QFileInfo::exists(library() + QStringLiteral("/intruder.bin")));

    // The switch stops Samba: no smbd is left.
    main->sambaMasterSwitch->click();
    EXPECT_FALSE(main->sambaRunning);
    EXPECT_EQ(service::runningSambaDaemons(), 0);
    EXPECT_TRUE(liveProcessesMatching(host.at(QStringLiteral("/opt/local/sbin/smbd"))).isEmpty());
    EXPECT_EQ(switchCaption(), QStringLiteral("Start"));
    EXPECT_EQ(light(), service::StatusLight::Red);

    // "Uninstall Samba" with everything ticked: nothing of Samba is left, and Velmo has quit.
    const QStringList installed = receipts();
    ASSERT_EQ(installed.size(), 9) << installed.join(u' ').toStdString();
    QStringList files;
    for (const QString& receipt : installed)
        files << receiptFiles(receipt);
    ASSERT_FALSE(files.isEmpty());
    messages.clear();
    onModal = [this](platform::Window& shown) {
        if (auto* sheet = qobject_cast<uninstallw*>(&shown))
            removeEverything(*sheet);
    };
    ASSERT_TRUE(app->chooseMenuItem(QStringLiteral("ActionsUninstallSamba")));
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(messages, QStringList{QStringLiteral("Selected items uninstalled. The application will now quit.")});
    EXPECT_EQ(receipts(), QStringList());
    for (const QString& file : files)
        EXPECT_FALSE(QFileInfo::exists(file) || QFileInfo(file).isSymLink()) << file.toStdString();
    for (const QString& job : kJobFiles)
        EXPECT_FALSE(QFileInfo::exists(host.at(job))) << job.toStdString();
    EXPECT_FALSE(jobLoaded(QStringLiteral("org.samba.smbd")));
    EXPECT_FALSE(jobLoaded(QStringLiteral("org.samba.nmbd")));
    EXPECT_FALSE(QFileInfo::exists(host.at(kSmbConf)));
    EXPECT_EQ(QDir(cacheFolder()).entryList({QStringLiteral("*.dmg")}, QDir::Files), QStringList());
    EXPECT_EQ(quitStatus, std::optional<int>(0));
    EXPECT_TRUE(app->hasQuit());
    EXPECT_TRUE(processesOfTheRoot().isEmpty()) << processesOfTheRoot().join(u'\n').toStdString();

    // The shared files are the user's: the uninstaller leaves them.
    EXPECT_TRUE(fileBytes(projects() + QStringLiteral("/report.bin")) == sent);
}

} // namespace
} // namespace e2e_test
