// The store moderation as staff reach it in the composed app: the demo store
// banned with a reason through the real step-up dialog leaves the buyers'
// search and its page shows it banned; lifting the ban brings it back. An
// account without a staff role is refused at the route and sends nothing.
#include "app/startup/step_up_answer.h"
#include "app/startup/ui/app_composition.h"
#include "core/router/router.h"
#include "features/staff/shop_moderation/shop_store_mod_controller.h"
#include "peer/admin_peer.h"
#include "peer/auth_peer.h"
#include "peer/shop_moderation_peer.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"

#include <QDateTime>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace zk {
namespace shop_moderation_wiring_test {

constexpr const char* kStaffSn = "10001";

class ShopModerationWiringTest : public test::ComposedAppTest {
protected:
    void installPeer() override {
        kex.setSessionSn(QString::fromLatin1(kStaffSn));
        auth.attachSealed(peer);
        admin.install(peer);
        moderation.seedDemo(QString::fromLatin1(kStaffSn));
        moderation.install(peer);
    }
    void shot(const QString& name) {
        if (qEnvironmentVariable("ZK_TEST_SHOTS").isEmpty()) return;
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        window->grab().save(test::shotPath(name));
    }
    // The stores the buyers' search finds for q, as the storefront asks.
    QStringList found(const QString& q) {
        peer::SealedCall call;
        call.body = Json{{"q", toStd(q)}};
        QStringList out;
        for (const Json& s : shop.answer(QStringLiteral("/shop/search/stores"), call).map["value"].value("items", Json::array()))
            out << QString::fromStdString(s.value("merchantid", std::string()));
        return out;
    }
    void tap(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }

    peer::AuthPeer auth{[] { return QDateTime::currentMSecsSinceEpoch(); }};
    peer::AdminPeer admin;
    peer::ShopModerationPeer moderation{&shop, &admin, &auth, [] { return QDateTime::currentMSecsSinceEpoch(); }};
};

TEST_F(ShopModerationWiringTest, TheDemoStoreBannedLeavesSearchAndUnbannedComesBack) {
    admin.setStaff(QString::fromLatin1(kStaffSn), {}, {peer::AdminPeer::kStaffRole});
    composeSignedInWithRoles(QString::fromLatin1(kStaffSn), {peer::AdminPeer::kStaffRole});
    window->resize(480, 1000);
    ASSERT_EQ(found(QStringLiteral("Kopi Kampung")), QStringList{QStringLiteral("1001")});
    find<Router>().open(routePath(RouteId::adminShopStore));
    QWidget* row = shown<QWidget>(QStringLiteral("shop_store_row_1001"), 15000);
    ASSERT_NE(row, nullptr);
    shot(QStringLiteral("shopmod-store-list"));
    tap(row);

    auto* ban = enabled<QPushButton>(QStringLiteral("shop_store_ban"), 15000);
    ASSERT_NE(ban, nullptr);
    shot(QStringLiteral("shopmod-store-detail"));
    ban->click();
    QWidget* reason = shown<QWidget>(QStringLiteral("shop_store_ban_opt-fraud"), 10000);
    ASSERT_NE(reason, nullptr);
    tap(reason);
    test::answerStepUpCode(QString::fromLatin1(peer::AuthPeer::kDemoCode));
    ASSERT_NE(enabled<QPushButton>(QStringLiteral("shop_store_unban"), 15000), nullptr);
    EXPECT_NE(shown<QWidget>(QStringLiteral("shop_store_reason"), 0), nullptr);
    EXPECT_TRUE(found(QStringLiteral("Kopi Kampung")).isEmpty());
    shot(QStringLiteral("shopmod-store-banned"));

    enabled<QPushButton>(QStringLiteral("shop_store_unban"), 0)->click();
    test::answerStepUpCode(QString::fromLatin1(peer::AuthPeer::kDemoCode));
    ASSERT_NE(enabled<QPushButton>(QStringLiteral("shop_store_ban"), 15000), nullptr);
    EXPECT_EQ(found(QStringLiteral("Kopi Kampung")), QStringList{QStringLiteral("1001")});
}

TEST_F(ShopModerationWiringTest, AnAccountWithoutAStaffRoleIsRefusedAndSendsNothing) {
    composeSignedInWithRoles(QString::fromLatin1(kStaffSn), {});
    find<Router>().open(routePath(RouteId::adminShopStore));
    ASSERT_NE(shown<QWidget>(QStringLiteral("feature_off_panel"), 15000), nullptr);
    EXPECT_EQ(find<Router>().currentLocation(), QStringLiteral("/feature_off?why=staff"));
    EXPECT_EQ(shown<QWidget>(QStringLiteral("shop_store_list_view"), 0), nullptr);
    EXPECT_TRUE(moderation.bodies.isEmpty()) << moderation.bodies.keys().join(QLatin1Char(' ')).toStdString();
}

}  // namespace shop_moderation_wiring_test
}  // namespace zk
