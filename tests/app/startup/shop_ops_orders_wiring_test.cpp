// The console's orders section as staff reach it in the composed app against
// the operations peer: an order found by its number, narrowed by the filter
// sheet and paged; its page without the flows it cannot tell about; the
// address revealed for a reason through the step-up dialog, with the window
// held secure while the sheet is open; the view limit and a revoked grant
// shown in the sheet; the invoice PDF saved twice, never over the first; a
// reply without a PDF; and an account without a staff role that sends nothing.
#include "app/startup/ui/app_composition.h"

#include "app/startup/step_up_answer.h"
#include "core/clock.h"
#include "core/router/router.h"
#include "core/translator.h"
#include "peer/admin_peer.h"
#include "peer/auth_peer.h"
#include "peer/shop_ops_peer.h"
#include "peer/shop_ops_peer_orders.h"
#include "platform/platform_pc.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "routing/root_navigator.h"
#include "services/clipboard/clipboard_guard.h"
#include "services/display/screen_service.h"
#include "support/composed_app_test.h"
#include "support/manual_time.h"
#include "support/test_util.h"
#include "widgets/ui/app_pick_field.h"
#include "widgets/ui/overlay/overlay_host.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace zk {
namespace shop_ops_orders_wiring_test {

constexpr const char* kStaffSn = "10001";
constexpr const char* kBuyerSn = "20002";
const QString kSearch = QStringLiteral("/admin/shop/order/search");
const QString kAddress = QStringLiteral("/admin/shop/order/address");
const QString kFile = QStringLiteral("/admin/shop/order/invoice/file");

class ShopOpsOrdersWiringTest : public test::ComposedAppTest {
protected:
    void installPeer() override {
        kex.setSessionSn(QString::fromLatin1(kStaffSn));
        auth.attachSealed(peer);
        admin.install(peer);
        ops.seed();
        orderNo = ops.seedOrder(QString::fromLatin1(kBuyerSn));
        ops.grantAll(QString::fromLatin1(kStaffSn));
        ops.install(peer);
    }

    void TearDown() override {
        if (timeSource) timeSource->clock = &Clock::system();
        test::ComposedAppTest::TearDown();
    }

    void start(QList<int> roles = {peer::AdminPeer::kStaffRole}) {
        if (!roles.isEmpty()) admin.setStaff(QString::fromLatin1(kStaffSn), {}, roles);
        composeSignedInWithRoles(QString::fromLatin1(kStaffSn), roles);
        if (::testing::Test::HasFatalFailure()) return;
        // The pages read the app's wall clock: held still, so a saved file's name is known.
        timeSource = &find<TimeSource>();
        timeSource->clock = &frozen;
    }

    // A page's rows show as they are made; the layout pass of the turn after
    // gives them their places, and a row without one takes no click.
    void tap(QWidget* w) {
        ASSERT_NE(w, nullptr);
        const QPointer<QWidget> target(w);
        ASSERT_TRUE(test::spinUntil([&] { return !target || !target->rect().isEmpty(); }));
        ASSERT_NE(target, nullptr);
        QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
    }

    // The console home, then its orders row.
    void openSearch() {
        find<Router>().open(routePath(RouteId::adminShopOps));
        ASSERT_NO_FATAL_FAILURE(tap(shown<QWidget>(QStringLiteral("admin_shop_ops_sec_orders"), 10000)));
        ASSERT_NE(shown<QWidget>(QStringLiteral("shopops_ord_view"), 10000), nullptr);
    }

    void search(const QString& text) {
        auto* input = shown<QLineEdit>(QStringLiteral("shopops_ord_q"));
        ASSERT_NE(input, nullptr);
        input->setFocus();
        input->selectAll();
        QTest::keyClicks(input, text);
        QTest::keyClick(input, Qt::Key_Return);
    }

    // The seeded order's page, found by its number.
    void openOrder() {
        openSearch();
        if (::testing::Test::HasFatalFailure()) return;
        ASSERT_NO_FATAL_FAILURE(search(orderNo));
        ASSERT_NO_FATAL_FAILURE(tap(shown<QWidget>(QStringLiteral("shopops_ord_7101"), 10000)));
        ASSERT_NE(shown<QWidget>(QStringLiteral("shopops_ordd_head"), 10000), nullptr);
    }

    // Picks the reason in a sheet's reason field (prefix "admin_shopaddr_" or "admin_shopinv_").
    void pickReason(const QString& prefix, const QString& code) {
        ASSERT_NO_FATAL_FAILURE(tap(shown<AppPickField>(prefix + QStringLiteral("reason"))));
        ASSERT_NO_FATAL_FAILURE(tap(shown<QWidget>(prefix + QStringLiteral("reason_opt-") + code)));
        ASSERT_TRUE(test::spinUntil([&] {
            auto* field = shown<AppPickField>(prefix + QStringLiteral("reason"), 0);
            auto* text = field ? field->findChild<QLabel*>(QStringLiteral("app_pick_field_text")) : nullptr;
            return text && !text->text().isEmpty();
        }));
    }

    int calls(const QString& path) const { return int(ops.bodies.value(path).size()); }
    int secure() { return find<ScreenService>().secureCount(); }

    // sheet: a sensitive sheet drawn alone (the privacy mask covers the window while it is open).
    void shot(const QString& name, const QString& sheet = {}) {
        if (qEnvironmentVariable("ZK_TEST_SHOTS").isEmpty()) return;
        // Pictures only: the sheets' slide-in has ended.
        QTest::qWait(600);
        QWidget* what = sheet.isEmpty() ? window.data() : shown<QWidget>(sheet, 0);
        if (what) what->grab().save(test::shotPath(name));
    }

    QString orderNo;
    // 2026-12-31 10:20:30 in the test's zone.
    test::ManualClock frozen{QDateTime(QDate(2026, 12, 31), QTime(10, 20, 30)).toMSecsSinceEpoch()};
    TimeSource* timeSource = nullptr;
    peer::AuthPeer auth{[] { return QDateTime::currentMSecsSinceEpoch(); }};
    peer::AdminPeer admin;
    peer::ShopOpsPeer ops{&admin, &auth, [] { return QDateTime::currentMSecsSinceEpoch(); }, &shop.orders};
};

// Found by its number (blanks around it dropped), narrowed by the filter sheet
// and paged; an id key refuses a text that is no id without a call.
TEST_F(ShopOpsOrdersWiringTest, SearchByNumberFiltersAndPages) {
    peer::seedShopOpsOrders(shop.orders, QString::fromLatin1(kBuyerSn), 25, frozen.nowMs());
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(openSearch());
    ASSERT_NE(shown<QWidget>(QStringLiteral("shopops_ord_need_q")), nullptr);
    EXPECT_EQ(calls(kSearch), 0);
    ASSERT_NO_FATAL_FAILURE(search(QStringLiteral("  ") + orderNo + QStringLiteral(" ")));
    ASSERT_NE(shown<QWidget>(QStringLiteral("shopops_ord_7101"), 10000), nullptr);
    ASSERT_EQ(calls(kSearch), 1);
    EXPECT_EQ(ops.bodies[kSearch].last(), (Json{{"no", toStd(orderNo)}}));
    shot(QStringLiteral("shopops-orders-search"));

    // The filter: risky orders of the last 7 days.
    ASSERT_NO_FATAL_FAILURE(tap(shown<QWidget>(QStringLiteral("search_filter"))));
    ASSERT_NO_FATAL_FAILURE(tap(shown<QWidget>(QStringLiteral("shopops_ord_risk_true"), 10000)));
    ASSERT_NO_FATAL_FAILURE(tap(shown<QWidget>(QStringLiteral("shopops_ord_days_7"))));
    shot(QStringLiteral("shopops-orders-filter"));
    ASSERT_NO_FATAL_FAILURE(tap(shown<QWidget>(QStringLiteral("shopops_ord_filter_confirm"))));
    ASSERT_TRUE(test::spinUntil([&] { return calls(kSearch) == 2; }, 10000));
    EXPECT_EQ(ops.bodies[kSearch].last(),
              (Json{{"no", toStd(orderNo)}, {"risk_only", true}, {"from_ms", frozen.nowMs() - 7 * 86400000LL}}));
    ASSERT_NE(shown<QWidget>(QStringLiteral("shopops_ord_7101"), 10000), nullptr);

    // All 26 orders of the day's numbers: the first page, then the next.
    ASSERT_NO_FATAL_FAILURE(tap(shown<QWidget>(QStringLiteral("search_filter"))));
    ASSERT_NO_FATAL_FAILURE(tap(shown<QWidget>(QStringLiteral("shopops_ord_filter_reset"), 10000)));
    ASSERT_NO_FATAL_FAILURE(tap(shown<QWidget>(QStringLiteral("shopops_ord_filter_confirm"))));
    ASSERT_TRUE(test::spinUntil([&] { return calls(kSearch) == 3; }, 10000));
    ASSERT_NO_FATAL_FAILURE(search(QStringLiteral("SO-2026123")));
    ASSERT_TRUE(test::spinUntil([&] { return calls(kSearch) == 4; }, 10000));
    ASSERT_NE(shown<QWidget>(QStringLiteral("shopops_ord_more"), 10000), nullptr);
    EXPECT_EQ(shown<QWidget>(QStringLiteral("shopops_ord_8025"), 0), nullptr);
    ASSERT_NO_FATAL_FAILURE(tap(shown<QWidget>(QStringLiteral("shopops_ord_more"))));
    ASSERT_TRUE(test::spinUntil([&] { return calls(kSearch) == 5; }, 10000));
    EXPECT_EQ(ops.bodies[kSearch].last(), (Json{{"no", "SO-2026123"}, {"cursor", "20"}}));
    EXPECT_NE(shown<QWidget>(QStringLiteral("shopops_ord_8025"), 10000), nullptr);
    EXPECT_NE(shown<QWidget>(QStringLiteral("shopops_ord_8001"), 0), nullptr);
    EXPECT_EQ(shown<QWidget>(QStringLiteral("shopops_ord_more"), 0), nullptr);

    // A buyer's key takes ids only: "0123" is none, so it is refused and nothing is sent.
    ASSERT_NO_FATAL_FAILURE(tap(shown<AppPickField>(QStringLiteral("shopops_ord_by"))));
    ASSERT_NO_FATAL_FAILURE(tap(shown<QWidget>(QStringLiteral("shopops_ord_by_opt-buyer_sn"))));
    ASSERT_TRUE(test::spinUntil([&] {
        auto* text = shown<AppPickField>(QStringLiteral("shopops_ord_by"), 0);
        auto* label = text ? text->findChild<QLabel*>(QStringLiteral("app_pick_field_text")) : nullptr;
        return label && label->text() == QStringLiteral("Buyer SN");
    }, 5000));
    ASSERT_NO_FATAL_FAILURE(search(QStringLiteral("0123")));
    ASSERT_TRUE(toastShown(zk::tr(QStringLiteral("search_id_bad"), {{QStringLiteral("n"), QStringLiteral("19")}})));
    EXPECT_EQ(calls(kSearch), 5);

    // What is typed stays as typed and is refused with the box's error: "1001,2" is no buyer 10012, and an
    // order number past the server's 40 characters is never cut to them and sent.
    ASSERT_NO_FATAL_FAILURE(search(QStringLiteral("1001,2")));
    ASSERT_TRUE(toastShown(zk::tr(QStringLiteral("search_id_bad"), {{QStringLiteral("n"), QStringLiteral("19")}})));
    EXPECT_EQ(shown<QLineEdit>(QStringLiteral("shopops_ord_q"))->text(), QStringLiteral("1001,2"));
    ASSERT_NO_FATAL_FAILURE(tap(shown<AppPickField>(QStringLiteral("shopops_ord_by"))));
    ASSERT_NO_FATAL_FAILURE(tap(shown<QWidget>(QStringLiteral("shopops_ord_by_opt-no"))));
    const QString longNo = QStringLiteral("SO-") + QString(38, QLatin1Char('7'));
    ASSERT_TRUE(test::spinUntil([&] {
        auto* input = shown<QLineEdit>(QStringLiteral("shopops_ord_q"), 0);
        return input && input->text().isEmpty();
    }, 5000));
    ASSERT_NO_FATAL_FAILURE(search(longNo));
    ASSERT_TRUE(toastShown(zk::tr(QStringLiteral("search_text_long"), {{QStringLiteral("n"), QStringLiteral("40")}})));
    EXPECT_EQ(shown<QLineEdit>(QStringLiteral("shopops_ord_q"))->text(), longNo);
    EXPECT_EQ(calls(kSearch), 5);
}

// The order's page: no forced refund or adjustment while the flows cannot be
// told; the address for a reason through the step-up, copied through the
// guard; the window secure exactly while the sheet is open.
TEST_F(ShopOpsOrdersWiringTest, AddressRevealedForAReasonThroughTheStepUp) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(openOrder());
    // The lower parts of the page join in the turns after its first screen.
    // The tea cup's finished refund is listed under the after-sale.
    EXPECT_NE(shown<QWidget>(QStringLiteral("shopops_ordd_refund_8301"), 10000), nullptr);
    EXPECT_NE(shown<QWidget>(QStringLiteral("shopops_fund_8101"), 10000), nullptr);
    EXPECT_NE(shown<QWidget>(QStringLiteral("shopops_startable_warn"), 0), nullptr);
    EXPECT_NE(shown<QWidget>(QStringLiteral("shopops_ordd_risk"), 0), nullptr);
    EXPECT_EQ(shown<QWidget>(QStringLiteral("shopops_ordd_force_refund"), 0), nullptr);
    EXPECT_EQ(shown<QWidget>(QStringLiteral("shopops_fund_adjust_8101"), 0), nullptr);
    shot(QStringLiteral("shopops-order-page"));
    const int before = secure();

    ASSERT_NO_FATAL_FAILURE(tap(shown<QWidget>(QStringLiteral("shopops_ordd_addr_view"))));
    ASSERT_NE(shown<QWidget>(QStringLiteral("admin_shopaddr_sheet"), 10000), nullptr);
    EXPECT_EQ(secure(), before + 1);
    // No reason: nothing is sent, the field says so.
    ASSERT_NO_FATAL_FAILURE(tap(enabled<QPushButton>(QStringLiteral("admin_shopaddr_view"))));
    ASSERT_NE(shown<QWidget>(QStringLiteral("app_pick_field_error"), 5000), nullptr);
    EXPECT_EQ(calls(kAddress), 0);
    ASSERT_NO_FATAL_FAILURE(pickReason(QStringLiteral("admin_shopaddr_"), QStringLiteral("logistics")));
    ASSERT_NO_FATAL_FAILURE(tap(enabled<QPushButton>(QStringLiteral("admin_shopaddr_view"))));
    test::answerStepUpCode(QString::fromLatin1(peer::AuthPeer::kDemoCode));
    ASSERT_NE(shown<QWidget>(QStringLiteral("admin_shopaddr_card"), 15000), nullptr);
    EXPECT_EQ(shown<QLabel>(QStringLiteral("admin_shopaddr_name"))->text(), QStringLiteral("Siti Rahman"));
    EXPECT_EQ(shown<QLabel>(QStringLiteral("admin_shopaddr_postcode"))->text(), QStringLiteral("59100"));
    const Json first = ops.bodies[kAddress].first();
    EXPECT_EQ(first, (Json{{"merchantid", "3001"}, {"orderid", "7101"}, {"reason", "logistics"}}));
    shot(QStringLiteral("shopops-address-sheet"), QStringLiteral("admin_shopaddr_sheet"));

    // The session's guard over a clipboard of the test's own, which lives as
    // long as the guard: the app's end clears what is still due on it.
    auto board = std::make_shared<QString>();
    auto& clipboard = find<ClipboardGuard>();
    clipboard.setForeground({});
    clipboard.setClipboard({[board]() -> std::optional<QString> { return *board; }, [board](const QString& t) { *board = t; }});
    ASSERT_TRUE(test::spinUntil([] { return QApplication::activeModalWidget() == nullptr; }, 10000));
    auto* copy = shown<QToolButton>(QStringLiteral("admin_shopaddr_copy_phone"));
    ASSERT_NE(copy, nullptr);
    copy->click();
    EXPECT_EQ(*board, QStringLiteral("+60123456789"));

    // Closed, the sheet gives its hold back (the step-up dialog may hold one of its own).
    const int open = secure();
    ASSERT_NO_FATAL_FAILURE(tap(enabled<QPushButton>(QStringLiteral("admin_shopaddr_close"))));
    ASSERT_TRUE(test::spinUntil([&] { return !shown<QWidget>(QStringLiteral("admin_shopaddr_sheet"), 0); }, 5000));
    ASSERT_TRUE(test::spinUntil([&] { return secure() == open - 1; }, 5000)) << secure() << " of " << open;
}

// The server's refusals shown in the sheet: five addresses an hour, and a
// grant taken away after the page was loaded (the reveal then stays off).
TEST_F(ShopOpsOrdersWiringTest, TheLimitAndARevokedGrantShowInTheSheet) {
    ASSERT_NO_FATAL_FAILURE(start());
    ops.spendAddressViews(QString::fromLatin1(kStaffSn), peer::ShopOpsPeer::kAddressViewsPerHour);
    ASSERT_NO_FATAL_FAILURE(openOrder());
    ASSERT_NO_FATAL_FAILURE(tap(shown<QWidget>(QStringLiteral("shopops_ordd_addr_view"))));
    ASSERT_NO_FATAL_FAILURE(pickReason(QStringLiteral("admin_shopaddr_"), QStringLiteral("dispute")));
    ASSERT_NO_FATAL_FAILURE(tap(enabled<QPushButton>(QStringLiteral("admin_shopaddr_view"))));
    ASSERT_NE(shown<QWidget>(QStringLiteral("admin_shopaddr_fail_shop.address_view_limit"), 10000), nullptr);
    EXPECT_NE(enabled<QPushButton>(QStringLiteral("admin_shopaddr_view"), 5000), nullptr);
    shot(QStringLiteral("shopops-address-limit"), QStringLiteral("admin_shopaddr_sheet"));
    ASSERT_NO_FATAL_FAILURE(tap(shown<QWidget>(QStringLiteral("app_form_sheet_close"))));
    ASSERT_TRUE(test::spinUntil([&] { return !shown<QWidget>(QStringLiteral("admin_shopaddr_sheet"), 0); }, 5000));

    // The summary the page holds still allows it; the server no longer does.
    ops.grant(QString::fromLatin1(kStaffSn), peer::ShopOpsPeer::allSections(), {QStringLiteral("invoice_view")});
    ASSERT_NO_FATAL_FAILURE(tap(shown<QWidget>(QStringLiteral("shopops_ordd_addr_view"))));
    ASSERT_NO_FATAL_FAILURE(pickReason(QStringLiteral("admin_shopaddr_"), QStringLiteral("legal")));
    ASSERT_NO_FATAL_FAILURE(tap(enabled<QPushButton>(QStringLiteral("admin_shopaddr_view"))));
    ASSERT_NE(shown<QWidget>(QStringLiteral("admin_shopaddr_fail_shop.forbidden"), 10000), nullptr);
    auto* view = shown<QPushButton>(QStringLiteral("admin_shopaddr_view"));
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->isEnabled());
    EXPECT_FALSE(shown<AppPickField>(QStringLiteral("admin_shopaddr_reason"))->tappable());
}

// The invoice PDF saved twice for a reason, each through the step-up: the
// second file is " (1)" beside the first, both the peer's bytes.
TEST_F(ShopOpsOrdersWiringTest, TheInvoicePdfIsSavedTwiceNeverOverwritten) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(openOrder());
    ASSERT_NO_FATAL_FAILURE(tap(shown<QWidget>(QStringLiteral("admin_shopinv_open"))));
    ASSERT_NE(shown<QWidget>(QStringLiteral("admin_shopinv_sheet"), 10000), nullptr);
    ASSERT_NO_FATAL_FAILURE(pickReason(QStringLiteral("admin_shopinv_"), QStringLiteral("complaint")));
    shot(QStringLiteral("shopops-invoice-sheet"), QStringLiteral("admin_shopinv_sheet"));
    const QString dir = PlatformPC::saveDir();
    const QString name = QStringLiteral("shop-invoice-7101-20261231-102030");
    for (const QString& file : {name + QStringLiteral(".pdf"), name + QStringLiteral(" (1).pdf")}) {
        ASSERT_NO_FATAL_FAILURE(tap(shown<QWidget>(QStringLiteral("admin_shopinv_pdf"), 10000)));
        test::answerStepUpCode(QString::fromLatin1(peer::AuthPeer::kDemoCode));
        ASSERT_TRUE(test::spinUntil([&] { return QFile::exists(dir + QLatin1Char('/') + file); }, 15000))
            << file.toStdString();
        QFile saved(dir + QLatin1Char('/') + file);
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        EXPECT_EQ(saved.readAll(), peer::ShopOpsPeer::invoicePdf());
        ASSERT_NE(shown<QWidget>(QStringLiteral("admin_shopinv_pdf"), 10000), nullptr);
    }
    EXPECT_EQ(calls(kFile), 4);  // each asked for a plan, then answered
    EXPECT_EQ(ops.bodies[kFile].first(), (Json{{"merchantid", "3001"}, {"orderid", "7101"}, {"reason", "complaint"}}));

    // The invoice itself, for the same reason.
    ASSERT_NO_FATAL_FAILURE(tap(enabled<QPushButton>(QStringLiteral("admin_shopinv_view"))));
    test::answerStepUpCode(QString::fromLatin1(peer::AuthPeer::kDemoCode));
    ASSERT_NE(shown<QWidget>(QStringLiteral("admin_shopinv_card"), 15000), nullptr);
    EXPECT_EQ(shown<QLabel>(QStringLiteral("admin_shopinv_tax_no"))->text(), QStringLiteral("IG1234567"));
    shot(QStringLiteral("shopops-invoice-shown"), QStringLiteral("admin_shopinv_sheet"));
}

// A file reply whose blob is no PDF (4 bytes) is "not found" and nothing is saved.
TEST_F(ShopOpsOrdersWiringTest, AFourByteBlobIsNotFound) {
    ops.invoiceBlob = QByteArray("%PDF", 4);
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(openOrder());
    ASSERT_NO_FATAL_FAILURE(tap(shown<QWidget>(QStringLiteral("admin_shopinv_open"))));
    ASSERT_NO_FATAL_FAILURE(pickReason(QStringLiteral("admin_shopinv_"), QStringLiteral("other")));
    ASSERT_NO_FATAL_FAILURE(tap(shown<QWidget>(QStringLiteral("admin_shopinv_pdf"), 10000)));
    test::answerStepUpCode(QString::fromLatin1(peer::AuthPeer::kDemoCode));
    ASSERT_NE(shown<QWidget>(QStringLiteral("admin_shopinv_fail_shop.not_found"), 15000), nullptr);
    EXPECT_TRUE(QDir(PlatformPC::saveDir()).entryList({QStringLiteral("shop-invoice-*")}, QDir::Files).isEmpty());
}

// A signed-in account without a staff role gets the refusal page; the peer
// hears nothing from it.
TEST_F(ShopOpsOrdersWiringTest, ANonStaffAccountSendsNothing) {
    ASSERT_NO_FATAL_FAILURE(start({}));
    find<Router>().open(routePath(RouteId::adminShopOps), std::any(Json{{"section", "orders"}}));
    ASSERT_NE(shown<QWidget>(QStringLiteral("feature_off_panel"), 15000), nullptr);
    EXPECT_EQ(shown<QWidget>(QStringLiteral("shopops_ord_view"), 0), nullptr);
    EXPECT_TRUE(ops.bodies.isEmpty()) << ops.bodies.keys().join(QLatin1Char(' ')).toStdString();
}

}  // namespace shop_ops_orders_wiring_test
}  // namespace zk
