// The pairing page against the peer: the second installation's own code,
// captured as a PNG, picked on the installation holding the identity, is
// confirmed and signed, and the peer then verifies the device; the camera's
// codes (a burst approves once, other codes pass), the picked images that are
// no pairing codes, a camera that does not start; the view's states and pictures.
#include "core/keep_captures.h"
#include "core/registry.h"
#include "core/translator.h"
#include "features/account/device_pair/device_pair_controller.h"
#include "features/account/device_pair/ui/device_pair_view.h"
#include "platform/image/qr_image_decoder.h"
#include "platform/media/scan_source.h"
#include "services/chat/im/pairing_fixture.h"
#include "themes/theme_data.h"
#include "widgets/ui/app_qr_card.h"
#include "support/english_pack.h"

#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zk {
namespace device_pair_page_test {

using test::await;

using EnglishTexts = ::zk::test::EnglishPack;

// A camera that runs when asked and hands over the codes the test shows it.
class FakeCamera : public ScanSource {
public:
    // The state turns to running before the task ends, so whoever awaits start() finds the new
    // phase already set.
    QCoro::Task<> start() override {
        ++starts;
        if (failStart) throw std::runtime_error("camera busy");
        m_state.set(ScanSourceState{ScanSourcePhase::running});
        co_return;
    }
    QCoro::Task<> stop() override {
        ++stops;
        m_state.set(ScanSourceState{ScanSourcePhase::idle});
        co_return;
    }
    QCoro::Task<> dispose() override {
        if (disposals) ++*disposals;
        co_return;
    }
    QCoro::Task<> toggleTorch() override { co_return; }
    QCoro::Task<> switchCamera() override { co_return; }
    // The braces build an empty std::function. Calling that would throw std::bad_function_call, so
    // a caller has to test it first.
    std::function<QCoro::Task<bool>()> openSettings() override { return {}; }
    QWidget* buildPreview(QWidget* parent) override { return new QWidget(parent); }
    const Rx<ScanSourceState>& state() const override { return m_state; }
    // Slots connected directly have run by the time show() returns, so a test can look at their
    // effect on its next line.
    void show(const QString& text) { Q_EMIT code(text); }

    int starts = 0;
    int stops = 0;
    bool failStart = false;
    int* disposals = nullptr;  // counted outside: the page drops the camera once disposed

private:
    Rx<ScanSourceState> m_state;
};

// PairingFixture supplies the two installations. This class adds what a controller gets from its
// host: the camera, the image picker and the toasts, each scripted or recorded through a member
// below. The callbacks capture this, so no controller may outlive the fixture; tests hold theirs
// as locals.
class DevicePairPageTest : public test::PairingFixture {
protected:
    // Toasts are compared as English sentences, so the pack has to be bound before a controller
    // produces one. If the base set-up fails, the macro returns here and nothing is bound.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(test::PairingFixture::SetUp());
        Registry::instance().bind<Translator>(&texts);
    }

    // Builds a controller on one installation and waits for its first refreshState(), so that a
    // test can read hasIdentity() and payload() without waiting itself.
    std::unique_ptr<DevicePairController> controllerOn(test::Installation& at) {
        DevicePairDeps deps;
        deps.pairing = at.pairing.get();
        deps.createSource = [this]() -> std::unique_ptr<ScanSource> {
            if (noCamera) throw std::runtime_error("no camera");
            auto cam = std::make_unique<FakeCamera>();
            cam->disposals = &disposals;
            // A borrowed pointer: the returned unique_ptr passes ownership to the controller, so
            // camera may be used only until the controller drops its source. The disposal counter
            // lives in the fixture and outlasts it.
            camera = cam.get();
            return cam;
        };
        // A coroutine lambda reads its captures through the closure object and not from its own
        // frame, so that object has to outlive the running task.
        deps.pickImageCode = keepCaptures([this]() -> QCoro::Task<std::optional<QString>> {
            // An empty queue plays the user closing the picker. Otherwise each path is taken out
            // as it is served, so one entry answers one pick.
            if (picks.isEmpty()) co_return std::nullopt;
            // The host reads a picked picture with the same decoder.
            co_return co_await decodeQrImageFile(picks.takeFirst());
        });
        // Outcome and text go into one string, so a single comparison checks both: a success
        // saying "Device verified" is stored as "ok:Device verified".
        deps.toast = [this](const Result& r) {
            toasts << (r.isSuccess() ? QStringLiteral("ok:") : QStringLiteral("fail:")) + r.message();
        };
        auto c = std::make_unique<DevicePairController>(std::move(deps));
        await(c->refreshState());
        return c;
    }

    // A picture file of text's QR code.
    QString png(const QString& name, const QString& text) {
        AppQrCardArgs args;
        args.data = text;
        AppQrCard card(std::move(args));
        card.resize(360, 420);
        // The card is shown and pending events are run so that it is laid out before capture()
        // takes its picture.
        card.show();
        QApplication::processEvents();
        const QString path = dir.filePath(name + QStringLiteral(".png"));
        // An EXPECT, because the ASSERT macros return without a value and cannot be used in a
        // function returning QString.
        EXPECT_TRUE(card.capture().save(path));
        return path;
    }

    EnglishTexts texts;
    QTemporaryDir dir;
    QStringList toasts;
    QStringList picks;
    FakeCamera* camera = nullptr;
    bool noCamera = false;
    int disposals = 0;
};

// The widget named name that the view shows.
QWidget* shown(QWidget* view, const char* name) {
    // isVisibleTo() ignores whether the window above the view is shown, but a hidden panel inside
    // the view is passed over. A null result means that no visible widget has the name.
    for (QWidget* w : view->findChildren<QWidget*>(QLatin1String(name)))
        if (w->isVisibleTo(view)) return w;
    return nullptr;
}

TEST_F(DevicePairPageTest, ASecondDeviceIsPairedFromAPngOfItsCodeAfterConfirmingThenVerified) {
    ASSERT_NO_FATAL_FAILURE(setUpBoth());
    const ThemeData& theme = themeDataOf(Skins::light);
    // The style sheet belongs to the whole application, so the old one is kept here and put back
    // at the end.
    const QString oldSheet = qApp->styleSheet();
    QApplication::setPalette(theme.palette);
    qApp->setStyleSheet(theme.styleSheet);

    // The second installation shows its code, naming its device and short key.
    auto own = controllerOn(second);
    // This installation holds no identity, yet it has a payload: that is the code it offers to the
    // other one.
    EXPECT_FALSE(own->hasIdentity().get());
    ASSERT_FALSE(own->payload().get().isEmpty());
    QWidget ownWindow;
    ownWindow.resize(440, 820);
    ownWindow.setAutoFillBackground(true);
    // The window owns the view as its child. Being declared after the controller, the window is
    // destroyed first, so the view does not outlive the controller it was built on.
    auto* ownView = new DevicePairView(*own, &ownWindow);
    ownView->resize(ownWindow.size());
    ownWindow.show();
    QApplication::processEvents();
    // The cast gives null both when no such widget is visible and when it has another type, so one
    // assertion covers both.
    auto* card = qobject_cast<AppQrCard*>(shown(ownView, "pair_qr_card"));
    ASSERT_TRUE(card);
    const QString code = dir.filePath(QStringLiteral("own_code.png"));
    ASSERT_TRUE(card->capture().save(code));
    ownWindow.grab().save(test::shotPath(QStringLiteral("im_device_pair_code")));

    // The first one picks the picture, is asked, and vouches for the device.
    auto scan = controllerOn(first);
    EXPECT_TRUE(scan->hasIdentity().get());
    QWidget window;
    window.resize(440, 820);
    window.setAutoFillBackground(true);
    auto* view = new DevicePairView(*scan, &window);
    view->resize(window.size());
    window.show();
    QApplication::processEvents();
    ASSERT_TRUE(shown(view, "pair_start_panel"));
    window.grab().save(test::shotPath(QStringLiteral("im_device_pair_scan")));
    // The picture saved from the other installation's card is queued, so its code goes through
    // drawing, file and decoder. Awaiting the task covers reading, confirming and signing, and the
    // checks below need no further waiting.
    picks << code;
    await(scan->fromGalleryTask());
    const QString dev = second.keys->deviceId();
    // The question has to name the same device id and short key that the second installation
    // computes for itself, since the user compares the two.
    EXPECT_EQ(first.asked, (QList<QPair<QString, QString>>{{dev, own->ownShortKey()}}));
    EXPECT_EQ(toasts, QStringList{QStringLiteral("ok:Device verified")});
    EXPECT_TRUE(scan->done().get());
    EXPECT_TRUE(keysPeer.isVerified(QStringLiteral("1001"), dev));
    // Lets the view react to the changed state before its panel is looked up.
    QApplication::processEvents();
    ASSERT_TRUE(shown(view, "pair_done"));
    window.grab().save(test::shotPath(QStringLiteral("im_device_pair_done")));
    qApp->setStyleSheet(oldSheet);
}

TEST_F(DevicePairPageTest, TheCameraApprovesABurstOnceAndPassesOverOtherCodes) {
    ASSERT_NO_FATAL_FAILURE(setUpBoth());
    auto c = controllerOn(first);
    await(c->startScanTask());
    ASSERT_TRUE(camera);
    EXPECT_TRUE(c->scanning().get());
    EXPECT_EQ(c->cameraPhase().get(), PairCameraPhase::running);
    // A code of another kind is passed over silently: scanning goes on and no toast appears,
    // unlike a picked picture with the same code.
    camera->show(QStringLiteral("im:friend:2002"));
    EXPECT_TRUE(c->scanning().get());
    EXPECT_TRUE(toasts.isEmpty());
    const QString code = second.pairing->payload();
    // The test runs no event loop between these three, so the first one has to shut the gate at
    // once. Waiting for the approval to finish would let the repeats through.
    camera->show(code);
    camera->show(code);
    camera->show(code);
    ASSERT_TRUE(test::spinUntil([&] { return !toasts.isEmpty(); }));
    EXPECT_EQ(toasts, QStringList{QStringLiteral("ok:Device verified")});
    EXPECT_EQ(first.asked.size(), 1);
    EXPECT_EQ(signCalls(), 1);
    // The camera stopped before the approval.
    EXPECT_FALSE(c->scanning().get());
    EXPECT_GE(camera->stops, 1);
    // The camera pointer is not used from here on, because closing disposes the source; the
    // fixture's counter tells that it happened exactly once.
    c->onClose();
    EXPECT_TRUE(test::spinUntil([&] { return disposals == 1; }));
}

TEST_F(DevicePairPageTest, PickedPicturesThatAreNoPairingCodeAndACameraThatFails) {
    ASSERT_NO_FATAL_FAILURE(setUpBoth());
    auto c = controllerOn(first);
    const QString friendCode = png(QStringLiteral("friend"), QStringLiteral("im:friend:2002"));
    // A QImage made from a size has uninitialised pixels, so it is filled to make certain that it
    // holds no code.
    QImage blank(300, 300, QImage::Format_RGB32);
    blank.fill(Qt::white);
    const QString nothing = dir.filePath(QStringLiteral("blank.png"));
    ASSERT_TRUE(blank.save(nothing));
    // Picking nothing is no error and stays silent, while an unreadable picture and a foreign code
    // each get a text of their own. One controller runs all the cases, so a failed pick must not
    // block the next.
    const struct {
        const char* name;
        QStringList picked;
        QStringList toasts;
    } cases[] = {
        {"nothing picked", {}, {}},
        {"a picture without a code", {nothing}, {"fail:No code found in the image"}},
        {"another kind of code", {friendCode}, {"fail:This is not a pairing code"}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        toasts.clear();
        picks = k.picked;
        await(c->fromGalleryTask());
        EXPECT_EQ(toasts, k.toasts);
    }
    EXPECT_EQ(signCalls(), 0);
    EXPECT_TRUE(first.asked.isEmpty());

    toasts.clear();
    // The source factory now throws. The controller has to turn that into a toast and leave
    // scanning off; an exception escaping the task would fail the test at the await.
    noCamera = true;
    await(c->startScanTask());
    EXPECT_FALSE(c->scanning().get());
    EXPECT_EQ(toasts, QStringList{QStringLiteral("fail:The camera could not be started")});
}

}  // namespace device_pair_page_test
}  // namespace zk
