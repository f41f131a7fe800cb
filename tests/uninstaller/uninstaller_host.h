#pragma once
// The uninstaller sheet over a host root laid out by the stand-ins' script: the Samba image installed
// through the real Velmo_wrapper, smb.conf written, the two launchd jobs loaded, and in the installer
// cache "samba3-3.6.25.dmg", "samba3-old.dmg", "other.dmg", ".samba3-x.dmg" and a folder
// "samba3-dir.dmg". The application runs on the real bundle with VELMO_AUTH set (grant unless a test
// says otherwise), alerts are recorded and answered, and the forced quit throws instead of ending
// the process.

#include "support/application_fixture.h"
#include "uninstaller/uninstallw.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class MainConfig;
class Velmo;

namespace uninstaller_test {

inline const QStringList kReceipts = {
    QStringLiteral("org.macports.samba3"),   QStringLiteral("org.macports.cyrus-sasl2"),
    QStringLiteral("org.macports.libiconv"), QStringLiteral("org.macports.openssl"),
    QStringLiteral("org.macports.popt"),     QStringLiteral("org.macports.zlib"),
    QStringLiteral("org.macports.gettext"),  QStringLiteral("org.macports.expat"),
    QStringLiteral("org.macports.ncurses")};

// The application on the real bundle over whatever host root VELMO_ROOT names. The alerts of the
// start-up are not recorded.
class SheetApplication : public ApplicationTest {
protected:
    void startApplication();
    void stopApplication();
    // Presses Uninstall/Remove; true when the application quit.
    bool uninstall(uninstallw* sheet);

    // Start-up's installation question (a host without Samba) is cancelled, so the window opens;
    // every later alert is answered with its action button.
    Button unscriptedAnswer(const platform::ShownMessageDialog&) override
    {
        return m_starting ? Button::Cancel : Button::Action;
    }

    QPointer<MainConfig> window;
    bool m_starting = true;
};

class UninstallerTest : public SheetApplication {
protected:
    // MacPorts' list of installed ports ("zlib @1.2.5_0 (active)" a line); empty: no port program.
    virtual QByteArray macPortsList() const { return {}; }
    // Whether the Samba image is installed into the root.
    virtual bool installsSamba() const { return true; }

    void SetUp() override;
    void TearDown() override;

    // A Mac path as it lies in the host root.
    QString at(const QString& macPath) const { return m_root + macPath; }
    QString cacheFolder() const;
    // Runs the real tool in the root; its output.
    QByteArray runTool(const QStringList& arguments) const;
    // The entries of a receipt, as pkgutil lists them (empty when it is not there).
    QStringList receiptEntries(const QString& receipt) const;
    bool receiptExists(const QString& receipt) const;
    bool jobLoaded(const QString& label) const;
    // The messages the program logged with "Velmo: " in front, without it.
    QStringList velmoLogLines() const;
    // Replaces a program of the root with a shell script.
    void replaceProgram(const QString& macPath, const QByteArray& script) const;

    // The sheet, through its accessor.
    uninstallw* openSheet() { return uninstallw::instance(); }

    QTemporaryDir m_dir;
    QString m_root;
};

} // namespace uninstaller_test
