// The server fields of the main window: the NetBIOS name and the description, filled from the loaded
// configuration and kept in step with the effective configuration and the server parameter list's
// rows, which the save reads.
#include "mainwindow/main_config.h"

#include "platform/message_dialog.h"
#include "sambaconfig/netbios_name.h"
#include "sambaconfig/parameter_list_box.h"
#include "service/forced_quit.h"
#include "stores/ini_file.h"
#include "toolbox/list_box_popup.h"
#include "toolbox/translation_strings.h"

#include <QLineEdit>
#include <QSignalBlocker>
#include <QValidator>

namespace {

const QString kGlobal = QStringLiteral("global");
const QString kNetbiosName = QStringLiteral("netbios name");
const QString kServerString = QStringLiteral("server string");

// The field's text into the effective configuration and into the server list's row of the parameter.
void keepInStep(MainConfig& window, const QString& parameter, const QString& text)
{
    if (window.thisConf)
        window.thisConf->Put(kGlobal, parameter, text);
    if (const int row = sambaconfig::parameterRow(*window.advServerConfigList, parameter); row >= 0)
        window.advServerConfigList->setCell(row, sambaconfig::kValueColumn, text);
}

} // namespace

void MainConfig::populateGlobals()
{
    if (!thisConf) {
        platform::showMessage(translationStrings::ThereWasAnErrorLoadingTheDefaultConfiguration());
        service::forcedQuit();
    }
    // The name as Samba holds it: the field's mask is for what the user brings in, and a loaded
    // "FILE_SRV" that showed as "FILESRV" would rename the server at the first touch of the field.
    const QString loaded = thisConf->Get(kGlobal, kNetbiosName, QString()).trimmed();
    // Filling the fields shows what is loaded: it is no edit of the user's.
    const bool modified = isDocumentModified();
    const QValidator* mask = netbiosNameF->validator();
    netbiosNameF->setValidator(nullptr);
    if (loaded.isEmpty()) {
        // Without one, the server is named after the host, and the field shows that name as clients
        // see it: in capitals, cut at 15. It is Samba's default, not a setting: the configuration and
        // the server list keep what testparm read, so a save writes no name until the user gives one.
        const QSignalBlocker quiet(netbiosNameF);
        netbiosNameF->setText(sambaconfig::hostNetbiosName(myHostname));
    } else {
        netbiosNameF->setText(loaded);
        // Also when the text stays the same, so no change is signalled: the configuration is a new one.
        keepInStep(*this, kNetbiosName, loaded);
    }
    netbiosNameF->setValidator(mask);
    descriptionF->setText(thisConf->Get(kGlobal, kServerString, QString()));
    setDocumentModified(modified);
}

void MainConfig::showNetbiosNameInServerList()
{
    // The list shows what testparm prints, which without a name in [global] is the whole host name;
    // the row the save reads holds the name the field shows, as the effective configuration does.
    const QString name = thisConf ? thisConf->Get(kGlobal, kNetbiosName, QString()) : QString();
    const int row = sambaconfig::parameterRow(*advServerConfigList, kNetbiosName);
    if (!name.isEmpty() && row >= 0)
        advServerConfigList->setCell(row, sambaconfig::kValueColumn, name);
}

bool MainConfig::netbiosNameF_KeyDown(const QString& key)
{
    return sambaconfig::netbiosKeyRefused(key);
}

void MainConfig::netbiosNameF_TextChange()
{
    // What the user brought in has passed the field's mask already; a loaded name is kept as it is.
    keepInStep(*this, kNetbiosName, netbiosNameF->text());
}

void MainConfig::descriptionF_TextChange()
{
    keepInStep(*this, kServerString, descriptionF->text());
}
