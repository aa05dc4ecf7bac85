/*
 * Plays the alert through a short sound effect if the media module offers one, else through a full
 * player. Whichever is made first is kept for later plays, and a failure is logged instead of
 * thrown to the caller.
 */
#include "services/im/im_alert_sound.h"

#include "platform/media/media_backend.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace zk {

MediaAlertSound::MediaAlertSound(QString dir, BackendSource backend)
    : m_dir(std::move(dir)), m_backend(std::move(backend)) {}

// Defined here because the header only forward-declares the types the two unique_ptrs delete.
MediaAlertSound::~MediaAlertSound() = default;

QString MediaAlertSound::fileIn(const QString& dir) {
    QFile source(resourcePath());
    if (dir.isEmpty() || !source.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = source.readAll();
    const QString path = QDir(dir).filePath(QStringLiteral("notifi.wav"));
    QFile present(path);
    // The whole content is compared, so a file that is cut short or differs is written again.
    if (present.open(QIODevice::ReadOnly) && present.readAll() == bytes) return path;
    if (!QDir().mkpath(dir)) return {};
    // QSaveFile replaces the target only at commit, so a failed write leaves no partial sound
    // behind.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) return {};
    return path;
}

void MediaAlertSound::play() {
    try {
        if (!m_player && !m_effect) {
            MediaBackend* backend = m_backend ? m_backend() : nullptr;
            if (!backend) throw std::runtime_error("no media module");
            const QString path = fileIn(m_dir);
            if (path.isEmpty()) throw std::runtime_error("the sound file cannot be written");
            m_effect = backend->openSound(path);
            if (!m_effect) m_player = backend->openPlayer(path);
            if (!m_effect && !m_player) throw std::runtime_error("no player");
        }
        if (m_effect) {
            m_effect->play();
            return;
        }
        // The kept player may stand at the end of its last run, so it is rewound first.
        m_player->seek(0);
        m_player->play();
    } catch (const std::exception& e) {
        // Dropping both makes the next play start from the module again.
        m_effect.reset();
        m_player.reset();
        qWarning() << "im notifier: playing the alert sound failed:" << e.what();
    }
}

}  // namespace zk
