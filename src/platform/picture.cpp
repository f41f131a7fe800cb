/*
 * Decodes an image file at once into a shared, read-only picture.
 */
#include "platform/picture.h"

#include <QFileInfo>
#include <QImageReader>

namespace platform {

PictureRef openPicture(const QString& path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return nullptr;
    QImageReader reader(path);
    // The content decides the format: a PNG file named .jpg still opens.
    reader.setDecideFormatFromContent(true);
    QImage image = reader.read();
    if (image.isNull())
        return nullptr;
    return std::make_shared<const Picture>(std::move(image));
}

} // namespace platform
