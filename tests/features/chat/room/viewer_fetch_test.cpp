// The viewers' shared download: what each answer becomes, the lease held
// until the next load, a stop or the fetch's end, and an answer that comes
// after a stop or after its viewer went: released and dropped.
#include "features/chat/room/viewer_fetch.h"

#include "core/async_util.h"
#include "core/keep_captures.h"
#include "core/media_cache/media_cache.h"
#include "core/translator.h"
#include "support/test_util.h"

#include <qcoro/qcorosignal.h>

#include <gtest/gtest.h>

namespace zk {
namespace {

using Outcome = ViewerFetch::Outcome;

// A lease tied to no cache, used only for its released() flag. The tests keep their own pointer to
// it, so the flag can be read after the fetch has gone and dropping a reference is not enough to
// end the lease.
std::shared_ptr<MediaLease> lease(const char* id) {
    return std::make_shared<MediaLease>(std::weak_ptr<MediaCache>(), QString::fromLatin1(id));
}

// A scripted download: answers in order, held at a gate while `held`.
struct Download {
    QList<ImMediaFetch> answers;
    QList<ImFetchOptions> asked;
    QList<int> kinds;
    FlightSignal gate;
    bool held = false;
    int waiting = 0;

    ViewerFetch::Fetch fetch() {
        // The coroutine can be suspended at the gate, and a lambda's captures live in the lambda
        // and not in the coroutine's frame. Hence keepCaptures.
        return keepCaptures([this](Attachment, int kind, ImFetchOptions o) -> QCoro::Task<ImMediaFetch> {
            asked << o;
            kinds << kind;
            if (o.onProgress) o.onProgress(0.5);
            // Counted before the gate, so a test can see that the download is suspended there. A
            // signal emitted before that would have no listener and be lost.
            ++waiting;
            if (held) co_await qCoro(&gate, &FlightSignal::done);
            --waiting;
            // Without a scripted answer the download fails, so a surplus request does not read
            // past the list.
            ImMediaFetch f = answers.isEmpty() ? ImMediaFetch::of(MediaFetchState::failed) : answers.takeFirst();
            co_return f;
        });
    }
};

Attachment file() {
    Attachment a;
    a.fileKey = QStringLiteral("f1");
    a.key = QStringLiteral("a2V5");
    return a;
}

// Each row gives one answer and what the viewer should make of it. The last two rows never reach
// the download: with no attachment the message is broken, and with no download function it is a
// failed load.
TEST(ViewerFetchTest, EachAnswerBecomesItsOutcomeWithTheLeaseHeldAndForcePassedOn) {
    struct Case {
        const char* name;
        bool attachment;
        bool download;
        ImMediaFetch answer;
        Outcome outcome;
        const char* errorKey;
        bool asked;
    };
    const QList<Case> cases{
        {"bytes", true, true, ImMediaFetch{MediaFetchState::ok, QByteArray("png"), nullptr}, Outcome::ok, nullptr, true},
        {"expired", true, true, ImMediaFetch::of(MediaFetchState::expired), Outcome::expired, nullptr, true},
        {"no bytes", true, true, ImMediaFetch::of(MediaFetchState::failed), Outcome::failed, "msg_load_failed", true},
        {"no attachment", false, true, ImMediaFetch{}, Outcome::broken, "msg_broken", false},
        {"no download", true, false, ImMediaFetch{}, Outcome::failed, "msg_load_failed", false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Download d;
        d.answers << k.answer;
        ViewerFetch fetch(k.download ? d.fetch() : ViewerFetch::Fetch{}, k.attachment ? std::optional(file()) : std::nullopt,
                          MsgKind::video);
        double progress = 0;
        const ViewerFetch::Result got = test::await(fetch.load(true, [&](double f) { progress = f; }));
        EXPECT_EQ(got.outcome, k.outcome);
        // A row without an error key must give an empty text, so an expired file is told by its
        // outcome alone.
        EXPECT_EQ(got.errorText(), k.errorKey ? zk::tr(QString::fromLatin1(k.errorKey)) : QString());
        EXPECT_EQ(got.bytes.has_value(), k.outcome == Outcome::ok);
        // Stops the row here on a wrong count, because the checks below index the first request.
        ASSERT_EQ(d.asked.size(), k.asked ? 1 : 0);
        if (k.asked) {
            // A shown file is asked for with a hold, so that its lease stays until the viewer is
            // done with it.
            EXPECT_TRUE(d.asked[0].hold);
            EXPECT_TRUE(d.asked[0].force);
            EXPECT_EQ(d.kinds[0], MsgKind::video);
            EXPECT_DOUBLE_EQ(progress, 0.5);
        }
    }
}

TEST(ViewerFetchTest, TheLeaseIsHeldUntilTheNextLoadAStopOrTheEnd) {
    Download d;
    // Two leases, so the moment the first is released can be told apart from the second still
    // being held.
    const auto first = lease("a");
    const auto second = lease("b");
    d.answers << ImMediaFetch{MediaFetchState::ok, QByteArray("1"), first}
              << ImMediaFetch{MediaFetchState::ok, QByteArray("2"), second};
    auto fetch = std::make_unique<ViewerFetch>(d.fetch(), file(), MsgKind::image);
    EXPECT_EQ(test::await(fetch->load(false)).outcome, Outcome::ok);
    EXPECT_FALSE(first->released()) << "held while shown";
    EXPECT_EQ(test::await(fetch->load(false)).outcome, Outcome::ok);
    EXPECT_TRUE(first->released()) << "the next load lets the first go";
    EXPECT_FALSE(second->released());
    // Destroying the fetch must release the lease without a call to stop().
    fetch.reset();
    EXPECT_TRUE(second->released()) << "the end of the fetch lets it go";

    // The bytes once more, never held.
    Download again;
    const auto third = lease("c");
    again.answers << ImMediaFetch{MediaFetchState::ok, QByteArray("3"), third};
    ViewerFetch other(again.fetch(), file(), MsgKind::video);
    EXPECT_EQ(test::await(other.again()), QByteArray("3"));
    ASSERT_EQ(again.asked.size(), 1);
    EXPECT_FALSE(again.asked[0].hold);
    // again() only hands out the bytes, so the lease that came with them is released by the time
    // it returns.
    EXPECT_TRUE(third->released());
}

TEST(ViewerFetchTest, AnAnswerAfterAStopOrAfterItsViewerWentIsReleasedAndDropped) {
    // Both ways to leave a running load must end alike: the request is cancelled, and an answer
    // that still comes is dropped.
    for (const bool destroyed : {false, true}) {
        SCOPED_TRACE(destroyed ? "the fetch went" : "stopped");
        Download d;
        d.held = true;
        const auto late = lease("late");
        d.answers << ImMediaFetch{MediaFetchState::ok, QByteArray("late"), late};
        auto fetch = std::make_unique<ViewerFetch>(d.fetch(), file(), MsgKind::image);
        std::optional<ViewerFetch::Result> got;
        // The coroutine runs up to the gate inside the call below, so the load is already
        // suspended when the fetch is stopped or destroyed.
        auto run = keepCaptures([&]() -> QCoro::Task<> { got = co_await fetch->load(false); });
        QCoro::Task<> task = run();
        // Proves that the download is waiting at the gate before the signal is sent.
        ASSERT_EQ(d.waiting, 1);
        ASSERT_TRUE(d.asked[0].cancel.has_value());
        if (destroyed) {
            fetch.reset();
        } else {
            fetch->stop();
            EXPECT_TRUE(fetch->stopped());
        }
        EXPECT_TRUE(d.asked[0].cancel->isCancelled()) << "the running download is cancelled";
        // Only now does the download answer, after the viewer has left. It answers ok with bytes
        // and a lease, since the fake ignores the cancellation.
        Q_EMIT d.gate.done();
        ASSERT_TRUE(test::spinUntil([&] { return got.has_value(); }));
        // The load still finishes for its caller, even when the fetch itself has gone, with
        // dropped in place of ok.
        EXPECT_EQ(got->outcome, Outcome::dropped);
        EXPECT_TRUE(late->released());
    }
}

}  // namespace
}  // namespace zk
