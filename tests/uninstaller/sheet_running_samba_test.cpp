// With Samba running under the job runner: the run stops it, and a run that removes nothing starts it
// again and leaves the sheet open.
#include "uninstaller_host.h"

#include "mainwindow/main_config.h"
#include "service/samba_service_host.h"

#include <QCheckBox>

namespace uninstaller_test {
namespace {

class RunningSamba : public SheetApplication {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(host.ready());
        host.placeJobFiles();
        startApplication();
    }
    void TearDown() override
    {
        stopApplication();
        host.stopJobs();
    }

    // The tool's launchctl words (stop, start) for smbd, in the order they ran.
    QStringList smbdCommands()
    {
        QStringList words;
        for (const QString& line : host.takeToolLog()) {
            for (const char* word : {"stop", "start"}) {
                if (line.startsWith(QLatin1String("1001 WRAPPER: ")) && line.endsWith(QLatin1String(word) + QLatin1String(" org.samba.smbd")))
                    words << QString::fromLatin1(word);
            }
        }
        return words;
    }

    SambaServiceHost host;
};

TEST_F(RunningSamba, ARunThatRemovesNothingStartsSambaAgain)
{
    ASSERT_TRUE(window->startSamba());
    ASSERT_TRUE(window->sambaRunning);
    // Its receipt forgotten, samba counts as not installed: nothing is removed.
    host.root().run(QStringLiteral("/usr/sbin/pkgutil"), {QStringLiteral("--forget"), QStringLiteral("org.macports.samba3")});
    uninstallw* sheet = uninstallw::instance();
    sheet->installedc->click();
    sheet->launchctlc->click();
    sheet->sambac->click();
    host.takeToolLog();

    EXPECT_FALSE(uninstall(sheet));
    EXPECT_EQ(messages, QStringList{"Nothing was removed."});
    EXPECT_EQ(smbdCommands(), (QStringList{"stop", "start"}));
    EXPECT_TRUE(window->sambaRunning);
    EXPECT_GT(host.runningSmbd(), 0);
}

} // namespace
} // namespace uninstaller_test
