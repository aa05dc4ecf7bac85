// The data export section's page over the operations peer in process, on
// manual time for both sides: the list as the clock moves it (a running
// export becomes ready, a ready one runs out and loses its download), the
// download's link opened only as a web address, an export the server lost
// reloading the list, and the new export's offer by the startable flows.
#include "features/staff/shop_ops/shop_ops_export_controller.h"
#include "features/staff/shop_ops/ui/shop_ops_export_view.h"

#include "core/keep_captures.h"
#include "core/text/time_format.h"
#include "core/translator.h"
#include "peer/admin_peer.h"
#include "peer/shop_ops_peer.h"
#include "platform/oauth/external_launchers.h"
#include "repositories/staff/shop_ops/admin_shop_ops_api.h"
#include "support/manual_time.h"
#include "support/test_util.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_notice.h"

#include <QAbstractButton>
#include <QLabel>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace zk::shop_ops_export_test {

// The session, the staff record and the grants must all carry this one number, or the peer would
// judge the requests by another person's grants.
constexpr const char* kStaff = "10001";
constexpr qint64 kMinute = 60000;

// Asks the peer directly and turns its reply into a Result. The peer has answered by the time the
// task completes, and the arguments are taken by value so that they live in the coroutine's own
// frame.
QCoro::Task<Result> post(peer::ShopOpsPeer* ops, QString path, Json body) {
    peer::PeerSession session;
    session.sn = QString::fromLatin1(kStaff);
    const peer::SealedReply reply = ops->answer(path, body, session);
    co_return Result::fromMap(reply.map);
}

// Joins the real controller, view and API to the peer. Only the startable flows, the form, the
// browser and the toasts are replaced, by members a test sets beforehand or reads afterwards.
class ShopOpsExportPageTest : public ::testing::Test {
protected:
    // Grants everything before a page exists. A test that wants less changes the grant between
    // this and open().
    void SetUp() override {
        admin.setStaff(QString::fromLatin1(kStaff), {});
        ops.grantAll(QString::fromLatin1(kStaff));
        ids = ops.seedExports();
    }

    // The functions read the fixture's members when they are called, so a changed startable or
    // formFiled counts from the next call on, without building the page again.
    ShopOpsExportDeps deps() {
        ShopOpsExportDeps d;
        d.exports = [this] { return api.exports(); };
        d.startable = [this]() -> QCoro::Task<std::optional<QList<FlowStartItem>>> { co_return startable; };
        d.openForm = [this](FlowStartItem item) -> QCoro::Task<FlowFiled> {
            opened << item.biztype;
            co_return formFiled;
        };
        d.exportUrl = [this](QString id) { return api.exportUrl(std::move(id)); };
        // The real launcher judges the address, and the callback stands only for the browser. A
        // link is therefore in browsed only if the launcher let it through.
        d.openUrl = [this](QString url) {
            return ExternalBrowserLauncher::openExternalUrl(url, [this](const QUrl& u) {
                browsed << u.toString();
                return true;
            });
        };
        d.toast = [this](const QString& text, MessageType) { toasts << text; };
        d.nowMs = [this] { return time.clock.nowMs(); };
        return d;
    }

    // May be called again within a test: assigning the new view deletes the old one, and the old
    // controller with it as its child. The controller is made first because the view takes a
    // reference to it, and started last so that the view is there for every change of state.
    void open() {
        controller = new ShopOpsExportController(deps());
        view = std::make_unique<ShopOpsExportView>(*controller);
        controller->setParent(view.get());
        view->resize(480, 2400);
        view->show();
        controller->start();
        settle();
    }
    // The reply has landed and the page drawn it.
    void settle() {
        // A failed assertion leaves only this helper and not the test that called it, which is why
        // the tests check HasFatalFailure() after open() and reload().
        ASSERT_TRUE(test::spinUntil([this] { return !controller->state().get().loading; }));
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }
    template <typename W>
    W* find(const QString& name) const {
        // Several widgets may carry the name, and one that is hidden counts as absent. Visibility
        // is judged relative to the view, so it does not depend on the window really being on
        // screen. Null means the page does not show it.
        for (W* w : view->findChildren<W*>(name))
            if (w->isVisibleTo(view.get())) return w;
        return nullptr;
    }
    QString badge(const QString& id) const {
        auto* b = find<AppBadge>(QStringLiteral("admin_shopexp_state_") + id);
        return b ? b->text() : QString();
    }
    BadgeTone tone(const QString& id) const {
        auto* b = find<AppBadge>(QStringLiteral("admin_shopexp_state_") + id);
        // No row expects this tone, so a missing badge fails the comparison instead of passing by
        // chance.
        return b ? b->tone() : BadgeTone::warn;
    }
    // Builds the expected line from the expiry time in the state and in local time, so the test
    // holds in any time zone. It is empty when the export is not in the list.
    QString expireLine(const char* key, const QString& id) const {
        const AdminShopPExport* e = nullptr;
        for (const AdminShopPExport& x : controller->state().get().exports)
            if (x.exportid == id) e = &x;
        return e ? zk::tr(QString::fromLatin1(key), {{QStringLiteral("t"), localTimeText(e->expireMs)}}) : QString();
    }
    void reload() {
        test::await(controller->load());
        settle();
    }

    // The one clock that both the peer and the page read, so a single advance moves the two sides
    // together. The members below depend on those above them: the peer takes the address of admin,
    // and the API that of the peer. Destruction runs in reverse, so the view and its controller go
    // first, while all they call is still there.
    test::ManualTime time{1'767'139'200'000};
    peer::AdminPeer admin;
    peer::ShopOpsPeer ops{&admin, nullptr, [this] { return time.clock.nowMs(); }};
    // Reads pass the task of post() straight on. This lambda is no coroutine itself, so it has no
    // captures to keep alive across a wait.
    AdminShopOpsApi api{[this](QString path, Json body, bool) { return post(&ops, std::move(path), std::move(body)); },
                        keepCaptures([this](QString path, Json body) -> QCoro::Task<WriteOutcome<Json>> {
                            // This lambda is a coroutine, and its captures live in the lambda
                            // object and not in the coroutine's frame, hence the wrapper around
                            // it. A failed result becomes a refusal; a success without a value
                            // becomes an empty object.
                            const Result r = co_await post(&ops, std::move(path), std::move(body));
                            if (!r.isSuccess()) co_return WriteOutcome<Json>::refused(r);
                            co_return WriteOutcome<Json>::done(r.value().value_or(Json::object()));
                        }),
                        {}};
    QStringList ids;
    // An empty list means that no flow is offered, nullopt that the check itself failed. The page
    // tells the two apart.
    std::optional<QList<FlowStartItem>> startable = QList<FlowStartItem>{};
    FlowFiled formFiled = FlowFiled::yes;
    QStringList opened, browsed, toasts;
    // Owned by the view once open() has set its parent, so it must not be deleted here and is
    // replaced by each open().
    ShopOpsExportController* controller = nullptr;
    std::unique_ptr<ShopOpsExportView> view;
};

TEST_F(ShopOpsExportPageTest, TheListFollowsTheClock) {
    open();
    if (HasFatalFailure()) return;
    // Ready, running, about to run out, failed, expired, and the one the server will lose.
    ASSERT_EQ(controller->state().get().exports.size(), 6);
    // What one export's card must show. The download flag covers both the button and its hint,
    // which come and go together.
    struct Row {
        const char* id;
        const char* stateKey;
        bool download;
        bool rows;
        bool error;
    };
    // The number that ends each key is the state shown: 2 running, 3 ready, 4 failed, 5 expired.
    // 9306 looks like any ready export, as its loss comes out only when its link is asked for. The
    // expired 9305 keeps its row count but has no download.
    const QList<Row> first = {
        {"9301", "admin_shopexp_state_3", true, true, false},  {"9302", "admin_shopexp_state_2", false, false, false},
        {"9303", "admin_shopexp_state_3", true, true, false},  {"9304", "admin_shopexp_state_4", false, false, true},
        {"9305", "admin_shopexp_state_5", false, true, false}, {"9306", "admin_shopexp_state_3", true, true, false},
    };
    for (const Row& r : first) {
        const QString id = QString::fromLatin1(r.id);
        EXPECT_EQ(badge(id), zk::tr(QString::fromLatin1(r.stateKey))) << r.id;
        EXPECT_EQ(find<QWidget>(QStringLiteral("admin_shopexp_dl_") + id) != nullptr, r.download) << r.id;
        EXPECT_EQ(find<QWidget>(QStringLiteral("admin_shopexp_dl_hint_") + id) != nullptr, r.download) << r.id;
        EXPECT_EQ(find<QWidget>(QStringLiteral("admin_shopexp_rows_") + id) != nullptr, r.rows) << r.id;
        EXPECT_EQ(find<QWidget>(QStringLiteral("admin_shopexp_error_") + id) != nullptr, r.error) << r.id;
    }
    EXPECT_EQ(find<QLabel>(QStringLiteral("admin_shopexp_error_9304"))->text(), zk::tr(QStringLiteral("admin_shopexp_err_too_many")));
    EXPECT_NE(find<QWidget>(QStringLiteral("admin_shopexp_inst_9301")), nullptr);
    EXPECT_EQ(find<QWidget>(QStringLiteral("admin_shopexp_inst_9302")), nullptr);
    EXPECT_NE(find<QWidget>(QStringLiteral("admin_shopexp_requester_9301")), nullptr);
    // A failed export has no file that could run out, so it has no expiry line.
    EXPECT_EQ(find<QWidget>(QStringLiteral("admin_shopexp_expire_9304")), nullptr);
    EXPECT_EQ(find<QLabel>(QStringLiteral("admin_shopexp_expire_9303"))->text(),
              expireLine("admin_shopexp_expire_v", QStringLiteral("9303")));
    const QList<std::pair<const char*, BadgeTone>> tones = {{"9301", BadgeTone::success}, {"9302", BadgeTone::primary},
                                                            {"9304", BadgeTone::critical}, {"9305", BadgeTone::neutral}};
    for (const auto& [id, t] : tones) EXPECT_EQ(tone(QString::fromLatin1(id)), t) << id;

    // Half an hour on: the running one is ready on the server, the near one
    // has run out by the client's clock though the server still says ready.
    time.advance(31 * kMinute);
    // The list has to be read again for 9302, whose new state is known only to the server.
    reload();
    if (HasFatalFailure()) return;
    EXPECT_EQ(badge(QStringLiteral("9302")), zk::tr(QStringLiteral("admin_shopexp_state_3")));
    EXPECT_NE(find<QWidget>(QStringLiteral("admin_shopexp_dl_9302")), nullptr);
    EXPECT_EQ(badge(QStringLiteral("9303")), zk::tr(QStringLiteral("admin_shopexp_state_5")));
    // The state the server sent is left as it is: expiry is worked out from the time when the card
    // is drawn, so the data says ready while the badge says expired.
    EXPECT_EQ(controller->state().get().exports[2].state, AdminShopPExport::kReady);
    EXPECT_EQ(tone(QStringLiteral("9303")), BadgeTone::neutral);
    EXPECT_EQ(find<QWidget>(QStringLiteral("admin_shopexp_dl_9303")), nullptr);
    // The same moment as before, now worded as past.
    EXPECT_EQ(find<QLabel>(QStringLiteral("admin_shopexp_expire_9303"))->text(),
              expireLine("admin_shopexp_expired_v", QStringLiteral("9303")));
}

TEST_F(ShopOpsExportPageTest, ADownloadOpensOnlyAWebLinkAndALostExportReloadsTheList) {
    open();
    if (HasFatalFailure()) return;
    // The ready one: the peer's link, in the browser.
    auto* dl = find<QAbstractButton>(QStringLiteral("admin_shopexp_dl_9301"));
    ASSERT_NE(dl, nullptr);
    dl->click();
    // The click only begins the download, so the test waits until the browser has been handed the
    // link.
    ASSERT_TRUE(test::spinUntil([this] { return !browsed.isEmpty(); }));
    EXPECT_EQ(browsed, QStringList{QStringLiteral("http://127.0.0.1/files/shop_export?id=9301")});
    // The link is asked for at the click, by the export's number alone.
    EXPECT_EQ(ops.bodies.value(QStringLiteral("/admin/shop/export/get")).value(0).dump(), R"({"exportid":"9301"})");
    // The mark that a download is under way is taken off after the browser was called, so it needs
    // a wait of its own.
    ASSERT_TRUE(test::spinUntil([this] { return controller->state().get().downloading.isEmpty(); }));
    EXPECT_TRUE(toasts.isEmpty());

    // Links the browser must not take: the launcher is never asked.
    for (const char* link : {"file:///etc/passwd", "javascript:alert(1)", "ftp://127.0.0.1/x.csv"}) {
        // Changed on the peer before each download, which asks for the link anew, so each address
        // is judged by itself.
        ops.exportOf(QStringLiteral("9301"))->url = QString::fromLatin1(link);
        browsed.clear();
        toasts.clear();
        // Calls the controller directly and waits for the whole download, so the checks below need
        // no further waiting.
        test::await(controller->download(controller->state().get().exports[0]));
        EXPECT_TRUE(browsed.isEmpty()) << link;
        EXPECT_EQ(toasts, QStringList{zk::tr(QStringLiteral("admin_shopexp_open_failed"))}) << link;
    }
    // Another host is the server's choice.
    ops.exportOf(QStringLiteral("9301"))->url = QStringLiteral("https://files.example.test/e.csv");
    browsed.clear();
    test::await(controller->download(controller->state().get().exports[0]));
    EXPECT_EQ(browsed, QStringList{QStringLiteral("https://files.example.test/e.csv")});

    // The server lost one: no link, no open failure, the list as the server has it now.
    toasts.clear();
    // The lists asked for so far. Only the growth from here on is checked.
    const int lists = ops.bodies.value(QStringLiteral("/admin/shop/export/list")).size();
    find<QAbstractButton>(QStringLiteral("admin_shopexp_dl_9306"))->click();
    // Waits for the request itself first: just after the click no load may have begun yet, and
    // settle() alone would then pass on the old list.
    ASSERT_TRUE(test::spinUntil(
        [&] { return ops.bodies.value(QStringLiteral("/admin/shop/export/list")).size() == lists + 1; }));
    settle();
    if (HasFatalFailure()) return;
    EXPECT_EQ(controller->state().get().exports.size(), 5);
    EXPECT_EQ(find<QWidget>(QStringLiteral("admin_shopexp_item_9306")), nullptr);
    EXPECT_TRUE(toasts.isEmpty());

    // A file that ran out on the server since the list was drawn: refused and reloaded.
    time.advance(31 * kMinute);
    // A copy, because the reload that this download causes replaces the list in the state. The
    // lost 9306 was the last entry, so 9303 is still at index 2.
    AdminShopPExport stale = controller->state().get().exports[2];
    ASSERT_EQ(stale.exportid, QStringLiteral("9303"));
    test::await(controller->download(stale));
    // One reload for the lost export and one for this one.
    EXPECT_EQ(ops.bodies.value(QStringLiteral("/admin/shop/export/list")).size(), lists + 2);
}

TEST_F(ShopOpsExportPageTest, TheNewExportIsOfferedByTheStartableFlowsAndReloadsOnceStarted) {
    struct Case {
        std::optional<QList<FlowStartItem>> startable;
        bool offered;
        bool notice;
    };
    // Placed ahead of the export's flow in the list, so the offer must be found by its type and
    // not by its position.
    FlowStartItem other;
    other.biztype = QStringLiteral("shop_config_change");
    FlowStartItem mine;
    mine.biztype = QStringLiteral("shop_export");
    mine.bizname = QStringLiteral("Data export");
    mine.form = QStringLiteral("export");
    const QList<Case> cases = {
        {QList<FlowStartItem>{other, mine}, true, false},
        {QList<FlowStartItem>{other}, false, false},
        {std::nullopt, false, true},
    };
    for (const Case& c : cases) {
        // Set before open(), since the page asks for the flows when it starts.
        startable = c.startable;
        open();
        if (HasFatalFailure()) return;
        // settle() waits only for the list. The answer on the flows arrives separately and needs
        // rounds of its own to be drawn.
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        EXPECT_EQ(find<QToolButton>(QStringLiteral("admin_shopexp_new")) != nullptr, c.offered);
        EXPECT_EQ(find<AppNotice>(QStringLiteral("admin_shopexp_start_unknown")) != nullptr, c.notice);
    }
    // Offered: the form of the startable item; once it started, the toast and a fresh list.
    startable = QList<FlowStartItem>{other, mine};
    open();
    if (HasFatalFailure()) return;
    // The loading flag says nothing of the flows, and a new export needs the start item.
    ASSERT_TRUE(test::spinUntil([this] { return controller->state().get().startItem.has_value(); }));
    // The pages opened above have asked for lists too, so the count is taken here and compared by
    // its growth.
    const int lists = ops.bodies.value(QStringLiteral("/admin/shop/export/list")).size();
    test::await(controller->newExport());
    EXPECT_EQ(opened, QStringList{QStringLiteral("shop_export")});
    EXPECT_EQ(toasts, QStringList{zk::tr(QStringLiteral("admin_shopexp_started"))});
    ASSERT_TRUE(test::spinUntil(
        [&] { return ops.bodies.value(QStringLiteral("/admin/shop/export/list")).size() == lists + 1; }));
    // The flag is cleared after every outcome, started, left or unknown, or the next export could
    // not be relied on to begin.
    EXPECT_FALSE(controller->state().get().starting);
    // Left without a start: nothing told, nothing reloaded.
    formFiled = FlowFiled::no;
    toasts.clear();
    test::await(controller->newExport());
    EXPECT_TRUE(toasts.isEmpty());
    // Still the one reload of the started export.
    EXPECT_EQ(ops.bodies.value(QStringLiteral("/admin/shop/export/list")).size(), lists + 1);
    EXPECT_FALSE(controller->state().get().starting);
    // Sent without an answer: not told as started; the list read again shows whether it was.
    formFiled = FlowFiled::unknown;
    test::await(controller->newExport());
    EXPECT_TRUE(toasts.isEmpty());
    // Two in all: one for the started export, none for the one left, one for this.
    ASSERT_TRUE(test::spinUntil(
        [&] { return ops.bodies.value(QStringLiteral("/admin/shop/export/list")).size() == lists + 2; }));
    EXPECT_FALSE(controller->state().get().starting);
}

TEST_F(ShopOpsExportPageTest, ADeniedListShowsOnlyTheRefusal) {
    // Runs after SetUp() has granted everything and before the page loads, so the first list
    // request is already refused.
    ops.grant(QString::fromLatin1(kStaff), {QStringLiteral("orders")}, {});
    open();
    if (HasFatalFailure()) return;
    EXPECT_TRUE(controller->state().get().denied);
    EXPECT_NE(find<QWidget>(QStringLiteral("admin_shop_ops_denied_export")), nullptr);
    // A refusal must not read as a list that happens to have no exports.
    EXPECT_EQ(find<QWidget>(QStringLiteral("admin_shopexp_empty")), nullptr);
}

}  // namespace zk::shop_ops_export_test
