/*
 * Drives the scan controller with scripted sources and checks where a scanned text ends up: a
 * route that replaces the scanner, a toast with the camera started again, or a step back. `Rig`
 * fills the rule registry and hands out dependencies whose callbacks write into one `Seen` record,
 * which tests read after awaiting the dispatch. Rules and callbacks point back into the rig, so it
 * must outlive the controllers made from it. `rig.source` is used only after `onInit`. The last
 * test swaps the scripted source for the real camera chain, fed with drawn QR pictures under a
 * manual clock.
 */
#include "features/money/payment/scan_controller.h"

#include "core/json.h"
#include "platform/media/ui/qt_camera_scan_controller.h"
#include "services/account/authenticator/authenticator_account.h"
#include "services/chat/im/device_pairing.h"
#include "support/manual_time.h"
#include "support/test_util.h"

#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QWidget>

#include <QTest>

#include <gtest/gtest.h>
#include <qrencode.h>

namespace zk {
namespace scan_controller_test_ns {

// A source whose start and stop take effect at once.
class FakeSource : public ScanSource {
public:
    Rx<ScanSourceState> st;
    // These count calls, not changes of phase, so a needless second start while already running
    // would still show in a test's figures.
    int starts = 0, stops = 0;
    QCoro::Task<> start() override {
        ++starts;
        set(ScanSourcePhase::running);
        co_return;
    }
    QCoro::Task<> stop() override {
        ++stops;
        set(ScanSourcePhase::idle);
        co_return;
    }
    QCoro::Task<> dispose() override { co_return; }
    QCoro::Task<> toggleTorch() override { co_return; }
    QCoro::Task<> switchCamera() override { co_return; }
    // An empty function tells the controller that this source has no way to open settings.
    std::function<QCoro::Task<bool>()> openSettings() override { return {}; }
    QWidget* buildPreview(QWidget* parent) override { return new QWidget(parent); }
    const Rx<ScanSourceState>& state() const override { return st; }
    // Copies the current state and changes the phase alone, so the other fields survive, then sets
    // it through `Rx` as one new value.
    void set(ScanSourcePhase p) {
        ScanSourceState s = st.get();
        s.phase = p;
        st.set(s);
    }
    void read(const QString& text) { Q_EMIT code(text); }
};

// What the scanner did with one text.
struct Seen {
    QString route;  // path of the replacing route, "" for none
    // Pairs are appended as key=value with no separator, and later routes add to the same string;
    // reset `seen` before checking a second query.
    QString query;
    Json args;
    // Filled when the route's argument is a `QString`, as for the result page; JSON arguments go
    // into `args` instead.
    QString anyText;  // a text argument
    QStringList toasts;
    int backs = 0;
    QStringList added, joined, paired, picked, resolved;
};

// The flags below are read by the rules at the time of a scan, so a test can flip them between two
// scans on the same controller.
struct Rig {
    Seen seen;
    ScanRegistry rules{scanRuleOrder()};
    // Points at the source made last, which its controller owns. Another `make()` redirects it,
    // and it dangles once that controller is gone.
    FakeSource* source = nullptr;
    bool groupAccepts = true;
    PairResult pairResult = PairResult::ok;
    bool balanceOn = true;
    bool resolveFails = false;

    // With false the slots stay empty, which lets a test see what the controller does when no rule
    // claims a text.
    Rig(bool fillAll = true) {
        if (!fillAll) return;
        rules.fill(scan_slot::authenticator, authenticatorScanRule([this](QString uri) -> QCoro::Task<AddResult> {
                       seen.added << uri;
                       co_return AddResult::added;
                   }));
        rules.fill(scan_slot::qrLogin, qrLoginScanRule());
        BalanceScanDeps b;
        b.enabled = [this] { return balanceOn; };
        b.resolve = [this](QString token) -> QCoro::Task<ScannedBalanceCode> {
            seen.resolved << token;
            // Thrown inside the coroutine, this reaches the rule when it awaits the answer, like a
            // failed request would.
            if (resolveFails) throw std::runtime_error("bad answer");
            // The first letter of the token picks the kind: "R" followed by 42 letters is a
            // receive code and leads to /balance_pay_to, while 43 times "a" is a pay code and
            // leads to /balance_collect.
            co_return ScannedBalanceCode{token.startsWith('R') ? ScannedBalanceCode::Kind::receive
                                                               : ScannedBalanceCode::Kind::pay,
                                         Json{{"token", token.toStdString()}}};
        };
        rules.fill(scan_slot::balance, balanceScanRule(b));
        rules.fill(scan_slot::im, imScanRule([this](QString id, QString token) -> QCoro::Task<bool> {
                       // Id and token are joined with a slash, so a group code without a token is
                       // recorded as "g1/" and the missing part stays visible.
                       seen.joined << id + '/' + token;
                       co_return groupAccepts;
                   }));
        rules.fill(scan_slot::pairing, pairingScanRule(
                                           [this](PairRequest r) -> QCoro::Task<PairResult> {
                                               seen.paired << r.dev;
                                               co_return pairResult;
                                           },
                                           {}));
    }

    ScanDeps deps() {
        ScanDeps d;
        // The flag asking for barcodes plays no part here. The raw pointer is kept before
        // ownership passes to the controller.
        d.createSource = [this](bool) {
            auto s = std::make_unique<FakeSource>();
            source = s.get();
            return s;
        };
        d.rules = &rules;
        d.replace = [this](RouteId id, RouteQuery q, std::any args) {
            seen.route = routePath(id);
            for (const auto& [k, v] : q) seen.query += k + '=' + v;
            // The pointer form of `any_cast` gives nullptr for another type and does not throw, so
            // both kinds of argument can be tried in turn.
            if (const Json* j = std::any_cast<Json>(&args)) seen.args = *j;
            if (const QString* t = std::any_cast<QString>(&args)) seen.anyText = *t;
        };
        d.back = [this] { ++seen.backs; };
        d.toast = [this](QString key, MessageType) { seen.toasts << key; };
        return d;
    }

    // Runs `onInit` but not `viewShown`, so the camera is not started yet; tests that need it
    // running call `restartScanner` themselves.
    std::unique_ptr<ScanController> make(ScanOptions o = {}) {
        auto c = std::make_unique<ScanController>(deps(), std::move(o));
        c->onInit();
        return c;
    }
};

// A token has exactly 43 characters; the table below refuses 42 and 44.
const QString kToken = QString(43, 'a');
const QString kPay = QStringLiteral("zemko://p/") + kToken;
// Built by the pairing code itself, so the text follows its format. "dev-2" is the device the rule
// is expected to report.
const QString kPair =
    DevicePairing::payloadOf(QStringLiteral("u1"), QStringLiteral("dev-2"), QString(44, 'A'));

}  // namespace scan_controller_test_ns

using scan_controller_test_ns::FakeSource;
using scan_controller_test_ns::kPair;
using scan_controller_test_ns::kPay;
using scan_controller_test_ns::kToken;
using scan_controller_test_ns::Rig;

// One row per text and mode, each with its route, toast, camera restarts and steps back. A new
// case needs just a new row.
TEST(ScanControllerTest, DispatchTable) {
    enum M { full, guest, otp, pick };
    struct Row {
        M mode;
        QString text;
        QString route;  // expected replacing route, "" none
        QString toast;
        int restarts;  // starts after the dispatch stopped the camera
        int backs;
    };
    const QString otpUri = QStringLiteral("otpauth://totp/A:b?secret=JBFHX9CSUMMI2IFV");
    const QString shop = QStringLiteral("https://x.example/shop/store?merchantid=7");
    // Close neighbours mark the limits. Blanks around a pay code are trimmed, but an upper-case
    // scheme is refused with a toast. A login code with a blank id goes to the result page when
    // signed in, yet a guest is sent to log in for the same text, so the guest check comes before
    // the look at the id.
    const QList<Row> rows = {
        {full, otpUri, "/authenticator", "totp_added", 0, 0},
        {otp, otpUri, "", "totp_added", 0, 1},
        {otp, kPay, "", "totp_qr_invalid", 1, 0},
        {otp, shop, "", "totp_qr_invalid", 1, 0},
        {full, "zemko:qrlogin:abc ", "/main/qr_login", "", 0, 0},
        {full, "zemko:qrlogin:   ", "/main/scan_result", "", 0, 0},
        {full, kPay, "/balance_collect", "", 0, 0},
        {full, "  " + kPay + "\n", "/balance_collect", "", 0, 0},
        {full, "zemko://p/R" + kToken.mid(1), "/balance_pay_to", "", 0, 0},
        {full, "ZEMKO://p/" + kToken, "", "balance_code_bad", 1, 0},
        {full, "zemko://p/" + kToken.left(42), "", "balance_code_bad", 1, 0},
        {full, "zemko://p/" + kToken + "a", "", "balance_code_bad", 1, 0},
        {full, "zemko://p/+" + kToken.mid(1), "", "balance_code_bad", 1, 0},
        {full, "zemko://x", "", "balance_code_bad", 1, 0},
        {full, "im:friend: 88 ", "/im/add-friend", "", 0, 0},
        {full, "im:friend:   ", "/main/scan_result", "", 0, 0},
        {full, "im:group:g1:tk", "", "", 0, 1},
        {full, kPair, "", "", 0, 1},
        {full, "hello", "/main/scan_result", "", 0, 0},
        {guest, kPay, "/guide/login", "scan_need_login", 0, 0},
        {guest, "zemko:qrlogin:   ", "/guide/login", "scan_need_login", 0, 0},
        {guest, kPair, "/guide/login", "scan_need_login", 0, 0},
        {guest, "hello", "/main/scan_result", "", 0, 0},
        {pick, otpUri, "", "", 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text.toStdString() + " mode " + std::to_string(row.mode));
        Rig rig;
        ScanOptions o;
        o.guest = row.mode == guest;
        o.otpOnly = row.mode == otp;
        QStringList picked;
        // `onPicked` is set for this mode alone, as its presence is what makes the controller hand
        // the text back and skip the rules.
        if (row.mode == pick) o.onPicked = [&picked](const QString& t) { picked << t; };
        auto c = rig.make(o);
        // The camera has to run first, so that the stop made by the dispatch can be counted.
        test::await(c->restartScanner());
        // Restarts are measured from here, which keeps the start just made out of the figure.
        const int before = rig.source->starts;
        test::await(c->onCode(row.text));
        EXPECT_EQ(rig.seen.route, row.route);
        EXPECT_EQ(rig.seen.toasts.join(','), row.toast);
        EXPECT_EQ(rig.source->starts - before, row.restarts);
        EXPECT_EQ(rig.seen.backs, row.backs);
        // One stop for the whole row, also where the camera restarts: a restart adds a start but
        // no second stop.
        EXPECT_EQ(rig.source->stops, 1);
        EXPECT_FALSE(c->busy().get());
        if (row.mode == pick) {
            // The caller gets the text unchanged, and the authenticator rule, which would
            // otherwise claim it, is not asked.
            EXPECT_EQ(picked, QStringList{row.text});
            EXPECT_TRUE(rig.seen.added.isEmpty());
        }
        // The result page gets the text as read, not trimmed: "zemko:qrlogin:   " keeps its
        // trailing blanks.
        if (row.route == "/main/scan_result") EXPECT_EQ(rig.seen.anyText, row.text);
        if (row.route == "/guide/login") EXPECT_EQ(rig.seen.query, "then=/guest");
    }
}

TEST(ScanControllerTest, ArgumentsRideWithTheRoute) {
    Rig rig;
    auto c = rig.make();
    // The rest after the prefix is one opaque id. It looks like a path with a query, but must not
    // be split at "?" or "&".
    test::await(c->onCode(QStringLiteral("zemko:qrlogin:a/b?c=d&x")));
    EXPECT_EQ(rig.seen.args, (Json{{"id", "a/b?c=d&x"}}));
    EXPECT_TRUE(rig.seen.query.isEmpty());
    // The number is trimmed on its way into the arguments: " 88 " becomes "88".
    test::await(c->onCode(QStringLiteral("im:friend: 88 ")));
    EXPECT_EQ(rig.seen.args, (Json{{"sn", "88"}, {"source", 3}}));
    test::await(c->onCode(kPay));
    // The resolver gets the bare token without its prefix, and the JSON it returns becomes the
    // route's argument unchanged.
    EXPECT_EQ(rig.seen.resolved, QStringList{kToken});
    EXPECT_EQ(rig.seen.args, (Json{{"token", kToken.toStdString()}}));
}

TEST(ScanControllerTest, RefusalsAndEmptySlots) {
    {  // a refused group or pairing leaves the camera stopped, the page offering resume
        Rig rig;
        rig.groupAccepts = false;
        rig.pairResult = PairResult::declined;
        auto c = rig.make();
        test::await(c->restartScanner());
        test::await(c->onCode(QStringLiteral("im:group:g1")));
        // The second scan has to be handled although the first was refused, so a refusal must also
        // release the busy flag.
        test::await(c->onCode(kPair));
        EXPECT_EQ(rig.seen.joined, QStringList{"g1/"});
        EXPECT_EQ(rig.seen.paired, QStringList{"dev-2"});
        EXPECT_EQ(rig.seen.backs, 0);
        EXPECT_EQ(rig.source->st.get().phase, ScanSourcePhase::idle);
        EXPECT_FALSE(c->busy().get());
    }
    {  // balance off, or a resolve that fails: no page, the camera restarts
        Rig rig;
        rig.balanceOn = false;
        auto c = rig.make();
        test::await(c->onCode(kPay));
        EXPECT_EQ(rig.seen.toasts, QStringList{"feature_off_title"});
        rig.balanceOn = true;
        rig.resolveFails = true;
        test::await(c->onCode(kPay));
        EXPECT_TRUE(rig.seen.route.isEmpty());
        // One start for each of the two failed scans. This block never starts the camera itself,
        // so the count holds nothing else.
        EXPECT_EQ(rig.source->starts, 2);
    }
    {  // nothing filled: every text ends on the result page, even in the authenticator's own mode it is refused
        Rig rig(false);
        auto c = rig.make();
        for (const QString& t : {kPay, QStringLiteral("otpauth://totp/x"), kPair, QStringLiteral("im:group:g")}) {
            // Cleared for each text; otherwise the route left by the previous one would satisfy
            // the check.
            rig.seen = {};
            test::await(c->onCode(t));
            EXPECT_EQ(rig.seen.route, "/main/scan_result");
            EXPECT_EQ(rig.seen.anyText, t);
        }
        ScanOptions o;
        // In this mode an unclaimed text gets the authenticator's own refusal, even a
        // valid-looking otpauth one, and not the result page.
        o.otpOnly = true;
        auto otp = rig.make(o);
        rig.seen = {};
        test::await(otp->onCode(QStringLiteral("otpauth://totp/x")));
        EXPECT_EQ(rig.seen.toasts, QStringList{"totp_qr_invalid"});
    }
}

TEST(ScanControllerTest, GalleryAndLifecycle) {
    Rig rig;
    // Carries three cases: no value means the user picked nothing, an empty string means an image
    // without a code, and other text is a found code.
    std::optional<QString> picked;
    ScanDeps d = rig.deps();
    d.pickImageCode = [&picked]() -> QCoro::Task<std::optional<QString>> { co_return picked; };
    // Built directly and not through `make()`, because the gallery callback has to be in the
    // dependencies beforehand.
    ScanController c(d);
    c.onInit();
    c.viewShown();
    ASSERT_EQ(rig.source->starts, 1);
    // An image without a code: a toast, the camera keeps running.
    picked = QString();
    test::await(c.analyzeFromGalleryTask());
    EXPECT_EQ(rig.seen.toasts, QStringList{"no_found_code"});
    EXPECT_EQ(rig.source->st.get().phase, ScanSourcePhase::running);
    // Nothing picked: nothing happens.
    picked.reset();
    test::await(c.analyzeFromGalleryTask());
    // Covers both gallery calls so far: neither the image without a code nor the cancelled pick
    // stopped the camera.
    EXPECT_EQ(rig.source->stops, 0);
    // Covered: paused; uncovered: started again; the app hidden and resumed likewise.
    c.cover();
    // Checked without waiting, since the fake source stops at once; the starts below are polled
    // because they may need a turn of the event loop.
    EXPECT_EQ(rig.source->st.get().phase, ScanSourcePhase::idle);
    c.uncover();
    ASSERT_TRUE(test::spinUntil([&] { return rig.source->st.get().phase == ScanSourcePhase::running; }));
    c.appState(ScanLifecycle::AppState::hidden);
    EXPECT_EQ(rig.source->st.get().phase, ScanSourcePhase::idle);
    c.appState(ScanLifecycle::AppState::resumed);
    ASSERT_TRUE(test::spinUntil([&] { return rig.source->st.get().phase == ScanSourcePhase::running; }));
    // A picked code dispatches like a read one.
    picked = QStringLiteral("hello");
    test::await(c.analyzeFromGalleryTask());
    EXPECT_EQ(rig.seen.route, "/main/scan_result");
    c.onClose();
}

namespace scan_controller_test_ns {

// A camera that shows whatever picture the test hands it.
class PictureCamera : public CameraDevice {
public:
    Callbacks cb;
    bool running = false;
    void setCallbacks(Callbacks c) override { cb = std::move(c); }
    // Derived from `running` on each call, with one camera reported so that the controller finds a
    // device to use.
    CameraControllerState state() const override {
        CameraControllerState s;
        s.running = running;
        s.cameraCount = 1;
        return s;
    }
    QCoro::Task<> start() override {
        // Set before the callback runs, because a listener that asks for `state()` from there must
        // already see the new value.
        running = true;
        if (cb.changed) cb.changed();
        co_return;
    }
    QCoro::Task<> stop() override {
        running = false;
        if (cb.changed) cb.changed();
        co_return;
    }
    QCoro::Task<> toggleTorch() override { co_return; }
    QCoro::Task<> switchCamera() override { co_return; }
    // Frames are dropped while stopped, as with a real camera, so a test that forgets to restart
    // gets no detection.
    void show(const QImage& frame) {
        if (running && cb.frame) cb.frame(frame);
    }
};

// Draws the text as a black and white QR code in the middle of a white picture, which leaves a
// blank margin for the decoder to find the code's edges.
QImage qrFrame(const QString& text, QSize size = {640, 480}) {
    QImage img(size, QImage::Format_RGB32);
    img.fill(Qt::white);
    const QByteArray utf8 = text.toUtf8();
    // Version 0 lets the library choose the smallest size that fits, and the last argument keeps
    // upper and lower case apart. The result belongs to the caller and is freed below, after its
    // modules have been drawn.
    QRcode* code = QRcode_encodeString(utf8.constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1);
    const int scale = 6, w = code->width;
    // "hello scan" fits a code 21 modules wide, so 126 pixels at scale 6. In a 640 by 480 frame it
    // starts at x 257 and y 177.
    const int x0 = (size.width() - w * scale) / 2, y0 = (size.height() - w * scale) / 2;
    QPainter p(&img);
    // Modules are stored row by row, one byte each, and the lowest bit tells whether a module is
    // black; the other bits must be masked off.
    for (int y = 0; y < w; ++y)
        for (int x = 0; x < w; ++x)
            if (code->data[y * w + x] & 1) p.fillRect(x0 + x * scale, y0 + y * scale, scale, scale, Qt::black);
    QRcode_free(code);
    return img;
}

}  // namespace scan_controller_test_ns

// Sends pictures through the real decoder and source, and checks that a code held before the
// camera is delivered once, then again after the repeat window has passed.
TEST(ScanControllerTest, CameraFramesReachTheRulesOnce) {
    using scan_controller_test_ns::PictureCamera;
    using scan_controller_test_ns::qrFrame;
    test::ManualTime time;
    Rig rig;
    PictureCamera* camera = nullptr;
    CameraScanController* qtc = nullptr;
    ScanDeps d = rig.deps();
    d.createSource = [&](bool barcodes) -> std::unique_ptr<ScanSource> {
        // Ownership runs from source to controller to device. `camera` and `qtc` merely look on
        // and are valid as long as `c` keeps its source.
        auto device = std::make_unique<PictureCamera>();
        camera = device.get();
        // Controller and source share this clock, so the repeat window moves only when the test
        // advances time.
        auto clock = [&time] { return time.clock.monotonicMs(); };
        auto controller = std::make_unique<QtCameraScanController>(barcodes, std::move(device), clock);
        qtc = controller.get();
        return std::make_unique<CameraScanSource>(std::move(controller), CameraScanSource::Settings{}, clock);
    };
    QStringList results;
    d.replace = [&](RouteId, RouteQuery, std::any args) {
        if (const QString* t = std::any_cast<QString>(&args)) results << *t;
    };
    time.advance(1000);
    // `base` is the time before the advance, which puts the first delivery at base + 1000 and the
    // end of its window at base + 2500.
    const qint64 base = time.clock.monotonicMs() - 1000;
    ScanController c(d);
    c.onInit();
    QSignalSpy detected(qtc, &CameraScanController::detected);
    c.viewShown();
    ASSERT_TRUE(test::spinUntil([&] { return c.sourceState().get().phase == ScanSourcePhase::running; }));
    const QImage frame = qrFrame(QStringLiteral("hello scan"));
    camera->show(frame);
    ASSERT_TRUE(test::spinUntil([&] { return results.size() == 1; }, 30000));
    EXPECT_EQ(results.first(), "hello scan");
    // The dispatch stopped the camera.
    EXPECT_EQ(c.sourceState().get().phase, ScanSourcePhase::idle);
    // Restarted: the same code read again within 1,500 ms of its delivery is dropped.
    for (qint64 at : {1200, 2499}) {
        // Moves to an absolute point: from 1000 to 1200 is 200 ms, then on to 2499 is 1,299 ms.
        // Both lie inside the window, the second by a single millisecond.
        time.advance(base + at - time.clock.monotonicMs());
        test::await(c.restartScanner());
        const int seen = detected.size();
        ASSERT_TRUE(camera->running) << at;
        camera->show(frame);
        // Waiting for the detection proves that the frame was decoded. Without it, an unchanged
        // result count could just mean that the decoder had not finished.
        ASSERT_TRUE(test::spinUntil([&] { return detected.size() == seen + 1; }, 30000));
        QCoreApplication::processEvents();
        EXPECT_EQ(results.size(), 1) << at;
    }
    // Now at 2650, which is 1,650 ms after the delivery but 151 ms after the last dropped read.
    // The code must pass, so dropped reads do not extend the window. No restart is needed, since a
    // dropped read leaves the camera running.
    time.advance(151);
    camera->show(frame);
    ASSERT_TRUE(test::spinUntil([&] { return results.size() == 2; }, 30000));
    c.onClose();
}

}  // namespace zk
