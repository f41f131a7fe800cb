#pragma once
// What the installer sheet, the user window and the uninstaller sheet ask of the main window: its
// notes on Samba, the service commands and its privileged shell. Those windows lie below the main
// window and do not include it; the main window implements this interface and names itself as the
// host when it is first made (mainwindow/main_config_host.cpp).

#include <QByteArray>
#include <QString>

namespace service {

class MainWindowHost {
public:
    // The open main window, or nullptr when there is none or it has closed.
    static MainWindowHost* current();
    // How the open main window is found; the main window sets it once.
    using Finder = MainWindowHost* (*)();
    static void setFinder(Finder finder);

    // The window's notes on Samba, as the switch and the status display keep them.
    virtual bool isSambaRunning() const = 0;
    virtual bool wasSambaRunning() const = 0;
    // What a finished installation left: Samba's files present, installed, installed properly.
    virtual void noteSambaFound(bool present, bool installed, bool properly) = 0;
    // What a removal that ends the program leaves: nothing of Samba, not running.
    virtual void noteSambaRemoved() = 0;

    // The service commands of the main window.
    virtual void stopSamba() = 0;
    virtual bool startSamba() = 0;
    // Probes the machine again and shows what it holds.
    virtual void populateBaseData() = 0;
    // Opens the maker's download page and quits.
    virtual void SendDownloadAndQuit() = 0;

    // Logs the command line, runs it with administrator rights through the window's privileged shell
    // (standardInput written to the command's input, for a password) and waits, yielding, until it
    // has ended; returns its output. An earlier command's output or end mark cannot end this wait.
    // When the command cannot be started (the password request cancelled or refused), or the window
    // closes meanwhile, the output is empty.
    virtual QString runPrivileged(const QString& commandLine, const QByteArray& standardInput = {}) = 0;

    // Closes the window without its questions (the forced quit's road).
    virtual void closeWithoutQuestions() = 0;

protected:
    ~MainWindowHost() = default;
};

} // namespace service
