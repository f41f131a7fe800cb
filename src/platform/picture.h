#pragma once
// Pictures opened from files by path. A missing file, a folder or a file that cannot be decoded gives
// none (a null reference); callers draw nothing in its place.

#include <QImage>
#include <QString>

#include <memory>

namespace platform {

using Picture = QImage;
using PictureRef = std::shared_ptr<const Picture>;

PictureRef openPicture(const QString& path);

} // namespace platform
