// The main window's service control over a real Samba in a host root: the lock, the service switch
// and the status light, a start that fails, the reset, and the download-only road.
#include "service_window_fixture.h"

#include "platform/ticks.h"
#include "platform/timer.h"
#include "service/authorization_shell.h"
#include "toolbox/mac_lock_button.h"

#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTimer>

using namespace service_test;

namespace {

// The tests share the one host that the suite sets up, so a test that changes smb.conf, smbd or
// the web service's switches has to put them back.
class ServiceWindow : public ServiceWindowTest {};

bool lockControlsEnabled(const MainConfig& w)
{
    return w.sambaMasterSwitch->isEnabled() && w.netbiosNameF->isEnabled() && w.descriptionF->isEnabled()
           && w.saveAllButton->isEnabled();
}

// Not the negation of lockControlsEnabled: with only some of the four controls enabled both
// functions return false, so a half-applied lock fails either check.
bool lockControlsDisabled(const MainConfig& w)
{
    return !w.sambaMasterSwitch->isEnabled() && !w.netbiosNameF->isEnabled() && !w.descriptionF->isEnabled()
           && !w.saveAllButton->isEnabled();
}

// Moves the pinned tick counter on by more than the start check's limit each time the event loop
// runs, while the object lives.
class TicksRunningOut {
public:
    TicksRunningOut()
    {
        platform::setTicksForTesting(m_ticks);
        // The zero timer fires only when events are processed, so time stands still for code that
        // waits without them. The connection ends with m_timer, which belongs to this object, so
        // the captured pointer stays valid.
        QObject::connect(&m_timer, &QTimer::timeout, [this] { platform::setTicksForTesting(m_ticks += 601); });
        m_timer.start(0);
    }
    // An empty value takes the pin off, so code after the scope no longer sees the advanced count.
    ~TicksRunningOut() { platform::setTicksForTesting(std::nullopt); }

private:
    // Starts from the current count, so that pinning it does not make time jump back.
    std::int32_t m_ticks = platform::ticks();
    QTimer m_timer;
};

} // namespace

TEST_F(ServiceWindow, UnlockHoldsOnlyWhenThePasswordWasGiven)
{
    open();
    // Each answer is tried on an idle shell and again over a running program, because a refused
    // unlock must not pass on the strength of what ran before.
    const struct {
        const char* answer;
        bool livePrograms;
        bool unlocked;
    } cases[] = {
        {"grant", false, true}, {"cancel", false, false}, {"deny", false, false},
        {"grant", true, true},  {"cancel", true, false},  {"deny", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.answer << (c.livePrograms ? " over a live program" : ""));
        window->KeepAuthAliveTimer->setMode(platform::Timer::ModeOff);
        ASSERT_TRUE(window->MacLockButton1->Locked());
        if (c.livePrograms) {
            // The sleep itself needs a granted start, so the case's own answer is set only
            // afterwards.
            qputenv("VELMO_AUTH", "grant");
            window->RunAuthenticated(host->root().at("/bin/sleep") + " 0.3");
            ASSERT_TRUE(window->myShell->IsLive());
        }
        qputenv("VELMO_AUTH", c.answer);
        // Without this the "uid=0(" of an earlier granted case would still be there when a refused
        // one is checked.
        window->shellResults.clear();
        window->MacLockButton1_Action();

        EXPECT_EQ(!window->MacLockButton1->Locked(), c.unlocked);
        EXPECT_TRUE(c.unlocked ? lockControlsEnabled(*window) : lockControlsDisabled(*window));
        EXPECT_EQ(window->KeepAuthAliveTimer->mode(), c.unlocked ? platform::Timer::ModeSingle : platform::Timer::ModeOff);
        EXPECT_EQ(window->shellResults.contains("uid=0("), c.unlocked);
        // Holds for the live cases too: the sleep must be over by the time the click returns.
        EXPECT_FALSE(window->myShell->IsLive());
        if (c.unlocked) {
            // 270000 ms later the window locks itself; a second firing finds it locked.
            window->KeepAuthAliveTimer_Action();
            EXPECT_TRUE(window->MacLockButton1->Locked());
            EXPECT_TRUE(lockControlsDisabled(*window));
            EXPECT_EQ(window->KeepAuthAliveTimer->mode(), platform::Timer::ModeOff);
            window->KeepAuthAliveTimer_Action();
            EXPECT_TRUE(window->MacLockButton1->Locked());
        }
    }
}

TEST_F(ServiceWindow, TheSwitchStartsAndStopsARealSamba)
{
    open();
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    ASSERT_FALSE(window->sambaRunning);
    EXPECT_EQ(caption(), "Start");
    EXPECT_EQ(light(), service::StatusLight::Red);
    window->MacLockButton1_Action();
    ASSERT_TRUE(window->sambaMasterSwitch->isEnabled());
    // Throws away what opening and unlocking logged, so the lists below can be compared whole.
    toolCommands();

    // The click returns only when the start has been settled, which is why the checks follow
    // without a wait.
    window->sambaMasterSwitch->click();
    EXPECT_TRUE(window->sambaRunning);
    EXPECT_GT(host->runningSmbd(), 0);
    EXPECT_TRUE(host->shareListed());
    EXPECT_EQ(caption(), "Stop");
    EXPECT_EQ(light(), service::StatusLight::Green);
    EXPECT_FALSE(window->statusWheel->isVisible());
    EXPECT_EQ(toolCommands(), (QStringList{"load -w /Library/LaunchDaemons/org.samba.smbd.plist",
                                           "load -w /Library/LaunchDaemons/org.samba.nmbd.plist",
                                           "start org.samba.smbd", "start org.samba.nmbd"}));

    window->sambaMasterSwitch->click();
    EXPECT_FALSE(window->sambaRunning);
    EXPECT_EQ(host->runningSmbd(), 0);
    EXPECT_EQ(caption(), "Start");
    EXPECT_EQ(light(), service::StatusLight::Red);
    // Stopping leaves the jobs loaded: the exact list has no unload.
    EXPECT_EQ(toolCommands(), (QStringList{"stop org.samba.smbd", "stop org.samba.nmbd"}));
}

TEST_F(ServiceWindow, ThePollDisablesTheSwitchWithoutSmbConfAndGivesItBackOnlyToAnUnlockedWindow)
{
    qputenv("VELMO_AUTH", "grant");
    open();
    const QString smbConf = host->root().at("/opt/local/etc/samba3/smb.conf");
    const QString aside = smbConf + ".aside";
    ASSERT_TRUE(QFile::copy(smbConf, aside));
    // In these rows the poll leaves the switch enabled exactly when smb.conf exists and the window
    // is unlocked, whatever its state before.
    const struct {
        const char* name;
        bool unlocked;
        bool smbConf;
        bool enabledBefore;
        bool enabledAfter;
    } cases[] = {
        {"no smb.conf, unlocked", true, false, true, false},
        {"no smb.conf, locked", false, false, false, false},
        {"smb.conf back, locked: the lock keeps it off", false, true, false, false},
        // A first save wrote smb.conf after a poll had found none: without the poll the switch would
        // stay off until the window was locked and unlocked again.
        {"smb.conf back, unlocked", true, true, false, true},
        {"smb.conf, unlocked", true, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The action toggles the lock, so it runs only when the state is the opposite of the
        // wanted one: Locked() true with unlocked true means one click.
        if (window->MacLockButton1->Locked() == c.unlocked)
            window->MacLockButton1_Action();
        ASSERT_EQ(!window->MacLockButton1->Locked(), c.unlocked);
        // Removed in every case, since QFile::copy does not overwrite an existing file.
        QFile::remove(smbConf);
        if (c.smbConf)
            ASSERT_TRUE(QFile::copy(aside, smbConf));
        // Set after the lock click, which changes the switch itself.
        window->sambaMasterSwitch->setEnabled(c.enabledBefore);
        window->CheckSambaStatus();
        EXPECT_EQ(window->sambaMasterSwitch->isEnabled(), c.enabledAfter);
    }

    // The fault on its real road: the poll finds no smb.conf, the save writes one, the next poll
    // gives the switch back.
    QFile::remove(smbConf);
    window->CheckSambaStatus();
    ASSERT_FALSE(window->sambaMasterSwitch->isEnabled());
    window->saveSambaConfig();
    EXPECT_TRUE(QFile::exists(smbConf));
    window->CheckSambaStatus();
    EXPECT_TRUE(window->sambaMasterSwitch->isEnabled());
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    // The saved file has to go first, because the rename does not replace it; the suite's default
    // configuration then returns.
    QFile::remove(smbConf);
    QFile::rename(aside, smbConf);
}

TEST_F(ServiceWindow, AStartThatFailsAsksWhatToDo)
{
    open();
    // smbd ends as soon as it starts.
    const QString smbd = host->root().at("/opt/local/sbin/smbd");
    const QString kept = smbd + ".kept";
    ASSERT_TRUE(QFile::rename(smbd, kept));
    // The link takes smbd's place and points to /bin/false, which exits at once with a failure.
    ASSERT_TRUE(QFile::link("/bin/false", smbd));

    // Only Reset makes startSamba return false. For Cancel a single answer is scripted, so the
    // second question gets the fixture's default, Cancel, and the window stays open.
    const struct {
        Button answer;
        bool result;
        bool reset;
        QStringList questions;
    } cases[] = {
        {Button::Action, false, true, {"Error starting the service"}},     // Reset
        {Button::Alternate, true, false, {"Error starting the service"}},  // Review Configuration
        {Button::None, true, false, {"Error starting the service"}},
        // Quit Application: the close question about the stopped service comes, and is cancelled.
        {Button::Cancel, true, false, {"Error starting the service", "Samba is not running"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        messages.clear();
        answers = {c.answer};
        toolCommands();
        {
            // The clock runs fast only inside this block; the checks after it use the normal count
            // again.
            TicksRunningOut ticks;
            EXPECT_EQ(window->startSamba(), c.result);
        }
        EXPECT_EQ(messages, c.questions);
        EXPECT_FALSE(window->isClosed());
        EXPECT_FALSE(window->statusWheel->isVisible());
        EXPECT_EQ(light(), service::StatusLight::Red);
        const QStringList commands = toolCommands();
        ASSERT_GE(commands.size(), 4);
        // The first four commands are the two loads and two starts of the attempt itself, so an
        // unload after them shows that a reset followed.
        EXPECT_EQ(commands.mid(4).contains("unload -w /Library/LaunchDaemons/org.samba.smbd.plist"), c.reset);
    }
    QFile::remove(smbd);
    QFile::rename(kept, smbd);
}

TEST_F(ServiceWindow, SambaComesBackAfterEveryReset)
{
    open();
    window->MacLockButton1_Action();
    // Reset and start follow each other without a pause, and each round begins from what the last
    // one left, so a leftover that hinders a later start shows up here.
    for (int round = 1; round <= 20; ++round) {
        SCOPED_TRACE(round);
        window->resetServices();
        EXPECT_FALSE(window->myShell->IsLive());
        ASSERT_TRUE(window->startSamba());
        EXPECT_GT(host->runningSmbd(), 0);
    }
    EXPECT_TRUE(host->shareListed());
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

TEST_F(ServiceWindow, TheDownloadOnlyRoadOpensOnlyTheInstallersWebAddressAndQuits)
{
    open();
    const struct {
        const char* serviceSwitches;
        bool servedAddress;
    } cases[] = {
        {"", true},
        {"not-found=installURL", false},
        {"error-page=installURL", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.serviceSwitches);
        // The reset comes first, so a switch of the previous case does not carry over into this
        // one.
        host->switchWebService(QStringLiteral("reset=1&") + c.serviceSwitches);
        opened.urls.clear();
        messages.clear();
        answers = {Button::Action};
        EXPECT_THROW(window->SendDownloadAndQuit(), ForcedQuit);
        EXPECT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages.value(0).startsWith("We will now send the download URL"));
        ASSERT_EQ(opened.urls.size(), 1);
        // When the service gives no usable address a different one is opened, and the check below
        // asks that it still begin with "http".
        if (c.servedAddress)
            EXPECT_EQ(opened.urls[0], host->root().serviceUrl() + "/Velmo/samba3-3.6.25.dmg");
        else
            EXPECT_NE(opened.urls[0], host->root().serviceUrl() + "/Velmo/samba3-3.6.25.dmg");
        EXPECT_TRUE(opened.urls[0].startsWith("http"));
        EXPECT_TRUE(window->dontPrompt);
        // The window closed without a question; the next case opens it again.
        TearDown();
        // Starts a fresh session by hand within one test. After the last case a session is open
        // again, and the framework's own TearDown ends it.
        SetUp();
        open();
    }
    host->switchWebService("reset=1");
    const QStringList requests = host->webServiceLog().filter("get=installURL&lang=eng");
    ASSERT_FALSE(requests.isEmpty());
    EXPECT_TRUE(requests.last().contains("/Velmo/api.php"));
    // The tabs keep the match within a single field of the log line, which must begin with
    // "Velmo/" and name Macintosh in brackets.
    EXPECT_TRUE(requests.last().contains(QRegularExpression("\tVelmo/[^\t]* \\(Macintosh; [^\t]*\\)")))
        << requests.last().toStdString();
}
