// Voice notes: one recording and one playback at a time for the app. A note
// plays from its bytes in memory. Two counters keep late steps from acting on
// a playback that was replaced: the play ticket a bubble takes before it
// fetches the audio (a stale one plays nothing) and the generation checked
// after every wait inside the player.
#pragma once

#include "core/media_cache/media_cache.h"
#include "services/chat/im/im_media_types.h"
#include "widgets/app_voice_playback.h"
#include "widgets/voice_recorder_state.h"

#include <QObject>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

struct VoiceProgress {
    bool ended = false;  // the reset sent when a playback ends, stops or fails
    QString id;
    qint64 positionMs = 0;
    qint64 durationMs = 0;  // 0 while unknown
    bool operator==(const VoiceProgress&) const = default;
};

// The audio player as the voice notes use it.
class ImVoicePort {
public:
    virtual ~ImVoicePort() = default;
    // Throws when the bytes cannot be played.
    virtual QCoro::Task<> load(QByteArray bytes, qint64 startMs) = 0;
    // Completes when playback stops for any reason; throws when it cannot play.
    virtual QCoro::Task<> play() = 0;
    virtual QCoro::Task<> stop() = 0;
    virtual void seek(qint64 positionMs) = 0;
    virtual void setOnPosition(std::function<void(qint64)> onPosition) = 0;
    virtual std::optional<qint64> duration() const = 0;
    virtual bool completed() const = 0;
    virtual bool active() const = 0;
};

// The port over a voice-clip player (bytes in memory, never a file).
class ClipVoicePort : public QObject, public ImVoicePort {
    Q_OBJECT
public:
    explicit ClipVoicePort(std::unique_ptr<VoiceClipPlayer> player, QObject* parent = nullptr);
    QCoro::Task<> load(QByteArray bytes, qint64 startMs) override;
    QCoro::Task<> play() override;
    QCoro::Task<> stop() override;
    void seek(qint64 positionMs) override;
    void setOnPosition(std::function<void(qint64)> onPosition) override { m_onPosition = std::move(onPosition); }
    std::optional<qint64> duration() const override { return m_duration; }
    bool completed() const override { return m_completed; }
    bool active() const override { return m_active; }

Q_SIGNALS:
    void halted();

private:
    std::unique_ptr<VoiceClipPlayer> m_player;
    std::function<void(qint64)> m_onPosition;
    std::optional<qint64> m_duration;
    bool m_completed = false;
    bool m_active = false;
    bool m_playing = false;
};

struct ImVoiceDeps {
    // The player, made on first use; none: nothing plays.
    std::function<std::unique_ptr<ImVoicePort>()> ports;
    // A record engine; none: this host does not record.
    std::function<std::unique_ptr<VoiceRecordEngine>()> engines;
    std::function<void(const QString&)> log;
};

class ImVoice : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kShortestMs = 800;
    static constexpr qint64 kSmallestBytes = 1024;

    explicit ImVoice(ImVoiceDeps deps, QObject* parent = nullptr);
    ~ImVoice() override;

    // Recording.
    bool canRecord() const { return bool(m_deps.engines); }
    QCoro::Task<bool> start();
    // The note as a draft; none when too short, too small or nothing was written.
    QCoro::Task<std::optional<MediaDraft>> stop(qint64 durationMs);
    QCoro::Task<> cancel();

    // Playback.
    const std::optional<QString>& playingId() const { return m_playingId; }
    int playTicket() const { return m_playTicket; }
    // A bubble takes a ticket before it fetches the audio.
    int takeTicket() { return ++m_playTicket; }
    // False only when this playback failed; true also when the request was stale.
    QCoro::Task<bool> play(QString id, QByteArray bytes, qint64 fromMs, int ticket);
    void seek(const QString& id, qint64 positionMs);
    QCoro::Task<> stopPlay();
    std::optional<VoiceProgress> progressNow(const QString& id) const;
    int generation() const { return m_gen; }

Q_SIGNALS:
    // Every playback event of every note; bubbles filter by id.
    void progress(const zk::VoiceProgress& event);

private:
    void emitEvent(const VoiceProgress& event);
    void reset(const QString& id);
    int halt();
    QCoro::Task<> stopPort();
    QCoro::Task<> playBytes(int gen, QString id, QByteArray bytes, qint64 fromMs);
    void finished(const QString& id, int gen);
    void reportPosition(const QString& id, qint64 position, qint64 duration, int gen);
    ImVoicePort* port();

    ImVoiceDeps m_deps;
    std::unique_ptr<VoiceRecordEngine> m_rec;
    bool m_recording = false;
    std::unique_ptr<ImVoicePort> m_port;
    std::optional<QString> m_playingId;
    int m_playTicket = 0;
    int m_gen = 0;
    bool m_loaded = false;
    std::optional<qint64> m_pendingSeek;
    std::optional<VoiceProgress> m_last;
    std::shared_ptr<media_cache_detail::Completer<bool>> m_stopping;
};

}  // namespace zk
