/*
 * Drives the image saver with a fake platform save, recorded toasts and a hand-moved clock. Bytes
 * reach the fake save either directly or from a widget captured as PNG, and the outcome it answers
 * decides between a toast and the question about the settings. The tests also hold a save open to
 * check that a second one is dropped and that the time limit ends the first. Since the saver gets
 * its collaborators as callbacks into the fixture, a test sets the answer before it saves and
 * reads the counters and lists afterwards.
 */
#include "services/files/image_saver.h"
#include "services/files/ui/boundary_capture.h"

#include "core/keep_captures.h"
#include "support/manual_time.h"
#include "support/test_util.h"

#include <QImage>
#include <QLabel>

#include <gtest/gtest.h>

namespace zk::test {
namespace {

class ImageSaverTest : public ::testing::Test {
protected:
    ImageSaverDeps deps() {
        ImageSaverDeps d;
        // While hold is set this coroutine suspends, and it reads this from the closure and not
        // from its own frame. The closure therefore has to live until the coroutine has ended.
        d.save = keepCaptures([this](QByteArray bytes, QString name) -> QCoro::Task<SaveImageResult> {
            saved << name;
            lastBytes = bytes;
            // With hold set the save stays unanswered until a test emits release.done, like a
            // platform dialog left open.
            if (hold) co_await qCoro(&release, &FlightSignal::done);
            co_return next;
        });
        d.capture = &captureBoundaryTask;
        // The success flag goes in front of the text, so one string comparison checks both.
        d.toast = [this](const QString& text, bool success) { toasts << (success ? "ok|" : "err|") + text; };
        d.askSettings = [this]() -> QCoro::Task<bool> {
            // Answers yes, so the saver goes on to openSettings.
            ++asked;
            co_return true;
        };
        d.openSettings = [this]() -> QCoro::Task<bool> {
            ++opened;
            co_return false;
        };
        // The time limit runs on the manual clock and passes only when a test advances it.
        d.oneShot = time.source().oneShot;
        return d;
    }

    ManualTime time;
    QStringList saved;
    QByteArray lastBytes;
    QStringList toasts;
    SaveImageResult next{SaveImageOutcome::file, "/home/u/Downloads/receive_code.png"};
    bool hold = false;
    FlightSignal release;
    int asked = 0;
    int opened = 0;
};

TEST_F(ImageSaverTest, OutcomesAreToldOnce) {
    ImageSaver saver(deps());
    const struct {
        SaveImageResult result;
        const char* toast;
    } cases[] = {
        {{SaveImageOutcome::file, "/home/u/Downloads/receive_code.png"}, "ok|msg_saved_at"},
        {{SaveImageOutcome::file, ""}, "ok|msg_saved"},
        {{SaveImageOutcome::gallery, ""}, "ok|msg_saved_gallery"},
        {{SaveImageOutcome::saved, ""}, "ok|msg_saved"},
        {{SaveImageOutcome::failed, ""}, "err|msg_save_failed"},
    };
    for (const auto& c : cases) {
        toasts.clear();
        next = c.result;
        EXPECT_EQ(await(saver.saveBytes("png-bytes", "receive_code.png")), c.result.outcome);
        ASSERT_EQ(toasts.size(), 1);
        // Only the start is compared, because a toast can carry more after its key, such as the
        // path of the file.
        EXPECT_TRUE(toasts[0].startsWith(c.toast)) << toasts[0].toStdString();
    }
    // A refusal asks about the settings instead of a toast.
    toasts.clear();
    // Opening the settings answers false here, and the result is still denied: the question does
    // not alter the outcome of the save.
    next = {SaveImageOutcome::denied, ""};
    EXPECT_EQ(await(saver.saveBytes("png-bytes", "a.png")), SaveImageOutcome::denied);
    EXPECT_TRUE(toasts.isEmpty());
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(opened, 1);
    // Empty bytes: failed without touching the platform.
    saved.clear();
    EXPECT_EQ(await(saver.saveBytes({}, "a.png")), SaveImageOutcome::failed);
    EXPECT_TRUE(saved.isEmpty());
    EXPECT_EQ(toasts.last(), "err|msg_save_failed");
}

TEST_F(ImageSaverTest, OneSaveAtATimeAndTheTimeLimit) {
    ImageSaver saver(deps());
    hold = true;
    // The outer optional is empty while the save runs. The inner one is empty when the call was
    // dropped, so a dropped call cannot be mistaken for a pending one.
    std::optional<std::optional<SaveImageOutcome>> first;
    QObject ctx;
    // Connected and not awaited, as awaiting would block on the held save. The coroutine has
    // already run up to the platform call when this returns, so busy() is true on the next line.
    QCoro::connect(saver.saveBytes("b", "x.png"), &ctx, [&](std::optional<SaveImageOutcome> o) { first = o; });
    EXPECT_TRUE(saver.busy());
    EXPECT_EQ(await(saver.saveBytes("b", "y.png")), std::nullopt);  // dropped, no toast
    EXPECT_TRUE(toasts.isEmpty());
    time.advance(120'000);  // the platform never answers: told as failed, the gate reopens
    ASSERT_TRUE(spinUntil([&] { return first.has_value(); }));
    EXPECT_EQ(*first, SaveImageOutcome::failed);
    EXPECT_EQ(toasts, QStringList{"err|msg_save_failed"});
    EXPECT_FALSE(saver.busy());
    // Lets the suspended fake save run to its end. The saver has already reported the failure, so
    // no second toast may follow.
    Q_EMIT release.done();  // the late answer changes nothing
    EXPECT_EQ(toasts.size(), 1);
}

TEST_F(ImageSaverTest, CapturesAWidgetAtThreeTimesItsSize) {
    ImageSaver saver(deps());
    QLabel card("QR");
    card.resize(40, 30);
    EXPECT_EQ(await(saver.saveBoundary(&card, "receive_code.png")), SaveImageOutcome::file);
    const QImage png = QImage::fromData(lastBytes, "PNG");
    // 40 x 30 times three.
    EXPECT_EQ(png.size(), QSize(120, 90));
    // A target that is gone, or not a widget: failed toast, nothing saved.
    saved.clear();
    toasts.clear();
    QObject notWidget;
    EXPECT_EQ(await(saver.saveBoundary(&notWidget, "a.png")), SaveImageOutcome::failed);
    // A QPointer turns null when its object is destroyed, so after the inner block the saver is
    // handed a null target and not a dangling one.
    QPointer<QObject> gone;
    {
        QLabel temp;
        gone = &temp;
    }
    EXPECT_EQ(await(saver.saveBoundary(gone, "a.png")), SaveImageOutcome::failed);
    EXPECT_TRUE(saved.isEmpty());
    EXPECT_EQ(toasts, (QStringList{"err|msg_save_failed", "err|msg_save_failed"}));
}

}  // namespace
}  // namespace zk::test
