// The installer sheet end to end: pages, checked download, installation through the real tool on the
// stand-ins, and what is left behind when a step fails.
#include "installer_sheet_fixture.h"

#include "toolbox/picture_canvas.h"
#include "installer/download_checks.h"
#include "installer/installer_texts.h"
#include "platform/html_viewer.h"
#include "platform/page_panel.h"
#include "platform/rounded_rectangle.h"
#include "platform/label.h"
#include "platform/progress_bar.h"
#include "platform/progress_wheel.h"
#include "platform/loopback_http_server.h"
#include "installer/image_download.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QPushButton>

#include <grp.h>

namespace installer_test {
namespace {

// The name stands for both the image the web service offers and the file expected in the cache, so
// the two are compared under one name.
const QString kImage = QStringLiteral("samba3-3.6.25.dmg");

QString stockImage()
{
    return HostRoot::standinsDir() + QStringLiteral("/") + kImage;
}

// An id without a group entry gives an empty string, so the comparison fails instead of reading a
// null pointer. The name is copied at once because getgrgid may reuse its storage at the next
// call.
QString groupOf(const QString& path)
{
    const group* g = getgrgid(QFileInfo(path).groupId());
    return g ? QString::fromUtf8(g->gr_name) : QString();
}

// The one test that follows the whole successful run: requests, cache, installed files, the
// sheet's display, job files, system jobs and the ejected volume.
TEST_F(InstallerSheetTest, WholeRoadFromAnEmptyCacheInstallsSambaAndSetsUpItsJobs)
{
    start();
    DownloadAndInstall* sheet = toProgressPage();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(settles(sheet));
    // A failure prints the sheet's message and the output of the queue, which together show the
    // step that went wrong.
    ASSERT_EQ(sheet->threadState, QStringLiteral("done")) << sheet->InstallInfoLabel->text().toStdString()
                                                          << sheet->shellResults.toStdString();

    // Pages without a blank before "(", address and digest with one; the image with none of ours.
    const QString log = serviceLog();
    EXPECT_TRUE(log.contains(QRegularExpression("get=getPage1&lang=eng\tVelmo/[^\t]+\\)\\(Macintosh; ")));
    EXPECT_TRUE(log.contains(QRegularExpression("get=getPage2&lang=eng\tVelmo/[^\t]+\\)\\(Macintosh; ")));
    EXPECT_TRUE(log.contains(QRegularExpression("get=installURL&lang=eng\tVelmo/[^\t]+\\) \\(Macintosh; ")));
    EXPECT_TRUE(log.contains(QRegularExpression("get=installerMD5&lang=eng\tVelmo/[^\t]+\\) \\(Macintosh; ")));
    // The two tabs in a row before the line end show that the image request carried no user agent.
    EXPECT_TRUE(log.contains(QRegularExpression("/Velmo/" + QRegularExpression::escape(kImage) + "\t\t\n")));

    // The verified image in the cache, nothing else.
    EXPECT_EQ(cacheEntries(), QStringList{kImage});
    EXPECT_EQ(installer::GetMD5Hash(cacheFolder() + "/" + kImage), installer::GetMD5Hash(stockImage()));

    // Installed, rows ticked, flags from the machine, the way to the configuration open.
    EXPECT_TRUE(QFileInfo(host.at("/opt/local/bin/testparm")).isExecutable());
    // All ticks shown and all wheels hidden is the display that belongs to the last marker,
    // STARTSAMBA.
    for (PictureCanvas* tick : {sheet->Canvas1, sheet->Canvas2, sheet->Canvas3, sheet->Canvas4})
        EXPECT_FALSE(tick->isHidden());
    for (platform::ProgressWheel* wheel : {sheet->ProgressWheel1, sheet->ProgressWheel2, sheet->ProgressWheel3, sheet->ProgressWheel4})
        EXPECT_TRUE(wheel->isHidden());
    EXPECT_EQ(sheet->InstallProgress->value(), 100);
    // The installer's last phase, whether or not a tick came while it ran.
    EXPECT_EQ(sheet->InstallInfoLabel->text(), QStringLiteral("The software was successfully installed."));
    EXPECT_FALSE(sheet->InstallInfoLabel->isEnabled());
    EXPECT_TRUE(main->sambaPresent);
    EXPECT_TRUE(main->sambaInstalled());
    EXPECT_TRUE(main->sambaProperly);
    // PushButton24 is the way out after a failure; once everything is installed, only OK2b is left
    // to close the sheet.
    EXPECT_FALSE(sheet->PushButton24->isEnabled());

    // Job files root:wheel, the system's SMB jobs off, the installer volume ejected.
    for (const char* label : {"org.samba.smbd", "org.samba.nmbd"}) {
        const QString file = host.at(QStringLiteral("/Library/LaunchDaemons/%1.plist").arg(QLatin1String(label)));
        ASSERT_TRUE(QFile::exists(file)) << label;
        EXPECT_EQ(QFileInfo(file).ownerId(), 0u);
        EXPECT_EQ(groupOf(file), QStringLiteral("wheel"));
        // Qt also reports what the current user may do, as separate flags. They are masked out, as
        // the comparison with 644 would otherwise depend on who runs the test.
        const QFile::Permissions mode = QFileInfo(file).permissions() &
                                        (QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                         QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther |
                                         QFile::ExeOther);
        EXPECT_EQ(mode, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther) << "mode 644";
    }
    for (const char* label : {"com.apple.smbd", "com.apple.netbiosd", "com.apple.smbd.preferences"})
        EXPECT_FALSE(systemJobLoaded(QString::fromLatin1(label))) << label;
    // The volume may still be on its way out when the sheet reports its end, so this waits instead
    // of looking once.
    EXPECT_TRUE(waitFor([&] { return QDir(host.at("/Volumes")).isEmpty(); }));

    sheet->OK2b->click();
    EXPECT_TRUE(sheet->isClosed());
}

// Here the start-up opens the sheet itself and waits for it, so the answer and the handler must be
// in place before start() is called. By the time start() returns, the sheet has been walked
// through.
TEST_F(InstallerSheetTest, StartUpWithoutSambaInstallsItThroughTheSheet)
{
    // "Install Samba for me" at the start-up question; the sheet is walked to its end.
    answers = {platform::MessageDialog::Button::Action};
    QString sheetTitle;
    onModal = [&](platform::Window& shown) {
        // The handler also gets other modal windows, and those are left alone.
        auto* sheet = qobject_cast<DownloadAndInstall*>(&shown);
        if (!sheet)
            return;
        sheetTitle = sheet->title();
        sheet->OK0b->click();
        sheet->OK1b->click();
        // OK2b is enabled only after a complete installation, so a failed run is not clicked
        // through and shows in the flags checked below.
        if (settles(sheet) && sheet->OK2b->isEnabled())
            sheet->OK2b->click();
    };
    start();
    // The title was noted while the sheet was open; an empty one would mean that the start-up
    // never showed it.
    EXPECT_EQ(sheetTitle, QStringLiteral("Samba3 for Mac OS X Lion"));
    EXPECT_TRUE(main->sambaPresent);
    EXPECT_TRUE(main->sambaInstalled());
    EXPECT_TRUE(main->sambaProperly);
    EXPECT_NE(main->thisConf, nullptr) << "the configuration is read once Samba is there";
    EXPECT_EQ(DownloadAndInstall::existingInstance(), nullptr);
}

// Both rounds run in one session, first with the right image in the cache, then with a damaged
// one. What the round before left behind is removed each time, so that every check speaks of its
// own round.
TEST_F(InstallerSheetTest, CachedImageIsReusedWhenItsDigestMatchesAndReplacedWhenDamaged)
{
    start();
    for (const bool damaged : {false, true}) {
        QDir().mkpath(cacheFolder());
        // QFile::copy doesn't overwrite, so an image that is already there has to go first.
        QFile::remove(cacheFolder() + "/" + kImage);
        if (damaged) {
            QFile file(cacheFolder() + "/" + kImage);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("not an image");
        } else {
            ASSERT_TRUE(QFile::copy(stockImage(), cacheFolder() + "/" + kImage));
        }
        // With the log emptied, an image request found below can only come from this round.
        QFile::remove(host.at("/private/var/log/velmo-webservice.log"));
        // Without this, testparm from the first round would satisfy the check in the second.
        QDir(host.at("/opt")).removeRecursively();

        DownloadAndInstall* sheet = toProgressPage();
        ASSERT_NE(sheet, nullptr);
        ASSERT_TRUE(settles(sheet));
        EXPECT_EQ(sheet->threadState, QStringLiteral("done")) << sheet->InstallInfoLabel->text().toStdString();
        // The image is requested exactly when the cached one is damaged; the right one is used
        // without a download.
        EXPECT_EQ(serviceLog().contains("/Velmo/" + kImage), damaged) << "damaged: " << damaged;
        EXPECT_EQ(installer::GetMD5Hash(cacheFolder() + "/" + kImage), installer::GetMD5Hash(stockImage()));
        EXPECT_TRUE(QFileInfo(host.at("/opt/local/bin/testparm")).isExecutable());
        // The next round needs a new sheet, so this one must be closed first.
        sheet->OK2b->click();
        ASSERT_TRUE(sheet->isClosed());
    }
}

// Each case spoils one answer of the service and expects the message of the step that notices it,
// with nothing left in the cache, attached or installed.
TEST_F(InstallerSheetTest, AnUncheckedImageIsNeitherKeptNorAttachedNorInstalled)
{
    start();
    struct Case {
        const char* switches;
        QString text;
    };
    // An error page in place of the image downloads completely and is caught only by its digest,
    // while a cut or missing image already fails as a download. An address ending in ".." yields
    // no file name, so it counts as not obtained. An HTML page is no 32-digit digest and is
    // refused as one.
    const Case cases[] = {
        {"not-found=image", QStringLiteral("Download failed.")},
        {"error-page=image", QStringLiteral("The downloaded installer does not match its MD5 digest.")},
        {"wrong-md5=1", QStringLiteral("The downloaded installer does not match its MD5 digest.")},
        {"cut-image=20000", QStringLiteral("Download failed.")},
        {"install-url=http://127.0.0.1:1/Velmo/..", QStringLiteral("The installer's address could not be obtained.")},
        {"not-found=installURL", QStringLiteral("The installer's address could not be obtained.")},
        {"error-page=installerMD5", QStringLiteral("The installer's MD5 digest could not be obtained.")},
    };
    for (const Case& c : cases) {
        int code = 0;
        // Each request begins with reset=1, so the switch of the case before doesn't remain in
        // force.
        host.fetch(QStringLiteral("/_control?reset=1&") + QString::fromLatin1(c.switches), &code);
        // If the service did not take the switch, the case would test an ordinary download.
        ASSERT_EQ(code, 200) << c.switches;
        DownloadAndInstall* sheet = toProgressPage();
        ASSERT_NE(sheet, nullptr);
        ASSERT_TRUE(settles(sheet)) << c.switches;
        EXPECT_EQ(sheet->threadState, QStringLiteral("failed")) << c.switches;
        EXPECT_EQ(sheet->downInfoLabel->text(), c.text) << c.switches;
        EXPECT_FALSE(sheet->DownBar->isBusy()) << c.switches;
        // Hidden files are listed too, so a partial download under a hidden name would be found.
        EXPECT_TRUE(cacheEntries().isEmpty()) << c.switches << ": " << cacheEntries().join(' ').toStdString();
        EXPECT_TRUE(QDir(host.at("/Volumes")).isEmpty()) << c.switches;
        EXPECT_FALSE(QFile::exists(host.at("/opt/local"))) << c.switches;
        EXPECT_FALSE(flagsSet()) << c.switches;
        EXPECT_TRUE(sheet->PushButton24->isEnabled());
        // The sheet stays open after a failure to show its message; closing it here lets the next
        // case begin with a new one.
        sheet->PushButton24->click();
        EXPECT_TRUE(sheet->isClosed());
    }
}

// The digest alone vouches for the package root installs: over plain http to a name (which anyone on
// the network path may answer) it is not asked for, and nothing is fetched, kept or installed.
TEST_F(InstallerSheetTest, TheDigestIsNotTakenOverAnUnprotectedRoad)
{
    start();
    // The copy is changed because replace() works in place. The name leads to the same server, so
    // the digest could be fetched if it were asked for.
    const QString byName = QString(host.serviceUrl()).replace(QStringLiteral("127.0.0.1"), QStringLiteral("localhost"));
    ASSERT_NE(byName, host.serviceUrl());
    QFile::remove(host.at("/private/var/log/velmo-webservice.log"));
    // This is set after start(), so the start-up still uses the numeric address and only the sheet
    // opened below uses the name.
    qputenv("VELMO_SERVICE_URL", byName.toUtf8());
    DownloadAndInstall* sheet = toProgressPage();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(settles(sheet));
    EXPECT_EQ(sheet->threadState, QStringLiteral("failed"));
    EXPECT_EQ(sheet->downInfoLabel->text(), installer::texts::digestUnprotected());
    // The message alone could also follow a request that was made; the log shows that none was.
    EXPECT_FALSE(serviceLog().contains(QStringLiteral("installerMD5"))) << serviceLog().toStdString();
    EXPECT_TRUE(cacheEntries().isEmpty());
    EXPECT_FALSE(QFile::exists(host.at("/opt/local")));
}

// Two servers that never finish, one silent and one endless, must each be stopped by its own
// limit: the time without data or the number of bytes.
TEST_F(InstallerSheetTest, DownloadThatStallsOrOverflowsStopsWithItsMessage)
{
    platform_test::LoopbackHttpServer hostile;
    hostile.server.Get("/silent/" + kImage.toStdString(), [&](const httplib::Request&, httplib::Response& res) {
        // The handler holds back its answer, so the client sees a connection on which nothing
        // arrives.
        hostile.waitForRelease();
        res.set_content("late", "application/octet-stream");
    });
    // No length announced, and no end.
    hostile.server.Get("/flood/" + kImage.toStdString(), [](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider("application/octet-stream", [](size_t, httplib::DataSink& sink) {
            static const std::string block(64 * 1024, 'z');
            // As long as the write succeeds the provider is called again, so the stream has no end
            // of its own; it stops when the client hangs up.
            return sink.write(block.data(), block.size());
        });
    });
    hostile.start();
    start();
    struct Case {
        const char* path;
        int stallLimitMs;
        qint64 bound;
        QString text;
    };
    // Each case sets the other limit out of reach. The silent server meets 300 ms, which the
    // message shows as 0.3 seconds, with a bound of 1 GiB. The flood meets 1 MiB, passed by the
    // 17th block of 64 KiB, with a minute allowed for stalls.
    const Case cases[] = {
        {"/silent/", 300, qint64(1) << 30, QStringLiteral("The download stopped: no data arrived for 0.3 seconds.")},
        {"/flood/", 60000, 1024 * 1024,
         QStringLiteral("The download stopped: the server sent more than the installer's size.")},
    };
    for (const Case& c : cases) {
        const QString address = QString::fromStdString(hostile.url(c.path)) + kImage;
        int code = 0;
        host.fetch(QStringLiteral("/_control?reset=1&install-url=") + address, &code);
        ASSERT_EQ(code, 200) << c.path;
        // toProgressPage() is not used here, because the limits have to be set between making the
        // sheet and starting the download.
        DownloadAndInstall* sheet = DownloadAndInstall::instance();
        ASSERT_FALSE(sheet->isClosed());
        sheet->htskt->setLimits(c.stallLimitMs, c.bound);
        sheet->OK0b->click();
        sheet->OK1b->click();
        ASSERT_TRUE(settles(sheet)) << c.path;
        EXPECT_EQ(sheet->threadState, QStringLiteral("failed")) << c.path;
        EXPECT_EQ(sheet->downInfoLabel->text(), c.text) << c.path;
        EXPECT_TRUE(cacheEntries().isEmpty()) << c.path << ": " << cacheEntries().join(' ').toStdString();
        EXPECT_FALSE(flagsSet()) << c.path;
        sheet->PushButton24->click();
        EXPECT_TRUE(sheet->isClosed());
    }
    // The handler for /silent/ is still waiting; it must be let go before the server can end.
    hostile.release();
}

// The download succeeds here, so the failure belongs to the next stage: its message stands in
// InstallInfoLabel and not in downInfoLabel.
TEST_F(InstallerSheetTest, CheckedImageThatCannotBeAttachedStopsTheInstallerBar)
{
    // Served with its own digest, so it passes the download's checks, but it is no disk image.
    const QString image = images.filePath(kImage);
    QFile file(image);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a disk image");
    // Closing writes the buffered content out before the web service is started with this file.
    file.close();
    start({QStringLiteral("--image"), image});
    DownloadAndInstall* sheet = toProgressPage();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(settles(sheet));
    EXPECT_EQ(sheet->threadState, QStringLiteral("failed"));
    EXPECT_EQ(sheet->InstallInfoLabel->text(), QStringLiteral("The installer disk image could not be opened."));
    EXPECT_FALSE(sheet->InstallProgress->isBusy());
    EXPECT_TRUE(sheet->PushButton24->isEnabled());
    EXPECT_FALSE(sheet->OK2b->isEnabled());
    EXPECT_TRUE(QDir(host.at("/Volumes")).isEmpty());
    EXPECT_FALSE(flagsSet());
}

// Only the request for smbd.plist gets an error page. The existing file must keep its content,
// while the other job file is still written, so one bad answer doesn't hold back the good one.
TEST_F(InstallerSheetTest, ErrorPageNeverReplacesAJobFile)
{
    // The file is written before start(), so it is already there when the installation comes to
    // the job files.
    const QString smbd = host.at(QStringLiteral("/Library/LaunchDaemons/org.samba.smbd.plist"));
    QFile earlier(smbd);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier job file");
    earlier.close();
    start({QStringLiteral("--error-page=smbd.plist")});
    DownloadAndInstall* sheet = toProgressPage();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(settles(sheet));
    // The installation is not reported done: the sheet stops and says which job file is missing.
    EXPECT_EQ(sheet->threadState, QStringLiteral("failed"));
    EXPECT_TRUE(sheet->InstallInfoLabel->text().contains(QStringLiteral("org.samba.smbd.plist")))
        << sheet->InstallInfoLabel->text().toStdString();
    QFile kept(smbd);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("earlier job file"));
    EXPECT_TRUE(QFile::exists(host.at(QStringLiteral("/Library/LaunchDaemons/org.samba.nmbd.plist"))));
}

TEST_F(InstallerSheetTest, DownloadBarMovesForwardWhileTheImageTrickles)
{
    // Sixteen blocks or so, one every 200 ms.
    const QString image = paddedImage(200 * 1024);
    // An empty path means that the script making the image did not succeed.
    ASSERT_FALSE(image.isEmpty());
    start({QStringLiteral("--image"), image, QStringLiteral("--chunk-delay-ms=200")});
    DownloadAndInstall* sheet = toProgressPage();
    ASSERT_NE(sheet, nullptr);
    QList<int> seen;
    // The bar is sampled on each pass of the event loop, and only changed values are noted. A busy
    // bar is skipped, as its value says nothing about progress. The wait ends once the state is
    // neither "download" nor "downloading".
    ASSERT_TRUE(waitFor([&] {
        if (sheet->threadState == QLatin1String("downloading") && !sheet->DownBar->isBusy() &&
            (seen.isEmpty() || seen.last() != sheet->DownBar->value()))
            seen << sheet->DownBar->value();
        return sheet->threadState != QLatin1String("downloading") && sheet->threadState != QLatin1String("download");
    }));
    // The last change can come together with the change of state, after the last sample. A value
    // noted twice does no harm, as equal neighbours are allowed.
    seen << sheet->DownBar->value();
    int between = 0;
    for (qsizetype i = 0; i < seen.size(); ++i) {
        // Only values strictly between 0 and 100 count: 0, 25, 60, 100 gives 2, while a jump from
        // 0 to 100 gives 0 and fails.
        between += seen[i] > 0 && seen[i] < 100 ? 1 : 0;
        if (i > 0) {
            EXPECT_GE(seen[i], seen[i - 1]) << "the bar went back";
        }
    }
    EXPECT_GE(between, 2) << "values seen: " << QStringList([&] {
        QStringList t;
        for (int v : seen) t << QString::number(v);
        return t;
    }()).join(' ').toStdString();
    EXPECT_EQ(seen.last(), 100);
    sheet->PushButton24->click();
    // The sheet is left while the installation may still be under way, so the cache may be empty
    // or hold the finished image, but no partial file.
    EXPECT_TRUE(cacheEntries().isEmpty() || cacheEntries() == QStringList{kImage});
}

// The queue turns the system's SMB jobs off only after the package is installed, so a failed
// installation must stop it before that point.
TEST_F(InstallerSheetTest, FailedInstallationLeavesTheSystemAsItWas)
{
    // A file where the package wants the folder /opt.
    QFile blocker(host.at("/opt"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    // The file has to stay in place during the run, as the package can't create a folder of the
    // same name.
    blocker.close();
    start();
    DownloadAndInstall* sheet = toProgressPage();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(settles(sheet));
    EXPECT_EQ(sheet->threadState, QStringLiteral("failed"));
    EXPECT_EQ(sheet->InstallInfoLabel->text(), QStringLiteral("The installation failed."));
    EXPECT_FALSE(sheet->InstallProgress->isBusy());
    EXPECT_FALSE(sheet->OK2b->isEnabled());
    EXPECT_TRUE(sheet->PushButton24->isEnabled());
    // These are the jobs that the successful run finds unloaded; here they must all still be
    // running.
    for (const char* label : {"com.apple.smbd", "com.apple.netbiosd", "com.apple.smbd.preferences"})
        EXPECT_TRUE(systemJobLoaded(QString::fromLatin1(label))) << label;
    EXPECT_FALSE(anyJobFile());
    EXPECT_FALSE(flagsSet());
    // The volume is ejected after a failure as well.
    EXPECT_TRUE(waitFor([&] { return QDir(host.at("/Volumes")).isEmpty(); }));
}

TEST_F(InstallerSheetTest, CancelledAuthorizationStopsTheQueueAndClosesTheSheet)
{
    start({}, "cancel");
    // The sheet may be deleted once it closes. QPointer then becomes null, so the wait below
    // doesn't touch a deleted object.
    QPointer<DownloadAndInstall> sheet = toProgressPage();
    ASSERT_NE(sheet, nullptr);
    // settles() would also accept a failed sheet that stays open; here it has to close by itself.
    ASSERT_TRUE(waitFor([&] { return !sheet || sheet->isClosed(); }));
    // Comparing the whole list shows that the message comes once and that no other follows it.
    EXPECT_EQ(messages, QStringList{QStringLiteral("\"Authentication cancelled. Commands will now stop.\"")});
    EXPECT_FALSE(QFile::exists(host.at("/opt/local")));
    EXPECT_FALSE(anyJobFile());
    EXPECT_TRUE(systemJobLoaded(QStringLiteral("com.apple.smbd")));
    EXPECT_FALSE(flagsSet());
}

TEST_F(InstallerSheetTest, UnreachableServiceShowsOnlyTheFirstPageErrorAndClosesTheSheet)
{
    start();
    // The start-up ran with the working service; from here on the sheet finds nothing that
    // answers.
    qputenv("VELMO_SERVICE_URL", "http://127.0.0.1:1");
    DownloadAndInstall* sheet = DownloadAndInstall::instance();
    // The pages are fetched while the sheet is being made, so it is already closed when instance()
    // returns.
    EXPECT_TRUE(sheet->isClosed());
    // The first error ends the loading, so there is no second message for the second page.
    EXPECT_EQ(messages, QStringList{QStringLiteral("Error getting online data 1")});
    sheet->showModalWithin(main); // returns at once: the sheet has closed
}

TEST_F(InstallerSheetTest, PagesFlowForwardWithTheirDefaultButtons)
{
    start();
    DownloadAndInstall* sheet = DownloadAndInstall::instance();
    ASSERT_FALSE(sheet->isClosed());
    EXPECT_EQ(sheet->title(), QStringLiteral("Samba3 for Mac OS X Lion"));
    EXPECT_EQ(sheet->contentSize(), QSize(596, 356));
    EXPECT_TRUE(sheet->OK0b->isDefault());
    EXPECT_FALSE(sheet->screen1.isEmpty());
    EXPECT_EQ(sheet->ThisHTMLViewer->toHtml().contains("Samba"), true);
    EXPECT_EQ(sheet->InstallInfoLabel->text(), QString());
    EXPECT_EQ(sheet->downInfoLabel->text(), QStringLiteral("\u2026"));
    sheet->OK0b->click();
    EXPECT_TRUE(sheet->OK1b->isDefault());
    // Pages count from 0, so this is the second one, reached by the click on OK0b.
    EXPECT_EQ(sheet->RoundRectangle1->parentWidget(), sheet->installPanels->page(1));
    // The handler is called directly, without a mouse event, and must open exactly one address.
    sheet->Canvas5_MouseDown();
    EXPECT_EQ(opened.urls.size(), 1);
    sheet->PushButton20->click();
    EXPECT_TRUE(sheet->isClosed());
}

TEST_F(InstallerSheetTest, TheDonatePictureLiesWholeOnItsPage)
{
    start();
    DownloadAndInstall* sheet = DownloadAndInstall::instance();
    ASSERT_FALSE(sheet->isClosed());
    const PictureCanvas* canvas = sheet->Canvas5;
    // This must hold before the picture's size is read below.
    ASSERT_TRUE(canvas->backdrop());
    // The rectangle uses the picture's own size, not the canvas's, placed where the canvas lies on
    // its page. It can therefore be compared with the page and with the other widgets there.
    const QRect picture(canvas->geometry().topLeft(), canvas->backdrop()->size());
    EXPECT_EQ(canvas->parentWidget(), sheet->installPanels->page(2));
    // A canvas smaller than its picture would cut it off, even if the canvas itself fits the page.
    EXPECT_TRUE(canvas->rect().contains(QRect(QPoint(0, 0), picture.size()))) << canvas->size().height();
    EXPECT_TRUE(canvas->parentWidget()->rect().contains(picture))
        << picture.bottom() << " " << canvas->parentWidget()->rect().bottom();
    // Beside the buttons and below the set-up rows, over none of them.
    for (const QWidget* other : std::initializer_list<const QWidget*>{sheet->PushButton24, sheet->OK2b,
                                                                      sheet->disableOrigInfo4, sheet->Canvas4})
        EXPECT_FALSE(picture.intersects(other->geometry())) << other->objectName().toStdString();
    sheet->PushButton19->click();
}

} // namespace
} // namespace installer_test
