// The chat list as a user with 5,000 conversations feels it: the composed app
// signed in against the test peer's seeded crowd (--conversations), the Chats
// tab open at a phone-like size, then
// - scrolling: the list's scroll bar moved a wheel step (120 px) every 16 ms
//   from the top through 400 steps, then a page at a time through the whole
//   list, as a frame would come;
// - pushes: 20 messages, each from a contact far down the list, each lifting
//   its conversation to the top while the list is in view.
// Each figure is one frame as the step brings it: the step's own work (the
// scroll, or nothing once the push's row move is in) and the list's viewport
// drawn at once; and, for a push, the time from the model's row move to the
// frame drawn (a latency: the waits of the loop included). The pushes come
// from the peer in the same thread, sealed and relayed as the server does.
// Beside each wall-clock worst, the drawing thread's own CPU of its worst frame
// (what a busy machine stretches; a long wall with little CPU is waiting).
// Goal: every frame within the 16 ms budget (the anchor). Offscreen.
#include "features/chat/list/chat_list_controller.h"
#include "features/chat/list/ui/chat_list_view.h"
#include "core/router/router.h"
#include "peer/im_keys_peer.h"
#include "peer/im_seed_peer.h"
#include "routing/app_pages.h"
#include "services/chat/im/im_service.h"
#include "support/composed_app_test.h"
#include "widgets/ui/row_list_view.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace zk::chat_list_frames_bench {

const QString kSn = QStringLiteral("1001");

int count() {
    const int n = qEnvironmentVariableIntValue("ZK_BENCH_CONVERSATIONS");
    return n > 0 ? n : 5000;
}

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

    QScrollBar* bar = list->verticalScrollBar();
    // One frame drawn now, its cost timed: the step's own work and the list's paint.
    QList<double> frames, cpus;
    const auto threadCpuMs = [] {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
    };
    const auto frame = [&](const std::function<void()>& step) {
        QElapsedTimer t;
        t.start();
        const double cpu0 = threadCpuMs();
        step();
        list->viewport()->repaint();
        frames << t.nsecsElapsed() / 1e6;
        cpus << threadCpuMs() - cpu0;
    };
    const auto worstOf = [](QList<double> v) { return v.isEmpty() ? -1.0 : *std::max_element(v.begin(), v.end()); };
    const auto medianOf = [](QList<double> v) {
        std::sort(v.begin(), v.end());
        return v.isEmpty() ? -1.0 : v[v.size() / 2];
    };
    // Wheel steps from the top, then a page at a time to the end.
    QList<double> wheelFrames, pageFrames, scrollCpus;
    {
        bar->setValue(0);
        runUntil([] { return false; }, 200);
        int step = 0;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            frame([&] { bar->setValue(bar->value() + 120); });
            ++step;
        });
        tick.start(16);
        runUntil([&] { return step >= 400; }, 60000);
        tick.stop();
        runUntil([] { return false; }, 100);
        wheelFrames = frames;
        frames.clear();
        scrollCpus = cpus;
        cpus.clear();
        bar->setValue(0);
        tick.disconnect();
        QObject::connect(&tick, &QTimer::timeout,
                         [&] { frame([&] { bar->setValue(bar->value() + bar->pageStep()); }); });
        tick.start(16);
        runUntil([&] { return bar->value() >= bar->maximum(); }, 300000);
        tick.stop();
        runUntil([] { return false; }, 100);
        pageFrames = frames;
        frames.clear();
        scrollCpus << cpus;
        cpus.clear();
    }
    std::printf(
        "chat_list_frames conversations=%d scroll: %lld wheel steps, frame worst %.2f ms median %.2f ms; "
        "%lld page steps, frame worst %.2f ms median %.2f ms (range %d px); the worst frame's CPU %.2f ms\n",
        n, qlonglong(wheelFrames.size()), worstOf(wheelFrames), medianOf(wheelFrames), qlonglong(pageFrames.size()),
        worstOf(pageFrames), medianOf(pageFrames), bar->maximum(), worstOf(scrollCpus));

    // Pushes with the top of the list in view.
    bar->setValue(0);
    runUntil([] { return false; }, 200);
    QList<double> moveToDrawn;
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
        ASSERT_FALSE(seed.push(kSn, contact, QStringLiteral("Push %1").arg(k)).isEmpty());
        const bool top = runUntil([&] { return controller->listModel().at(1).key == key; }, 30000);
        const double drawn = moved ? sinceMove.nsecsElapsed() / 1e6 : -1;
        QObject::disconnect(c);
        ASSERT_TRUE(top) << k;
        frame([] {});
        runUntil([] { return false; }, 150);
        moveToDrawn << drawn;
    }
    std::sort(moveToDrawn.begin(), moveToDrawn.end());
    std::printf(
        "chat_list_frames conversations=%d pushes: %lld, the frame showing each worst %.2f ms median %.2f ms "
        "(its CPU worst %.2f ms); move to that frame drawn median %.2f ms (latency, waits included). "
        "Goal: every frame <= 16 ms\n",
        n, qlonglong(frames.size()), worstOf(frames), medianOf(frames), worstOf(cpus), moveToDrawn[moveToDrawn.size() / 2]);
    std::fflush(stdout);
}

}  // namespace zk::chat_list_frames_bench
