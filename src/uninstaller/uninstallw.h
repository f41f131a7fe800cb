#pragma once
// uninstallw: the uninstaller sheet over the main window. The user chooses which of the nine Samba
// packages and which extra files go; Uninstall/Remove removes them (the launchd jobs and smb.conf
// through the privileged tool, each package by its installer receipt with the tool's pkgDelete, the
// cached installer images with the user's own rights), tells what happened and, when anything was
// removed, quits the application.
//
// The selection rules are PackageSelection's; this sheet shows its state and passes the clicks on.
// The tool's output is read by RemovalProgress, the ending chosen by closingMessageOf.

#include "platform/window.h"
#include "uninstaller/package_selection.h"
#include "uninstaller/removal_report.h"

#include <functional>
#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace platform {
class ProgressWheel;
}
namespace service {
class AuthorizationShell;
}

namespace uninstaller {
class RemovalProgress;
}

class uninstallw : public platform::Window {
    Q_OBJECT
public:
    // The sheet that is open, or a new one (whose Open handler asks MacPorts again).
    static uninstallw* instance();

    // Tests stand in for the keyboard: whether Shift is held while the sheet opens.
    static void setShiftStateForTesting(std::function<bool()> shiftHeld);

    // Controls, in control order.
    QGroupBox* GroupBox1 = nullptr;
    QCheckBox* sambac = nullptr;
    QCheckBox* cyrusc = nullptr;
    QCheckBox* libiconvc = nullptr;
    QCheckBox* opensslc = nullptr;
    QCheckBox* poptc = nullptr;
    QCheckBox* zlibc = nullptr;
    QCheckBox* gettextc = nullptr;
    QCheckBox* expatc = nullptr;
    QCheckBox* ncursesc = nullptr;
    QCheckBox* installedc = nullptr;
    QCheckBox* smbconfc = nullptr;
    QCheckBox* launchctlc = nullptr;
    QLabel* Label2 = nullptr;
    QCheckBox* allinstc = nullptr;
    QPushButton* PushButton1 = nullptr; // Uninstall/Remove
    QPushButton* PushButton2 = nullptr; // Cancel
    QLabel* removeLabel = nullptr;
    platform::ProgressWheel* ProgressWheel1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    service::AuthorizationShell* myShell = nullptr;

    // Properties.
    QString shellresults;       // the output of the privileged command now running
    bool continueShell = false; // its Completed has been seen
    int totallines = 0;         // entries of the receipt being removed
    QString pkg;                // the receipt being removed
    int counter = 0;            // its entries handled so far
    bool stillOpening = true;

    // The check box of a box of the selection.
    QCheckBox* checkBox(uninstaller::Box box) const;
    const uninstaller::PackageSelection& selection() const { return m_selection; }

    // Handlers.
    void PushButton1_Action(); // the removal run
    void PushButton2_Action(); // Cancel
    void myShell_DataAvailable();
    void myShell_Completed();

protected:
    uninstallw();
    ~uninstallw() override;
    void onOpen() override;

    friend class platform::Window;

private:
    struct PrivilegedRun {
        bool started = false;
        bool cancelled = false;
    };

    void createControls();
    void boxClicked(uninstaller::Box box);
    void showSelection();
    bool RunAuthenticated(const QString& commandLine);
    // Logs and runs one command of the tool (its words after the tool's path) and waits for its end.
    PrivilegedRun runTool(const QString& words);
    uninstaller::RemovalReport uninstallChecked();
    void removeJobFiles(uninstaller::RemovalReport& report);
    void removeSmbConf(uninstaller::RemovalReport& report);
    void removeReceipt(const QString& receipt, uninstaller::RemovalReport& report);
    // Removes the files (host-root paths) with the tool's rm; a file still there is a failure.
    void removeFiles(const QStringList& files, uninstaller::RemovalReport& report);
    void showProgress();

    uninstaller::PackageSelection m_selection;
    std::unique_ptr<uninstaller::RemovalProgress> m_progress;
};
