/*
 * Generates the text accessors and the table of entries from a single macro list, so a name, its
 * English text and its function cannot drift apart. Calling an accessor passes its own name and
 * English text to lookUp(), which builds the key and asks the platform's localization for the
 * text. entries() offers the same rows as data, in list order. The declarations in the header are
 * written by hand, so adding, renaming or removing a row here needs the same change there.
 */
#include "toolbox/translation_strings.h"

#include "platform/localized.h"

#include <array>

namespace translationStrings {

namespace {

// Shared body of the generated accessors. For SaveAll it asks for the key
// "translationStrings.SaveAll" and offers "Save All" as the default. Nothing is kept here, so each
// call goes to the localization layer again, and the result is passed on without trimming or
// replacing anything in it.
QString lookUp(const char* name, const char* englishDefault)
{
    // The two conversions differ on purpose. A name is a C++ identifier in plain ASCII, so Latin-1
    // is enough for it. The English text may hold characters beyond ASCII: the ellipsis in
    // "Preparing to install…" is one character but three bytes in UTF-8, and read as Latin-1 it
    // would turn into three wrong characters.
    return platform::localizedText(QStringLiteral("translationStrings.") + QLatin1String(name),
                                   QString::fromUtf8(englishDefault));
}

} // namespace

// One row per text, where X is the macro that the user of the list passes in. The first argument
// becomes a function name, so it must be a valid identifier and may occur only once; it is also
// part of the lookup key, so renaming it detaches the translations stored under the old key. Each
// row except the last needs its closing backslash, and a "//" comment between rows would swallow
// the rows after it. Commas are harmless inside the quotes. Blanks and punctuation at the edge of
// a text, as in "Delete shared drive ", belong to it and reach the caller.
#define VELMO_CATALOGUE(X) \
    X(File, "File") \
    X(SaveAll, "Save All") \
    X(Edit, "Edit") \
    X(Undo, "Undo") \
    X(Cut, "Cut") \
    X(Copy, "Copy") \
    X(Paste, "Paste") \
    X(SelectAll, "Select All") \
    X(Actions, "Actions") \
    X(ReInstallSamba, "Re-Install Samba") \
    X(UninstallSamba, "Uninstall Samba") \
    X(ResetConfigFile, "Reset Config Files") \
    X(StartStopSamba, "Start/Stop Samba") \
    X(ManageUsers, "Manage Users") \
    X(Donate, "Donate") \
    X(Help, "Help") \
    X(Window, "Window") \
    X(MainWindowName, "Main Window") \
    X(HelpTitle, "Help") \
    X(AboutMenu, "&About ^appName...") \
    X(HelpMenu, "^Appname &Help") \
    X(aboutBoxText, "^appName replaces the file sharing service of this computer with a Samba server and lets you run and configure it from one window.") \
    X(Name, "Name") \
    X(WelcomeToAppLabel, "Welcome to {AppName}!") \
    X(BasicHelpText, "Install or re-install Samba using the options in the application menus.\r\rStaert and stop samba services with the semaphore button at the top.\r\rTo install samba, start and stop the services or make changes to the configuration the application will ask the user to validate as a system administrator.\r\rTo add additional shared drives just drag them from the finder over the main list or select them with the appropriate button.\r\rUse the \"advanced settings\" buttons to modify additional parameters for the server or shared drives.\r\rPlease, use the links below to send any problems or suggestions:") \
    X(Clickheretorequestsupportviaemail, "Click here to request support via email") \
    X(ClickheretocontactTwitteraccount, "Click here to contact Twitter account") \
    X(ClickHereToVisitWebpage, "Click here to visit webpage") \
    X(SpecialThanksto, "Special Thanks to:") \
    X(VelmoQuestion, "Velmo Question") \
    X(donatePleaLetter, "A year after Mac OS X Lion was released no samba replacement had been issued by anyone, so I set out to do it. The idea was to do it and sell in on the Mac App Store, but this wasn't possible due to incompatibilities between Samba and the Mac App Store.\r\rThis means this application is being provided as DonationWare. Basically, if you like it and it's useful to you, you get to donate whatever amount you want and feel good about yourself. This in turn will allow me to continue improving it and developing further applications.\r\rUse the options below to complete your donation and tell the application you've already done so.\r\rThank you.") \
    X(IveDonated, "I've Donated!") \
    X(thanksDonation, "Thank you!") \
    X(ManageSambaandSambaSharedDrives, "Manage Samba and Samba Shared Drives") \
    X(PleaseWaitWhileTheSystemLoadsCurrentData, "Please, wait while the system loads current data…") \
    X(Path, "Path") \
    X(Parameter, "Parameter") \
    X(Value, "Value") \
    X(Description, "Description") \
    X(SambaActiveQ, "Samba active?") \
    X(BasicInfoHelp, "Click on the list above to see it's details here.\rYou can also create new shared drives by dragging the folder on top of the list or the application icon or by using the \"Add Shared Drive\" button.") \
    X(ShareDescription, "Share Description:") \
    X(ShareName, "Share Name:") \
    X(SelectDirectory, "Select Directory:") \
    X(AllowGuest, "Allow Guest") \
    X(ReadOnlyRO, "Read Only (RO)") \
    X(UpdatePrompt, "Update") \
    X(BasicConfig, "Basic Config") \
    X(ServerDetails, "Server Details") \
    X(Install, "Install") \
    X(cancelPrompt, "Cancel") \
    X(usersButtonText, "Users") \
    X(AdvancedSettings, "Advanced Settings") \
    X(InstallorReInstallSamba, "Install or Re-Install Samba") \
    X(AdvancedServerConfiguration, "Advanced Server Configuration") \
    X(AdvancedSharedDiskSettings, "Advanced Shared Disk Settings") \
    X(AddNewSharedDrive, "Add new shared drive") \
    X(CreateSharedHomes, "Create Shared Homes") \
    X(updateLabelText, "Update Available!") \
    X(UnsavedChanges, "Unsaved changes") \
    X(ThereHaveBeenChangesMade, "There have been changes made to the server or shared drive configuration that are still unsaved. Do you want to save these changes before quitting, review the configuration or quit without saving?") \
    X(SaveChangesAndQuitApplication, "Save Changes && Quit Application") \
    X(ReviewConfiguration, "Review Configuration") \
    X(QuitWithoutSaving, "Quit Without Saving") \
    X(SambaIsNotRunning, "Samba is not running") \
    X(SambaDoesntSeemToBeRunning, "Samba doesn't seem to be running. Remember to start the service before closing the application if you want to use the Samba service.") \
    X(StartSambaServiceForMe, "Start Samba Service for me && Quit application") \
    X(CancelQuit, "Cancel Quit") \
    X(QuitApplication, "Quit Application") \
    X(TheresBeenAnErrorLoadingTheConfigurationValues, "There's been an error loading the configuration values.") \
    X(CouldntFindAnInstallerVersionOfSamba, "Couldn't find an installed version of Samba. The program will now quit.") \
    X(ThereWasAnErrorLoadingTheDefaultConfiguration, "There was an error loading the default configuration. The program will now quit.") \
    X(SambaIsNotInstalled, "Samba is not installed. The program will now quit.") \
    X(ThereWasAnErrorSavingYourConfigurationFile, "There was an error saving your configuration file.") \
    X(SharedDriveDetails, "Shared Drive Details") \
    X(SelectADifferentPath, "Select a Different Path") \
    X(ShowinFinder, "Show in Finder") \
    X(PleaseSelectOnlyOneFolder, "Please select only one folder…") \
    X(FilesWithinABundleCantBeMadeIntoAShareDrive, "Files within a bundle can't be made into a share drive") \
    X(DropItemForReadWrite, "Drop item here to create new Read/Write share") \
    X(DropItemForReadOnly, "Drop item here to create new Read-Only share") \
    X(DragOnlyOneItem, "Drag only one item to add a new share") \
    X(YouAreAboutToDeleteYourOnlySharedDrive, "You are about to delete your only shared drive definition. Please confirm, as you can't undo this action.") \
    X(YouAreAboutToDeleteOneOfYourSharedDrives, "You are about to delete one of your shared drive definitions. Please confirm, as you can't undo this action") \
    X(DeleteSharedDrive, "Delete shared drive ") \
    X(RemoveSharedHomes, "Remove Shared Homes") \
    X(Start, "Start") \
    X(Stop, "Stop") \
    X(SambaScriptsNotInstalled, "Samba scripts not installed") \
    X(SambaSeemsToBeInstallerButNoLaunchScriptsArePresent, "Samba seems to be installed but no launch scripts are present. This application can create the required launch scripts, but it's designed to work with its own installed version. A re-install is recommended.") \
    X(CreateSambaScripts, "Create Samba Scripts") \
    X(InstallSambaForMe, "Install Samba for me") \
    X(UnknownSambaInstallation, "Unknown Samba installation") \
    X(SambaSeemsToBePresentButItHasntBeenInstalledInAWay, "Samba seems to be present but it hasn't been installed in a way this application can understand. This application can only work reliably with its own installed versions.") \
    X(InstallManually, "Install manually") \
    X(SambaNotInstalled, "Samba not installed") \
    X(SambaIsNotPresent, "Samba is not present in this system. You won't be able to use the application until it's installed properly. This application can install Samba for you or you have the option to install manually.") \
    X(ReSetConfigurationFileQ, "Re-set configuration file?") \
    X(YouAlreadyHaveAnExistingConfig, "You already seem to have an existing configuration for Samba. You can keep it or re-set all values to default ones.") \
    X(ReSetWithDefaultValues, "Re-Set with default values") \
    X(KeepExistingConfigFile, "Keep existing config file") \
    X(WeWillNowSendTheDownloadURL, "We will now send the download URL to your default web browser. This application will then quit to allow you to download and install the package. Please start the application again once you've completed the installation.") \
    X(ManualInstallURL, "https://wiki.samba.org/index.php/Setting_up_Samba_as_a_Standalone_Server") \
    X(ErrorStartingTheService, "Error starting the service") \
    X(ResetOSXServices, "There's an error starting the Samba service. This may be related to processes running incompatible with it. You can choose to quit the application, keep waiting and/or troubleshooting the system yourself or you can let Velmo reset the set-up to try and restart Samba") \
    X(Reset, "Reset") \
    X(OkHelpMeInstall, "Ok, help me install the software") \
    X(DownloadAndInstallPackage, "Download && Install Package") \
    X(OnlyDownload, "Only Download") \
    X(ConfigureSharedDisks, "Configure Shared Disks") \
    X(DownloadingInstaller, "Installer Download") \
    X(SoftwareInstall, "Software Install") \
    X(EnvironmentSetUp, "Environment Set-Up") \
    X(DisablingOriginalServices, "Disable original services") \
    X(GetServiceLaunchScripts, "Get Service Launch Scripts") \
    X(VerifyServiceLaunchScripts, "Verify Service Launch Scripts") \
    X(StartSambaServices, "Start Samba Services") \
    X(GettingDownloadLink, "Getting Download Link…") \
    X(Downloaded, "Downloaded") \
    X(DownloadComplete, "Download Complete") \
    X(PreparingToInstall, "Preparing to install…") \
    X(MountingSamba3InstallerDiskImage, "Mounting Samba3 Installer Disk Image…") \
    X(Samba3InstallerDiskImageIsReady, "Samba3 Installer Disk Image is ready") \
    X(AuthenticationCancelledCommandsWillNowStop, "\"Authentication cancelled. Commands will now stop.\"") \
    X(UsernameText, "Username") \
    X(PasswordText, "Type Password") \
    X(RepeatPasswordText, "Repeat Password") \
    X(ShowPasswordText, "Show Password") \
    X(ChangePasswordText, "Change Password") \
    X(AddUserText, "Add User") \
    X(DeleteUserText, "Delete User") \
    X(CloseText, "Close") \
    X(userHasWayTooManyGroups, ": User has more than 15 groups assigned to it by Mac OS X. This has been known to cause problems with this implementation of Samba when run under OS X Lion. You will be able to create the account, but access may not be possible until some of the users are restricted. Alternatively, consider using a different user account or creating ad-hoc accounts just for file sharing.") \
    X(SambaPackages, "Samba Packages") \
    X(ExtraPackages, "Extra Files") \
    X(AllInstalled, "All Installed") \
    X(UninstallRemove, "Uninstall/Remove") \
    X(SelectedItemsUninstalled, "Selected items uninstalled. The application will now quit.")

// Turns a row into a function definition: the row for Undo becomes a function Undo whose body is
// return lookUp("Undo", "Undo"). The # operator makes the key from the identifier as it is spelled
// in the row. The default argument stands in the header alone, because C++ does not allow it to be
// given again here. The parameter has no name since its value is not used, so passing a language
// does not change the result. The comment inside the macro has to be of the block kind, as a line
// comment would run on through the continued lines.
#define VELMO_DEFINE_ACCESSOR(entryName, text) \
    QString entryName(const QString& /*language: only the running language is installed*/) \
    { \
        return lookUp(#entryName, text); \
    }
// Defines all accessors at once, outside the unnamed namespace so that other source files can link
// to them. A row without a declaration in the header still compiles here, but callers elsewhere
// cannot see its function. A declaration without a row goes unnoticed until something uses it, and
// then the link fails.
VELMO_CATALOGUE(VELMO_DEFINE_ACCESSOR)
#undef VELMO_DEFINE_ACCESSOR

std::span<const Entry> entries()
{
// Builds one table element per row, with the comma at its end separating it from the next; the one
// left after the last row is allowed in a braced list. The type is spelled out as Entry because
// the array below deduces its element type from these values, which bare braces would not permit.
// Taking the address works without a cast since an accessor has one signature, the one that
// Entry::accessor expects.
#define VELMO_TABLE_ROW(entryName, text) Entry{#entryName, text, &entryName},
    // Element type and size are both deduced, so the table grows with the list and there is no
    // count to maintain. Being static, it is set up once and shared by later calls. It holds
    // pointers to string literals and functions, not looked-up texts, so it does not depend on the
    // running language.
    static const std::array table{VELMO_CATALOGUE(VELMO_TABLE_ROW)};
#undef VELMO_TABLE_ROW
    // The span only refers to the table and copies nothing. That is sound because the static array
    // lives until the program ends; with an ordinary local array the caller would be left with a
    // dangling view.
    return table;
}

} // namespace translationStrings
