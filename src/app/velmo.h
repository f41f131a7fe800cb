#pragma once
// The application object: one per run, reached through App(). It fills what every window reads (the
// privileged tool, the local account names, the donation reminder flag: service/program_state.h) and
// holds the help window and the preference store. It answers the menu commands
// Help, About, Main Window and Donate itself, whatever window is in front.

#include "platform/application.h"
#include "platform/cooperative_thread.h"
#include "platform/folder_item.h"
#include "service/program_state.h"

#include <QPointer>
#include <QStringList>

#include <memory>

class HelpWindow;

class Velmo : public platform::Application {
    Q_OBJECT
public:
    Velmo();
    ~Velmo() override;

    // The privileged tool, Contents/Resources/Velmo_wrapper/Velmo_wrapper in the bundle, set by the
    // Open event whether or not it exists.
    const platform::FolderItem& wrapf() const { return service::programState().wrapf; }
    // True when the donation reminder was due at start; decided once, never reset.
    bool donatePlea() const { return service::programState().donatePlea; }
    // The short names of the local accounts whose home folder path contains "Users", sorted; empty
    // until the start-up thread has finished.
    const QStringList& localusers() const { return service::programState().localusers; }
    // The open help window, or nullptr.
    HelpWindow* helpWindow() const;
    void setHelpWindow(HelpWindow* window);

    // The text of the Edit menu's Delete item: key "Velmo.kEditClear", English "Delete".
    static QString kEditClear(const QString& language = {});

    // Registers the application's menu handlers (itemHelp, itemAbout, WindowMainWindow, ActionsDonate).
    void AddMenuHandlers();

    // The menu handlers; each answers True (handled).
    bool itemHelp_Action();
    bool itemAbout_Action();
    bool WindowMainWindow_Action();
    bool ActionsDonate_Action();

    // Creates the help window when there is none, shows it in front and enables WindowHelpTitle.
    void ShowHelp();

    // Copies a file, or a folder with everything below it, into the destination folder.
    static void CopyFileOrFolder(const platform::FolderItem& source, const platform::FolderItem& destination);

    // The user-list thread's work: collects the local account names and stores them in one assignment.
    void getUserList();
    // The thread the Open event starts (tests wait for it).
    platform::CooperativeThread* userListThread() const { return m_userListThread.get(); }

protected:
    void onOpen() override;
    void onEnableMenuItems() override;

private:
    QPointer<HelpWindow> m_helpWindow;
    std::unique_ptr<platform::CooperativeThread> m_userListThread;
};

// The application object; nullptr before it is made.
Velmo* App();
