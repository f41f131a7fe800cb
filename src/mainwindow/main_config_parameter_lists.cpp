// The main window's two parameter lists: the share being edited (its basic fields and its parameter
// list) and the server's parameters, built from the parameter catalogue and the full configuration.
#include "mainwindow/main_config.h"

#include "platform/page_panel.h"
#include "platform/text.h"
#include "sambaconfig/details_pages.h"
#include "sambaconfig/parameter_list_box.h"
#include "sambaconfig/parameter_rows.h"
#include "sambaconfig/share_dictionary.h"
#include "service/program_state.h"
#include "stores/ini_file.h"
#include "stores/inidict.h"
#include "toolbox/list_box_popup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

void MainConfig::populateShareDetails()
{
    if (!selectedShareDict || selectedShareDict->isEmpty() || !confParameters || !thisFullConf)
        return;
    const platform::Dictionary& share = *selectedShareDict;
    const QString section = sambaconfig::shareSection(share);
    const bool homes = platform::text::equals(section, QStringLiteral("homes"));

    // The homes share's folder is each user's own: the popup shows no folder, least of all the one of
    // the share shown before.
    if (homes)
        selectPathMenu->clear();
    else
        buildFileMenuPath(stores::INIDICT::real_value(share, QStringLiteral("path")));
    selectPathMenu->setEnabled(!homes);
    ShareNameField->setText(section);
    ShareNameField->setEnabled(!homes);
    const QString comment = stores::INIDICT::real_value(share, QStringLiteral("comment"));
    ShareDescriptionField->setText(comment.isEmpty() ? section : comment);
    // A missing yes/no parameter cannot be read: the boxes then show the usual defaults.
    const QString guestKey = section + QStringLiteral("/guest ok");
    shareGuestCheckbox->setChecked(share.hasKey(guestKey) && sambaconfig::readsAsTrue(share.text(guestKey)));
    const QString readOnlyKey = section + QStringLiteral("/read only");
    shareReadOnlyCheckbox->setChecked(!share.hasKey(readOnlyKey) || sambaconfig::readsAsTrue(share.text(readOnlyKey)));

    // The fields' change handlers may have written into the list meanwhile; the list is rebuilt.
    sambaconfig::showParameterRows(*advShareConfigList,
                                   sambaconfig::shareParameterRows(*confParameters->INI_Data, *thisFullConf->INI_Data,
                                                                   section, share, service::programState().localusers));
}

void MainConfig::populateServerDetails()
{
    if (!confParameters || !thisFullConf)
        return;
    // Share parameters that [global] sets, as every share's default, have their rows too.
    const QSet<QString> setInGlobal = thisConf ? sambaconfig::parametersSetInGlobal(*thisConf->INI_Data) : QSet<QString>();
    sambaconfig::showParameterRows(*advServerConfigList,
                                   sambaconfig::serverParameterRows(*confParameters->INI_Data, *thisFullConf->INI_Data,
                                                                    service::programState().localusers, setInGlobal));
    showNetbiosNameInServerList();
    // The server page can be shown now, also when no share has changed the page yet.
    AdvancedSettingsButton->setEnabled(sambaconfig::advancedServerButtonEnabled(SharedDriveDetailsPane->value()));
}
