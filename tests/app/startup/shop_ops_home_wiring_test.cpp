// The shop operations console's home as staff reach it in the composed app
// against the operations peer: the rows the server grants in their groups
// with the backlog badge, the lock when it refuses, every row under the
// notice when the summary fails, a section asked for by the route opened
// once (and never on refresh), and an account without a staff role refused
// before any call leaves.
#include "app/startup/ui/app_composition.h"

#include "core/router/router.h"
#include "peer/admin_peer.h"
#include "peer/auth_peer.h"
#include "peer/shop_ops_peer.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "routing/root_navigator.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/pull_refresh.h"

#include <QDateTime>
#include <QTest>

#include <gtest/gtest.h>

namespace zk {
namespace {

constexpr const char* kStaffSn = "10001";
const QString kHomePath = QStringLiteral("/admin/shop/ops/home");

class ShopOpsHomeWiringTest : public test::ComposedAppTest {
protected:
    void installPeer() override {
        kex.setSessionSn(QString::fromLatin1(kStaffSn));
        auth.attachSealed(peer);
        admin.install(peer);
        ops.seed();
        ops.install(peer);
        if (!summaryFailure.isEmpty()) {
            const QString key = summaryFailure;
            peer.onSealedCall(QStringLiteral("/api/v1") + kHomePath, [this, key](const peer::SealedCall& call) {
                ops.bodies[kHomePath] << call.body;
                return peer::SealedReply::failure(ResponseCode::customError, key, QStringLiteral("scripted"));
            });
        }
    }

    void start(QList<int> roles) {
        if (!roles.isEmpty()) admin.setStaff(QString::fromLatin1(kStaffSn), {}, roles);
        composeSignedInWithRoles(QString::fromLatin1(kStaffSn), roles);
    }

    void openHome(Json args = {}) {
        find<Router>().open(routePath(RouteId::adminShopOps), args.is_null() ? std::any() : std::any(args));
    }

    // The row keys shown, in order, once the list has settled on the home.
    QStringList rows() {
        QStringList out;
        for (QWidget* w : window->findChildren<QWidget*>()) {
            if (w->isVisible() && w->objectName().startsWith(QLatin1String("admin_shop_ops_sec_")))
                out << w->objectName().mid(19);
        }
        return out;
    }

    int homeCalls() const { return int(ops.bodies.value(kHomePath).size()); }

    void shot(const QString& name) {
        if (qEnvironmentVariable("ZK_TEST_SHOTS").isEmpty()) return;
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        window->grab().save(test::shotPath(name));
    }

    QString summaryFailure;  // set before composing: the summary's scripted failure key
    peer::AuthPeer auth{[] { return QDateTime::currentMSecsSinceEpoch(); }};
    peer::AdminPeer admin;
    peer::ShopOpsPeer ops{&admin, &auth, [] { return QDateTime::currentMSecsSinceEpoch(); }};
};

struct HomeCase {
    const char* name;
    QStringList sections;  // granted
    const char* failure;   // the summary's scripted failure, "" for none
    QStringList rows;
    bool notice, empty;
    const char* qrBadge;  // "" for none
    bool askQr;           // opened with the "section" "qr", which must not open
};

const QList<HomeCase>& homeCases() {
    static const QList<HomeCase> cases = {
        // The risk grant shows the merchants' credit too.
        {"full_grants", peer::ShopOpsPeer::allSections(), "", {"fund", "config", "rules", "credit", "orders", "qr", "risk", "export", "dash"}, false, false, "3",
         false},
        {"qr_only", {QStringLiteral("qr")}, "", {"qr"}, false, false, "3", false},
        {"denied", {}, "system.permission_denied", {}, false, true, "", true},
        {"summary_failed", {}, "system.busy", {"fund", "config", "rules", "credit", "orders", "qr", "risk", "export", "dash", "bcast"}, true, false, "", true},
    };
    return cases;
}

class ShopOpsHomeCasesTest : public ShopOpsHomeWiringTest, public ::testing::WithParamInterface<int> {
protected:
    void installPeer() override {
        const HomeCase& c = homeCases().at(GetParam());
        summaryFailure = QString::fromLatin1(c.failure);
        ops.grant(QString::fromLatin1(kStaffSn), c.sections, {});
        ShopOpsHomeWiringTest::installPeer();
    }
};

TEST_P(ShopOpsHomeCasesTest, TheHomeListsWhatTheServerGrants) {
    const HomeCase& c = homeCases().at(GetParam());
    ASSERT_NO_FATAL_FAILURE(start({peer::AdminPeer::kStaffRole}));
    openHome(c.askQr ? Json{{"section", "qr"}} : Json());
    ASSERT_NE(shown<QWidget>(QStringLiteral("admin_shop_ops_list"), 10000), nullptr);
    ASSERT_TRUE(test::spinUntil([&] { return homeCalls() == 1 && !shown<QWidget>(QStringLiteral("app_logo_busy"), 0); }, 10000));
    ASSERT_TRUE(test::spinUntil([&] { return rows() == c.rows; }, 5000)) << rows().join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(shown<QWidget>(QStringLiteral("admin_shop_ops_home_unknown"), 0) != nullptr, c.notice);
    EXPECT_EQ(shown<QWidget>(QStringLiteral("admin_shop_ops_empty"), 0) != nullptr, c.empty);
    // The funds in their own group, these sections in the orders group, the statistics in the data group.
    EXPECT_EQ(shown<QWidget>(QStringLiteral("admin_shop_ops_group_fund"), 0) != nullptr, c.rows.contains(QStringLiteral("fund")));
    EXPECT_EQ(shown<QWidget>(QStringLiteral("admin_shop_ops_group_orders"), 0) != nullptr, !c.rows.isEmpty());
    EXPECT_EQ(shown<QWidget>(QStringLiteral("admin_shop_ops_group_data"), 0) != nullptr, c.rows.contains(QStringLiteral("dash")));
    auto* badge = shown<AppBadge>(QStringLiteral("admin_shop_ops_backlog_qr"), 0);
    EXPECT_EQ(badge ? badge->text() : QString(), QString::fromLatin1(c.qrBadge));
    // The frame after the load has passed: a section that was to open shows by now.
    QCoreApplication::processEvents();
    EXPECT_EQ(shown<QWidget>(QStringLiteral("shopops_qr_view"), 0), nullptr);
    shot(QStringLiteral("shopops-home-") + QString::fromLatin1(c.name));
}

INSTANTIATE_TEST_SUITE_P(Grants, ShopOpsHomeCasesTest, ::testing::Range(0, 4),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(homeCases().at(info.param).name);
                         });

// Asked for by the route, the section opens once the summary is in; closing it
// reloads the summary, and neither that reload nor a pull-to-refresh opens it again.
TEST_F(ShopOpsHomeWiringTest, ARequestedSectionOpensOnceNeverOnRefresh) {
    ops.grant(QString::fromLatin1(kStaffSn), {QStringLiteral("qr")}, {});
    ASSERT_NO_FATAL_FAILURE(start({peer::AdminPeer::kStaffRole}));
    openHome(Json{{"section", "qr"}});
    ASSERT_NE(shown<QWidget>(QStringLiteral("shopops_qr_view"), 10000), nullptr);
    EXPECT_EQ(homeCalls(), 1);
    rootNavigator()->pop({});
    ASSERT_TRUE(test::spinUntil([&] { return homeCalls() == 2; }, 10000));
    ASSERT_TRUE(test::spinUntil([&] { return rows() == QStringList{QStringLiteral("qr")}; }, 10000));
    auto* refresh = window->findChild<PullRefresh*>();
    ASSERT_NE(refresh, nullptr);
    refresh->trigger();
    ASSERT_TRUE(test::spinUntil([&] { return homeCalls() == 3 && !refresh->busy(); }, 10000));
    QCoreApplication::processEvents();
    EXPECT_EQ(shown<QWidget>(QStringLiteral("shopops_qr_view"), 0), nullptr);

    // A tap opens it as often as asked.
    QWidget* row = shown<QWidget>(QStringLiteral("admin_shop_ops_sec_qr"), 5000);
    ASSERT_NE(row, nullptr);
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(8, 8));
    EXPECT_NE(shown<QWidget>(QStringLiteral("shopops_qr_view"), 10000), nullptr);
}

TEST_F(ShopOpsHomeWiringTest, AnAccountWithoutAStaffRoleIsRefusedAndAsksNothing) {
    ASSERT_NO_FATAL_FAILURE(start({}));
    openHome(Json{{"section", "qr"}});
    ASSERT_NE(shown<QWidget>(QStringLiteral("feature_off_panel"), 15000), nullptr);
    EXPECT_EQ(find<Router>().currentLocation(), QStringLiteral("/feature_off?why=staff"));
    EXPECT_EQ(shown<QWidget>(QStringLiteral("admin_shop_ops_view"), 0), nullptr);
    EXPECT_TRUE(ops.bodies.isEmpty()) << ops.bodies.keys().join(QLatin1Char(' ')).toStdString();
}

}  // namespace
}  // namespace zk
