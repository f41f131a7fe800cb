// The user window against the real smbpasswd and pdbedit in a host root, with Unix accounts made for
// each test: what it lists and offers, adding and deleting, the password's road, the group warning,
// stale lists and the window's behaviour while a command waits.
#include "user_window_fixture.h"

#include "support/samba_secrets.h"

#include "platform/anchor_layout.h"
#include "platform/label.h"
#include "platform/progress_wheel.h"
#include "service/authorization_shell.h"
#include "toolbox/translation_strings.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>

namespace users_test {
namespace {

using samba_secrets::ntHash;

// Chooses the account, types the password twice and presses Add User.
void addThroughWindow(UserWindow& w, const QString& shortName, const QString& password)
{
    // findData() gives -1 for an account that is not offered. The popup is then left without an
    // entry and no other account is chosen in its place.
    w.systemUsersPopup->setCurrentIndex(w.systemUsersPopup->findData(shortName));
    w.PasswordPromptText->setText(password);
    w.RePasswordText->setText(password);
    // A failed assertion here returns from this helper only, and the calling test goes on. The
    // check is needed because click() does nothing on a disabled button, so a refusal would
    // otherwise pass unnoticed.
    ASSERT_TRUE(w.AddUserButton->isEnabled());
    // The press runs the whole addition before it returns, waiting for the command in a nested
    // event loop. Callers can therefore compare lists and hashes on the next line, and zero timers
    // set beforehand fire inside this call.
    w.AddUserButton->click();
}

// Finds the row by its tag, which holds the bare user name, because the text shown also carries
// the full name. If no row matches, the selection stays as it was.
void deleteThroughWindow(UserWindow& w, const QString& userName)
{
    for (int r = 0; r < w.SambaUsersList->rowCount(); ++r)
        if (w.SambaUsersList->rowTag(r).toString() == userName)
            w.SambaUsersList->setListIndex(r);
    ASSERT_TRUE(w.DeleteUserButton->isEnabled());
    w.DeleteUserButton->click();
}

TEST_F(UserWindowTest, OpeningListsSambaUsersByNameAndOffersTheOtherAccountsWithAUsersHome)
{
    // Samba gets this name in upper case while the Unix account has it in lower case. The two must
    // be matched without regard to case, or the account would be offered again although Samba has
    // it.
    const QString upperCase = name("cas").toUpper();
    // Full names and short names sort in opposite ways: zed is "Aaron" and amy is "Zoe", so a list
    // ordered by the wrong one fails the comparison. The homes vary too: /var/empty does not count
    // as a users' home, while a lower-case "users" directory on another volume does.
    const TestAccount accounts[] = {
        {name("zed"), QStringLiteral("Aaron Zed"), QStringLiteral("/Users/") + name("zed")},
        {name("amy"), QStringLiteral("Zoe Amy"), QStringLiteral("/Users/") + name("amy")},
        {name("emp"), QString(), QStringLiteral("/Users/") + name("emp")},
        {name("col"), QStringLiteral("Col Local"), QStringLiteral("/Users/") + name("col")},
        {name("cas"), QStringLiteral("Case Local"), QStringLiteral("/Users/") + name("cas")},
        {name("hom"), QStringLiteral("Home User"), QStringLiteral("/Users/") + name("hom")},
        {name("var"), QStringLiteral("Var User"), QStringLiteral("/var/empty")},
        {name("vol"), QStringLiteral("Volume User"), QStringLiteral("/Volumes/Data/users/") + name("vol")},
        {name("joa"), QStringLiteral("João Silva"), QStringLiteral("/Users/") + name("joa")},
        {name("par"), QStringLiteral("Ann (admin)"), QStringLiteral("/Users/") + name("par")},
        {name("nog"), QString(), QStringLiteral("/Users/") + name("nog")},
    };
    // A failed useradd does not stop the constructor. It shows in made(), and without this check a
    // missing account would look like a mistake in the window's lists.
    for (const TestAccount& account : accounts)
        ASSERT_TRUE(account.made()) << account.name().toStdString();
    for (const QString& user : {name("zed"), name("amy"), name("emp"), name("col"), upperCase})
        host->addSambaUser(user, QStringLiteral("pw"));
    // pdbedit separates its fields with colons, so this name checks that the full name is not cut
    // off after "Smith". It also differs from the Unix full name "Col Local", which shows that the
    // row takes Samba's.
    host->setSambaFullName(name("col"), QStringLiteral("Smith: John"));
    startApplication();

    // The second round repeats every check on a new window, so anything the first one left behind
    // in the lists, the selection or the temporary files would show.
    for (int opening = 0; opening < 2; ++opening) {
        QPointer<UserWindow> w = UserWindow::instance();
        // arg() fills both places of %1: with the prefix vu42 the first row reads "Zoe Amy
        // (vu42amy) =vu42amy", the text and then the tag. The order is by user name without regard
        // to case. Compared byte by byte, the upper-case name would come first.
        EXPECT_EQ(rows(*w), (QStringList{
                                QStringLiteral("Zoe Amy (%1) =%1").arg(name("amy")),
                                QStringLiteral("Case Local (%1) =%1").arg(upperCase),
                                QStringLiteral("Smith: John (%1) =%1").arg(name("col")),
                                QStringLiteral(" (%1) =%1").arg(name("emp")),
                                QStringLiteral("Aaron Zed (%1) =%1").arg(name("zed")),
                            }));
        // The popup is ordered by the text shown, not by the short name. The account without a
        // full name shows its short name in both places, whereas the Samba row for such a user
        // starts with a blank.
        EXPECT_EQ(entries(*w), (QStringList{
                                   QStringLiteral("Ann (admin) (%1) =%1").arg(name("par")),
                                   QStringLiteral("Home User (%1) =%1").arg(name("hom")),
                                   QStringLiteral("João Silva (%1) =%1").arg(name("joa")),
                                   QStringLiteral("Volume User (%1) =%1").arg(name("vol")),
                                   QStringLiteral("%1 (%1) =%1").arg(name("nog")),
                               }));
        // Nothing is chosen on opening although five accounts are offered, which is why the
        // password fields below are still disabled.
        EXPECT_EQ(w->systemUsersPopup->currentIndex(), -1);
        EXPECT_TRUE(w->SambaUsersList->isEnabled());
        EXPECT_EQ(w->SambaUsersList->selectedCount(), 0);
        EXPECT_FALSE(w->DeleteUserButton->isEnabled());
        EXPECT_TRUE(w->ManageUsersGroupbox->isEnabled());
        EXPECT_FALSE(w->PasswordPromptText->isEnabled());
        EXPECT_FALSE(w->AddUserButton->isEnabled());
        EXPECT_TRUE(w->ProgressWheel1->isHidden());
        // Any user list the opening wrote to the temporary directory must be gone again once the
        // window stands.
        EXPECT_TRUE(host->temporaryUserLists().isEmpty());
        w->close();
        // Closing only queues the deletion of the window. No event loop runs here to carry it out,
        // so the queued event is delivered by hand before the pointer is tested.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(w.isNull()) << "each opening makes a fresh window";
    }
}

TEST_F(UserWindowTest, AnAccountMadeWithoutAFullNameIsOfferedByItsShortNameAndGetsASambaPassword)
{
    // As a plain "useradd NAME" makes it: no full name, a home under /home.
    const TestAccount walker(name("wlk"), QString(), QStringLiteral("/home/") + name("wlk"));
    ASSERT_TRUE(walker.made());
    // Needed for the log-in at the end. Adding the user works on the account database and the
    // other tests do it without a running smbd.
    ASSERT_TRUE(host->startSmbd());
    startApplication();
    UserWindow* w = UserWindow::instance();
    EXPECT_EQ(entries(*w), QStringList{QStringLiteral("%1 (%1) =%1").arg(name("wlk"))});
    EXPECT_TRUE(w->ManageUsersGroupbox->isEnabled());

    addThroughWindow(*w, name("wlk"), QStringLiteral("pw-walker"));
    // The hash is worked out independently from the typed password, so this proves what was
    // stored. The log-in below proves that a running server accepts it.
    EXPECT_EQ(host->storedHash(name("wlk")), ntHash(QStringLiteral("pw-walker")));
    ASSERT_EQ(w->SambaUsersList->rowCount(), 1);
    EXPECT_EQ(w->SambaUsersList->rowTag(0).toString(), name("wlk"));
    EXPECT_TRUE(entries(*w).isEmpty());
    EXPECT_TRUE(host->logsIn(name("wlk"), QStringLiteral("pw-walker")));
}

TEST_F(UserWindowTest, DeletedAndAddedUsersMoveToTheEndOfTheOtherList)
{
    const TestAccount one(name("one"), QStringLiteral("One Person"), QStringLiteral("/Users/") + name("one"));
    const TestAccount two(name("two"), QStringLiteral("Two Person"), QStringLiteral("/Users/") + name("two"));
    host->addSambaUser(name("one"), QStringLiteral("pw"));
    host->addSambaUser(name("two"), QStringLiteral("pw"));
    startApplication();
    UserWindow* w = UserWindow::instance();
    // Every account has a Samba account: nothing to offer.
    EXPECT_TRUE(entries(*w).isEmpty());
    // With no account left to add, the whole group is disabled, not just its button. The first
    // deletion enables it again.
    EXPECT_FALSE(w->ManageUsersGroupbox->isEnabled());

    deleteThroughWindow(*w, name("one"));
    EXPECT_EQ(rows(*w), QStringList{QStringLiteral("Two Person (%1) =%1").arg(name("two"))});
    EXPECT_EQ(entries(*w), QStringList{QStringLiteral("One Person (%1) =%1").arg(name("one"))});
    // The account just deleted becomes the chosen entry: index 0 of one entry here, index 1 of two
    // after the next deletion. It can then be added back without choosing it again.
    EXPECT_EQ(w->systemUsersPopup->currentIndex(), 0);
    EXPECT_TRUE(w->ManageUsersGroupbox->isEnabled());
    EXPECT_TRUE(w->PasswordPromptText->isEnabled());
    EXPECT_TRUE(w->RePasswordText->isEnabled());
    EXPECT_TRUE(w->ShowPasswordCheck->isEnabled());
    EXPECT_FALSE(w->AddUserButton->isEnabled()) << "no password typed yet";
    // The selection went away with the deleted row and does not pass to the remaining one, so a
    // second press cannot delete another user.
    EXPECT_FALSE(w->DeleteUserButton->isEnabled());
    EXPECT_EQ(host->sambaUserNames(), QStringList{name("two")});

    deleteThroughWindow(*w, name("two"));
    EXPECT_TRUE(rows(*w).isEmpty());
    // An empty list is disabled. The additions below must enable it again.
    EXPECT_FALSE(w->SambaUsersList->isEnabled());
    EXPECT_EQ(entries(*w), (QStringList{QStringLiteral("One Person (%1) =%1").arg(name("one")),
                                        QStringLiteral("Two Person (%1) =%1").arg(name("two"))}));
    EXPECT_EQ(w->systemUsersPopup->currentIndex(), 1);

    // Added in the order two, one, so that the rows expected below differ from alphabetical order
    // and show that a new row goes to the end without sorting.
    addThroughWindow(*w, name("two"), QStringLiteral("pw-two"));
    addThroughWindow(*w, name("one"), QStringLiteral("pw-one"));
    EXPECT_EQ(rows(*w), (QStringList{QStringLiteral("Two Person (%1) =%1").arg(name("two")),
                                     QStringLiteral("One Person (%1) =%1").arg(name("one"))}));
    EXPECT_TRUE(entries(*w).isEmpty());
    EXPECT_TRUE(w->SambaUsersList->isEnabled());
    // Both users had the password "pw" before their deletion. The new hashes show that the old
    // entries did not survive.
    EXPECT_EQ(host->storedHash(name("one")), ntHash(QStringLiteral("pw-one")));
    EXPECT_EQ(host->storedHash(name("two")), ntHash(QStringLiteral("pw-two")));
}

TEST_F(UserWindowTest, ACancelledPasswordRequestOpensTheWindowWithAnEmptyDisabledList)
{
    const TestAccount known(name("kno"), QStringLiteral("Known User"), QStringLiteral("/Users/") + name("kno"));
    host->addSambaUser(name("kno"), QStringLiteral("pw"));
    startApplication();
    // Set after the application has started and before the window opens. The window's reading of
    // Samba's users is then the request that gets cancelled.
    qputenv("VELMO_AUTH", "cancel");
    mainWindow->myShell->Destructor(); // the next command asks for the password
    UserWindow* w = UserWindow::instance();
    // A failed reading must still give a window, and the lines below use the pointer, so a null
    // one ends the test here.
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->isClosed());
    EXPECT_EQ(w->SambaUsersList->rowCount(), 0);
    EXPECT_FALSE(w->SambaUsersList->isEnabled());
    // Nothing is known of Samba's users, so no account is held back.
    EXPECT_EQ(entries(*w), QStringList{QStringLiteral("Known User (%1) =%1").arg(name("kno"))});
}

TEST_F(UserWindowTest, ThePasswordReachesSambaExactlyAndOnlyThroughThePrivilegedStream)
{
    const TestAccount old(name("old"), QStringLiteral("Old User"), QStringLiteral("/Users/") + name("old"));
    const TestAccount account(name("new"), QStringLiteral("New User"), QStringLiteral("/Users/") + name("new"));
    host->addSambaUser(name("old"), QStringLiteral("pw"));
    startApplication();
    // An absolute path inside the host root. The file can appear only if a shell carried out one
    // of the command substitutions in the password.
    const QString canary = host->at(QStringLiteral("/CANARY"));
    // Blanks inside and at both ends, both quotes, command substitutions, a back-quote, beyond ASCII.
    const QString password = QStringLiteral("  a b\"c'd$(touch %1)`touch %1`$HOME é  ").arg(canary);
    UserWindow* w = UserWindow::instance();

    // Starts before the addition so that its short-lived processes are seen. The fragment begins
    // just after the single quote in the password and holds no quote itself, so it would still
    // match if the argument had been put in single quotes.
    samba_secrets::CommandLineWatch watch("d$(touch");
    addThroughWindow(*w, name("new"), password);
    EXPECT_FALSE(watch.stop()) << "the password showed in a process's command line";
    // A watch that did not scan at all would also report nothing, so the check above counts only
    // together with this one.
    EXPECT_GT(watch.scans(), 0);

    // The hash covers every character. Trimming the end blanks, expanding $HOME or encoding the é
    // differently would each give another value.
    EXPECT_EQ(host->storedHash(name("new")), ntHash(password));
    EXPECT_FALSE(QFile::exists(canary));
    // Also looks in the test's working directory, where a substitution that lost the directory
    // part of the path would have left the file.
    EXPECT_FALSE(QFile::exists(QStringLiteral("CANARY")));
    EXPECT_FALSE(host->logText().contains(QStringLiteral("touch")));
    // logText() gives an empty string when there is no log, and that would satisfy the check
    // above. This line shows that something was logged.
    EXPECT_TRUE(host->logText().contains(QStringLiteral("Velmo: ")));
    EXPECT_FALSE(mainWindow->shellResults.contains(QStringLiteral("touch")));
    // "new" sorts before "old", so its place in the second row shows that the addition appends to
    // the list.
    EXPECT_EQ(rows(*w), (QStringList{QStringLiteral("Old User (%1) =%1").arg(name("old")),
                                     QStringLiteral("New User (%1) =%1").arg(name("new"))}));
    // A successful addition clears the choice and both fields, so the password does not stay in
    // the window. A refused addition keeps them.
    EXPECT_EQ(w->systemUsersPopup->currentIndex(), -1);
    EXPECT_TRUE(w->PasswordPromptText->text().isEmpty());
    EXPECT_TRUE(w->RePasswordText->text().isEmpty());
    EXPECT_FALSE(w->AddUserButton->isEnabled());
    EXPECT_FALSE(w->PasswordPromptText->isEnabled());
}

// One case of the group warning: how many groups the account is in, and whether an alert is
// expected.
struct GroupCase {
    // Serves as the last part of the test's name, so it has to consist of letters, digits or
    // underscores.
    const char* name;
    int groups; // the primary group included
    bool warned;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// GroupCase. Without it a failure would print the bytes of the structure.
void PrintTo(const GroupCase& c, std::ostream* os)
{
    *os << c.name;
}

class GroupWarning : public UserWindowTest, public ::testing::WithParamInterface<GroupCase> {};

TEST_P(GroupWarning, AboveFifteenGroupsTheAdditionIsWarnedAboutAndGoesOn)
{
    // The primary group makes up the difference: for sixteen groups, fifteen are created here, g0
    // to g14, and useradd supplies the last one.
    const TestGroups groups(host->prefix(), GetParam().groups - 1);
    // Declared after the groups and therefore destroyed before them, so the account is gone when
    // its groups are deleted.
    const TestAccount account(name("grp"), QStringLiteral("Group User"), QStringLiteral("/Users/") + name("grp"),
                              groups.names());
    ASSERT_TRUE(account.made());
    startApplication();
    UserWindow* w = UserWindow::instance();
    // The fixture answers the warning with its action button, which stands for the user choosing
    // to go on. The alert's text is collected in messages.
    addThroughWindow(*w, name("grp"), QStringLiteral("pw"));
    const QString warning = name("grp") + translationStrings::userHasWayTooManyGroups();
    // Compares the complete list of alerts, so an additional message would fail the test as well
    // as a missing one.
    EXPECT_EQ(messages, GetParam().warned ? QStringList{warning} : QStringList{});
    EXPECT_EQ(host->storedHash(name("grp")), ntHash(QStringLiteral("pw")));
}

// The two values lie on either side of the limit: fifteen groups pass silently and sixteen bring
// the warning.
INSTANTIATE_TEST_SUITE_P(Counts, GroupWarning,
                         ::testing::Values(GroupCase{"Fifteen", 15, false}, GroupCase{"Sixteen", 16, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UserWindowTest, ActionsOnStaleListsChangeNothing)
{
    const TestAccount gone(name("gon"), QStringLiteral("Gone User"), QStringLiteral("/Users/") + name("gon"));
    const TestAccount twice(name("twi"), QStringLiteral("Twice User"), QStringLiteral("/Users/") + name("twi"));
    host->addSambaUser(name("gon"), QStringLiteral("pw"));
    startApplication();
    UserWindow* w = UserWindow::instance();
    // Taken before the outside changes, since the window must go on showing exactly this after
    // both failed actions.
    const QStringList rowsBefore = rows(*w);
    const QStringList entriesBefore = entries(*w);

    // Removed from Samba behind the window's back: the deletion fails and nothing moves.
    host->removeSambaUser(name("gon"));
    deleteThroughWindow(*w, name("gon"));
    EXPECT_EQ(rows(*w), rowsBefore);
    EXPECT_EQ(entries(*w), entriesBefore);

    // Given a Samba account behind the window's back: its password is not replaced.
    host->addSambaUser(name("twi"), QStringLiteral("first"));
    addThroughWindow(*w, name("twi"), QStringLiteral("second"));
    // The hash of "first" proves that the addition did not fall through to changing the password
    // of an existing Samba user.
    EXPECT_EQ(host->storedHash(name("twi")), ntHash(QStringLiteral("first")));
    EXPECT_EQ(rows(*w), rowsBefore);
    EXPECT_EQ(entries(*w), entriesBefore);
    EXPECT_EQ(w->PasswordPromptText->text(), QStringLiteral("second")) << "a refused addition keeps the fields";
}

TEST_F(UserWindowTest, NoSecondActionWhileACommandWaits)
{
    const TestAccount other(name("oth"), QStringLiteral("Other User"), QStringLiteral("/Users/") + name("oth"));
    const TestAccount busy(name("bus"), QStringLiteral("Busy User"), QStringLiteral("/Users/") + name("bus"));
    host->addSambaUser(name("oth"), QStringLiteral("pw"));
    startApplication();
    UserWindow* w = UserWindow::instance();
    // Gives the Delete button a row to act on. Without a selection it would be disabled anyway,
    // and pressing it during the wait would prove nothing.
    w->SambaUsersList->setListIndex(0);
    bool waitedWhenPressed = false;
    // A zero timer fires when an event loop next turns. The test itself runs none, so that happens
    // in the wait inside the addition, while the variables captured by reference still exist.
    QTimer::singleShot(0, w, [&] {
        waitedWhenPressed = w->isWaiting();
        w->DeleteUserButton->click();
        w->AddUserButton->click();
    });
    addThroughWindow(*w, name("bus"), QStringLiteral("pw"));
    // Shows that the presses did fall into the wait. Had the timer fired at another time or not at
    // all, the unchanged lists would say nothing.
    EXPECT_TRUE(waitedWhenPressed);
    // Two orders are at work: sambaUserNames() sorts, so bus comes first, while the window appends
    // the added user after the one it listed on opening. Other User still being there shows that
    // the press on Delete had no effect.
    EXPECT_EQ(host->sambaUserNames(), (QStringList{name("bus"), name("oth")}));
    EXPECT_EQ(rows(*w), (QStringList{QStringLiteral("Other User (%1) =%1").arg(name("oth")),
                                     QStringLiteral("Busy User (%1) =%1").arg(name("bus"))}));
}

TEST_F(UserWindowTest, ClosingWhileACommandWaitsLeavesTheWindowAlone)
{
    const TestAccount late(name("lat"), QStringLiteral("Late User"), QStringLiteral("/Users/") + name("lat"));
    startApplication();
    // A guarded pointer, because the window may already be deleted when addThroughWindow()
    // returns. After that it is only tested for null.
    QPointer<UserWindow> w = UserWindow::instance();
    // Closes the window from within the wait of its own command, so the addition resumes with the
    // window already closed.
    QTimer::singleShot(0, w, [&] { w->close(); });
    addThroughWindow(*w, name("lat"), QStringLiteral("pw"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    EXPECT_FALSE(mainWindow.isNull());
    EXPECT_FALSE(mainWindow->myShell->IsLive());
}

// A control's expected rectangle at two window sizes. The name is the control's object name, by
// which findChild() looks it up.
struct Placement {
    const char* name;
    QRect designed;
    QRect grown; // after the content has grown by 100 x 50
};

TEST_F(UserWindowTest, ControlsStandWhereDesignedAndFollowTheWindowsEdges)
{
    startApplication();
    UserWindow* w = UserWindow::instance();
    // The numbers show which edges a control holds to. AddUserButton moves from 172 to 272 and
    // stays 30 from the right edge (313-172-111 and 413-272-111). SambaUsersList keeps its top
    // left corner and grows both ways, from 251x64 to 351x114.
    const Placement placements[] = {
        {"ManageUsersGroupbox", {20, 14, 273, 124}, {20, 14, 373, 124}},
        {"Label1", {29, 24, 121, 20}, {29, 24, 121, 20}},
        {"Label2", {29, 51, 121, 20}, {29, 51, 121, 20}},
        {"PasswordPromptText", {162, 50, 121, 22}, {162, 50, 221, 22}},
        {"AddUserButton", {172, 107, 111, 20}, {272, 107, 111, 20}},
        {"systemUsersPopup", {162, 23, 121, 20}, {162, 23, 221, 20}},
        {"RePasswordLabel", {29, 79, 121, 20}, {29, 79, 121, 20}},
        {"RePasswordText", {162, 78, 121, 22}, {162, 78, 221, 22}},
        {"ShowPasswordCheck", {29, 107, 131, 20}, {29, 107, 131, 20}},
        {"SambaUsersGroupbox", {20, 150, 273, 120}, {20, 150, 373, 170}},
        {"SambaUsersList", {29, 161, 251, 64}, {29, 161, 351, 114}},
        {"DeleteUserButton", {32, 237, 112, 20}, {32, 287, 112, 20}},
        {"PushButton4", {213, 273, 80, 20}, {313, 323, 80, 20}},
        {"ProgressWheel1", {20, 275, 16, 16}, {20, 325, 16, 16}},
    };
    // "left,top widthxheight", readable in a failure.
    auto text = [](const QRect& r) { return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()); };
    auto placeOf = [&](const char* name) {
        return text(platform::anchors::windowRect(w->findChild<QWidget*>(QLatin1String(name)), w->contentArea()));
    };
    // The starting point for the growth: 313x313 plus 100 and 50 gives the 413x363 set below.
    EXPECT_EQ(w->contentSize(), QSize(313, 313));
    EXPECT_EQ(w->title(), QStringLiteral("Untitled"));
    for (const Placement& p : placements)
        EXPECT_EQ(placeOf(p.name), text(p.designed)) << p.name;
    w->show();
    w->setContentSize(413, 363);
    // Lets pending resize and layout events take effect before the places are measured.
    QCoreApplication::processEvents();
    for (const Placement& p : placements)
        EXPECT_EQ(placeOf(p.name), text(p.grown)) << p.name;

    const std::pair<QString, QString> captions[] = {
        {w->Label1->text(), QStringLiteral("Username")},
        {w->Label2->text(), QStringLiteral("Type Password")},
        {w->RePasswordLabel->text(), QStringLiteral("Repeat Password")},
        {w->ShowPasswordCheck->text(), QStringLiteral("Show Password")},
        {w->AddUserButton->text(), QStringLiteral("Add User")},
        {w->DeleteUserButton->text(), QStringLiteral("Delete User")},
        {w->PushButton4->text(), QStringLiteral("Close")},
    };
    for (const auto& [shown, expected] : captions)
        EXPECT_EQ(shown, expected);
}

TEST_F(UserWindowTest, TheFieldsFollowTheRulesAfterEveryChange)
{
    const TestAccount account(name("fld"), QStringLiteral("Field User"), QStringLiteral("/Users/") + name("fld"));
    startApplication();
    UserWindow* w = UserWindow::instance();
    // The host lists only accounts with its own prefix and this test makes one, so index 0 is that
    // account.
    w->systemUsersPopup->setCurrentIndex(0);
    EXPECT_TRUE(w->PasswordPromptText->isEnabled());
    w->PasswordPromptText->setText(QStringLiteral("abc"));
    w->RePasswordText->setText(QStringLiteral("abc"));
    EXPECT_TRUE(w->AddUserButton->isEnabled());
    // Changes the first field after the second was accepted. Checking only when the repetition is
    // edited would leave the button enabled with "abcd" against "abc".
    w->PasswordPromptText->setText(QStringLiteral("abcd"));
    EXPECT_FALSE(w->AddUserButton->isEnabled()) << "the repetition is checked again";

    w->ShowPasswordCheck->setChecked(true);
    // The fields still differ here. A password that can be read needs no repetition, so the
    // mismatch stops counting while it is shown.
    EXPECT_TRUE(w->AddUserButton->isEnabled());
    EXPECT_EQ(w->PasswordPromptText->echoMode(), QLineEdit::Normal);
    EXPECT_TRUE(w->RePasswordText->isHidden());
    EXPECT_TRUE(w->RePasswordLabel->isHidden());
    w->ShowPasswordCheck->setChecked(false);
    // Hiding the password makes the repetition count again, and "abc" against "abcd" disables the
    // button.
    EXPECT_FALSE(w->AddUserButton->isEnabled());
    EXPECT_EQ(w->PasswordPromptText->echoMode(), QLineEdit::Password);
    EXPECT_EQ(w->RePasswordText->text(), QStringLiteral("abc")) << "the hidden repetition keeps its text";

    w->systemUsersPopup->setCurrentIndex(-1);
    EXPECT_FALSE(w->PasswordPromptText->isEnabled());
    EXPECT_EQ(w->PasswordPromptText->text(), QStringLiteral("abcd")) << "changing the entry keeps the fields";
}

TEST_F(UserWindowTest, ManageUsersButtonAndMenuItemEachShowAFreshModalWindow)
{
    startApplication();
    QList<UserWindow*> shown;
    QList<bool> closedByEscape;
    // The hook runs while the modal window is up and has to close it, or the press that opened it
    // would not return. It captures local lists by reference, so the earlier hook is put back
    // before they go.
    const auto previous = platform::Window::setModalShownHook([&](platform::Window& window) {
        // The cast gives null for a window of another class, which is tested further down. By then
        // the windows may have been deleted, so the stored pointers are compared but not followed.
        shown << qobject_cast<UserWindow*>(&window);
        // Escape, as the window's shortcut map would deliver it.
        const QList<QShortcut*> shortcuts = window.findChildren<QShortcut*>();
        // Emitting the signal directly does not depend on the window having the keyboard focus.
        for (QShortcut* shortcut : shortcuts)
            if (shortcut->key() == QKeySequence(Qt::Key_Escape))
                emit shortcut->activated();
        // Recorded before the fallback below, so that true means Escape itself closed the window.
        closedByEscape << window.isClosed();
        if (!window.isClosed())
            window.close();
    });
    mainWindow->ManageUsersButton->click();
    EXPECT_TRUE(app->chooseMenuItem(QStringLiteral("ActionsManageUsers")));
    platform::Window::setModalShownHook(previous);
    // Must stop the test on failure, because the next lines index both elements.
    ASSERT_EQ(shown.size(), 2);
    EXPECT_NE(shown[0], nullptr);
    EXPECT_NE(shown[1], nullptr);
    EXPECT_EQ(closedByEscape, (QList<bool>{true, true}));
}

} // namespace
} // namespace users_test
