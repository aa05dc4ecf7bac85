// Voice notes over a fake player and a fake record engine: play tickets and
// generations keep late steps from acting on a replaced playback; seeks made
// while loading land after the load; recordings too short or too small give
// no draft.
#include "services/chat/im/im_voice.h"

#include "core/async_util.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk {
namespace im_voice_test {

// A player whose loads and plays end when the test says.
class FakePort : public QObject, public ImVoicePort {
public:
    // The call is noted before the first suspension, so `calls` shows a load that is still held.
    // With holdLoad set, the coroutine stays suspended until the test emits done() on loadGate;
    // otherwise it ends at once.
    QCoro::Task<> load(QByteArray bytes, qint64 startMs) override {
        calls << QStringLiteral("load %1 at %2").arg(bytes.size()).arg(startMs);
        active_ = true;
        completed_ = false;
        if (holdLoad) {
            // The local copy keeps this signal alive for the whole wait, even if a later load puts
            // another gate in the member.
            auto gate = std::make_shared<FlightSignal>();
            loadGate = gate;
            co_await qCoro(gate.get(), &FlightSignal::done);
        }
        // This comes after the gate, so a load can be held first and then fail. The exception
        // reaches whoever awaits the task.
        if (failLoad) throw std::runtime_error("cannot open");
    }
    // A set playGate also tells the test that playback has been reached. Each play makes its own
    // gate and holds it locally, so a second play can replace the member while the first is still
    // waiting.
    QCoro::Task<> play() override {
        calls << QStringLiteral("play");
        auto gate = std::make_shared<FlightSignal>();
        playGate = gate;
        co_await qCoro(gate.get(), &FlightSignal::done);
    }
    QCoro::Task<> stop() override {
        calls << QStringLiteral("stop");
        active_ = false;
        // This lets a pending play() return as a real player would when stopped, with completed_
        // still false. That flag is what sets a stop apart from end(). The copy `g` keeps the
        // signal alive while the resumed code runs.
        if (auto g = playGate) Q_EMIT g->done();
        co_return;
    }
    void seek(qint64 ms) override { calls << QStringLiteral("seek %1").arg(ms); }
    void setOnPosition(std::function<void(qint64)> fn) override { onPosition = std::move(fn); }
    std::optional<qint64> duration() const override { return 9000; }
    bool completed() const override { return completed_; }
    bool active() const override { return active_; }

    void end() {
        // The flag must be set before the emit, because the waiting coroutine may resume inside it
        // and ask completed() straight away.
        completed_ = true;
        if (auto g = playGate) Q_EMIT g->done();
    }

    QStringList calls;
    bool holdLoad = false;
    bool failLoad = false;
    bool active_ = false;
    bool completed_ = false;
    std::shared_ptr<FlightSignal> loadGate, playGate;
    std::function<void(qint64)> onPosition;
};

// Always starts, and returns the same bytes however long the recording is said to be, so a test
// varies size and duration independently.
class FakeEngine : public VoiceRecordEngine {
public:
    explicit FakeEngine(std::optional<QByteArray> out) : m_out(std::move(out)) {}
    QCoro::Task<bool> start() override { co_return true; }
    QCoro::Task<std::optional<QByteArray>> stop() override { co_return std::as_const(m_out); }
    QCoro::Task<> cancel() override { co_return; }
    void setOnLevel(std::function<void(double)>) override {}
    QCoro::Task<> dispose() override { co_return; }

private:
    std::optional<QByteArray> m_out;
};

class ImVoiceTest : public ::testing::Test {
protected:
    // The factory hands ownership to ImVoice and keeps only a raw pointer for the test. `port`
    // stays null until a play asks for a player, which is how a test can tell that none was made.
    ImVoiceTest() {
        ImVoiceDeps deps;
        deps.ports = [this] {
            auto p = std::make_unique<FakePort>();
            port = p.get();
            return p;
        };
        voice = std::make_unique<ImVoice>(deps);
        QObject::connect(voice.get(), &ImVoice::progress, [this](const VoiceProgress& e) { events << e; });
    }
    // Writes each event as "id@ms", or as "reset id" when it ended, so a whole sequence compares
    // in one line.
    QStringList eventTexts() const {
        QStringList out;
        for (const VoiceProgress& e : events)
            out << (e.ended ? QStringLiteral("reset ") + e.id : QStringLiteral("%1@%2").arg(e.id).arg(e.positionMs));
        return out;
    }

    FakePort* port = nullptr;
    std::unique_ptr<ImVoice> voice;
    QList<VoiceProgress> events;
};

TEST_F(ImVoiceTest, ANewNoteResetsThePlayingOneAndStartsAtItsPosition) {
    // A QCoro task starts running when called, so A is already under way here. It is awaited only
    // after B has replaced it.
    QCoro::Task<bool> a = voice->play("A", QByteArray(10, 'a'), 0, voice->takeTicket());
    ASSERT_TRUE(test::spinUntil([&] { return port && port->playGate; }));
    // Plays the part of the player's own position report, which should come out as the event
    // "A@120".
    port->onPosition(120);
    QCoro::Task<bool> b = voice->play("B", QByteArray(20, 'b'), 1500, voice->takeTicket());
    // Being replaced is not a failure: A's play still answers true.
    EXPECT_TRUE(test::await(std::move(a)));
    // The list matches whole strings, so the loads are not counted. Waiting for the second "play"
    // makes sure B is past its load before the lists are compared.
    ASSERT_TRUE(test::spinUntil([&] { return port->calls.count("play") == 2; }));
    EXPECT_EQ(eventTexts(), (QStringList{"A@0", "A@120", "reset A", "B@1500"}));
    // Both loads are in one fake's list, so the same player serves both notes, and A is stopped
    // before B is loaded.
    EXPECT_EQ(port->calls, (QStringList{"load 10 at 0", "play", "stop", "load 20 at 1500", "play"}));
    EXPECT_EQ(voice->playingId(), std::optional<QString>("B"));

    // Played to the end: one reset, nothing playing, nothing to resume from.
    port->end();
    EXPECT_TRUE(test::await(std::move(b)));
    EXPECT_EQ(eventTexts().last(), "reset B");
    EXPECT_EQ(eventTexts().count("reset B"), 1);
    EXPECT_FALSE(voice->playingId());
    EXPECT_FALSE(voice->progressNow("B"));
}

TEST_F(ImVoiceTest, AStaleTicketPlaysNothingAndAFailureResets) {
    const int ticket = voice->takeTicket();
    test::await(voice->stopPlay());  // pressed while the bubble was still downloading
    // A stale ticket is no error either: play answers true without an event or a load.
    EXPECT_TRUE(test::await(voice->play("A", QByteArray(10, 'a'), 0, ticket)));
    EXPECT_EQ(port, nullptr) << "no player was even made";
    EXPECT_TRUE(events.isEmpty());

    voice->takeTicket();
    ImVoiceDeps failing;
    failing.ports = [this] {
        auto p = std::make_unique<FakePort>();
        p->failLoad = true;
        port = p.get();
        return p;
    };
    ImVoice broken(failing);
    QList<VoiceProgress> seen;
    QObject frame;  // dies before the locals the lambdas below write, and ends their connections
    QObject::connect(&broken, &ImVoice::progress, &frame, [&](const VoiceProgress& e) { seen << e; });
    // The exception from the load does not escape play(); it turns into the answer false.
    EXPECT_FALSE(test::await(broken.play("C", QByteArray(5, 'c'), 0, broken.takeTicket())));
    // Two events, the last one the reset, so the note was already announced when its load failed.
    ASSERT_EQ(seen.size(), 2);
    EXPECT_TRUE(seen.last().ended);
    EXPECT_FALSE(broken.playingId());
}

TEST_F(ImVoiceTest, ASeekWhileLoadingIsShownAtOnceAndAppliedAfterTheLoad) {
    voice->takeTicket();
    ImVoiceDeps deps;
    deps.ports = [this] {
        auto p = std::make_unique<FakePort>();
        p->holdLoad = true;
        port = p.get();
        return p;
    };
    ImVoice held(deps);
    QList<VoiceProgress> seen;
    QObject frame;  // dies before the locals the lambdas below write, and ends their connections
    QObject::connect(&held, &ImVoice::progress, &frame, [&](const VoiceProgress& e) { seen << e; });
    QCoro::Task<bool> playing = held.play("A", QByteArray(10, 'a'), 0, held.takeTicket());
    // Once loadGate exists the load is suspended, so the seeks below surely fall within the
    // loading.
    ASSERT_TRUE(test::spinUntil([&] { return port && port->loadGate; }));
    held.seek("A", 4000);
    EXPECT_EQ(seen.last().positionMs, 4000) << "the bubble moves before the player";
    EXPECT_FALSE(port->calls.contains("seek 4000"));
    held.seek("other", 10);  // not the playing note: nothing
    Q_EMIT port->loadGate->done();
    ASSERT_TRUE(test::spinUntil([&] { return port->calls.contains("play"); }));
    // The seek kept during the load reaches the player before play, so no sound comes from
    // position 0 first. The seek for "other" left no trace.
    EXPECT_EQ(port->calls, (QStringList{"load 10 at 0", "seek 4000", "play"}));
    // Nobody calls end() here, so the play would wait forever. The stop has to come before the
    // await on `playing`, since it releases the play gate.
    test::await(held.stopPlay());
    EXPECT_TRUE(test::await(std::move(playing)));
    EXPECT_TRUE(seen.last().ended);
}

// One recording as it is stopped, and whether it is long and large enough to become a draft.
struct RecordCase {
    qint64 durationMs;
    qsizetype bytes;
    bool draft;
};

TEST_F(ImVoiceTest, RecordingsTooShortOrTooSmallGiveNoDraft) {
    // Both limits are inclusive and both must be met. 799 ms fails although 4096 bytes are plenty,
    // 1023 bytes fail at 800 ms, and 800 ms with 1024 bytes just passes.
    const RecordCase cases[] = {{799, 4096, false}, {800, 1023, false}, {800, 1024, true}, {60000, 50000, true}};
    for (const RecordCase& c : cases) {
        SCOPED_TRACE(c.durationMs);
        ImVoiceDeps deps;
        deps.engines = [c] { return std::make_unique<FakeEngine>(QByteArray(c.bytes, 'm')); };
        ImVoice rec(deps);
        ASSERT_TRUE(test::await(rec.start()));
        // The refused second start leaves the first recording running, since the stop below still
        // gets its bytes.
        EXPECT_FALSE(test::await(rec.start())) << "one recording at a time";
        // The duration comes from the caller, not from the engine.
        const std::optional<MediaDraft> d = test::await(rec.stop(c.durationMs));
        ASSERT_EQ(d.has_value(), c.draft);
        if (d) {
            EXPECT_EQ(d->kind, MsgKind::voice);
            EXPECT_EQ(d->name, "voice.m4a");
            EXPECT_EQ(d->mime, "audio/mp4");
            EXPECT_EQ(d->bytes.size(), c.bytes);
        }
    }
    // Without an engine factory there is nothing to record with, and start() answers false instead
    // of failing on the missing function.
    ImVoice none(ImVoiceDeps{});
    EXPECT_FALSE(none.canRecord());
    EXPECT_FALSE(test::await(none.start())) << "no microphone: unavailable";
}

}  // namespace im_voice_test
}  // namespace zk
