// The installer sheet's download: the installer's address and digest from the maker's web service,
// then the cached image or a checked download of it.
#include "installer/download_and_install.h"

#include "installer/download_checks.h"
#include "installer/image_download.h"
#include "installer/installer_texts.h"
#include "installer/service_requests.h"
#include "platform/cooperative_thread.h"
#include "platform/label.h"
#include "platform/progress_bar.h"
#include "platform/special_folder.h"
#include "platform/timer.h"
#include "toolbox/translation_strings.h"
#include "toolbox/web_service.h"

#include <QDir>

namespace {

// The installer cache: "Velmo" in the user's application-data folder, made when missing.
QString installerCacheFolder()
{
    const QString folder = QDir(platform::SpecialFolder::applicationData().path()).filePath(QStringLiteral("Velmo"));
    QDir().mkpath(folder);
    return folder;
}

} // namespace

void DownloadAndInstall::StartDownload()
{
    LocalTimer->setMode(platform::Timer::ModeMultiple);
    downInfoLabel->setText(translationStrings::GettingDownloadLink());
    platform::yieldToNextThread();
    platform::doEvents();
    if (isClosed())
        return;

    // The digest alone vouches for the image, whose package root installs: it must come unchanged.
    if (!webService::isProtectedAddress(webService::baseUrl())) {
        failDownload(installer::texts::digestUnprotected());
        return;
    }
    const QString userAgent = webService::userAgent(true);
    const QString address = installer::askService(QStringLiteral("installURL"), userAgent);
    const QString digestAnswer = installer::askService(QStringLiteral("installerMD5"), userAgent);

    const std::optional<QString> name = installer::imageNameFromAddress(address);
    if (!installer::isUsableAddress(address) || !name) {
        failDownload(installer::texts::addressUnavailable());
        return;
    }
    const std::optional<QString> digest = installer::announcedDigest(digestAnswer);
    if (!digest) {
        // Nothing to check an image against: the cached one is kept, nothing is fetched.
        failDownload(installer::texts::digestUnavailable());
        return;
    }
    expectedDigest = *digest;
    threadState = QStringLiteral("downloading");
    if (htskt->reuseCached(installerCacheFolder(), *name, expectedDigest)) {
        file = platform::FolderItem(htskt->image());
        threadState = QStringLiteral("downloaded");
        return;
    }
    file = platform::FolderItem(htskt->image());
    htskt->start(address);
}

void DownloadAndInstall::htskt_ReceiveProgress(qint64 received, qint64 total)
{
    downProgressBytes = received;
    downTotalBytes = total;
}

void DownloadAndInstall::htskt_DownloadComplete()
{
    DownBar->setValue(DownBar->maximum());
    DownBar->setEnabled(false);
    downInfoLabel->setEnabled(false);
    DownLabel->setEnabled(false);
    threadState = QStringLiteral("downloaded");
}

void DownloadAndInstall::htskt_Error(const QString& text)
{
    failDownload(text);
}

void DownloadAndInstall::failDownload(const QString& text)
{
    DownBar->setMaximum(100);
    downInfoLabel->setText(text);
    threadState = QStringLiteral("failed");
}
