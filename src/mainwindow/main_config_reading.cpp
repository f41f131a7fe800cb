// The main window reads the configuration: the host name, the parameter catalogue and the effective
// and full configuration through testparm (config_reader), with the messages and quits that follow a
// failure.
#include "mainwindow/main_config.h"

#include "platform/localized.h"
#include "platform/message_dialog.h"
#include "sambaconfig/config_reader.h"
#include "service/forced_quit.h"
#include "toolbox/project_resources.h"
#include "toolbox/translation_strings.h"
#include "toolbox/utils_module.h"
#include "toolbox/web_service.h"

namespace {

// Shows the message, then ends the program without the close questions; does not return.
[[noreturn]] void quitWithMessage(const QString& message, const QString& explanation = {})
{
    platform::showMessage(message, explanation);
    service::forcedQuit();
}

sambaconfig::DefaultConfigurationSource defaultConfigurationSource(const QString& hostName)
{
    sambaconfig::DefaultConfigurationSource source;
    source.httpGet = [](const QString& url, const QString& userAgent) {
        return webService::fetchDocument(url, userAgent);
    };
    source.serviceBase = webService::baseUrl();
    source.language = UtilsModule::currentAppLanguage();
    source.userAgent = webService::userAgent();
    source.templateText = orgsambasmb();
    source.hostName = hostName;
    return source;
}

QString invalidConfigurationMessage(const QString& path)
{
    return platform::localizedText(QStringLiteral("sambaconfig.InvalidConfigurationFile"),
                                   QStringLiteral("Samba's testparm does not accept the configuration file %1, so it "
                                                  "was left as it is. Correct it, or move it away to start from the "
                                                  "default configuration. The program will now quit."))
        .arg(path);
}

} // namespace

void MainConfig::getHostname()
{
    myHostname = sambaconfig::readHostName();
}

bool MainConfig::loadConfigs(bool useDefaults)
{
    sambaconfig::ConfigurationModels models {testParmPath, configFile.path(), confParameters, thisConf, thisFullConf,
                                             defaultConfigurationText};
    QString problem;
    const sambaconfig::LoadResult result =
        sambaconfig::loadConfiguration(useDefaults, defaultConfigurationSource(myHostname), models, &problem);
    testParmPath = models.testParmPath;
    configFile = platform::FolderItem(models.configFile);
    confParameters = models.confParameters;
    thisConf = models.thisConf;
    thisFullConf = models.thisFullConf;
    defaultConfigurationText = models.defaultText;

    switch (result) {
    case sambaconfig::LoadResult::Loaded:
        return true;
    case sambaconfig::LoadResult::TestparmMissing:
        quitWithMessage(translationStrings::CouldntFindAnInstallerVersionOfSamba());
    case sambaconfig::LoadResult::InvalidConfiguration:
        // Taking the default road here would let the next save replace a file the user wrote.
        quitWithMessage(invalidConfigurationMessage(models.configFile), problem);
    case sambaconfig::LoadResult::Stopped:
        // A testparm run hung or flooded: the models cannot be had. At start-up that is no sign of a
        // missing Samba, so the program quits saying what happened and nothing else.
        if (!useDefaults)
            quitWithMessage(translationStrings::TheresBeenAnErrorLoadingTheConfigurationValues(), problem);
        break;
    case sambaconfig::LoadResult::FileError:
        break;
    }
    platform::showMessage(translationStrings::TheresBeenAnErrorLoadingTheConfigurationValues(), problem);
    return false;
}

void MainConfig::testConfigs()
{
    if (!loadConfigs(false))
        quitWithMessage(translationStrings::SambaIsNotInstalled());
    if (configFile.isNull())
        quitWithMessage(translationStrings::ThereWasAnErrorLoadingTheDefaultConfiguration());
    // The start-up's share list, made while the probes and questions that come before it go on.
    prepareShareList();
}
