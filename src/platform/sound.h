#pragma once
// Sounds opened from files by path: a missing file or one that is neither AIFF nor WAV gives none.
// This platform layer has no audio output: play() starts nothing that can be heard; it counts the
// starts, so that tests can see that a sound was played.

#include <QString>

#include <memory>

namespace platform {

class Sound {
public:
    explicit Sound(QString path) : m_path(std::move(path)) {}
    const QString& path() const { return m_path; }
    // Starts the sound from its beginning; it would play on by itself.
    void play() { ++m_plays; }
    int playCount() const { return m_plays; }

private:
    QString m_path;
    int m_plays = 0;
};

using SoundRef = std::shared_ptr<Sound>;

SoundRef openSound(const QString& path);

} // namespace platform
