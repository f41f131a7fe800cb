/*
 * Offers each text in two ways: as a function to call by name, and as a row of the table from
 * entries() for code that goes through the whole catalogue. Both come from the same macro list in
 * the source file, while the declarations here are kept by hand and must match that list name for
 * name. Callers get a fresh QString and do any replacing of markers themselves, for instance with
 * UtilsModule::ReplaceAppStrings() for those in braces.
 */
#pragma once
// The message catalogue: the named texts that the menus, windows and messages show. Each accessor
// looks its text up in the running language under "translationStrings." and its own name, and falls
// back to the English text. Texts are returned untouched: markers ("^appName", "{AppName}", "#Entry")
// and mnemonic marks ("&", "&&") are resolved by the code that shows them; line breaks are "\r".

#include <QString>

#include <span>

namespace translationStrings {

// The language argument names the language wanted; empty means the running language (every caller
// passes an empty one).
QString File(const QString& language = {});
QString SaveAll(const QString& language = {});
QString Edit(const QString& language = {});
QString Undo(const QString& language = {});
QString Cut(const QString& language = {});
QString Copy(const QString& language = {});
QString Paste(const QString& language = {});
QString SelectAll(const QString& language = {});
// Not to be mixed up with the table's accessors field: this is the title text "Actions".
QString Actions(const QString& language = {});
QString ReInstallSamba(const QString& language = {});
QString UninstallSamba(const QString& language = {});
QString ResetConfigFile(const QString& language = {});
QString StartStopSamba(const QString& language = {});
QString ManageUsers(const QString& language = {});
QString Donate(const QString& language = {});
QString Help(const QString& language = {});
QString Window(const QString& language = {});
QString MainWindowName(const QString& language = {});
// Has the same English text as Help() but a key of its own, so the two can be translated
// differently.
QString HelpTitle(const QString& language = {});
// The English text holds both a mnemonic mark and the marker "^appName", so it is not ready to
// show as it stands.
QString AboutMenu(const QString& language = {});
// Spells its marker "^Appname", unlike the "^appName" of AboutMenu(); code that replaces markers
// has to cope with both spellings.
QString HelpMenu(const QString& language = {});
QString aboutBoxText(const QString& language = {});
QString Name(const QString& language = {});
// Uses the brace form "{AppName}", which UtilsModule::ReplaceAppStrings() replaces.
QString WelcomeToAppLabel(const QString& language = {});
// Several paragraphs, divided by "\r\r". It ends in a colon and speaks of links below, so it
// expects the contact links to follow it.
QString BasicHelpText(const QString& language = {});
QString Clickheretorequestsupportviaemail(const QString& language = {});
QString ClickheretocontactTwitteraccount(const QString& language = {});
QString ClickHereToVisitWebpage(const QString& language = {});
QString SpecialThanksto(const QString& language = {});
QString VelmoQuestion(const QString& language = {});
QString donatePleaLetter(const QString& language = {});
QString IveDonated(const QString& language = {});
QString thanksDonation(const QString& language = {});
QString ManageSambaandSambaSharedDrives(const QString& language = {});
QString PleaseWaitWhileTheSystemLoadsCurrentData(const QString& language = {});
QString Path(const QString& language = {});
QString Parameter(const QString& language = {});
QString Value(const QString& language = {});
QString Description(const QString& language = {});
QString SambaActiveQ(const QString& language = {});
// Two sentences on separate lines, divided by a single "\r".
QString BasicInfoHelp(const QString& language = {});
QString ShareDescription(const QString& language = {});
QString ShareName(const QString& language = {});
QString SelectDirectory(const QString& language = {});
QString AllowGuest(const QString& language = {});
QString ReadOnlyRO(const QString& language = {});
// The short caption "Update"; the notice that an update exists is updateLabelText().
QString UpdatePrompt(const QString& language = {});
QString BasicConfig(const QString& language = {});
QString ServerDetails(const QString& language = {});
QString Install(const QString& language = {});
QString cancelPrompt(const QString& language = {});
QString usersButtonText(const QString& language = {});
QString AdvancedSettings(const QString& language = {});
QString InstallorReInstallSamba(const QString& language = {});
QString AdvancedServerConfiguration(const QString& language = {});
QString AdvancedSharedDiskSettings(const QString& language = {});
QString AddNewSharedDrive(const QString& language = {});
QString CreateSharedHomes(const QString& language = {});
QString updateLabelText(const QString& language = {});
QString UnsavedChanges(const QString& language = {});
QString ThereHaveBeenChangesMade(const QString& language = {});
// The English text has "&&", which Qt shows as one "&" on a button; shown where mnemonics are not
// resolved, both would appear.
QString SaveChangesAndQuitApplication(const QString& language = {});
QString ReviewConfiguration(const QString& language = {});
QString QuitWithoutSaving(const QString& language = {});
QString SambaIsNotRunning(const QString& language = {});
QString SambaDoesntSeemToBeRunning(const QString& language = {});
QString StartSambaServiceForMe(const QString& language = {});
QString CancelQuit(const QString& language = {});
QString QuitApplication(const QString& language = {});
QString TheresBeenAnErrorLoadingTheConfigurationValues(const QString& language = {});
// The name says installer, but the text speaks of an installed version of Samba and announces that
// the program will quit.
QString CouldntFindAnInstallerVersionOfSamba(const QString& language = {});
QString ThereWasAnErrorLoadingTheDefaultConfiguration(const QString& language = {});
QString SambaIsNotInstalled(const QString& language = {});
QString ThereWasAnErrorSavingYourConfigurationFile(const QString& language = {});
QString SharedDriveDetails(const QString& language = {});
QString SelectADifferentPath(const QString& language = {});
QString ShowinFinder(const QString& language = {});
// Ends in the single character "…", not three full stops, which matters when texts are compared or
// cut.
QString PleaseSelectOnlyOneFolder(const QString& language = {});
QString FilesWithinABundleCantBeMadeIntoAShareDrive(const QString& language = {});
QString DropItemForReadWrite(const QString& language = {});
QString DropItemForReadOnly(const QString& language = {});
QString DragOnlyOneItem(const QString& language = {});
QString YouAreAboutToDeleteYourOnlySharedDrive(const QString& language = {});
QString YouAreAboutToDeleteOneOfYourSharedDrives(const QString& language = {});
// Ends in a blank, so that a name can be joined on directly; trimming it would run the words
// together.
QString DeleteSharedDrive(const QString& language = {});
QString RemoveSharedHomes(const QString& language = {});
QString Start(const QString& language = {});
QString Stop(const QString& language = {});
QString SambaScriptsNotInstalled(const QString& language = {});
QString SambaSeemsToBeInstallerButNoLaunchScriptsArePresent(const QString& language = {});
QString CreateSambaScripts(const QString& language = {});
QString InstallSambaForMe(const QString& language = {});
QString UnknownSambaInstallation(const QString& language = {});
QString SambaSeemsToBePresentButItHasntBeenInstalledInAWay(const QString& language = {});
QString InstallManually(const QString& language = {});
QString SambaNotInstalled(const QString& language = {});
QString SambaIsNotPresent(const QString& language = {});
QString ReSetConfigurationFileQ(const QString& language = {});
QString YouAlreadyHaveAnExistingConfig(const QString& language = {});
QString ReSetWithDefaultValues(const QString& language = {});
QString KeepExistingConfigFile(const QString& language = {});
QString WeWillNowSendTheDownloadURL(const QString& language = {});
// An address rather than words to read. It goes through the same lookup, so a translation can
// point to another page.
QString ManualInstallURL(const QString& language = {});
QString ErrorStartingTheService(const QString& language = {});
// Names the application literally instead of through a marker, so replacing markers does not alter
// it.
QString ResetOSXServices(const QString& language = {});
QString Reset(const QString& language = {});
QString OkHelpMeInstall(const QString& language = {});
QString DownloadAndInstallPackage(const QString& language = {});
QString OnlyDownload(const QString& language = {});
QString ConfigureSharedDisks(const QString& language = {});
// Reads "Installer Download" in English, the title of a step and not a progress message.
QString DownloadingInstaller(const QString& language = {});
QString SoftwareInstall(const QString& language = {});
QString EnvironmentSetUp(const QString& language = {});
QString DisablingOriginalServices(const QString& language = {});
QString GetServiceLaunchScripts(const QString& language = {});
QString VerifyServiceLaunchScripts(const QString& language = {});
QString StartSambaServices(const QString& language = {});
QString GettingDownloadLink(const QString& language = {});
QString Downloaded(const QString& language = {});
QString DownloadComplete(const QString& language = {});
QString PreparingToInstall(const QString& language = {});
QString MountingSamba3InstallerDiskImage(const QString& language = {});
QString Samba3InstallerDiskImageIsReady(const QString& language = {});
// The double quotes are part of the text itself, so code that puts it in quotes again would double
// them.
QString AuthenticationCancelledCommandsWillNowStop(const QString& language = {});
QString UsernameText(const QString& language = {});
// Reads "Type Password", a request to the user, whereas UsernameText() is a plain label.
QString PasswordText(const QString& language = {});
QString RepeatPasswordText(const QString& language = {});
QString ShowPasswordText(const QString& language = {});
QString ChangePasswordText(const QString& language = {});
QString AddUserText(const QString& language = {});
QString DeleteUserText(const QString& language = {});
QString CloseText(const QString& language = {});
// Starts with ": ", so it is meant to follow a name put in front of it and does not stand alone.
QString userHasWayTooManyGroups(const QString& language = {});
QString SambaPackages(const QString& language = {});
// The English text is "Extra Files", although the name speaks of packages.
QString ExtraPackages(const QString& language = {});
QString AllInstalled(const QString& language = {});
QString UninstallRemove(const QString& language = {});
QString SelectedItemsUninstalled(const QString& language = {});

// One catalogue entry: its name (the key is "translationStrings." + name), its English text and its
// accessor.
struct Entry {
    // Points to a string literal, as does the English text, so both stay valid for the whole run
    // and must not be freed.
    const char* name;
    const char* englishDefault; // UTF-8
    // A function pointer carries no default argument, so a call through it has to pass a language,
    // for example accessor({}).
    QString (*accessor)(const QString& language);
};

// Every entry, in the order of the catalogue.
std::span<const Entry> entries();

} // namespace translationStrings
