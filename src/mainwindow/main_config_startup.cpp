// The start-up sequence and the lock.
#include "mainwindow/main_config.h"

#include "mainwindow/donate_plea_window.h"
#include "platform/canvas.h"
#include "platform/list_box.h"
#include "platform/progress_wheel.h"
#include "platform/text.h"
#include "platform/timer.h"
#include "service/program_state.h"
#include "toolbox/translation_strings.h"
#include "toolbox/utils_module.h"

#include <QLineEdit>
#include <QPushButton>

void MainConfig::openMethod()
{
    // 1. The application placeholders in the title and the texts of the labels.
    UtilsModule::ReplaceAppStrings(this);
    // 2. The title's catalogue entry.
    QString title = this->title();
    title.replace(QStringLiteral("#ManageSambaandSambaSharedDrives"),
                  translationStrings::ManageSambaandSambaSharedDrives(), Qt::CaseInsensitive);
    setTitle(title);

    // 3. The loading overlay over the share list, and the busy sign.
    OverlayCanvas->setVisible(false);
    placeOverlayOverShareList();
    overlayMsg = translationStrings::PleaseWaitWhileTheSystemLoadsCurrentData();
    OverlayCanvas->setVisible(true);
    statusWheel->setVisible(true);

    // 4. The donation reminder, when it was due at start.
    if (service::programState().donatePlea)
        DonatePleaW::instance()->showModalWithin(this);
    if (isClosed())
        return;

    // 5. to 8. The host name, the environment probes and the installation state machine.
    getHostname();
    populateBaseData();
    testEnvironment();
    if (isClosed())
        return;
    populateBaseData();

    // 9. The service status poll: every 5000 ms, the first tick a whole period from now.
    StatusLEDTimer->setMode(platform::Timer::ModeMultiple);
    StatusLEDTimer->reset();

    // 10. Fill the window.
    populateGlobals();
    populateShares();
    populateServerDetails();
    if (isClosed())
        return;

    // 11. Uncover.
    statusWheel->setVisible(false);
    OverlayCanvas->setVisible(false);
    ReInstallButton->setEnabled(true);
    contentArea()->update();
}

void MainConfig::lockEverything()
{
    sambaMasterSwitch->setEnabled(false);
    netbiosNameF->setEnabled(false);
    descriptionF->setEnabled(false);
    saveAllButton->setEnabled(false);
}

void MainConfig::unlockEverything()
{
    sambaMasterSwitch->setEnabled(true);
    netbiosNameF->setEnabled(true);
    descriptionF->setEnabled(true);
    saveAllButton->setEnabled(true);
}
