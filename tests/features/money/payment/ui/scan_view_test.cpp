/*
 * Checks the scan view, its overlay and the result page with a fake camera and a clock moved by
 * hand. StateSource turns start and stop into phase changes and counts them, and ScanViewTest
 * builds a controller around it and keeps a pointer to it. The view tests write a phase into the
 * source, or show, hide and click, and then compare the visible parts, the phase or the counters.
 * The result page is opened with three kinds of argument and copies into a clipboard that just
 * records.
 */
#include "features/money/payment/scan_controller.h"
#include "features/money/payment/scan_result_controller.h"
#include "features/money/payment/ui/scan_pages.h"
#include "features/money/payment/ui/scan_view.h"

#include "core/json.h"
#include "core/registry.h"
#include "core/translator.h"
#include "support/english_pack.h"
#include "support/manual_time.h"
#include "support/test_util.h"
#include "themes/theme_data.h"
#include "widgets/secure_clipboard.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>

#include <QTest>

#include <gtest/gtest.h>

namespace zk {
namespace scan_view_test_ns {

using EnglishTexts = ::zk::test::EnglishPack;

// A camera whose state the test sets; start runs it unless it has a fault.
class StateSource : public ScanSource {
public:
    Rx<ScanSourceState> st;
    // Counted apart from the phase, so a test can tell a real start or stop from a phase it wrote
    // itself with put.
    int starts = 0, stops = 0;
    std::optional<ScanSourcePhase> startsInto;
    QCoro::Task<> start() override {
        ++starts;
        put(startsInto.value_or(ScanSourcePhase::running));
        co_return;
    }
    QCoro::Task<> stop() override {
        ++stops;
        put(ScanSourcePhase::idle);
        co_return;
    }
    QCoro::Task<> dispose() override { co_return; }
    QCoro::Task<> toggleTorch() override { co_return; }
    QCoro::Task<> switchCamera() override { co_return; }
    std::function<QCoro::Task<bool>()> openSettings() override { return {}; }
    QWidget* buildPreview(QWidget* parent) override { return new QWidget(parent); }
    const Rx<ScanSourceState>& state() const override { return st; }
    // Replaces the whole state, so start and stop, which pass the phase alone, also go back to two
    // cameras and no torch. After put(running, 1, true), for example, stop leaves idle with two
    // cameras and the torch flag off.
    void put(ScanSourcePhase p, int cameras = 2, bool torch = false) { st.set(ScanSourceState{p, torch, false, cameras}); }
};

class ScanViewTest : public ::testing::Test {
protected:
    // The theme is set on the application, not on one widget, so the windows the tests create
    // later pick it up.
    void SetUp() override {
        Registry::instance().bind<Translator>(&texts);
        const ThemeData& theme = themeDataOf(Skins::light);
        QApplication::setPalette(theme.palette);
        qApp->setStyleSheet(theme.styleSheet);
    }
    // The application outlives the fixture, so the style sheet is taken off again to keep it from
    // tests outside this class.
    void TearDown() override { qApp->setStyleSheet({}); }

    // Ownership of the camera leaves with the returned pointer, and source stays behind as a
    // borrowed pointer to the latest one made. A test therefore keeps the controller alive for as
    // long as it uses source.
    std::unique_ptr<ScanController> make(ScanOptions o = {}) {
        ScanDeps d;
        d.createSource = [this](bool) {
            auto s = std::make_unique<StateSource>();
            source = s.get();
            return s;
        };
        d.toast = [this](QString key, MessageType) { toasts << key; };
        d.replace = [](RouteId, RouteQuery, std::any) {};
        // The controller gets the manual clock, so timed effects move when a test calls
        // time.advance and not with real time.
        d.time = time.source();
        auto c = std::make_unique<ScanController>(d, std::move(o));
        c->onInit();
        return c;
    }

    // Names come out in the order of the list below, not of the widget tree, so the joined text
    // can be compared directly. A name appears once even if several widgets carry it, and a hidden
    // one does not mask a visible one. isVisibleTo(root) ignores whether root itself is on screen.
    QStringList shownNames(QWidget* root) {
        QStringList out;
        for (const char* n : {"scan_gallery", "scan_resume", "scan_switch", "scan_flash", "scan_frame",
                              "scan_camera_opening", "scan_unavailable"}) {
            for (auto* w : root->findChildren<QWidget*>(QString::fromLatin1(n)))
                if (w->isVisibleTo(root)) {
                    out << QString::fromLatin1(n);
                    break;
                }
        }
        return out;
    }

    EnglishTexts texts;
    test::ManualTime time;
    StateSource* source = nullptr;
    QStringList toasts;
};

}  // namespace scan_view_test_ns

using scan_view_test_ns::ScanViewTest;

TEST_F(ScanViewTest, EachPhaseShowsItsPanelAndControls) {
    // Declared before the window: locals die in reverse order, so the view, a child of the window,
    // is gone before the controller it refers to.
    auto c = make();
    QWidget window;
    window.resize(420, 760);
    auto* view = new ScanView(*c, &window);
    view->resize(window.size());
    window.show();
    // Shown: the camera starts once.
    EXPECT_EQ(source->starts, 1);
    // One state to set and what must then be visible: shown is the comma-joined output of
    // shownNames, in its order, and a null shot means no screenshot is saved.
    struct Row {
        ScanSourcePhase phase;
        int cameras;
        bool torch;
        QString shown;
        const char* shot;
    };
    // The two running rows differ in camera count and torch flag: one camera without it gives
    // scan_gallery and scan_frame, two cameras with it add scan_switch and scan_flash. The four
    // fault phases all end in the same scan_unavailable panel with no controls.
    const QList<Row> rows = {
        {ScanSourcePhase::starting, 2, false, "scan_camera_opening", "pay_scan_opening"},
        {ScanSourcePhase::running, 1, false, "scan_gallery,scan_frame", nullptr},
        {ScanSourcePhase::running, 2, true, "scan_gallery,scan_switch,scan_flash,scan_frame", "pay_scan_running"},
        {ScanSourcePhase::idle, 2, false, "scan_gallery,scan_resume", nullptr},
        {ScanSourcePhase::noCamera, 0, false, "scan_unavailable", "pay_scan_camera_none"},
        {ScanSourcePhase::denied, 2, false, "scan_unavailable", nullptr},
        {ScanSourcePhase::busy, 2, false, "scan_unavailable", nullptr},
        {ScanSourcePhase::failed, 2, false, "scan_unavailable", nullptr},
    };
    for (const Row& row : rows) {
        // All rows share one check, so the phase name is attached to a failure to tell which row
        // broke.
        SCOPED_TRACE(scanSourcePhaseName(row.phase).toStdString());
        source->put(row.phase, row.cameras, row.torch);
        // Lets queued show and layout work finish before the names are read.
        QApplication::processEvents();
        time.advance(400);  // the opening panel's logo fades in
        EXPECT_EQ(shownNames(view).join(','), row.shown);
        if (row.shot) window.grab().save(test::shotPath(QString::fromLatin1(row.shot)));
    }
    // The unavailable panel names the missing camera.
    source->put(ScanSourcePhase::noCamera, 0);
    // Hides the fixture's translator of the same name; from here on texts is the list of label
    // strings.
    QStringList texts;
    for (auto* l : view->findChildren<QLabel*>()) texts << l->text();
    EXPECT_TRUE(texts.contains(zk::tr(QStringLiteral("scan_camera_none")))) << texts.join('|').toStdString();
    // Resume starts the camera again.
    source->put(ScanSourcePhase::idle);
    auto* resume = view->findChild<QAbstractButton*>(QStringLiteral("scan_resume"));
    ASSERT_TRUE(resume);
    // put does not touch the counter, so this is the number of real starts so far and the click
    // must add exactly one.
    const int before = source->starts;
    resume->click();
    ASSERT_TRUE(test::spinUntil([&] { return source->starts == before + 1; }));
}

TEST_F(ScanViewTest, CoverPausesAndShowingAgainResumes) {
    auto c = make();
    QWidget window;
    window.resize(400, 700);
    auto* view = new ScanView(*c, &window);
    view->resize(window.size());
    window.show();
    ASSERT_EQ(source->st.get().phase, ScanSourcePhase::running);
    // The idle phase and the stop count are checked with no event loop in between, so the stop has
    // to happen within hide itself. The restart after show may take a few turns and is waited for.
    view->hide();
    EXPECT_EQ(source->st.get().phase, ScanSourcePhase::idle);
    EXPECT_EQ(source->stops, 1);
    view->show();
    ASSERT_TRUE(test::spinUntil([&] { return source->st.get().phase == ScanSourcePhase::running; }));
    // One start from the first showing and one from the second.
    EXPECT_EQ(source->starts, 2);
}

TEST_F(ScanViewTest, FrameSideAndSweep) {
    // A small space shrinks the frame (200 gives 168), while a large one and a negative one both
    // give 250.
    EXPECT_EQ(ScanOverlay::sideFor(200), 168);
    EXPECT_EQ(ScanOverlay::sideFor(400), 250);
    EXPECT_EQ(ScanOverlay::sideFor(-1), 250);
    auto c = make();
    ScanOverlay overlay(*c);
    EXPECT_DOUBLE_EQ(overlay.sweep(), 0);
    // Half way after 1000 ms means a pass of about 2000 ms. The next step brings the clock to 2100
    // ms, 100 ms into the second pass, so about 0.05 is expected, under the limit of 0.1.
    time.advance(1000);
    EXPECT_NEAR(overlay.sweep(), 0.5, 0.02);
    time.advance(1100);
    EXPECT_LT(overlay.sweep(), 0.1);  // jumped back to the top
}

namespace scan_view_test_ns {
// Keeps each copied text in order and drops the two optional numbers, so the list can be compared
// as a whole.
class RecordingClipboard : public SecureClipboard {
public:
    QStringList copied;
    void copy(const QString& text, std::optional<qint64>, std::optional<qint64>) override { copied << text; }
    void clearIfHolds(const QString&) override {}
};
}  // namespace scan_view_test_ns

TEST_F(ScanViewTest, ResultPageCopiesThroughTheGuard) {
    scan_view_test_ns::RecordingClipboard clip;
    // No argument, an argument of the wrong type, and a text: the first two must look the same on
    // the page, with the empty label and a disabled button.
    for (const std::any& arg : {std::any(), std::any(42), std::any(QStringLiteral("some text 123"))}) {
        ScanResultDeps deps;
        deps.clipboard = &clip;
        deps.toast = [this](QString key, MessageType) { toasts << key; };
        ScanResultController c(deps, arg);
        c.onInit();
        QWidget window;
        window.resize(420, 600);
        auto* view = new ScanResultView(c, &window);
        view->resize(window.size());
        window.show();
        auto* copy = view->findChild<QPushButton*>(QStringLiteral("scan_result_copy"));
        ASSERT_TRUE(copy);
        // The pointer form of any_cast gives null for an empty any and for the int, where the
        // reference form would throw.
        const bool hasText = std::any_cast<QString>(&arg) != nullptr;
        EXPECT_EQ(copy->isEnabled(), hasText);
        EXPECT_EQ(view->findChild<QLabel*>(QStringLiteral("scan_result_empty")) != nullptr, !hasText);
        if (hasText) {
            window.grab().save(test::shotPath(QStringLiteral("pay_scan_result")));
            copy->click();
            // clip and toasts outlive the loop, so a list with a single entry also proves that the
            // two passes without text copied and announced nothing.
            EXPECT_EQ(clip.copied, QStringList{QStringLiteral("some text 123")});
            EXPECT_EQ(toasts, QStringList{QStringLiteral("copied")});
        }
    }
}

}  // namespace zk
