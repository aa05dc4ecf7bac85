// The chat alert sound (assets/sound/notifi.wav, made for this app; see the
// README there) played through the media module. The module and its player are
// made at the first play; the sound is copied out of the resources into dir
// once, since the player opens files.
#pragma once

#include "services/im/im_notifier.h"

#include <QString>

#include <memory>

namespace zk {

class MediaBackend;
class SoundEffect;
class VideoPlayer;

class MediaAlertSound : public AlertSound {
public:
    using BackendSource = std::function<MediaBackend*()>;
    // dir: where the sound's file goes; backend: the media module (none or
    // null: the sound cannot play, which is logged).
    MediaAlertSound(QString dir, BackendSource backend);
    ~MediaAlertSound() override;

    void play() override;
    // The resource of the sound.
    static QString resourcePath() { return QStringLiteral(":/assets/sound/notifi.wav"); }
    // Copies the resource to dir (unless there already); the file's path, "" on failure.
    static QString fileIn(const QString& dir);

private:
    QString m_dir;
    BackendSource m_backend;
    std::unique_ptr<SoundEffect> m_effect;  // when the backend has one
    std::unique_ptr<VideoPlayer> m_player;
};

}  // namespace zk
