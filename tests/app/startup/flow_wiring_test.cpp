// The flow engine's calls as the composed app makes them against the test
// peer's FlowPeer: a staff account reads its desk page by page, an approval
// with an outdated version is refused and the reloaded instance moves on, a
// plain account is refused, and the services page's to-do row opens the desk.
#include "app/startup/ui/app_composition.h"

#include "app/startup/app_extensions.h"
#include "core/registry.h"
#include "features/flow/pages/ui/flow_todo_view.h"
#include "features/account/screen_unlock/unlock_controller.h"
#include "peer/admin_peer.h"
#include "peer/auth_peer.h"
#include "peer/flow_peer.h"
#include "peer/im_http_peer.h"
#include "peer/im_keys_peer.h"
#include "peer/im_peer.h"
#include "repositories/flow/common/flow_repository.h"
#include "routing/boot_state.h"
#include "routing/navigation.h"
#include "services/account/app_lock/app_lock_service.h"
#include "services/account/auth/auth_service.h"
#include "services/staff/pending/admin_pending_service.h"
#include "services/flow/engine/flow_zones.h"
#include "services/flow/engine/ui/flow_form_editor.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/overlay/overlay_host.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QSet>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace zk {
namespace {

constexpr const char* kFlowStaffSn = "10001";
// A colleague files what the staff reviews.
constexpr const char* kFlowFilerSn = "10003";

// A grant request's form for the pictures: two fields, nothing checked.
class GrantEditor : public FlowFormEditor {
public:
    GrantEditor(const QString& key, const Json& initial, bool busy) : FlowFormEditor(key, initial, busy) {
        auto* col = new QVBoxLayout(this);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(16);
        for (const char* label : {"Amount (MYR)", "Reason"}) {
            AppTextFieldArgs a;
            a.label = QString::fromLatin1(label);
            col->addWidget(new AppTextField(std::move(a), this));
        }
    }
    std::optional<Json> collect() override { return Json::object(); }
};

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
                             QString::fromLatin1(kFlowFilerSn));
        composeSignedInWithRoles(QString::fromLatin1(kFlowStaffSn), staff ? QList<int>{peer::AdminPeer::kStaffRole} : QList<int>{});
    }

    // A picture of the window without the toasts over its bar.
    void shot(const QString& name) {
        QCoreApplication::processEvents();
        for (QWidget* card : window->findChildren<QWidget*>(QStringLiteral("snackbar_card"))) card->hide();
        window->grab().save(test::shotPath(name));
    }

    peer::AuthPeer auth{[] { return QDateTime::currentMSecsSinceEpoch(); }};
    peer::AdminPeer admin;
    peer::FlowPeer flow{&admin, &auth, [] { return QDateTime::currentMSecsSinceEpoch(); }};
    peer::ImPeer im;
    peer::ImHttpPeer imHttp;
    peer::ImKeysPeer keys;
};

TEST_F(FlowWiringTest, StaffPageTheirDeskAndAStaleVersionIsRefused) {
    ASSERT_NO_FATAL_FAILURE(start(true));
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
    ASSERT_NO_FATAL_FAILURE(start(false));
    const Reply<FlowPage> page = test::await(find<FlowRepository>().todo(QString(), QString()));
    EXPECT_FALSE(page.ok());
    EXPECT_EQ(page.result.key(), QStringLiteral("system.permission_denied"));
}

// The staff's pending row on the services page leads to the desk, which lists
// the peer's to-dos page by page; from there the start sheet, a registered
// form, and the user's own applications. Each step leaves a picture
// (ZK_TEST_SHOTS, docs/screens/flow/pages).
TEST_F(FlowWiringTest, TheServicesPagesToDoRowOpensTheDesk) {
    flow.seedDesk(QString::fromLatin1(kFlowFilerSn), QString::fromLatin1(kFlowStaffSn));
    ASSERT_NO_FATAL_FAILURE(start(true));
    FlowFormSpec grant;
    grant.build = [](const QString& key, const Json& initial, bool busy, QWidget* parent) -> FlowFormEditor* {
        auto* e = new GrantEditor(key, initial, busy);
        e->setParent(parent);
        return e;
    };
    find<AppExtensions>().flows.registerForms(QStringLiteral("balance_grant"), {{QStringLiteral("grant"), grant}});

    ASSERT_TRUE(openRoute(RouteId::homeServices));
    auto* tab = enabled<QWidget>(QStringLiteral("app_tab_1"), 15000);  // the system tab
    ASSERT_NE(tab, nullptr);
    QTest::mouseClick(tab, Qt::LeftButton);
    auto* row = enabled<QWidget>(QStringLiteral("admin_pending_flow_todo"), 15000);
    ASSERT_NE(row, nullptr);
    QTest::mouseClick(row, Qt::LeftButton);
    ASSERT_TRUE(test::spinUntil([] { return currentRouteName() == routePath(RouteId::adminFlowTodo); }, 15000))
        << currentRouteName().toStdString();
    const QString newest = flow.instances.first().instid;
    ASSERT_NE(shown<FlowItemRow>(QStringLiteral("flow_item_") + newest, 15000), nullptr);
    // The rest of the first page may come a few rows per turn.
    // Rows of a list drawn before and not yet deleted do not count: only the shown ones, once each.
    // A tall window may also load the next page at once, so the first page is a floor.
    const auto shownRows = [&] {
        QSet<QString> names;
        for (FlowItemRow* r : window->findChildren<FlowItemRow*>())
            if (r->isVisibleTo(window)) names.insert(r->objectName());
        return names.size();
    };
    EXPECT_TRUE(test::spinUntil([&] { return shownRows() >= peer::FlowPeer::kPageSize; }, 15000)) << shownRows();
    // The to-do tab counts the peer's to-dos.
    const AdminPendingService& pending = find<AdminPendingService>();
    EXPECT_TRUE(test::spinUntil([&] {
        auto* todo = shown<QAbstractButton>(QStringLiteral("app_tab_0"), 0);
        return pending.countOf() > 0 && todo && todo->text().endsWith(QStringLiteral("(%1)").arg(pending.countOf()));
    }));
    shot(QStringLiteral("01-desk"));

    // The zone filter over the zones' counts.
    QTest::mouseClick(enabled<QWidget>(QStringLiteral("flow_zone_filter")), Qt::LeftButton);
    ASSERT_NE(shown<QWidget>(QStringLiteral("flow_zone_chip_shop"), 15000), nullptr);
    // Slid down all the way.
    ASSERT_TRUE(test::spinUntil([this] {
        QWidget* sheet = shown<QWidget>(QStringLiteral("flow_zone_sheet"), 0);
        return sheet && sheet->mapTo(window, QPoint()).y() >= 0;
    }, 15000));
    shot(QStringLiteral("02-zone-filter"));
    QTest::mouseClick(enabled<QWidget>(QStringLiteral("flow_zone_chip_money")), Qt::LeftButton);
    QTest::mouseClick(enabled<QWidget>(QStringLiteral("flow_zone_confirm")), Qt::LeftButton);
    ASSERT_NE(shown<QWidget>(QStringLiteral("flow_zone_notice"), 15000), nullptr);
    QTest::mouseClick(enabled<QWidget>(QStringLiteral("flow_zone_clear")), Qt::LeftButton);
    ASSERT_TRUE(test::spinUntil([this] { return !shown<QWidget>(QStringLiteral("flow_zone_notice"), 0); }, 15000));

    // The start sheet, then the registered form of the grant flow.
    QTest::mouseClick(enabled<QWidget>(QStringLiteral("flow_start")), Qt::LeftButton);
    ASSERT_NE(shown<QWidget>(QStringLiteral("flow_start_balance_grant"), 15000), nullptr);
    ASSERT_TRUE(test::spinUntil([this] {
        QWidget* sheet = shown<QWidget>(QStringLiteral("flow_start_sheet"), 0);
        return sheet && sheet->mapTo(window, QPoint()).y() + sheet->height() <= window->height();
    }, 15000));
    shot(QStringLiteral("03-start-sheet"));
    QTest::mouseClick(enabled<QWidget>(QStringLiteral("flow_start_balance_grant")), Qt::LeftButton);
    ASSERT_NE(shown<QWidget>(QStringLiteral("flow_form_submit"), 15000), nullptr);
    shot(QStringLiteral("04-form-page"));
    QTest::mouseClick(enabled<QWidget>(QStringLiteral("flow_form_back")), Qt::LeftButton);
    ASSERT_TRUE(test::spinUntil([this] { return !shown<QWidget>(QStringLiteral("flow_form_submit"), 0); }, 15000));

    // The user's own applications.
    ASSERT_TRUE(openRoute(RouteId::mainMyApplications));
    ASSERT_NE(shown<QWidget>(QStringLiteral("my_apps_item_1"), 15000), nullptr);
    shot(QStringLiteral("05-my-applications"));
}

}  // namespace
}  // namespace zk
