// The one voice-clip player of the app: at most one clip sounds at a time, its
// state is published as one AppVoiceNow record every clip listens to, and it
// pauses when the app leaves the foreground. The audio player comes from the
// media layer through VoiceClipPlayer (start-up builds the playback with its
// factory and life cycle and hands it to the kit as KitPorts::voicePlayback).
#pragma once

#include "core/net/app_lifecycle.h"
#include "core/rx.h"

#include <QMetaObject>
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

struct AppVoiceNow {
    QString id;
    qint64 positionMs = 0;
    qint64 durationMs = 0;  // 0 until loaded
    bool playing = false;
    bool operator==(const AppVoiceNow&) const = default;
};

// An audio player over one clip at a time.
class VoiceClipPlayer {
public:
    struct Listeners {
        std::function<void(qint64 positionMs)> position;
        std::function<void()> ended;  // once per reaching the end
    };
    virtual ~VoiceClipPlayer() = default;
    // The media's duration in ms, or none when the player does not tell; throws when it cannot load.
    virtual QCoro::Task<std::optional<qint64>> load(QString url) = 0;
    // The same over the clip's bytes held in memory (never written to disk).
    virtual QCoro::Task<std::optional<qint64>> loadBytes(QByteArray bytes) = 0;
    virtual void seek(qint64 positionMs) = 0;
    virtual void start() = 0;  // failures ignored
    virtual QCoro::Task<> pause() = 0;
    virtual QCoro::Task<> stop() = 0;
    virtual QCoro::Task<> dispose() = 0;
    // Replaces the listeners; empty ones stop the reports.
    virtual void setListeners(Listeners listeners) = 0;
};

class AppVoicePlayback : public QObject {
    Q_OBJECT
public:
    using Factory = std::function<std::unique_ptr<VoiceClipPlayer>()>;

    explicit AppVoicePlayback(QObject* parent = nullptr);
    AppVoicePlayback(Factory factory, AppLifecycle* lifecycle, QObject* parent = nullptr);
    ~AppVoicePlayback() override;

    // Test knobs: the app passes both to the constructor. The factory makes the
    // audio player on first use (without one no clip starts); the life cycle is
    // followed while a player exists.
    void setFactory(Factory factory) { m_factory = std::move(factory); }
    void setLifecycle(AppLifecycle* lifecycle);
    // Whether playback can be offered; this host always can.
    static std::function<bool()> canPlay() {
        return [] { return true; };
    }

    Rx<std::optional<AppVoiceNow>>& now() { return m_now; }
    bool hasPlayer() const { return m_player != nullptr; }
    bool observing() const { return bool(m_lifecycleConn); }
    int attached() const { return m_attached; }

    // Starts, pauses or resumes clip id; false only when it failed to start.
    QCoro::Task<bool> toggle(QString id, QString url);
    // The same over the clip's bytes in memory: an opened note never touches the disk.
    QCoro::Task<bool> toggleBytes(QString id, QByteArray bytes);
    // Moves the current clip when it is id.
    void seek(const QString& id, qint64 positionMs);
    // Marks the current clip paused at once, then pauses the player (failures ignored).
    QCoro::Task<> pause();
    // Drops the current clip and the player.
    QCoro::Task<> release();
    void attach() { ++m_attached; }
    void detach();

    void appStateChanged(AppLifecycle::State state);

private:
    void ensureObserver();
    QCoro::Task<bool> toggleWith(QString id, QString url, QByteArray bytes);

    Rx<std::optional<AppVoiceNow>> m_now;
    std::unique_ptr<VoiceClipPlayer> m_player;
    Factory m_factory;
    QPointer<AppLifecycle> m_lifecycle;
    QMetaObject::Connection m_lifecycleConn;
    int m_attached = 0;
    int m_generation = 0;
};

}  // namespace zk
