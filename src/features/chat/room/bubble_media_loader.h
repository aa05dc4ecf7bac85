// What the chat room's media bubbles show that arrives later, loaded for the
// page: a picture's thumbnail (the full picture when there is none or it is
// gone), a video's poster, a voice note's audio and its playback. The state is
// kept per message id and every change names the id (`changed`); the bubbles
// paint what they read here and send the intents (load, retry, play, seek).
// The room's controller owns one, so a view built anew keeps what was loaded.
#pragma once

#include "features/chat/room/chat_room_media.h"
#include "models/chat/im/chat_message.h"

#include <QByteArray>
#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

class BubbleMediaLoader : public QObject {
    Q_OBJECT
public:
    static constexpr int kDecodeMax = 1080;
    static constexpr qint64 kImageCacheBytes = 64LL * 1024 * 1024;

    enum class Load { none, loading, ok, failed, expired };
    struct Voice {
        qint64 positionMs = 0;
        qint64 durationMs = 0;
        bool loading = false;
        bool expired = false;
    };

    // toast(text, failed): the room's toasts.
    BubbleMediaLoader(ChatRoomMedia* media, std::function<void(const QString&, bool)> toast, QObject* parent = nullptr);

    ChatRoomMedia* media() const { return m_media; }
    std::optional<Attachment> attachmentOf(const ChatMessage& m) const;

    // --- what the bubbles read
    const QImage* image(const QString& id) const { return m_images.object(id); }
    Voice voice(const QString& id) const { return m_voice.value(id); }
    bool isPlaying(const QString& id) const;
    // The decoded local poster of an unsent video (at most 1080 px), kept by id; null when it does not decode.
    const QImage* localPoster(const QString& id, const QByteArray& bytes);

    // --- intents
    // A picture's state; the first ask (its first paint) starts its load, and so does
    // the next ask after its pixels left the memory cache.
    Load loadImage(const ChatMessage& m);
    // A video's poster (its sealed thumbnail only); none without one.
    Load loadPoster(const ChatMessage& m);
    // Loads an expired picture again, asking the server afresh.
    void retryImage(const ChatMessage& m);
    void toggleVoice(const ChatMessage& m);
    // Seeks a playing note, or starts it there.
    void seekVoice(const ChatMessage& m, double fraction);

Q_SIGNALS:
    void changed(const QString& id);

private:
    Load ensure(const ChatMessage& m, bool posterOnly);
    QCoro::Task<> fetchImage(QString id, Attachment a, bool force, bool thumbOnly);
    QCoro::Task<> startVoice(ChatMessage m, qint64 fromMs);
    void onProgress(const VoiceProgress& event);
    void keep(const QString& key, QImage image);

    ChatRoomMedia* m_media;
    std::function<void(const QString&, bool)> m_toast;
    QHash<QString, Load> m_loads;
    QCache<QString, QImage> m_images{int(kImageCacheBytes / 1024)};  // cost in KiB
    QHash<QString, Voice> m_voice;
    QString m_lastPlaying;
    QHash<QString, QByteArray> m_localPosterOf;  // which bytes each decoded local poster came from
};

}  // namespace zk
