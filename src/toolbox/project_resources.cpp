/*
 * Finds files in the application's resource folder and hands them out as shared pictures or text.
 * Each picture accessor owns a static slot, and load() fills that slot through
 * platform::openPicture() and returns the kept picture on later calls. The configuration text
 * bypasses load() and keeps its own static state.
 */
#include "toolbox/project_resources.h"

#include "platform/special_folder.h"

#include <QColor>
#include <QFile>

namespace {

struct PictureSlot {
    const char* fileName;
    bool whiteIsTransparent;
    platform::PictureRef picture;
};

platform::PictureRef load(PictureSlot& slot)
{
    if (slot.picture)
        return slot.picture;
    const platform::FolderItem resources = platform::SpecialFolder::resources();
    if (resources.isNull())
        return nullptr;
    platform::PictureRef picture = platform::openPicture(resources.child(QString::fromLatin1(slot.fileName)).path());
    if (picture && slot.whiteIsTransparent) {
        // Converting makes a separate copy with 32 bits per pixel, which the cast of each scan
        // line to QRgb relies on.
        QImage image = picture->convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                // The mask ignores alpha, so 0xFFFFFFFF matches while the near-white 0xFFFEFFFF
                // stays opaque.
                if ((line[x] & 0x00FFFFFF) == 0x00FFFFFF)
                    line[x] = qRgba(255, 255, 255, 0);
            }
        }
        picture = std::make_shared<const platform::Picture>(std::move(image));
    }
    // A null picture is stored too, which leaves the slot empty for another attempt.
    slot.picture = picture;
    return picture;
}

} // namespace

platform::PictureRef accept()
{
    static PictureSlot slot{"check-circle-1.png", false, nullptr};
    return load(slot);
}

platform::PictureRef BB_PopupArrows()
{
    static PictureSlot slot{"BB_PopupArrows.tif", false, nullptr};
    return load(slot);
}

platform::PictureRef PayPalDonateBtn()
{
    static PictureSlot slot{"btn_donateCC_LG.gif", true, nullptr};
    return load(slot);
}

platform::PictureRef FirmaFake()
{
    static PictureSlot slot{"FirmaFake.png", false, nullptr};
    return load(slot);
}

QString orgsambasmb()
{
    static bool tried = false;
    static QString text;
    if (tried)
        return text;
    tried = true;
    // Two steps up from the executable: from Contents/MacOS/name to Contents.
    const platform::FolderItem contents = platform::executableFile().parent().parent();
    QFile file(contents.child(QStringLiteral("Resources")).child(QStringLiteral("org.samba.smb.conf")).path());
    if (file.open(QIODevice::ReadOnly))
        text = QString::fromUtf8(file.readAll());
    return text;
}
