#pragma once
// MainConfig: the application's main window and its only document window.
//
// One instance per run, reached through MainConfig::instance(). The window holds 48 members: 44
// controls, the three timers StatusLEDTimer, tmPoller and KeepAuthAliveTimer, and the privileged shell
// myShell, each with its type, name and creation order in one table (main_config_members.h). They are
// public data members, so a member's name is its own accessor; the layout (main_config_layout.cpp)
// builds them container by container and binds each control event to the handler named after the
// member and the event.
//
// The class's operations are defined here, in src/mainwindow/, one file a concern (main_config_*.cpp):
// the frame (layout, life cycle, start-up, menu commands, update check), the configuration (reading,
// saving, shares, server fields, details pages, parameter lists, share list, path popup) and the
// service control (lock, start-up questions, start, stop, status, launchd jobs). What they decide lives
// in the window-free classes of sambaconfig/, service/ and the sheets' folders (docs/architecture.md).
// The sheets and the user window, which lie below the window, reach it as service::MainWindowHost
// (main_config_host.cpp).
//
// Naming: handlers are named after their member and event, or after their menu item
// (FileSaveConfig_Action, CreateControls), without a leading underscore, since C++ reserves names that
// begin with an underscore and a capital. A handler does not receive the member
// that raised its event: each handler is bound to exactly one member.

#include "mainwindow/main_config_members.h"
#include "platform/dictionary.h"
#include "platform/drag_item.h"
#include "platform/folder_item.h"
#include "platform/graphics.h"
#include "platform/popup_menu.h"
#include "platform/window.h"
#include "sambaconfig/prepared_share_list.h"
#include "service/main_window_host.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

class LinkingStaticText;
class ListBoxPopup;
class MacLockButton;

namespace platform {
class Canvas;
class Label;
class ListBox;
class PagePanel;
class ProgressWheel;
class Timer;
class WindowSplitter;
} // namespace platform

namespace service {
class AuthorizationShell;
}

namespace stores {
class classINI_FILE;
}

class MainConfig : public platform::Window, public service::MainWindowHost {
    Q_OBJECT
public:
    // The main window that is open, or a new one, which creating builds and opens; never nullptr.
    // Also while its Open event runs, the instance being opened is returned.
    static MainConfig* instance();
    // The main window that is open, or nullptr; creates nothing.
    static MainConfig* existingInstance();

    // ------------------------------------------------------------------------------------------------
    // Members, in creation order: one public `Type* name` for each row of the table.
#define MAIN_CONFIG_DECLARE_MEMBER(Type, name) Type* name = nullptr;
    MAIN_CONFIG_MEMBERS(MAIN_CONFIG_DECLARE_MEMBER)
#undef MAIN_CONFIG_DECLARE_MEMBER

    // The members' names in creation order (the window also finds each by name, findChild).
    static const QStringList& memberNames();
    // The member registered under that name; nullptr for an unknown name.
    QObject* member(const QString& name) const;

    // ------------------------------------------------------------------------------------------------
    // Properties, with their initial values.
    platform::FolderItem configFile;                          // the smb.conf testparm names
    std::shared_ptr<stores::classINI_FILE> thisConf;          // testparm -s
    bool sambaRunning = false;
    QString thisUser;
    QString thisUserName;                                     // written by the probe, read by nothing
    int funcTimer = 0;                                        // written by the probe, read by nothing
    bool sambaPresent = false;
    bool sambaProperly = false;
    QString shellResults;
    bool continueShell = false;
    bool sambaWasRunning = false;
    platform::FolderItem newSharedFolder;
    QString overlayMsg;
    int selectedSection = 0;
    QString currentPath;
    std::shared_ptr<stores::classINI_FILE> thisFullConf;      // testparm -sv
    std::optional<QString> defaultConfigurationText;          // what a reset read instead of smb.conf
    QString myHostname;
    std::shared_ptr<stores::classINI_FILE> confParameters;    // testparm --show-all-parameters
    platform::DictionaryRef selectedShareDict;
    QString testParmPath;
    bool newSharedRW = false;
    bool dontPrompt = false;
    bool resetConfig = false;

    // The computed property over msambaInstalled: setting True makes shareList accept
    // dropped folders; setting False stores False and withdraws nothing.
    bool sambaInstalled() const { return sambaInstalledGet(); }
    void setSambaInstalled(bool value) { sambaInstalledSet(value); }

    // What the sheets and the user window ask of the window (main_config_host.cpp).
    bool isSambaRunning() const override { return sambaRunning; }
    bool wasSambaRunning() const override { return sambaWasRunning; }
    void noteSambaFound(bool present, bool installed, bool properly) override;
    void noteSambaRemoved() override;
    QString runPrivileged(const QString& commandLine, const QByteArray& standardInput = {}) override;
    void closeWithoutQuestions() override;

    // ------------------------------------------------------------------------------------------------
    // 1. Layout hooks.
    void Layout();
    void CreateControls();

    // 3. Member event handlers.
    // shareList
    void shareList_DropObject(platform::DragItem& obj, int action);
    void shareList_Change();
    void shareList_DragExit(platform::DragItem& obj, int action);
    bool shareList_CellTextPaint(platform::Graphics& g, int row, int column, int x, int y);
    bool shareList_CellBackgroundPaint(platform::Graphics& g, int row, int column);
    bool shareList_DragEnter(platform::DragItem& obj, int action);
    bool shareList_KeyDown(const QString& key);
    // lock button
    void MacLockButton1_Action();
    void MacLockButton1_Open();
    // menu and button commands
    void saveAllButton_Action();
    // service control
    void sambaMasterSwitch_Action();
    // server fields
    bool netbiosNameF_KeyDown(const QString& key);
    void netbiosNameF_TextChange();
    void descriptionF_TextChange();
    // details pages
    void SharedDriveDetailsPane_Change();
    void shareDetailsButton_Action();
    void shareDetailsCancelButton_Action();
    void shareDetailsButton1_Action();
    // share parameter list
    void advShareConfigList_Open();
    bool advShareConfigList_CellBackgroundPaint(platform::Graphics& g, int row, int column);
    void advShareConfigList_CellAction(int row, int column);
    void advShareConfigList_MenuAction(int row, int column, const platform::PopupMenu::Item* item);
    // details pages
    void shareDetailsCancelButton1_Action();
    // server parameter list
    void advServerConfigList_Open();
    bool advServerConfigList_CellBackgroundPaint(platform::Graphics& g, int row, int column);
    void advServerConfigList_CellAction(int row, int column);
    void advServerConfigList_MenuAction(int row, int column, const platform::PopupMenu::Item* item);
    // basic share fields
    void shareDetailsButton11_Action();
    void ShareDescriptionField_TextChange();
    void shareReadOnlyCheckbox_Action();
    void shareGuestCheckbox_Action();
    void ShareNameField_TextChange();
    // share path popup
    void selectPathMenu_Change();
    // service control
    void ReInstallButton_Action();
    // details pages
    void AdvancedSettingsButton_Action();
    void AdvancedSharedDetailsButton_Action();
    // choose-folder sheet
    void AddNewSharedDriveButton_Action();
    // menu and button commands
    void ManageUsersButton_Action();
    // details pages
    void ManageSharedHomesButton_Action();
    // service control
    void StatusLEDTimer_Action();
    void myShell_DataAvailable();
    void myShell_Completed();
    void tmPoller_Action();
    // share list interaction
    void OverlayCanvas_Paint(platform::Graphics& g);
    // life cycle
    void WindowSplitter1_Open();
    // always False.
    bool donateLabel_MouseDown(int x, int y);
    // service control
    void KeepAuthAliveTimer_Action();
    // update check
    void updateLabel_Open();

    // 4. Window hooks and events.
    void AddMenuHandlers();
    void Event_Paint(platform::Graphics& g); // service control
    void Event_Resized();
    void Event_Resizing();
    // True keeps the window open.
    bool Event_CancelClose(bool appQuitting);
    void Event_EnableMenuItems();
    void Event_Close();
    void Event_Open();

    // 5. Menu handlers; each answers True.
    bool FileSaveConfig_Action();
    bool installSambaMenu_Action();
    bool ActionsUninstallSamba_Action();
    bool windowClose_Action();
    bool ActionsStartStopSamba_Action();
    bool ActionsResetConfigFile_Action();
    bool ActionsManageUsers_Action();
    bool ActionsDonate_Action();

    // 6. Methods.
    void populateShares();
    bool loadConfigs(bool useDefaults);
    void populateGlobals();
    // The effective configuration's NetBIOS name (the field's) into its server list row.
    void showNetbiosNameInServerList();
    void populateBaseData() override;
    void SendDownloadAndQuit() override;
    void testEnvironment();
    void installSamba();
    // standardInput is written to the started command's input (the password of a user command).
    bool RunAuthenticated(const QString& commandLine, const QByteArray& standardInput = {});
    // Runs one privileged command line after the one still live has ended, and waits for its end;
    // False when it did not start or did not end in time. `output` receives what it printed.
    bool runCommandAndWait(const QString& commandLine, QString* output = nullptr);
    // installSamba's step to the installer sheet; returns when the sheet has closed.
    void showInstallerSheet();
    // Tests put their own step in place of the sheet; returns the previous one.
    using InstallerSheetStep = std::function<void(MainConfig&)>;
    static InstallerSheetStep setInstallerSheetStepForTesting(InstallerSheetStep step);
    void stopSamba() override;
    bool startSamba() override;
    platform::DictionaryRef addShare(const platform::FolderItem& folder, const QString& name);
    void addShareRow(const platform::FolderItem& folder);
    void buildFileMenuPath(const QString& path);
    void getHostname();
    void testConfigs();
    void addShareRow(const platform::DictionaryRef& share, bool update);
    void populateShareDetails();
    void UpdateShareRow();
    void parseAdvancedShare(int row);
    void populateServerDetails();
    void saveSambaConfig();
    void CheckSambaStatus();
    void installLaunchScripts();
    void openMethod();
    void lockEverything();
    void unlockEverything();
    void checkUpdates();
    void resetServices();

    // The window's Left, Top, Width and Height as the preferences record them: the position of the
    // window's client area (menu bar included) on the screen and the size of its content area.
    QRect bounds() const;

protected:
    MainConfig();
    ~MainConfig() override;

    // The framework's events, handed to the Event_ methods.
    void onOpen() override;
    bool onCancelClose(bool appQuitting) override;
    void onClose() override;
    void onEnableMenuItems() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    friend class platform::Window;

private:
    // 7. Private methods.
    void HandleChoose(const QList<platform::FolderItem>& items);
    void saveStateToPrefs();
    bool sambaInstalledGet() const;
    void sambaInstalledSet(bool value);

    // Layout helpers (main_config_layout.cpp): one a container, called in this order.
    void createShareList();
    void createServerBox();
    void createDetailsPages();
    void createShareFields();
    void createAdvancedBox();
    void createTimersAndShell();
    void createOverlay();
    void createSplitter();
    void createTopRightLabels();
    void nameMembers();
    void applyTabOrder();
    void restoreSavedBounds();

    // Lays the overlay over the share list, at its place and size (main_config_overlay.cpp).
    void placeOverlayOverShareList();

    // What the share list is made of now, and the list the start-up prepares as soon as the
    // configuration is read (main_config_shares.cpp).
    sambaconfig::ShareListSource shareListSource() const;
    void prepareShareList();

    bool msambaInstalled = false;
    bool m_splitterOpened = false;
    sambaconfig::PreparedShareList m_preparedShares;
};
