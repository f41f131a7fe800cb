// The start-up's installation state machine in a host root with Samba installed: each state the
// probes can find, each answer to its question; start-up asks until everything is in place or the user
// cancels, never nests, and keeps a configuration reset to the defaults.
#include "service_window_fixture.h"

#include "stores/ini_file.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>

#include <sys/stat.h>
#include <unistd.h>

using namespace service_test;

namespace {

class StartUpStates : public ServiceWindowTest {
protected:
    // Takes a file of the host root away until the test ends.
    void hide(const QString& macPath)
    {
        const QString path = host->root().at(macPath);
        if (QFile::rename(path, path + ".hidden"))
            hidden << path;
    }
    // Puts a program in place of one of the host root's, until the test ends.
    void replaceProgram(const QString& macPath, const QByteArray& script)
    {
        hide(macPath);
        QFile file(host->root().at(macPath));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(script);
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    void TearDown() override
    {
        for (const QString& path : hidden) {
            QFile::remove(path);
            QFile::rename(path + ".hidden", path);
        }
        hidden.clear();
        ServiceWindowTest::TearDown();
    }
    QStringList hidden;
};

QString serverString(const MainConfig& w)
{
    return w.thisConf ? w.thisConf->INI_Data->value(QStringLiteral("GLOBAL/server string")).toString() : QString();
}

} // namespace

TEST_F(StartUpStates, EachStateAsksItsQuestionAndEachAnswerTakesItsRoad)
{
    enum class State { NoTestparm, WhichError, NoJobFile, AllInPlace };
    const char* const kNotPresent = "Samba not installed";
    const char* const kNotInstalled = "Unknown Samba installation";
    const char* const kNotProperly = "Samba scripts not installed";
    const char* const kKeepOrReset = "Re-set configuration file?";
    const struct {
        State state;
        std::deque<Button> answers;
        QStringList questions;
        int installerSheets;
        bool quits;
        bool jobFilesAfter;
    } cases[] = {
        // Install Samba for me: the keep-or-reset question, the installer, then the question again.
        {State::NoTestparm, {Button::Action, Button::Action}, {kNotPresent, kKeepOrReset, kNotPresent}, 1, false, true},
        {State::WhichError, {Button::Action, Button::Action}, {kNotInstalled, kKeepOrReset, kNotInstalled}, 1, false, true},
        {State::NoJobFile, {Button::Action, Button::Action}, {kNotProperly, kKeepOrReset, kNotProperly}, 1, false, false},
        // Cancel in the keep-or-reset question: no installer.
        {State::NoJobFile, {Button::Action, Button::Cancel}, {kNotProperly, kKeepOrReset, kNotProperly}, 0, false, false},
        // Cancel.
        {State::NoTestparm, {Button::Cancel}, {kNotPresent}, 0, false, true},
        {State::WhichError, {Button::Cancel}, {kNotInstalled}, 0, false, true},
        {State::NoJobFile, {Button::Cancel}, {kNotProperly}, 0, false, false},
        // The alternate answer: the download-only road, or the job files from the web service.
        {State::NoTestparm, {Button::Alternate, Button::Action}, {kNotPresent, "We will now send the download URL to your default web browser. This application will then quit to allow you to download and install the package. Please start the application again once you've completed the installation."}, 0, true, true},
        {State::WhichError, {Button::Alternate, Button::Action}, {kNotInstalled, "We will now send the download URL to your default web browser. This application will then quit to allow you to download and install the package. Please start the application again once you've completed the installation."}, 0, true, true},
        {State::NoJobFile, {Button::Alternate}, {kNotProperly}, 0, false, true},
        // Everything in place: nothing is asked.
        {State::AllInPlace, {}, {}, 0, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << static_cast<int>(c.state) << ", first answer "
                                        << static_cast<int>(c.answers.empty() ? Button::None : c.answers.front()));
        open();
        ASSERT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
        if (c.state == State::NoTestparm || c.state == State::WhichError)
            hide("/opt/local/bin/testparm");
        if (c.state == State::WhichError)
            replaceProgram("/usr/bin/which", "#!/bin/sh\necho \"which: no testparm in ($PATH)\"\n");
        if (c.state == State::NoJobFile)
            host->removeJobFiles();
        window->populateBaseData();
        answers = c.answers;

        if (c.quits)
            EXPECT_THROW(window->testEnvironment(), ForcedQuit);
        else
            window->testEnvironment();

        EXPECT_EQ(messages, c.questions);
        EXPECT_EQ(installerSheets, c.installerSheets);
        EXPECT_EQ(opened.urls.size(), c.quits ? 1 : 0);
        EXPECT_EQ(QFile::exists(host->root().at("/Library/LaunchDaemons/org.samba.smbd.plist")), c.jobFilesAfter);
        EXPECT_EQ(QFile::exists(host->root().at("/Library/LaunchDaemons/org.samba.nmbd.plist")), c.jobFilesAfter);

        TearDown();
        SetUp();
    }
}

TEST_F(StartUpStates, CreatingTheJobFilesRunsTheStartUpOnce)
{
    host->removeJobFiles();
    platform::setAppValue(QStringLiteral("donated"), false);
    platform::removeAppValue(QStringLiteral("lastReminded"));
    platform::appSynchronize();
    answers = {Button::Alternate};
    open();
    EXPECT_EQ(messages, QStringList{"Samba scripts not installed"});
    EXPECT_EQ(modalWindows.count("DonatePleaW"), 1) << modalWindows.join(',').toStdString();
    EXPECT_TRUE(window->sambaProperly);
    EXPECT_GT(window->shareList->rowCount(), 0);
    EXPECT_FALSE(window->OverlayCanvas->isVisible());
}

TEST_F(StartUpStates, AJobFileThatIsNotSetUpIsTold)
{
    // The web service answers the smbd job file with an error page (status 200): the fetched file is
    // refused, nothing replaces the job file, and the user is told before the question comes again.
    host->removeJobFiles();
    host->switchWebService(QStringLiteral("error-page=smbd.plist"));
    answers = {Button::Alternate};
    open();
    host->switchWebService(QStringLiteral("reset=1"));
    EXPECT_EQ(messages, (QStringList{"Samba scripts not installed", "The launchd job files were not set up.",
                                     "Samba scripts not installed"}));
    EXPECT_FALSE(QFile::exists(host->root().at("/Library/LaunchDaemons/org.samba.smbd.plist")));
    EXPECT_TRUE(QFile::exists(host->root().at("/Library/LaunchDaemons/org.samba.nmbd.plist")));
    EXPECT_FALSE(window->sambaProperly);
    EXPECT_TRUE(QDir(host->root().at("/private/tmp")).entryList({QStringLiteral("com.example.velmo.jobs.*")},
                                                                 QDir::AllEntries | QDir::Hidden).isEmpty());
}

TEST_F(StartUpStates, AJobFileTheToolRefusesIsToldWithTheToolsReason)
{
    // The job files are fine, but their folder belongs to another account: the tool refuses to write
    // in it, and the user reads why, not that the file received was wrong.
    host->removeJobFiles();
    const QByteArray folder = QFile::encodeName(host->root().at("/Library/LaunchDaemons"));
    struct stat before {};
    ASSERT_EQ(::stat(folder.constData(), &before), 0);
    ASSERT_EQ(::chown(folder.constData(), 4242, 4242), 0);
    answers = {Button::Alternate};
    open();
    ::chown(folder.constData(), before.st_uid, before.st_gid);
    ASSERT_EQ(messages, (QStringList{"Samba scripts not installed", "The launchd job files were not set up.",
                                     "Samba scripts not installed"}));
    EXPECT_TRUE(explanations[1].contains(QStringLiteral("its folder is owned by another account")))
        << explanations[1].toStdString();
    EXPECT_FALSE(explanations[1].contains(QStringLiteral("not the job file"))) << explanations[1].toStdString();
}

TEST_F(StartUpStates, AResetToTheDefaultsIsKept)
{
    host->removeJobFiles();
    // Install Samba for me, then Re-Set with default values; the installer brings the job files.
    answers = {Button::Action, Button::Alternate};
    onInstallerSheet = [](MainConfig&) { host->placeJobFiles(); };
    open();
    EXPECT_EQ(messages, (QStringList{"Samba scripts not installed", "Re-set configuration file?"}));
    EXPECT_EQ(installerSheets, 1);
    EXPECT_TRUE(window->resetConfig);
    // smb.conf names the server SERVICETEST; the defaults name it after the host.
    EXPECT_TRUE(serverString(*window).startsWith("Samba on ")) << serverString(*window).toStdString();
    EXPECT_FALSE(serverString(*window).contains("SERVICETEST"));
    EXPECT_FALSE(window->descriptionF->text().contains("SERVICETEST"));
}
