#pragma once
// The test process's own preferences folder (XDG_CONFIG_HOME), set once, before the preferences
// domain is first used, and kept for the whole process.

#include <QTemporaryDir>
#include <QtGlobal>

inline void usePrivatePreferences()
{
    static QTemporaryDir folder;
    static bool set = false;
    if (!set) {
        qputenv("XDG_CONFIG_HOME", folder.path().toUtf8());
        set = true;
    }
}
