#pragma once
// The main window, as far as the application shell needs it: its instance accessor, its menu handlers
// for Donate and Close, its part of the enabling pass, and the donation step of its start-up sequence.
// The full window (controls, configuration, service control) replaces this.

#include "platform/window.h"

class MainConfig : public platform::Window {
    Q_OBJECT
public:
    // The main window that is open, or a new one, which creating builds and opens; never nullptr.
    static MainConfig* instance();

    // Registers the window's menu handlers by item name.
    void AddMenuHandlers();
    // Shows the donation sheet over this window and, once it has closed, opens the donation page.
    bool ActionsDonate_Action();
    bool windowClose_Action();

    // The window's start-up sequence; here only its donation step: when the reminder was due at start,
    // the donation sheet is shown over the window, and the sequence goes on once it has closed.
    void openMethod();

protected:
    MainConfig();
    void onOpen() override;
    void onEnableMenuItems() override;
    void onClose() override;

    friend class platform::Window;
};
