#pragma once
// Saving smb.conf: the new configuration is built in a temporary file, put into Samba's own form by
// testparm, checked, the old smb.conf copied beside it as a backup, and the result copied over smb.conf
// by the privileged tool's "cp". Samba is stopped for the save and started again when it ran before.
//
// smb.conf is never replaced by an empty or unchecked file: when testparm does not accept the new
// configuration (a non-zero status, or no "[global]" in what it prints) nothing is copied. T is made
// and written so that no other account can reach it (private_temporary_file.h), and smb.conf's include
// lines keep their places and their text (include_lines.h).

#include "sambaconfig/save_model.h"

#include <QString>

#include <functional>
#include <optional>

namespace sambaconfig {

// What the save needs of the window that runs it.
class SaveHost {
public:
    virtual ~SaveHost() = default;
    virtual bool sambaRunning() = 0;
    virtual void stopSamba() = 0;
    virtual void startSamba() = 0;
    // Runs the tool command line with administrator rights and waits until the tool has ended; its
    // output. False when the tool could not be started (the rights were refused).
    virtual bool runPrivilegedAndWait(const QString& commandLine, QString& output) = 0;
    // A one-button message to the user.
    virtual void showMessage(const QString& message) = 0;
};

struct SaveRequest {
    SaveSources sources;
    QString testParmPath;
    QString configFile; // smb.conf; empty when the load found none
    // The default configuration text the window shows instead of smb.conf's (a reset): the save takes
    // its include lines and what it sets from this text, never from the smb.conf it replaces.
    std::optional<QString> defaultText;
    QString toolPath;   // the privileged tool
};

struct SaveOutcome {
    bool saved = false;        // smb.conf now holds the new configuration
    bool sambaWasRunning = false;
    QString temporaryFile;     // T, in a folder of its own; removed when the save ends
    QString backupFile;        // the copy of the old smb.conf, in T's folder; empty when there was none
};

SaveOutcome saveConfiguration(SaveHost& host, const SaveRequest& request);

// For tests: a change made to the text a save is about to write, once it is made and before its last
// check; an empty function for none.
void setTextToWriteSeam(std::function<void(QByteArray&)> change);

} // namespace sambaconfig
