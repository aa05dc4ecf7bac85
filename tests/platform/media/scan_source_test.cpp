/*
 * Drives CameraScanSource with a fake controller and a hand-set clock, so no camera or waiting for
 * time is needed. The controller reports its state and detected codes by signals; the source turns
 * them into a phase and de-duplicated codes, and ScanLifecycle starts and stops the source as the
 * app or a covering page changes. The source owns the fake through a unique_ptr, so the raw
 * pointer a test keeps for counters and signals is good only while the source holds it. The last
 * test checks when the Qt controller loads its backend.
 */
#include "platform/media/ui/qt_camera_scan_controller.h"
#include "platform/media/scan_source.h"

#include "support/test_util.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace zk {
namespace scan_source_test_ns {

// A controller whose start completes only when the test releases it.
class FakeController : public CameraScanController {
    Q_OBJECT
public:
    CameraControllerState st;
    // Both count calls, including starts that fail and stops of an idle camera.
    int starts = 0, stops = 0;
    bool holdStart = false;
    std::optional<QString> failWith;

    CameraControllerState state() const override { return st; }
    QCoro::Task<> start() override {
        ++starts;
        // The state is changed before changed() goes out, so a listener that reads it back sees
        // the new value.
        st.starting = true;
        Q_EMIT changed();
        // Waits for one emission of release. A signal sent while no start is waiting is lost, so a
        // test must call start first.
        if (holdStart) co_await qCoro(this, &FakeController::release);
        st.starting = false;
        if (failWith) {
            // running stays false here, so the error decides the phase.
            st.errorCode = failWith;
        } else {
            st.running = true;
        }
        Q_EMIT changed();
    }
    QCoro::Task<> stop() override {
        ++stops;
        st.running = false;
        Q_EMIT changed();
        co_return;
    }
    QCoro::Task<> toggleTorch() override { co_return; }
    QCoro::Task<> switchCamera() override { co_return; }
    QWidget* createPreview(QWidget* parent) override { return new QWidget(parent); }

Q_SIGNALS:
    void release();
};

}  // namespace scan_source_test_ns

using scan_source_test_ns::FakeController;

TEST(ScanSourceTest, DedupeWindow) {
    qint64 now = 0;
    // The clock is read through the lambda, so now has to be set before each admit call.
    ScanCodeDedupe d([&now] { return now; });
    QList<qint64> delivered;
    // The code at 1000 is refused as a repeat of the one at 0. The one at 1600 passes though it
    // comes only 600 ms after the refused one, so a refusal does not restart the window.
    for (qint64 t : {0, 1000, 1600}) {
        now = t;
        if (d.admit("A")) delivered << t;
    }
    EXPECT_EQ(delivered, (QList<qint64>{0, 1600}));

    ScanCodeDedupe e([&now] { return now; });
    delivered.clear();
    // Pins the edge of the window: a repeat after 1499 ms is refused, one after exactly 1500 ms is
    // admitted.
    for (qint64 t : {0, 1499, 1500}) {
        now = 10000 + t;
        if (e.admit("A")) delivered << t;
    }
    EXPECT_EQ(delivered, (QList<qint64>{0, 1500}));

    // The clock stands still here. B passes because it differs from A, and A passes again because
    // only the last admitted code is compared.
    now = 50000;
    e.admit("A");
    EXPECT_TRUE(e.admit("B"));
    EXPECT_TRUE(e.admit("A"));
    EXPECT_FALSE(e.admit(""));
}

TEST(ScanSourceTest, PhaseOfControllerState) {
    using P = ScanSourcePhase;
    CameraControllerState s;
    EXPECT_EQ(CameraScanSource::phaseOf(s, false), P::idle);
    EXPECT_EQ(CameraScanSource::phaseOf(s, true), P::starting);
    // A running camera wins over an error code that is still set.
    s.running = true;
    s.errorCode = "whatever";
    EXPECT_EQ(CameraScanSource::phaseOf(s, false), P::running);
    s.running = false;
    // Two codes have phases of their own; genericError ends as failed.
    for (auto [code, want] : {std::pair{"permissionDenied", P::denied}, std::pair{"unsupported", P::noCamera},
                              std::pair{"genericError", P::failed}}) {
        s.errorCode = code;
        EXPECT_EQ(CameraScanSource::phaseOf(s, false), want) << code;
    }
    EXPECT_EQ(ScanSourceState{}.toString(), "ScanSourceState(idle, torch=false/false, cams=2)");
}

TEST(ScanSourceTest, StopDuringStartIsDeferredAndStartAgainCancelsIt) {
    auto* ctl = new FakeController;
    ctl->holdStart = true;
    CameraScanSource src(std::unique_ptr<CameraScanController>(ctl), {});
    // The task is not awaited: it runs at once up to the held start, so the phase is already
    // starting on the next line.
    src.start();
    EXPECT_EQ(src.state().get().phase, ScanSourcePhase::starting);
    src.stop();
    // A stop during the start must not reach the controller yet; it is carried out once the start
    // has finished.
    EXPECT_EQ(ctl->stops, 0);
    Q_EMIT ctl->release();
    ASSERT_TRUE(test::spinUntil([&] { return ctl->stops == 1; }));
    EXPECT_EQ(src.state().get().phase, ScanSourcePhase::idle);

    src.start();
    src.stop();
    src.start();  // withdraws the pending stop
    Q_EMIT ctl->release();
    ASSERT_TRUE(test::spinUntil([&] { return src.state().get().phase == ScanSourcePhase::running; }));
    // The count is still 1 from the first half, so the withdrawn stop never reached the
    // controller. The source was started three times but the controller only twice, since the last
    // call joined the start already under way.
    EXPECT_EQ(ctl->stops, 1);
    EXPECT_EQ(ctl->starts, 2);
    EXPECT_EQ(src.state().get().phase, ScanSourcePhase::running);
}

TEST(ScanSourceTest, CodesAreDedupedAndDisposeSilencesEverything) {
    qint64 now = 0;
    auto* ctl = new FakeController;
    CameraScanSource src(std::unique_ptr<CameraScanController>(ctl), {}, [&now] { return now; });
    QStringList got;
    QObject frame;  // dies before the locals the lambdas below write, and ends their connections
    QObject::connect(&src, &ScanSource::code, &frame, [&got](const QString& c) { got << c; });
    src.start();
    // The empty entry is skipped and the code after it is still delivered. The second signal comes
    // at the same instant and is dropped as a repeat; at 2000 the window has passed.
    Q_EMIT ctl->detected({"", "PAY:1"});
    Q_EMIT ctl->detected({"PAY:1"});
    Q_EMIT ctl->detected({""});
    now = 2000;
    Q_EMIT ctl->detected({"PAY:1"});
    EXPECT_EQ(got, (QStringList{"PAY:1", "PAY:1"}));

    test::await(src.dispose());
    EXPECT_TRUE(src.disposed());
    // After disposal these calls must still complete instead of throwing or hanging.
    test::await(src.start());
    test::await(src.toggleTorch());
    // openSettings returns a callable, and the second pair of parentheses runs it; on a disposed
    // source it yields false.
    EXPECT_EQ(test::await(src.openSettings()()), false);
}

TEST(ScanSourceTest, LifecycleFollowsAppAndCover) {
    auto* ctl = new FakeController;
    CameraScanSource src(std::unique_ptr<CameraScanController>(ctl), {});
    // Stays false throughout, so the starts below come from the pause mark or from retry, not from
    // the page wanting codes.
    bool wants = false;
    ScanLifecycle life(&src, [&wants] { return wants; });

    // Covering an idle scanner and uncovering it starts the camera.
    life.cover();
    EXPECT_TRUE(life.pausedByLifecycle());
    life.onAppState(ScanLifecycle::AppState::resumed);  // still covered
    EXPECT_EQ(ctl->starts, 0);
    life.uncover();
    EXPECT_EQ(ctl->starts, 1);
    EXPECT_EQ(src.state().get().phase, ScanSourcePhase::running);
    EXPECT_EQ(ctl->stops, 1);  // the cover stopped the idle camera

    life.onAppState(ScanLifecycle::AppState::hidden);
    EXPECT_EQ(ctl->stops, 2);
    // Coming back passes through inactive; the two steps together must add one start, not two.
    life.onAppState(ScanLifecycle::AppState::inactive);
    life.onAppState(ScanLifecycle::AppState::resumed);
    EXPECT_EQ(ctl->starts, 2);

    // A denied camera stays denied and is not marked paused.
    test::await(src.stop());
    // Makes the coming start, and later ones, end in an error.
    ctl->failWith = QStringLiteral("permissionDenied");
    life.retry();
    EXPECT_EQ(src.state().get().phase, ScanSourcePhase::denied);
    // Taken after retry, which counts as a start itself.
    const int starts = ctl->starts;
    life.onAppState(ScanLifecycle::AppState::paused);
    // Without a pause mark the resume below has nothing to restart, so returning to the app does
    // not ask for a refused camera again.
    EXPECT_FALSE(life.pausedByLifecycle());
    life.onAppState(ScanLifecycle::AppState::resumed);
    EXPECT_EQ(ctl->starts, starts);
    EXPECT_EQ(src.state().get().phase, ScanSourcePhase::denied);
}

TEST(ScanSourceTest, IdleSourceStartsOnResumeOnlyWhenThePageWantsCodes) {
    auto* ctl = new FakeController;
    CameraScanSource src(std::unique_ptr<CameraScanController>(ctl), {});
    bool wants = false;
    ScanLifecycle life(&src, [&wants] { return wants; });
    life.resume();
    EXPECT_EQ(ctl->starts, 0);
    // The callback is asked again on resume, so changing the local variable is enough.
    wants = true;
    life.resume();
    EXPECT_EQ(ctl->starts, 1);
}

// The media backend, and with it Qt Multimedia, is loaded when the camera is
// first asked about, not when the scanner is made.
TEST(QtCameraScanControllerTest, LoadsTheMediaBackendOnFirstUse) {
    // Another test in the same process may have loaded the backend already, so the constructor is
    // checked for leaving the flag unchanged, not for false.
    const bool before = mediaBackendLoaded();
    QtCameraScanController controller(true);
    EXPECT_EQ(mediaBackendLoaded(), before);
    const CameraControllerState state = controller.state();  // this host's test machines have no camera
    EXPECT_TRUE(mediaBackendLoaded());
    EXPECT_FALSE(state.running);
    ASSERT_NE(mediaBackend(), nullptr);
    // The camera part of the backend exists even on a machine without a camera.
    EXPECT_NE(mediaBackend()->camera(), nullptr);
}

}  // namespace zk

#include "scan_source_test.moc"
