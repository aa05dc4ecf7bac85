// The flow engine's calls as the composed app makes them against the test
// peer's FlowPeer: a staff account reads its desk page by page, an approval
// with an outdated version is refused and the reloaded instance moves on, and
// a plain account is refused.
#include "app/startup/ui/app_composition.h"

#include "core/registry.h"
#include "features/screen_unlock/unlock_controller.h"
#include "peer/admin_peer.h"
#include "peer/auth_peer.h"
#include "peer/flow_peer.h"
#include "peer/im_http_peer.h"
#include "peer/im_keys_peer.h"
#include "peer/im_peer.h"
#include "repositories/flow/flow_repository.h"
#include "routing/boot_state.h"
#include "routing/navigation.h"
#include "services/app_lock/app_lock_service.h"
#include "services/auth/auth_service.h"
#include "services/flow/flow_zones.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"
#include "widgets/ui/overlay/overlay_host.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace zk {
namespace {

constexpr const char* kFlowStaffSn = "10001";

class FlowWiringTest : public test::ComposedAppTest {
protected:
    void installPeer() override {
        kex.setSessionSn(QString::fromLatin1(kFlowStaffSn));
        auth.attachSealed(peer);
        admin.install(peer);
        flow.seedCatalogue();
        flow.install(peer);
        im.install(peer);
        imHttp.install(peer);
        keys.install(peer);
    }

    void start(bool staff) {
        if (staff) admin.setStaff(QString::fromLatin1(kFlowStaffSn), {});
        for (int i = 0; i < 10; ++i)
            flow.addInstance(QStringLiteral("shop_unfreeze"), QStringLiteral("Unfreeze %1").arg(i), 1,
                             QString::fromLatin1(kFlowStaffSn));
        window = test::await(composeApp({}));
        ASSERT_NE(window, nullptr);
        window->show();
        ASSERT_TRUE(test::spinUntil([] { return tryFind<UnlockController>() != nullptr; }, 15000));
        for (OverlayEntry* e : find<OverlayHost>().entries())
            if (e->content() && e->content()->inherits("zk::UnlockView")) e->finish(false);
        ASSERT_TRUE(test::spinUntil([] { return !tryFind<UnlockController>(); }));
        test::await(find<AppLockService>().setPin(QStringLiteral("2580"), UnlockType::password));
        AuthService& session = find<AuthService>();
        const KexOutcome kexed = test::await(session.keyExchange());
        ASSERT_EQ(kexed.result, KeyExchangeResult::success);
        Json reply{{"token", toStd(session.token())}, {"sn", kFlowStaffSn}};
        if (staff) reply["roles"] = Json::array({peer::AdminPeer::kStaffRole});
        test::await(session.login(reply));
        ASSERT_TRUE(test::spinUntil([] { return !bootState().shellSwitching && currentRouteName().startsWith(QStringLiteral("/home")); }, 15000))
            << currentRouteName().toStdString();
    }

    peer::AuthPeer auth{[] { return QDateTime::currentMSecsSinceEpoch(); }};
    peer::AdminPeer admin;
    peer::FlowPeer flow{&admin, &auth, [] { return QDateTime::currentMSecsSinceEpoch(); }};
    peer::ImPeer im;
    peer::ImHttpPeer imHttp;
    peer::ImKeysPeer keys;
};

TEST_F(FlowWiringTest, StaffPageTheirDeskAndAStaleVersionIsRefused) {
    start(true);
    FlowRepository& repo = find<FlowRepository>();
    const Reply<FlowPage> first = test::await(repo.todo(QString(), QString()));
    ASSERT_TRUE(first.ok()) << first.result.key().toStdString();
    EXPECT_EQ(first.value->items.size(), peer::FlowPeer::kPageSize);
    const Reply<FlowPage> second = test::await(repo.todo(first.value->next, QString()));
    ASSERT_TRUE(second.ok());
    EXPECT_EQ(second.value->items.size(), 2);
    EXPECT_TRUE(second.value->next.isEmpty());

    const QString id = first.value->items.first().instid;
    const Reply<FlowDetail> detail = test::await(repo.detail(id));
    ASSERT_TRUE(detail.ok());
    EXPECT_TRUE(detail.value->can(QStringLiteral("approve")));
    const Result stale = test::await(repo.act(id, detail.value->ver - 1, QStringLiteral("approve"), {}, std::nullopt, 0));
    EXPECT_EQ(stale.key(), QStringLiteral("flow.version_changed"));
    EXPECT_EQ(flow.acts, 0);
    const Reply<FlowDetail> again = test::await(repo.detail(id));
    const Result approved = test::await(repo.act(id, again.value->ver, QStringLiteral("approve"), {}, std::nullopt, 0));
    ASSERT_TRUE(approved.isSuccess()) << approved.key().toStdString();
    EXPECT_EQ(flow.bodies.value(QStringLiteral("/admin/flow/act")).last().dump(),
              flowActBody(id, again.value->ver, QStringLiteral("approve"), {}, std::nullopt, 0).dump());
    const Reply<FlowDetail> after = test::await(repo.detail(id));
    EXPECT_EQ(after.value->state, 3);  // the last approval executed
    EXPECT_EQ(test::await(repo.done(QString(), QString())).value->items.size(), 1);

    FlowZoneNames& names = find<FlowZoneNames>();
    ASSERT_TRUE(test::await(loadFlowZones(&repo, &names)));
    EXPECT_EQ(names.nameOf(QStringLiteral("shop")), QStringLiteral("Shops"));
}

TEST_F(FlowWiringTest, APlainAccountIsRefused) {
    start(false);
    const Reply<FlowPage> page = test::await(find<FlowRepository>().todo(QString(), QString()));
    EXPECT_FALSE(page.ok());
    EXPECT_EQ(page.result.key(), QStringLiteral("system.permission_denied"));
}

}  // namespace
}  // namespace zk
