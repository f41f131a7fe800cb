/*
 * Opens a sound only when the file's first bytes name a supported format.
 */
#include "platform/sound.h"

#include <QFile>

namespace platform {

SoundRef openSound(const QString& path)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return nullptr;
    const QByteArray head = file.read(12);
    // Both formats hold their type in bytes 8 to 11, after a tag and a size; a shorter file fails
    // the test.
    const bool aiff = head.startsWith("FORM") && (head.mid(8, 4) == "AIFF" || head.mid(8, 4) == "AIFC");
    const bool wave = head.startsWith("RIFF") && head.mid(8, 4) == "WAVE";
    if (!aiff && !wave)
        return nullptr;
    return std::make_shared<Sound>(path);
}

} // namespace platform
