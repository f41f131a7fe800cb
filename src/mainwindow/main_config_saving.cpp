// The main window saves smb.conf: the server parameter list and every share row's dictionary become
// the new configuration, which config_writer has testparm check and the privileged tool copy into
// place; the window's side is the service commands, the tool run through its own shell and the
// messages.
#include "mainwindow/main_config.h"

#include "platform/cooperative_thread.h"
#include "platform/list_box.h"
#include "platform/message_dialog.h"
#include "platform/progress_wheel.h"
#include "platform/ticks.h"
#include "sambaconfig/config_writer.h"
#include "sambaconfig/parameter_list_box.h"
#include "service/authorization_shell.h"
#include "service/program_state.h"
#include "stores/ini_file.h"
#include "toolbox/list_box_popup.h"

namespace {

// The tool's copy of smb.conf is given this long to end (ticks, 60 a second).
constexpr int kCopyTimeoutTicks = 60 * 60;
// The longest pause of the copy's waiting loop after the event loop had its turn; the wait ends as
// soon as the tool writes or ends.
constexpr int kCopyWaitPassMs = 5;

class WindowSaveHost : public sambaconfig::SaveHost {
public:
    explicit WindowSaveHost(MainConfig& window) : m_window(window) {}

    bool sambaRunning() override { return m_window.sambaRunning; }
    void stopSamba() override { m_window.stopSamba(); }
    void startSamba() override { m_window.startSamba(); }

    bool runPrivilegedAndWait(const QString& commandLine, QString& output) override
    {
        m_window.shellResults.clear();
        m_window.continueShell = false;
        if (!m_window.RunAuthenticated(commandLine))
            return false;
        // Samba is started again only once smb.conf is in place, so the copy is waited for.
        const int started = platform::ticks();
        while (m_window.myShell->IsLive() && platform::ticksBetween(started, platform::ticks()) < kCopyTimeoutTicks) {
            m_window.myShell->Poll();
            if (!m_window.myShell->IsLive())
                break;
            platform::yieldToOthers();
            m_window.myShell->WaitForOutput(kCopyWaitPassMs);
        }
        output = m_window.shellResults;
        if (m_window.myShell->IsLive())
            output += QStringLiteral("\nERROR - the copy did not end in time");
        return true;
    }

    void showMessage(const QString& message) override { platform::showMessage(message); }

private:
    MainConfig& m_window;
};

} // namespace

void MainConfig::saveSambaConfig()
{
    statusWheel->setVisible(true);

    sambaconfig::SaveRequest request;
    request.sources.serverRows = sambaconfig::parameterRowsOf(*advServerConfigList);
    for (int row = 0; row < shareList->rowCount(); ++row)
        request.sources.shares.append(shareList->rowTag(row).value<platform::DictionaryRef>());
    if (thisConf)
        request.sources.loadedEffective = thisConf->INI_Data.get();
    if (thisFullConf)
        request.sources.loadedFull = thisFullConf->INI_Data.get();
    if (confParameters)
        request.sources.catalogue = confParameters->INI_Data.get();
    request.testParmPath = testParmPath;
    request.configFile = configFile.path();
    request.defaultText = defaultConfigurationText;
    request.toolPath = service::programState().wrapf.path();

    WindowSaveHost host(*this);
    const sambaconfig::SaveOutcome outcome = sambaconfig::saveConfiguration(host, request);
    sambaWasRunning = outcome.sambaWasRunning;

    statusWheel->setVisible(false);
    // A save that did not reach smb.conf leaves the edits marked as unsaved.
    if (outcome.saved)
        setDocumentModified(false);
}
