// Fakes of the media players behind the video controls and the voice clips,
// for tests and the gallery: values are set by hand, and seeks, loads and
// pauses can be held until released.
#pragma once

#include "core/async_util.h"
#include "widgets/app_voice_playback.h"
#include "widgets/video_player_port.h"
#include "widgets/voice_recorder_state.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QList>
#include <QMap>
#include <QString>

#include <qcoro/qcorosignal.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace zk::test {

// An answer that waits for open() when held.
struct HeldReply {
    // Only seekTo() consults this flag; the held pause and stop are switched by their own logs.
    bool held = false;
    bool done = false;
    FlightSignal signal;
    // Waiters resume from the event loop: this runs it until they have.
    void open() {
        // Set before the signal, so code that checks done first does not start waiting for an
        // emission that has already passed.
        done = true;
        Q_EMIT signal.done();
        // Runs other pending events too, so unrelated queued work may also happen inside open().
        QCoreApplication::processEvents();
    }
};

class FakeVideoPlayer : public VideoPlayerPort {
public:
    VideoPlayerValue v;
    QList<qint64> seeks;
    QList<double> volumes;
    int pauses = 0;
    bool holdSeeks = false;
    // One entry per seek, held or not, so its index matches seeks. Held seeks can be opened in any
    // order.
    std::vector<std::shared_ptr<HeldReply>> seekReplies;

    VideoPlayerValue value() const override { return v; }
    int addListener(std::function<void()> onChange) override {
        // Tokens start at 1 and are not reused after a removal.
        m_listeners[++m_next] = std::move(onChange);
        return m_next;
    }
    void removeListener(int token) override { m_listeners.remove(token); }
    int listeners() const { return int(m_listeners.size()); }
    // Stores the value and tells the listeners.
    void set(const VideoPlayerValue& value) {
        v = value;
        // Iterates over a copy so that a listener may add or remove listeners while being told.
        // One removed during the round is still called in that round.
        const auto copy = m_listeners;
        for (const auto& fn : copy) fn();
    }
    QCoro::Task<> seekTo(qint64 ms) override {
        seeks << ms;
        auto reply = std::make_shared<HeldReply>();
        reply->held = holdSeeks;
        seekReplies.push_back(reply);
        // The position stays old while the seek is held. The player must outlive the wait, since
        // its value is written afterwards.
        if (reply->held && !reply->done) co_await qCoro(&reply->signal, &FlightSignal::done);
        // Milliseconds to microseconds: a seek to 1500 gives 1500000. Listeners are not told; a
        // test does that with set().
        v.positionUs = ms * 1000;
    }
    QCoro::Task<> pause() override {
        ++pauses;
        // Changes the value silently, without calling the listeners.
        v.playing = false;
        co_return;
    }
    QCoro::Task<> setVolume(double volume) override {
        // Only recorded; the value that value() returns does not change.
        volumes << volume;
        co_return;
    }

private:
    QMap<int, std::function<void()>> m_listeners;
    int m_next = 0;
};

class FakeClipPlayer : public VoiceClipPlayer {
public:
    // Script and record of a clip player, shared with the test so that it can be set up before the
    // player exists and read after the player is gone.
    struct Log {
        QStringList calls;
        bool failLoad = false;
        bool failPause = false;
        bool holdPause = false;
        std::optional<qint64> duration = 4000;
        std::shared_ptr<HeldReply> pauseReply;
        Listeners listeners;
    };
    explicit FakeClipPlayer(std::shared_ptr<Log> log) : m_log(std::move(log)) {}

    QCoro::Task<std::optional<qint64>> load(QString url) override {
        // Logged before the failure check, so a load that throws still shows up in calls.
        m_log->calls << QStringLiteral("load ") + url;
        if (m_log->failLoad) throw std::runtime_error("cannot open");
        co_return std::optional<qint64>(m_log->duration);
    }
    QCoro::Task<std::optional<qint64>> loadBytes(QByteArray bytes) override {
        // Logs only the size: 13 bytes read as "load bytes 13".
        m_log->calls << QStringLiteral("load bytes %1").arg(bytes.size());
        if (m_log->failLoad) throw std::runtime_error("cannot open");
        co_return std::optional<qint64>(m_log->duration);
    }
    void seek(qint64 ms) override { m_log->calls << QStringLiteral("seek %1").arg(ms); }
    void start() override { m_log->calls << QStringLiteral("start"); }
    QCoro::Task<> pause() override {
        m_log->calls << QStringLiteral("pause");
        if (m_log->holdPause) {
            // Each held pause gets a new reply. The local copy keeps this one alive if a second
            // pause replaces pauseReply.
            m_log->pauseReply = std::make_shared<HeldReply>();
            auto reply = m_log->pauseReply;
            co_await qCoro(&reply->signal, &FlightSignal::done);
        }
        // Checked after the wait, so a test can still choose failure while the pause is held.
        if (m_log->failPause) throw std::runtime_error("device gone");
    }
    QCoro::Task<> stop() override {
        m_log->calls << QStringLiteral("stop");
        co_return;
    }
    QCoro::Task<> dispose() override {
        m_log->calls << QStringLiteral("dispose");
        co_return;
    }
    // Kept in the log so that a test can call them itself, as the device would.
    void setListeners(Listeners listeners) override { m_log->listeners = std::move(listeners); }

private:
    std::shared_ptr<Log> m_log;
};

// A record engine writing a real file per recording into a temporary folder:
// stop reads and deletes it, cancel deletes it. Starts can be refused and the
// stop held.
class FakeRecordEngine : public VoiceRecordEngine {
public:
    struct Log {
        QStringList calls;
        bool refuse = false;
        QByteArray content = QByteArray("ftypM4A-audio");
        // Read when stop() is called, so it must be set before that.
        std::shared_ptr<HeldReply> stopReply;  // set: stop waits for it
        std::function<void(double)> onLevel;
        QString path;  // the file being written
        QStringList files;  // every file written
        // Lives as long as the log and removes its folder, with any file left in it, when the last
        // owner lets go.
        QTemporaryDir dir;
    };
    explicit FakeRecordEngine(std::shared_ptr<Log> log) : m_log(std::move(log)) {}

    QCoro::Task<bool> start() override {
        m_log->calls << QStringLiteral("start");
        // A non-empty path means a recording is still running, so a second start is refused just
        // like a scripted refusal.
        if (m_log->refuse || !m_log->path.isEmpty()) co_return false;
        // Numbered by the files written so far: voice_0.m4a, then voice_1.m4a. Names are not
        // reused after a file is deleted, because files only grows.
        m_log->path = m_log->dir.filePath(QStringLiteral("voice_%1.m4a").arg(m_log->files.size()));
        m_log->files << m_log->path;
        QFile f(m_log->path);
        if (f.open(QIODevice::WriteOnly)) f.write(m_log->content);
        co_return true;
    }
    QCoro::Task<std::optional<QByteArray>> stop() override {
        m_log->calls << QStringLiteral("stop");
        // A reply opened beforehand is not awaited, since its signal would not come again. While
        // held, path stays set, so start() is refused.
        if (auto reply = m_log->stopReply; reply && !reply->done) co_await qCoro(&reply->signal, &FlightSignal::done);
        // Taken only after the wait, so a cancel() during it takes the path first and this stop
        // answers nullopt.
        const QString path = std::exchange(m_log->path, {});
        QFile f(path);
        if (path.isEmpty() || !f.open(QIODevice::ReadOnly)) co_return std::nullopt;
        QByteArray bytes = f.readAll();
        // Closed before removal because Windows does not delete a file that is open.
        f.close();
        QFile::remove(path);
        co_return bytes;
    }
    QCoro::Task<> cancel() override {
        m_log->calls << QStringLiteral("cancel");
        // Does nothing when no recording runs. Clearing the path lets the next start() go ahead.
        if (const QString path = std::exchange(m_log->path, {}); !path.isEmpty()) QFile::remove(path);
        co_return;
    }
    void setOnLevel(std::function<void(double)> onLevel) override { m_log->onLevel = std::move(onLevel); }
    QCoro::Task<> dispose() override {
        // Only logged: a recording still running keeps its path and file.
        m_log->calls << QStringLiteral("dispose");
        co_return;
    }

private:
    std::shared_ptr<Log> m_log;
};

}  // namespace zk::test
