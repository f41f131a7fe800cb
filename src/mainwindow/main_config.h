#pragma once
// MainConfig: the application's main window and its only document window.
//
// One instance per run, reached through MainConfig::instance(). The window holds 48 members: 44
// controls, the three timers StatusLEDTimer, tmPoller and KeepAuthAliveTimer, and the privileged shell
// myShell. They are public data members, so a member's name is its own accessor; the layout
// (main_config_layout.cpp) makes them in their creation order and binds each control event to the handler named after the member and the event.
//
// The class's operations are defined here, in src/mainwindow/, one file a concern (main_config_*.cpp):
// the frame (layout, life cycle, start-up, menu commands, update check), the configuration (reading,
// saving, shares, server fields, details pages, parameter lists, share list, path popup) and the
// service control (lock, start-up questions, start, stop, status, launchd jobs). What they decide lives
// in the window-free classes of sambaconfig/, service/ and the sheets' folders.
//
// Naming: handlers are named after their member and event, or after their menu item
// (FileSaveConfig_Action, CreateControls0), without a leading underscore, since C++ reserves names that
// begin with an underscore and a capital. A handler does not receive the member
// that raised its event: each handler is bound to exactly one member.

#include "platform/dictionary.h"
#include "platform/drag_item.h"
#include "platform/folder_item.h"
#include "platform/graphics.h"
#include "platform/popup_menu.h"
#include "platform/window.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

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

class MainConfig : public platform::Window {
    Q_OBJECT
public:
    // The main window that is open, or a new one, which creating builds and opens; never nullptr.
    // Also while its Open event runs, the instance being opened is returned.
    static MainConfig* instance();
    // The main window that is open, or nullptr; creates nothing.
    static MainConfig* existingInstance();

    // ------------------------------------------------------------------------------------------------
    // Members, in creation order.
    platform::ListBox* shareList = nullptr;                   //  1
    QGroupBox* serverDetailsBox = nullptr;                    //  2
    MacLockButton* MacLockButton1 = nullptr;                  //  3
    platform::ProgressWheel* statusWheel = nullptr;           //  4
    QPushButton* saveAllButton = nullptr;                     //  5
    QPushButton* sambaMasterSwitch = nullptr;                 //  6
    platform::Canvas* StatusNSImage = nullptr;                //  7
    platform::Label* Label4 = nullptr;                        //  8
    platform::Label* Label1 = nullptr;                        //  9
    platform::Label* Label2 = nullptr;                        // 10
    QLineEdit* netbiosNameF = nullptr;                        // 11
    QLineEdit* descriptionF = nullptr;                        // 12
    QGroupBox* sharedDriveDetailsBox = nullptr;               // 13
    platform::PagePanel* SharedDriveDetailsPane = nullptr;    // 14
    platform::Label* Label5 = nullptr;                        // 15
    QPushButton* shareDetailsButton = nullptr;                // 16
    QPushButton* shareDetailsCancelButton = nullptr;          // 17
    QPushButton* shareDetailsButton1 = nullptr;               // 18
    ListBoxPopup* advShareConfigList = nullptr;               // 19
    QPushButton* shareDetailsCancelButton1 = nullptr;         // 20
    ListBoxPopup* advServerConfigList = nullptr;              // 21
    QPushButton* shareDetailsButton11 = nullptr;              // 22
    platform::Canvas* DetailsCanvas = nullptr;                // 23
    QLineEdit* ShareDescriptionField = nullptr;               // 24
    QCheckBox* shareReadOnlyCheckbox = nullptr;               // 25
    QCheckBox* shareGuestCheckbox = nullptr;                  // 26
    platform::Label* Label7 = nullptr;                        // 27
    QLineEdit* ShareNameField = nullptr;                      // 28
    platform::Label* Label6 = nullptr;                        // 29
    QComboBox* selectPathMenu = nullptr;                      // 30
    platform::Label* Label8 = nullptr;                        // 31
    QGroupBox* advancedSettingsBox = nullptr;                 // 32
    platform::PagePanel* AdvancedPanel = nullptr;             // 33
    QPushButton* ReInstallButton = nullptr;                   // 34
    QPushButton* AdvancedSettingsButton = nullptr;            // 35
    QPushButton* AdvancedSharedDetailsButton = nullptr;       // 36
    QPushButton* AddNewSharedDriveButton = nullptr;           // 37
    QPushButton* ManageUsersButton = nullptr;                 // 38
    QPushButton* ManageSharedHomesButton = nullptr;           // 39
    platform::Timer* StatusLEDTimer = nullptr;                // 40
    service::AuthorizationShell* myShell = nullptr;           // 41
    platform::Timer* tmPoller = nullptr;                      // 42
    platform::Canvas* OverlayCanvas = nullptr;                // 43
    platform::ProgressWheel* shareListWheel = nullptr;        // 44
    platform::WindowSplitter* WindowSplitter1 = nullptr;      // 45
    platform::Label* donateLabel = nullptr;                   // 46
    platform::Timer* KeepAuthAliveTimer = nullptr;            // 47
    LinkingStaticText* updateLabel = nullptr;                 // 48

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

    // ------------------------------------------------------------------------------------------------
    // 1. Layout hooks.
    void Layout();
    void CreateControls();
    void CreateControls0(); // members 1 to 28
    void CreateControls1(); // members 29 to 48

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
    bool descriptionF_KeyDown(const QString& key);
    void descriptionF_TextChange();
    // details pages
    bool sharedDriveDetailsBox_KeyDown(const QString& key);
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
    void populateBaseData();
    void SendDownloadAndQuit();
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
    void stopSamba();
    bool startSamba();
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
    void HandleCancel();
    void HandleChoose(const QList<platform::FolderItem>& items);
    void saveStateToPrefs();
    bool sambaInstalledGet() const;
    void sambaInstalledSet(bool value);

    // Layout helpers (main_config_layout.cpp).
    void applyTabOrder();
    void restoreSavedBounds();

    bool msambaInstalled = false;
    bool m_splitterOpened = false;
};
