// The broadcasts as staff reach them in the composed app: a push about a
// broadcast opens the console on its section and then that broadcast when the
// server grants "bcast", and forgets it when it does not; the console's
// section lists the broadcasts.
#include "app/startup/ui/app_composition.h"

#include "core/router/router.h"
#include "peer/admin_peer.h"
#include "peer/auth_peer.h"
#include "peer/shop_bcast_peer.h"
#include "peer/shop_ops_peer.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "routing/root_navigator.h"
#include "services/push/push_service.h"
#include "services/staff/shop_bcast/admin_shop_bcast_link.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"
#include "widgets/ui/app_badge.h"

#include <QDateTime>
#include <QPushButton>
#include <QScrollArea>

#include <gtest/gtest.h>

namespace zk {
namespace shop_bcast_wiring_test {

constexpr const char* kStaffSn = "10001";

class ShopBcastWiringTest : public test::ComposedAppTest {
protected:
    void installPeer() override {
        kex.setSessionSn(QString::fromLatin1(kStaffSn));
        auth.attachSealed(peer);
        admin.install(peer);
        ops.install(peer);
        bcast.seedDemo(QStringLiteral("Aina"));
        bcast.install(peer);
    }
    void start(QStringList sections) {
        ops.grant(QString::fromLatin1(kStaffSn), sections, {});
        admin.setStaff(QString::fromLatin1(kStaffSn), {}, {peer::AdminPeer::kStaffRole});
        composeSignedInWithRoles(QString::fromLatin1(kStaffSn), {peer::AdminPeer::kStaffRole});
    }
    // The window, or a scrolling page's whole content, as a picture (ZK_TEST_SHOTS).
    void shot(const QString& name, const QString& list = {}) {
        if (qEnvironmentVariable("ZK_TEST_SHOTS").isEmpty()) return;
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        auto* area = list.isEmpty() ? nullptr : shown<QScrollArea>(list, 0);
        (area && area->widget() ? area->widget()->grab() : window->grab()).save(test::shotPath(name));
    }
    int calls(const char* path) const {
        return int(bcast.bodies.value(QStringLiteral("/admin/shop/bcast/") + QString::fromLatin1(path)).size());
    }

    peer::AuthPeer auth{[] { return QDateTime::currentMSecsSinceEpoch(); }};
    peer::AdminPeer admin;
    peer::ShopOpsPeer ops{&admin, &auth, [] { return QDateTime::currentMSecsSinceEpoch(); }};
    peer::ShopBcastPeer bcast{&admin, &auth, [] { return QDateTime::currentMSecsSinceEpoch(); }};
};

TEST_F(ShopBcastWiringTest, APushOpensTheBroadcastWhenTheSectionIsGranted) {
    start({QStringLiteral("qr"), QStringLiteral("bcast")});
    find<PushService>().handleMessageData(Json{{"kind", "shop_bcast_admin"}, {"bcastid", "9003"}});
    ASSERT_NE(shown<QWidget>(QStringLiteral("bcast_detail_view"), 15000), nullptr);
    auto* state = shown<AppBadge>(QStringLiteral("bcast_state"), 10000);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->text(), QStringLiteral("Paused"));
    EXPECT_NE(shown<QWidget>(QStringLiteral("bcast_over_notice"), 0), nullptr);
    EXPECT_NE(shown<QWidget>(QStringLiteral("bcast_confirm_over"), 0), nullptr);
    EXPECT_EQ(calls("get"), 1);
    // Under it, the section's list of every broadcast.
    EXPECT_TRUE(test::spinUntil([&] { return calls("list") == 1; }, 10000));
    shot(QStringLiteral("bcast-detail-paused"));
    shot(QStringLiteral("bcast-detail-paused-all"), QStringLiteral("bcast_detail_list"));
    shown<QPushButton>(QStringLiteral("bcast_confirm_over"), 0)->click();
    ASSERT_NE(shown<QWidget>(QStringLiteral("bcast_over_sheet"), 10000), nullptr);
    shot(QStringLiteral("bcast-over-sheet"));
    rootNavigator()->pop({});  // the sheet
    ASSERT_TRUE(test::spinUntil([&] { return !shown<QWidget>(QStringLiteral("bcast_over_sheet"), 0); }, 10000));
    rootNavigator()->pop({});  // the broadcast: the list loads its first page again
    ASSERT_TRUE(test::spinUntil([&] { return calls("list") == 2 && shown<QWidget>(QStringLiteral("bcast_row_9004"), 0); }, 10000));
    shot(QStringLiteral("bcast-list"));
    qobject_cast<QAbstractButton*>(shown<QWidget>(QStringLiteral("bcast_new"), 0))->click();
    ASSERT_NE(shown<QWidget>(QStringLiteral("bcast_edit_view"), 10000), nullptr);
    shot(QStringLiteral("bcast-edit-new-all"), QStringLiteral("bcast_edit_list"));
}

TEST_F(ShopBcastWiringTest, APushIsForgottenWhenTheSectionIsNotGranted) {
    start({QStringLiteral("qr")});
    find<PushService>().handleMessageData(Json{{"kind", "shop_bcast_admin"}, {"bcastid", "9003"}});
    ASSERT_NE(shown<QWidget>(QStringLiteral("admin_shop_ops_list"), 15000), nullptr);
    ASSERT_TRUE(test::spinUntil([&] {
        return ops.bodies.value(QStringLiteral("/admin/shop/ops/home")).size() == 1 &&
               !shown<QWidget>(QStringLiteral("app_logo_busy"), 0);
    }, 10000));
    QCoreApplication::processEvents();
    EXPECT_FALSE(find<AdminShopBcastLink>().take());  // dropped by the console, not handed out
    EXPECT_EQ(shown<QWidget>(QStringLiteral("bcast_list_view"), 0), nullptr);
    EXPECT_EQ(calls("get"), 0);
    EXPECT_EQ(calls("meta"), 0);
}

}  // namespace shop_bcast_wiring_test
}  // namespace zk
