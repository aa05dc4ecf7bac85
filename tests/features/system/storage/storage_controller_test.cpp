// The storage page over fake service calls: which clears ask first, which
// measure again, one clear at a time, failures; and the page as drawn.
#include "features/system/storage/storage_controller.h"

#include "core/async_util.h"
#include "core/controller/dialogs.h"
#include "core/keep_captures.h"
#include "core/translator.h"
#include "features/system/storage/ui/storage_view.h"
#include "layout/page_chrome.h"
#include "support/snackbar_recorder.h"
#include "support/test_util.h"
#include "widgets/ui/elided_label.h"

#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSet>

#include <gtest/gtest.h>

namespace zk {
namespace storage_controller_test {

// Answers every confirmation with the scripted answer and keeps what was asked.
class ScriptedDialogs : public Dialogs {
public:
    QCoro::Task<bool> confirmDialog(ConfirmDialogArgs args) override {
        // The question is recorded before the answer is given, so a refused dialog counts in asked
        // too. The answer is read at the time of the call, so a test can change it between two
        // requests.
        asked << args;
        co_return answer;
    }
    void closeGetDialog(const QVariant&) override {}

    bool answer = true;
    QList<ConfirmDialogArgs> asked;
};

// The defaults describe a clearable category that asks nothing, keeps the session and holds no
// count. Both text keys derive from the id: "media" gives "storage_media" and
// "storage_media_desc".
StorageCategory row(const char* id, qint64 bytes, std::optional<QString> confirm = std::nullopt, bool signsOut = false,
                    int count = 0, bool clearable = true) {
    StorageCategory c;
    c.id = QString::fromLatin1(id);
    c.titleKey = QStringLiteral("storage_") + c.id;
    c.descKey = c.titleKey + QStringLiteral("_desc");
    c.bytes = bytes;
    c.count = count;
    c.confirmKey = std::move(confirm);
    c.signsOut = signsOut;
    c.clearable = clearable;
    return c;
}

// Each row stands for one case: chat and appcache clear without asking, media brings its own
// confirmation key, avatar is empty, other cannot be cleared, and account has no bytes but a count
// of 2 and signs out. The expected totals, cards and segments below all follow from these numbers,
// so a change here moves them too.
QList<StorageCategory> scanOf() {
    return {row("chat", 4096),
            row("media", 1 << 20, QStringLiteral("storage_media_confirm")),
            row("avatar", 0),
            row("appcache", 2048),
            row("other", 512, std::nullopt, false, 0, false),
            row("account", 0, std::nullopt, true, 2)};
}

// The shown widget of that name (a rebuild hides the old ones until they go).
template <typename T = QWidget>
T* shownIn(QWidget& view, const QString& name) {
    // isVisible() also needs the ancestors to be visible, so this finds nothing until the view
    // itself has been shown. Callers therefore poll it, and a null result means "not there yet" as
    // well as "not there".
    for (T* w : view.findChildren<T*>(name))
        if (w->isVisible()) return w;
    return nullptr;
}

class StorageControllerTest : public ::testing::Test {
protected:
    // Runs the first scan to its end, so each test of this fixture starts with scans at 1 and the
    // rows already loaded.
    void SetUp() override {
        test::onToast([this](const QString& text, int) { toasts << text; });
        StorageDeps deps;
        deps.chrome = &chrome;
        deps.confirm = confirmByScript();
        deps.actions.scan = [this]() -> QCoro::Task<QList<StorageCategory>> {
            ++scans;
            // Throwing inside the coroutine stores the exception in its task, so the controller
            // meets it when it awaits the scan. The counter has already gone up, so a failed scan
            // is counted as well.
            if (scanFails) throw std::runtime_error("database is locked");
            // The const view makes this a copy: rows must survive for the next scan and stay open
            // to edits by the test.
            co_return std::as_const(rows);
        };
        deps.actions.clear = [this](QString id) -> QCoro::Task<> {
            // The id is noted before the failure switch is read, so cleared lists attempts and not
            // successes.
            cleared << id;
            if (clearFails) throw std::runtime_error("disk full");
            co_return;
        };
        deps.actions.clearAll = [this]() -> QCoro::Task<> {
            ++clearAlls;
            if (clearFails) throw std::runtime_error("disk full");
            co_return;
        };
        controller = std::make_unique<StorageController>(std::move(deps));
        controller->onInit();
        ASSERT_TRUE(test::spinUntil([&] { return !controller->loading().get(); }));
    }

    // The page's confirmations go to the scripted dialogs.
    std::function<QCoro::Task<bool>(ConfirmDialogArgs)> confirmByScript() {
        // The arguments are moved into a by-value parameter, which the dialog coroutine keeps in
        // its own frame.
        return [this](ConfirmDialogArgs args) { return dialogs.confirmDialog(std::move(args)); };
    }

    ScriptedDialogs dialogs;
    ShellChrome chrome;
    QList<StorageCategory> rows = scanOf();
    bool scanFails = false;
    bool clearFails = false;
    int scans = 0;
    int clearAlls = 0;
    QStringList cleared;
    QStringList toasts;
    // Declared last, so it is destroyed first, while the chrome, the dialogs and the counters its
    // callbacks use still exist.
    std::unique_ptr<StorageController> controller;
};

TEST_F(StorageControllerTest, StartsWithAScanAndItsTotal) {
    ASSERT_TRUE(test::spinUntil([&] { return !chrome.title().get().isEmpty(); }));
    EXPECT_EQ(chrome.title().get(), zk::tr(QStringLiteral("storage_title")));
    EXPECT_EQ(scans, 1);
    EXPECT_EQ(controller->categories().get(), scanOf());
    // 4096 + 1048576 + 2048 + 512 = 1055232; avatar and account add nothing.
    EXPECT_EQ(controller->total(), 4096 + (1 << 20) + 2048 + 512);
    QStringList shown;
    // account stays in although it holds 0 bytes, because its count is 2; avatar has neither bytes
    // nor a count and drops out.
    for (const StorageCategory& c : StorageController::shown(controller->categories().get())) shown << c.id;
    EXPECT_EQ(shown, (QStringList{"chat", "media", "appcache", "other", "account"})) << "empty ones are left out";
}

TEST_F(StorageControllerTest, ClearsAskWhereTheyNeedToAndMeasureAgainUnlessTheySignOut) {
    // The account row carries no confirmation key of its own, yet a dialog with
    // "storage_account_confirm" is expected, since clearing it signs out. Its accepted clear is
    // also the one that must not be followed by a scan.
    const struct {
        const char* id;
        bool answer;
        const char* asks;  // the confirmation's content key, none: no dialog
        bool clears;
        bool rescans;
    } cases[] = {
        {"chat", true, nullptr, true, true},
        {"appcache", false, nullptr, true, true},  // asks nothing, so the answer does not matter
        {"media", true, "storage_media_confirm", true, true},
        {"media", false, "storage_media_confirm", false, false},
        {"account", true, "storage_account_confirm", true, false},
        {"account", false, "storage_account_confirm", false, false},
        {"other", true, nullptr, false, false},  // no clear button: nothing happens
        {"nosuch", true, nullptr, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.id) + (c.answer ? " yes" : " no"));
        dialogs.asked.clear();
        dialogs.answer = c.answer;
        cleared.clear();
        // The scan counter runs on through all the cases, so each one is judged by its difference.
        const int scansBefore = scans;
        // Awaiting the task covers the scan that follows a clear as well, which is why the
        // counters can be read right after it.
        test::await(controller->requestClearTask(QString::fromLatin1(c.id)));
        if (c.asks) {
            // A fatal check, because the lines below index the first entry.
            ASSERT_EQ(dialogs.asked.size(), 1);
            EXPECT_EQ(dialogs.asked[0].title, zk::tr(QStringLiteral("storage_clear_confirm_title")));
            EXPECT_EQ(dialogs.asked[0].content, zk::tr(QString::fromLatin1(c.asks)));
            EXPECT_EQ(dialogs.asked[0].confirmText, zk::tr(QStringLiteral("storage_clear")));
            EXPECT_TRUE(dialogs.asked[0].danger);
        } else {
            EXPECT_TRUE(dialogs.asked.isEmpty());
        }
        EXPECT_EQ(cleared, c.clears ? QStringList{QString::fromLatin1(c.id)} : QStringList{});
        EXPECT_EQ(scans - scansBefore, c.rescans ? 1 : 0);
        EXPECT_TRUE(controller->busy().get().isEmpty());
    }
    // Neither a finished clear, a refusal nor an unknown id may raise a toast.
    EXPECT_TRUE(toasts.isEmpty());
}

TEST_F(StorageControllerTest, ClearingEverythingAsksSignsOutAndDoesNotMeasure) {
    dialogs.answer = false;
    test::await(controller->requestClearAllTask());
    EXPECT_EQ(clearAlls, 0);
    dialogs.answer = true;
    test::await(controller->requestClearAllTask());
    // The asked list is not emptied between the two requests: entry 0 is the refused one and entry
    // 1 the accepted one.
    ASSERT_EQ(dialogs.asked.size(), 2);
    EXPECT_EQ(dialogs.asked[1].title, zk::tr(QStringLiteral("storage_clear_all")));
    EXPECT_EQ(dialogs.asked[1].content, zk::tr(QStringLiteral("storage_clear_all_confirm")));
    EXPECT_TRUE(dialogs.asked[1].danger);
    EXPECT_EQ(clearAlls, 1);
    // Still the single scan from the fixture's start, so the accepted clear-all measured nothing.
    EXPECT_EQ(scans, 1);
    EXPECT_TRUE(controller->busy().get().isEmpty());
}

TEST_F(StorageControllerTest, OneClearAtATimeAndFailuresToastAndReturnToIdle) {
    // A clear that waits: every other clear meanwhile is ignored, the busy id shows.
    // The gate's signal is public: awaiting a private one trips UBSan in the toolkit's headers.
    auto gate = std::make_shared<FlightSignal>();
    StorageDeps deps;
    deps.chrome = &chrome;
    deps.confirm = confirmByScript();
    deps.actions.scan = [this]() -> QCoro::Task<QList<StorageCategory>> {
        ++scans;
        co_return std::as_const(rows);
    };
    // This clear suspends until the gate opens. A coroutine lambda reads its captures from the
    // closure object and not from its own frame, so the closure has to be kept while the coroutine
    // can still use them.
    deps.actions.clear = keepCaptures([this, gate](QString id) -> QCoro::Task<> {
        cleared << id;
        co_await qCoro(gate.get(), &FlightSignal::done);
    });
    deps.actions.clearAll = [this]() -> QCoro::Task<> {
        ++clearAlls;
        co_return;
    };
    // A second controller next to the fixture's one. Both write to the same counters and lists, so
    // its first scan and its clears show up there too.
    StorageController slow(std::move(deps));
    slow.onInit();
    ASSERT_TRUE(test::spinUntil([&] { return !slow.loading().get(); }));
    // Started without awaiting: the gate opens further down, so waiting here for the clear to
    // finish would never end.
    slow.requestClear(QStringLiteral("chat"));
    ASSERT_TRUE(test::spinUntil([&] { return slow.busy().get() == QLatin1String("chat"); }));
    test::await(slow.requestClearTask(QStringLiteral("appcache")));
    // The scripted answer is yes, so a count of 0 below comes from the running clear and not from
    // a refused dialog.
    test::await(slow.requestClearAllTask());
    EXPECT_EQ(cleared, QStringList{"chat"});
    EXPECT_EQ(clearAlls, 0);
    // The signal must come after the clear has begun to wait, because an emission nobody awaits
    // yet is lost. The check on cleared above shows that the clear was entered.
    Q_EMIT gate->done();
    ASSERT_TRUE(test::spinUntil([&] { return slow.busy().get().isEmpty(); }));

    // Failures: a toast, back to idle, the last scan stays.
    clearFails = true;
    // Taken afresh here because the second controller has added its own scans to the counter.
    const int scansBefore = scans;
    test::await(controller->requestClearTask(QStringLiteral("chat")));
    test::await(controller->requestClearAllTask());
    // The two-argument constructor builds a list of two equal texts: one toast for the single
    // clear, one for the clear-all.
    EXPECT_EQ(toasts, QStringList(2, zk::tr(QStringLiteral("storage_clear_failed"))));
    EXPECT_EQ(scans, scansBefore);
    EXPECT_EQ(controller->categories().get(), scanOf());
    EXPECT_TRUE(controller->busy().get().isEmpty());

    // A failed scan leaves an empty list.
    scanFails = true;
    // The earlier clears kept the old rows on failure; a failing scan drops them, and the total
    // falls to 0 with them.
    test::await(controller->refreshTask());
    EXPECT_TRUE(controller->categories().get().isEmpty());
    EXPECT_FALSE(controller->loading().get());
    EXPECT_EQ(controller->total(), 0);
}

TEST_F(StorageControllerTest, PageShowsTheSummaryTheNonEmptyCardsAndTheirButtons) {
    StorageView view(*controller);
    view.resize(700, 1400);
    view.show();
    ASSERT_TRUE(test::spinUntil([&] { return shownIn<QWidget>(view, QStringLiteral("storage_summary")) != nullptr; }));
    auto* total = shownIn<ElidedLabel>(view, QStringLiteral("storage_total"));
    ASSERT_NE(total, nullptr);
    EXPECT_EQ(total->fullText(), StorageUsageService::formatBytes(controller->total()));
    for (const char* id : {"chat", "media", "appcache", "other", "account"})
        EXPECT_NE(shownIn<QWidget>(view, QStringLiteral("storage_card_") + id), nullptr) << id;
    EXPECT_EQ(shownIn<QWidget>(view, QStringLiteral("storage_card_avatar")), nullptr);
    // The card of "other" is there, but a category that is not clearable gets no button.
    EXPECT_EQ(shownIn<QWidget>(view, QStringLiteral("storage_clear_other")), nullptr);
    auto* accounts = shownIn<ElidedLabel>(view, QStringLiteral("storage_value_account"));
    ASSERT_NE(accounts, nullptr);
    EXPECT_EQ(accounts->fullText(), zk::tr(QStringLiteral("storage_n_accounts"), {{QStringLiteral("n"), QStringLiteral("2")}}));
    EXPECT_EQ(shownIn<QPushButton>(view, QStringLiteral("storage_clear_account"))->property("variant").toString(),
              QStringLiteral("dangerText"));
    auto* bar = shownIn<StorageUsageBar>(view, QStringLiteral("storage_bar"));
    ASSERT_NE(bar, nullptr);
    // chat, media, appcache and other. account has a card but no bytes, so it gets no segment.
    EXPECT_EQ(bar->segments().size(), 4) << "one per category holding bytes";
    // The opacities repeat after six steps: index 6 starts again at the value of index 0, and
    // index 5 is the last before that.
    EXPECT_EQ(StorageView::segmentOpacity(6), StorageView::segmentOpacity(0));
    EXPECT_EQ(StorageView::segmentOpacity(5), 0.22);

    // The clear button sits beside the text while it takes at most 35 % of the card, below it otherwise.
    const auto buttonBelowText = [&] {
        // Compares the button's top edge with the lower edge of the value label, both mapped into
        // the card so that different parents do not matter. If one of the three is missing the
        // result is false.
        QWidget* card = shownIn<QWidget>(view, QStringLiteral("storage_card_chat"));
        QWidget* button = shownIn<QWidget>(view, QStringLiteral("storage_clear_chat"));
        QWidget* value = shownIn<QWidget>(view, QStringLiteral("storage_value_chat"));
        return card && button && value &&
               button->mapTo(card, QPoint(0, 0)).y() > value->mapTo(card, QPoint(0, value->height())).y();
    };
    QCoreApplication::processEvents();
    EXPECT_FALSE(buttonBelowText());
    view.resize(200, 1400);
    EXPECT_TRUE(test::spinUntil(buttonBelowText));
    // Widening again proves that the layout also switches back, and restores the wide page for the
    // clicks below.
    view.resize(700, 1400);
    EXPECT_TRUE(test::spinUntil([&] { return !buttonBelowText(); }));

    // A tap clears through the controller (media asks first) and the page follows the new scan.
    rows.removeAt(0);
    shownIn<QPushButton>(view, QStringLiteral("storage_clear_chat"))->click();
    // One scan from the start plus one after this clear; chat asks nothing, so no dialog is
    // involved.
    ASSERT_TRUE(test::spinUntil([&] { return scans == 2 && controller->busy().get().isEmpty(); }));
    // The page may catch up later than the controller. Waiting for the media button as well makes
    // sure the next click has a visible widget to go to.
    ASSERT_TRUE(test::spinUntil([&] {
        return shownIn<QWidget>(view, QStringLiteral("storage_card_chat")) == nullptr &&
               shownIn<QWidget>(view, QStringLiteral("storage_clear_media")) != nullptr;
    }));
    shownIn<QPushButton>(view, QStringLiteral("storage_clear_media"))->click();
    // The one recorded dialog is media's, and its accepted clear brings the third scan.
    ASSERT_TRUE(test::spinUntil([&] { return dialogs.asked.size() == 1 && scans == 3; }));
    EXPECT_EQ(cleared, (QStringList{"chat", "media"}));
    ASSERT_TRUE(test::spinUntil([&] { return shownIn<QPushButton>(view, QStringLiteral("storage_clear_all")) != nullptr; }));
    shownIn<QPushButton>(view, QStringLiteral("storage_clear_all"))->click();
    EXPECT_TRUE(test::spinUntil([&] { return clearAlls == 1; }));

    // A failed scan shows the empty summary and the clear-all button.
    scanFails = true;
    rows.clear();
    test::await(controller->refreshTask());
    EXPECT_TRUE(test::spinUntil([&] {
        auto* t = shownIn<ElidedLabel>(view, QStringLiteral("storage_total"));
        return t && t->fullText() == StorageUsageService::formatBytes(0);
    }));
    EXPECT_EQ(shownIn<QWidget>(view, QStringLiteral("storage_legend")), nullptr);
    // Clearing everything stays on offer even when nothing could be measured.
    EXPECT_TRUE(test::spinUntil([&] { return shownIn<QPushButton>(view, QStringLiteral("storage_clear_all")) != nullptr; }));
}

}  // namespace storage_controller_test
}  // namespace zk

namespace zk {
namespace storage_controller_test {

// The "media" card's link to the chat media cap: only while it may show; its
// text is the cap in whole GiB; coming back from the chat settings scans again.
TEST(StorageMediaCapTest, LinkShowsWhileAllowedAndTheVisitScansAgain) {
    ShellChrome chrome;
    int scans = 0;
    int visits = 0;
    bool shown = false;
    StorageDeps deps;
    deps.chrome = &chrome;
    deps.actions.scan = [&scans]() -> QCoro::Task<QList<StorageCategory>> {
        ++scans;
        co_return scanOf();
    };
    // Handed over as a function, so flipping the local flag later changes what the controller
    // reports without building a new one.
    deps.mediaCap.shown = [&shown] { return shown; };
    // The cast comes before the shift because 5 GiB, 5368709120 bytes, does not fit in 32 bits.
    // The label below shows it as 5.
    deps.mediaCap.cap = [] { return qint64(5) << 30; };
    deps.mediaCap.openSettings = [&visits]() -> QCoro::Task<> {
        ++visits;
        co_return;
    };
    StorageController c(std::move(deps));
    c.onInit();
    ASSERT_TRUE(test::spinUntil([&] { return !c.loading().get(); }));
    EXPECT_FALSE(c.showMediaCapLink());
    {
        // Lives in its own block, so this view is gone before the flag changes and the search for
        // the link runs on a fresh one.
        StorageView view(c);
        view.resize(700, 1400);
        view.show();
        ASSERT_TRUE(test::spinUntil([&] { return shownIn<QWidget>(view, QStringLiteral("storage_card_media")) != nullptr; }));
        EXPECT_EQ(shownIn<QWidget>(view, QStringLiteral("storage_media_cap_link")), nullptr);
    }
    shown = true;
    EXPECT_TRUE(c.showMediaCapLink());
    EXPECT_EQ(c.mediaCapLabel(), zk::tr(QStringLiteral("im_media_cap_gb"), {{QStringLiteral("n"), QStringLiteral("5")}}));
    StorageView view(c);
    view.resize(700, 1400);
    view.show();
    QPushButton* link = nullptr;
    ASSERT_TRUE(test::spinUntil([&] { return (link = shownIn<QPushButton>(view, QStringLiteral("storage_media_cap_link"))); }));
    EXPECT_EQ(shownIn<ElidedLabel>(view, QStringLiteral("storage_media_cap_value"))->fullText(), c.mediaCapLabel());
    const int before = scans;
    link->click();
    EXPECT_TRUE(test::spinUntil([&] { return visits == 1 && scans == before + 1; }));
}

// The usage bar's segments meet on whole pixels whatever the sizes: a
// boundary inside a pixel would draw a colour of neither segment.
TEST(StorageUsageBarTest, SegmentsMeetOnWholePixels) {
    const QColor a(200, 30, 30), b(30, 30, 200), c(30, 160, 30);
    // The sizes add up to 5110, so exact shares of these widths end inside a pixel: at 97 the
    // first two boundaries would fall near 18.98 and 82.25.
    for (const int width : {97, 100, 333}) {
        StorageUsageBar bar({{1000, a}, {3333, b}, {777, c}}, Qt::gray);
        bar.resize(width, 8);
        const QImage image = bar.grab().toImage().convertToFormat(QImage::Format_ARGB32);
        const int y = image.height() / 2;
        QSet<QRgb> colours;
        // The rounded ends blend into what lies behind: look between them.
        for (int x = 4; x < image.width() - 4; ++x) colours.insert(image.pixel(x, y));
        // Comparing whole sets catches both errors: a blended pixel or a glimpse of the grey adds
        // a colour, and a segment that is not drawn leaves one out.
        EXPECT_EQ(colours, (QSet<QRgb>{a.rgb(), b.rgb(), c.rgb()})) << width;
    }
}

}  // namespace storage_controller_test
}  // namespace zk
