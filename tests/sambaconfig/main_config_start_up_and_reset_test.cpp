// The editing side of the start-up and the reset: the loading overlay until the lists are filled,
// the quit when no configuration can be shown, the reset's refill and its save, no temporary file
// left behind by reading, a save chosen at close that fails, and Samba's defaults asked anew once
// Samba is installed again.
#include "support/main_window_fixture.h"
#include "save_fixture.h"

#include "platform/canvas.h"
#include "sambaconfig/samba_defaults.h"
#include "service/authorization_shell.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>

using namespace window_test;

namespace {

class LoadingOverlay : public MainWindowTest {
protected:
    LoadingOverlay() { reminderDue = true; }
};

class StartUpAndReset : public SambaWindowTest {
protected:
    QStringList leftInTmp() const
    {
        return QDir(host.root() + "/private/tmp").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }
};

// smb.conf includes a file that sets values of [global].
class ResetOverIncludeLines : public SambaWindowTest {
protected:
    QByteArray initialSmbConf() const override
    {
        const QString included = host.root() + "/opt/local/etc/samba3/global.conf";
        QFile file(included);
        if (!file.open(QIODevice::WriteOnly) || file.write("disable spoolss = yes\nserver string = Included\n") < 0)
            return {};
        return SambaHostRoot::fixtureBytes("smb.conf").replace("[global]\n", "[global]\n   include = " + included.toUtf8() + "\n");
    }
};

} // namespace

TEST_F(LoadingOverlay, CoversTheShareListWithItsMessageUntilTheListsAreFilled)
{
    // The donation sheet comes while the start-up runs: the overlay shows then.
    bool covered = false;
    QImage drawn;
    onModal = [&](platform::Window&) {
        covered = main->OverlayCanvas->isVisible() && main->OverlayCanvas->geometry() == main->shareList->geometry();
        EXPECT_EQ(main->overlayMsg, QString::fromUtf8("Please, wait while the system loads current data\u2026"));
        drawn = main->OverlayCanvas->grab().toImage();
    };
    open();
    EXPECT_TRUE(covered);
    ASSERT_FALSE(drawn.isNull());
    // Dimmed black, with the message's light letters, which start inside the panel (a message wider
    // than the room is shortened, not pushed off the left edge).
    const QColor corner = drawn.pixelColor(2, 2);
    const QColor panel = drawn.pixelColor(24, 14);
    EXPECT_LT(corner.lightness(), 160);
    EXPECT_LT(panel.lightness(), corner.lightness());
    int firstLetter = drawn.width();
    for (int y = 20; y < drawn.height() - 20; ++y)
        for (int x = 21; x < drawn.width() - 21; ++x)
            if (drawn.pixelColor(x, y).lightness() > panel.lightness() + 40)
                firstLetter = std::min(firstLetter, x);
    EXPECT_GT(firstLetter, 22);
    EXPECT_LT(firstLetter, drawn.width() / 2);

    EXPECT_FALSE(main->OverlayCanvas->isVisible());
    EXPECT_EQ(main->netbiosNameF->text(), "FIXTUREHOST");
    EXPECT_GT(main->advServerConfigList->rowCount(), 100);
}

TEST_F(StartUpAndReset, NoConfigurationQuitsWithItsMessageAndNoCloseQuestion)
{
    main->thisConf.reset();
    main->setDocumentModified(true);
    messages.clear();
    EXPECT_THROW(main->populateGlobals(), ForcedQuit);
    EXPECT_EQ(messages, QStringList {"There was an error loading the default configuration. The program will now quit."});
    EXPECT_TRUE(main->dontPrompt);
    EXPECT_FALSE(main->Event_CancelClose(true));
    EXPECT_EQ(messages.size(), 1);
}

TEST_F(StartUpAndReset, ReadingLeavesNoTemporaryFileAndResetRefillsFieldsAndLists)
{
    EXPECT_TRUE(leftInTmp().isEmpty()) << leftInTmp().join(' ').toStdString();
    main->unlockEverything();
    main->descriptionF->setText("Edited");
    main->setDocumentModified(false);

    EXPECT_TRUE(main->ActionsResetConfigFile_Action());
    EXPECT_TRUE(leftInTmp().isEmpty()) << leftInTmp().join(' ').toStdString();
    // The bundle's template, for this host.
    EXPECT_EQ(main->netbiosNameF->text(), main->myHostname.toUpper().left(15));
    EXPECT_NE(main->descriptionF->text(), "Edited");
    EXPECT_EQ(main->shareList->rowCount(), 1);
    EXPECT_EQ(main->shareList->cell(0, 0).toLower(), "homes");
    const int row = rowNamed(*main->advServerConfigList, "server string");
    EXPECT_EQ(main->advServerConfigList->cell(row, 2), main->descriptionF->text());
    EXPECT_TRUE(main->isDocumentModified()); // the defaults are not saved yet
    EXPECT_EQ(host.readSmbConf(), SambaHostRoot::fixtureBytes("smb.conf"));
}

TEST_F(StartUpAndReset, AFailingSaveChosenAtCloseKeepsTheWindowOpenAndMarked)
{
    const QByteArray original = host.readSmbConf();
    main->setDocumentModified(true);
    main->myShell->Destructor();
    qputenv("VELMO_AUTH", "cancel"); // the administrator's password request cancelled
    messages.clear();
    answers = {platform::MessageDialog::Button::Alternate}; // "Save Changes & Quit Application"
    main->close();
    EXPECT_EQ(messages, (QStringList {"Unsaved changes", "There was an error saving your configuration file."}));
    ASSERT_TRUE(main);
    EXPECT_FALSE(main->isClosed());
    EXPECT_TRUE(main->isDocumentModified());
    EXPECT_EQ(host.readSmbConf(), original);
}

// A reset's configuration is the default text alone: the save writes what the window shows, and the
// old smb.conf's include lines are not carried over.
TEST_F(ResetOverIncludeLines, ResetThenSaveWritesTheDefaultConfiguration)
{
    ASSERT_TRUE(host.readSmbConf().contains("include = "));
    ASSERT_TRUE(main->ActionsResetConfigFile_Action());
    ASSERT_TRUE(main->defaultConfigurationText.has_value());
    const QString shown = host.root() + "/private/tmp/shown.conf";
    QFile file(shown);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(main->defaultConfigurationText->toUtf8());
    file.close();
    messages.clear();

    main->saveSambaConfig();
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    EXPECT_FALSE(main->isDocumentModified());
    EXPECT_EQ(save_fixture::fullReading(host.smbConf()), save_fixture::fullReading(shown)) << host.readSmbConf().toStdString();
    EXPECT_FALSE(host.readSmbConf().contains("include"));
}

// Samba installed again, the configuration kept: its defaults are asked anew.
TEST_F(StartUpAndReset, InstallingSambaAgainAsksItsDefaultsAnew)
{
    ASSERT_TRUE(sambaconfig::sambaDefaults(main->testParmPath)); // the reading's question answered
    host.noteDefaultsRuns();
    const MainConfig::InstallerSheetStep previous = MainConfig::setInstallerSheetStepForTesting([](MainConfig&) {});

    main->installSamba(); // the existing configuration kept (the first button)
    MainConfig::setInstallerSheetStepForTesting(previous);
    EXPECT_FALSE(main->resetConfig);
    ASSERT_TRUE(sambaconfig::sambaDefaults(main->testParmPath));
    EXPECT_EQ(host.defaultsRuns(), 1);
}
