// The chat list as a user with 5,000 conversations feels it: the composed app
// signed in against the test peer's seeded crowd (--conversations), the Chats
// tab open at a phone-like size, then
// - scrolling: the list's scroll bar moved a wheel step (120 px) every 16 ms
//   from the top through 400 steps, then a page at a time through the whole
//   list, as a frame would come;
// - pushes: 20 messages, each from a contact far down the list, each lifting
//   its conversation to the top while the list is in view.
// Each figure is the longest busy turn of the event loop (from the loop waking
// to it waiting again: every event handled, the relayout and the frame drawn
// in it) while scrolling and while each push lands, and, for a push, from the
// model's row move to the end of the turn that drew it. Goal: no turn over a
// 16 ms frame. The peer runs in the same thread, so a push's turns include the
// peer's own sealing and relay (an upper bound for the client). The anchor is
// the frame budget itself.
#include "features/chat_list/chat_list_controller.h"
#include "features/chat_list/ui/chat_list_view.h"
#include "core/router/router.h"
#include "peer/im_keys_peer.h"
#include "peer/im_seed_peer.h"
#include "routing/app_pages.h"
#include "services/im/im_service.h"
#include "support/composed_app_test.h"
#include "widgets/ui/row_list_view.h"

#include <QAbstractEventDispatcher>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace zk::chat_list_frames_bench {

const QString kSn = QStringLiteral("1001");

int count() {
    const int n = qEnvironmentVariableIntValue("ZK_BENCH_CONVERSATIONS");
    return n > 0 ? n : 5000;
}

// The longest busy turn of the event loop since reset().
class TurnMeter {
public:
    TurnMeter() {
        QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance();
        QObject::connect(d, &QAbstractEventDispatcher::awake, &m_guard, [this] {
            if (m_busy) return;
            m_busy = true;
            m_turn.start();
        });
        QObject::connect(d, &QAbstractEventDispatcher::aboutToBlock, &m_guard, [this] {
            if (!m_busy) return;
            m_busy = false;
            m_worst = std::max(m_worst, m_turn.nsecsElapsed() / 1e6);
            ++m_turns;
            m_lastEnd.start();
        });
    }
    void reset() {
        m_worst = 0;
        m_turns = 0;
    }
    double worst() const { return m_worst; }
    int turns() const { return m_turns; }

private:
    QObject m_guard;
    QElapsedTimer m_turn, m_lastEnd;
    bool m_busy = false;
    double m_worst = 0;
    int m_turns = 0;
};

class ChatListFramesBench : public test::ComposedAppTest {
protected:
    void installPeer() override {
        im.install(peer);
        imHttp.install(peer);
        keys.install(peer);
        imHttp.playedMessages = [this](const QString& sn, const QString& id) { return seed.messages(sn, id); };
        // As zemko-peer pages a crowd.
        imHttp.pageSize = std::max(imHttp.pageSize, count() / 40 + 20);
        seed.setCount(count());
        seed.seed(kSn);
        kex.setSessionSn(kSn);
    }
    // Runs the loop (blocking between events) until done() or the cap.
    static bool runUntil(const std::function<bool()>& done, int capMs) {
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (done()) loop.quit();
        });
        poll.start(1);
        QTimer::singleShot(capMs, &loop, &QEventLoop::quit);
        if (!done()) loop.exec();
        return done();
    }
    peer::ImPeer im;
    peer::ImKeysPeer keys;
    peer::ImHttpPeer imHttp;
    peer::ImSeedPeer seed{im, imHttp, keys};
};

TEST_F(ChatListFramesBench, ScrollAndPushes) {
    const int n = count();
    window = test::await(composeApp({}));
    ASSERT_NE(window, nullptr);
    window->resize(390, 844);
    unlockAndSignIn(kSn);
    ImService& service = find<ImService>();
    ASSERT_TRUE(test::spinUntil([&] { return service.conversations().get().size() == n; }, 120000));
    find<Router>().replaceAll(routePath(RouteId::imList));
    ChatListController* controller = nullptr;
    ASSERT_TRUE(test::spinUntil(
        [&] { return (controller = tryFind<ChatListController>()) && controller->listModel().rowCount() == n + 1; },
        60000));
    auto* list = shown<RowListView>(QStringLiteral("chat_list"), 15000);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(test::spinUntil([&] { return im.openConnections(kSn) > 0; }, 30000));
    // The previews of the newest filled and the list settled.
    runUntil([] { return false; }, 3000);

    TurnMeter meter;
    QScrollBar* bar = list->verticalScrollBar();
    // Wheel steps from the top, then a page at a time to the end.
    double wheel = 0, pages = 0;
    {
        bar->setValue(0);
        runUntil([] { return false; }, 200);
        meter.reset();
        int step = 0;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            bar->setValue(bar->value() + 120);
            ++step;
        });
        tick.start(16);
        runUntil([&] { return step >= 400; }, 60000);
        tick.stop();
        runUntil([] { return false; }, 100);
        wheel = meter.worst();
        meter.reset();
        bar->setValue(0);
        QObject::connect(&tick, &QTimer::timeout, [&] { bar->setValue(bar->value() + bar->pageStep()); });
        tick.start(16);
        runUntil([&] { return bar->value() >= bar->maximum(); }, 300000);
        tick.stop();
        runUntil([] { return false; }, 100);
        pages = meter.worst();
    }
    std::printf(
        "chat_list_frames conversations=%d scroll_wheel_worst_turn_ms=%.2f scroll_pages_worst_turn_ms=%.2f "
        "(range %d px)\n",
        n, wheel, pages, bar->maximum());

    // Pushes with the top of the list in view.
    bar->setValue(0);
    runUntil([] { return false; }, 200);
    QList<double> turns, moveToDrawn;
    for (int k = 0; k < 20; ++k) {
        const int contact = std::min(n - 1, n / 2 + k * 37);
        const QString key = QStringLiteral("1:") + peer::ImSeedPeer::contactSn(contact);
        QElapsedTimer sinceMove;
        bool moved = false;
        const QMetaObject::Connection c =
            QObject::connect(&controller->listModel(), &QAbstractItemModel::rowsMoved, [&] {
                if (!moved) sinceMove.start();
                moved = true;
            });
        meter.reset();
        ASSERT_FALSE(seed.push(kSn, contact, QStringLiteral("Push %1").arg(k)).isEmpty());
        const bool top = runUntil([&] { return controller->listModel().at(1).key == key; }, 30000);
        const int turnsAtMove = meter.turns();
        // The turn that drew the moved row has ended once one more turn has.
        runUntil([&] { return meter.turns() > turnsAtMove; }, 1000);
        const double drawn = moved ? sinceMove.nsecsElapsed() / 1e6 : -1;
        QObject::disconnect(c);
        ASSERT_TRUE(top) << k;
        runUntil([] { return false; }, 150);
        turns << meter.worst();
        moveToDrawn << drawn;
    }
    std::sort(turns.begin(), turns.end());
    std::sort(moveToDrawn.begin(), moveToDrawn.end());
    std::printf(
        "chat_list_frames conversations=%d push_worst_turn_ms=%.2f push_median_turn_ms=%.2f "
        "push_move_to_drawn_worst_ms=%.2f median_ms=%.2f (goal: every turn <= 16 ms)\n",
        n, turns.last(), turns[turns.size() / 2], moveToDrawn.last(), moveToDrawn[moveToDrawn.size() / 2]);
    std::fflush(stdout);
}

}  // namespace zk::chat_list_frames_bench
