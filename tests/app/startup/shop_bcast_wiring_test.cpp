// The broadcasts as staff reach them in the composed app: a push about a
// broadcast opens the console on its section and then that broadcast when the
// server grants "bcast", and forgets it when it does not; the console's
// section lists the broadcasts; the editor's store landing picks from the
// store list.
#include "app/startup/ui/app_composition.h"

#include "core/router/router.h"
#include "core/uncaught_error.h"
#include "features/staff/shop_bcast/shop_bcast_edit_controller.h"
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
#include "widgets/ui/app_select_field.h"
#include "widgets/ui/tap_target.h"

#include <QDateTime>
#include <QPushButton>
#include <QScrollArea>

#include <gtest/gtest.h>

namespace zk {
namespace shop_bcast_wiring_test {

// Runs the composed app as one staff account and drives it from outside: a push payload goes into
// PushService, widgets are looked up by object name, and the test peers keep the request bodies
// they receive. Each test first calls start() with the sections to grant, then sends the push,
// then checks both what is on screen and how many requests reached the peer. Reaching the list or
// the editor goes through the same push, since popping the opened broadcast uncovers the list and
// its button for a new one.
constexpr const char* kStaffSn = "10001";

class ShopBcastWiringTest : public test::ComposedAppTest {
protected:
    void installPeer() override {
        // The same account start() signs in with, so the key exchange session and the signed-in
        // user agree.
        kex.setSessionSn(QString::fromLatin1(kStaffSn));
        auth.attachSealed(peer);
        admin.install(peer);
        ops.install(peer);
        // The tests add no broadcasts themselves; the ids 9003 and 9004 they push rely on this
        // demo data.
        bcast.seedDemo(QStringLiteral("Aina"));
        bcast.install(peer);
    }
    // The grant and the staff role are set in the peers before the app is composed, so its very
    // first questions about rights already get these answers. Callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE because a fatal failure in here only leaves this helper, not the
    // test.
    void start(QStringList sections) {
        ops.grant(QString::fromLatin1(kStaffSn), sections, {});
        admin.setStaff(QString::fromLatin1(kStaffSn), {}, {peer::AdminPeer::kStaffRole});
        composeSignedInWithRoles(QString::fromLatin1(kStaffSn), {peer::AdminPeer::kStaffRole});
    }
    // The window, or a scrolling page's whole content, as a picture (ZK_TEST_SHOTS).
    void shot(const QString& name, const QString& list = {}) {
        if (qEnvironmentVariable("ZK_TEST_SHOTS").isEmpty()) return;
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        // A list name that is not on screen does not fail the test; the picture is then of the
        // whole window.
        auto* area = list.isEmpty() ? nullptr : shown<QScrollArea>(list, 0);
        (area && area->widget() ? area->widget()->grab() : window->grab()).save(test::shotPath(name));
    }
    // Counts the bodies kept under one path, so "get" looks up "/admin/shop/bcast/get". A path
    // that was never requested counts as 0, which is what the ungranted case checks.
    int calls(const char* path) const {
        return int(bcast.bodies.value(QStringLiteral("/admin/shop/bcast/") + QString::fromLatin1(path)).size());
    }

    peer::AuthPeer auth{[] { return QDateTime::currentMSecsSinceEpoch(); }};
    peer::AdminPeer admin;
    // Must stay below admin and auth: members are built in declaration order and destroyed in
    // reverse, so the peers whose addresses are passed here exist before this one and outlive it.
    // The same goes for bcast.
    peer::ShopOpsPeer ops{&admin, &auth, [] { return QDateTime::currentMSecsSinceEpoch(); }};
    peer::ShopBcastPeer bcast{&admin, &auth, [] { return QDateTime::currentMSecsSinceEpoch(); }};
};

TEST_F(ShopBcastWiringTest, APushOpensTheBroadcastWhenTheSectionIsGranted) {
    ASSERT_NO_FATAL_FAILURE(start({QStringLiteral("qr"), QStringLiteral("bcast")}));
    find<PushService>().handleMessageData(Json{{"kind", "shop_bcast_admin"}, {"bcastid", "9003"}});
    // The long wait covers the whole way from the push to the drawn page; later lookups with 0
    // only check what is already there.
    ASSERT_NE(shown<QWidget>(QStringLiteral("bcast_detail_view"), 15000), nullptr);
    auto* state = shown<AppBadge>(QStringLiteral("bcast_state"), 10000);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->text(), QStringLiteral("Paused"));
    EXPECT_NE(shown<QWidget>(QStringLiteral("bcast_over_notice"), 0), nullptr);
    EXPECT_NE(shown<QWidget>(QStringLiteral("bcast_confirm_over"), 0), nullptr);
    // Exactly one: arriving through the push must not load the broadcast twice.
    EXPECT_EQ(calls("get"), 1);
    // Under it, the section's list of every broadcast.
    EXPECT_TRUE(test::spinUntil([&] { return calls("list") == 1; }, 10000));
    shot(QStringLiteral("bcast-detail-paused"));
    shot(QStringLiteral("bcast-detail-paused-all"), QStringLiteral("bcast_detail_list"));
    shown<QPushButton>(QStringLiteral("bcast_confirm_over"), 0)->click();
    ASSERT_NE(shown<QWidget>(QStringLiteral("bcast_over_sheet"), 10000), nullptr);
    shot(QStringLiteral("bcast-over-sheet"));
    rootNavigator()->pop({});  // the sheet
    // The sheet has to be gone before the next pop, which is meant for the broadcast under it.
    ASSERT_TRUE(test::spinUntil([&] { return !shown<QWidget>(QStringLiteral("bcast_over_sheet"), 0); }, 10000));
    rootNavigator()->pop({});  // the broadcast: the list loads its first page again
    // The first list request came from the page lying under the broadcast, the second from
    // returning to it. The row is checked as well because a recorded request does not yet mean
    // drawn rows.
    ASSERT_TRUE(test::spinUntil([&] { return calls("list") == 2 && shown<QWidget>(QStringLiteral("bcast_row_9004"), 0); }, 10000));
    shot(QStringLiteral("bcast-list"));
    qobject_cast<QAbstractButton*>(shown<QWidget>(QStringLiteral("bcast_new"), 0))->click();
    ASSERT_NE(shown<QWidget>(QStringLiteral("bcast_edit_view"), 10000), nullptr);
    shot(QStringLiteral("bcast-edit-new-all"), QStringLiteral("bcast_edit_list"));
}

TEST_F(ShopBcastWiringTest, AStoreLandingIsPickedFromTheStoreList) {
    // The ids come back further down: 1002 is the single landing store, 1003 and 1001 the
    // audience's pair. Lotus Tea is the one store in another country and is still expected among
    // the choices.
    bcast.storeRows = [] {
        return QList<Json>{Json{{"merchantid", "1001"}, {"name", "Aina Bakery"}, {"country", "MY"}},
                           Json{{"merchantid", "1002"}, {"name", "Kopi House"}, {"country", "MY"}},
                           Json{{"merchantid", "1003"}, {"name", "Lotus Tea"}, {"country", "SG"}}};
    };
    ASSERT_NO_FATAL_FAILURE(start({QStringLiteral("bcast")}));
    // Here the push is just the way in; popping the broadcast leaves the list, where the editor is
    // opened.
    find<PushService>().handleMessageData(Json{{"kind", "shop_bcast_admin"}, {"bcastid", "9004"}});
    ASSERT_NE(shown<QWidget>(QStringLiteral("bcast_detail_view"), 15000), nullptr);
    rootNavigator()->pop({});
    ASSERT_TRUE(test::spinUntil([&] { return shown<QWidget>(QStringLiteral("bcast_row_9004"), 0) != nullptr; }, 10000));
    qobject_cast<QAbstractButton*>(shown<QWidget>(QStringLiteral("bcast_new"), 0))->click();
    ASSERT_NE(shown<QWidget>(QStringLiteral("bcast_edit_view"), 10000), nullptr);
    auto* kind = shown<AppSelectField<QString>>(QStringLiteral("bcast_land_kind"), 0);
    ASSERT_TRUE(kind && kind->args().onChanged);
    // Calls the field's own callback in place of choosing an option. The store field is then
    // waited for, as it belongs to this kind of landing.
    kind->args().onChanged(QStringLiteral("shop_store"));
    auto* store = shown<AppSelectField<QString>>(QStringLiteral("bcast_land_store"), 5000);
    ASSERT_TRUE(store && store->args().pickOne);
    // Started without waiting for its result, because the pick ends only when a row is tapped
    // below; waiting here would never get that far.
    runDetached(store->args().pickOne(store), QStringLiteral("test"));  // as a tap on the field
    auto* row = shown<TapTarget>(QStringLiteral("bcast_store_opt-1002"), 10000);
    ASSERT_NE(row, nullptr);
    EXPECT_NE(shown<QWidget>(QStringLiteral("bcast_store_opt-1003"), 0), nullptr);
    EXPECT_EQ(shown<QWidget>(QStringLiteral("bcast_store_done"), 0), nullptr);  // one store: no Done
    EXPECT_EQ(bcast.bodies.value(QStringLiteral("/admin/shop/store/list")).size(), 1);
    shot(QStringLiteral("bcast-store-pick"));
    // With a single choice the tap itself ends the pick, so the page must close without a
    // confirmation.
    row->tap();
    ASSERT_TRUE(test::spinUntil([&] { return !shown<QWidget>(QStringLiteral("bcast_store_pick_view"), 0); }, 10000));
    // The field is looked up again on each turn and the earlier pointer left alone, so the check
    // still holds if the form has replaced the widget.
    ASSERT_TRUE(test::spinUntil([&] {
        auto* f = shown<AppSelectField<QString>>(QStringLiteral("bcast_land_store"), 0);
        return f && f->args().options.size() == 1 && f->args().options.front().label == QStringLiteral("Kopi House");
    }, 10000));
    // The search starts at the view's parent because findChild only looks at descendants, and the
    // controller need not be a child of the view itself.
    auto* editor = shown<QWidget>(QStringLiteral("bcast_edit_view"), 0)->parentWidget()->findChild<ShopBcastEditController*>();
    ASSERT_NE(editor, nullptr);
    // The field shows the store's name, Kopi House, while the draft keeps its id.
    EXPECT_EQ(editor->draft().landRef, QStringLiteral("1002"));

    // Several stores for the audience's store list, ticked and confirmed.
    auto* src = shown<AppSelectField<QString>>(QStringLiteral("bcast_src"), 0);
    ASSERT_TRUE(src && src->args().onChanged);
    src->args().onChanged(QStringLiteral("store_buyers"));
    auto* stores = shown<AppSelectField<QString>>(QStringLiteral("bcast_src_p_stores_field"), 5000);
    ASSERT_TRUE(stores && stores->args().pickMulti);
    // Unlike the single pick, this one stays open over several taps until Done is clicked.
    runDetached(stores->args().pickMulti(stores), QStringLiteral("test"));
    ASSERT_NE(shown<QWidget>(QStringLiteral("bcast_store_opt-1003"), 10000), nullptr);
    shown<TapTarget>(QStringLiteral("bcast_store_opt-1003"), 0)->tap();
    // Each row is looked up just before its tap, so no pointer is carried over from before the
    // first tick.
    ASSERT_TRUE(test::spinUntil([&] { return shown<QWidget>(QStringLiteral("bcast_store_opt-1001"), 0) != nullptr; }, 5000));
    shown<TapTarget>(QStringLiteral("bcast_store_opt-1001"), 0)->tap();
    auto* done = shown<QPushButton>(QStringLiteral("bcast_store_done"), 5000);
    ASSERT_TRUE(test::spinUntil([&] { return done->isEnabled(); }, 5000));
    shot(QStringLiteral("bcast-store-pick-several"));
    done->click();
    // Lotus Tea comes first because 1003 was ticked first; in the order of the store list it would
    // be Aina Bakery, 1001.
    ASSERT_TRUE(test::spinUntil([&] {
        auto* f = shown<AppSelectField<QString>>(QStringLiteral("bcast_src_p_stores_field"), 0);
        return f && f->args().options.size() == 2 && f->args().options.front().label == QStringLiteral("Lotus Tea");
    }, 10000));
    // Compares the compact JSON text, so the ids must be strings and in the order of ticking.
    EXPECT_EQ(editor->draft().src->params.dump(), R"({"stores":["1003","1001"]})");
    shot(QStringLiteral("bcast-edit-store-landing-all"), QStringLiteral("bcast_edit_list"));
}

TEST_F(ShopBcastWiringTest, APushIsForgottenWhenTheSectionIsNotGranted) {
    // Another section is granted, so the console itself still opens and only the broadcast part is
    // withheld.
    ASSERT_NO_FATAL_FAILURE(start({QStringLiteral("qr")}));
    find<PushService>().handleMessageData(Json{{"kind", "shop_bcast_admin"}, {"bcastid", "9003"}});
    ASSERT_NE(shown<QWidget>(QStringLiteral("admin_shop_ops_list"), 15000), nullptr);
    // The checks below are about things that must not happen, so they mean something only once the
    // console has its home answer and the busy logo is gone.
    ASSERT_TRUE(test::spinUntil([&] {
        return ops.bodies.value(QStringLiteral("/admin/shop/ops/home")).size() == 1 &&
               !shown<QWidget>(QStringLiteral("app_logo_busy"), 0);
    }, 10000));
    QCoreApplication::processEvents();
    EXPECT_FALSE(find<AdminShopBcastLink>().take());  // dropped by the console, not handed out
    EXPECT_EQ(shown<QWidget>(QStringLiteral("bcast_list_view"), 0), nullptr);
    // No request at all may go out for a broadcast the account cannot see, neither for its details
    // nor for the section's meta data.
    EXPECT_EQ(calls("get"), 0);
    EXPECT_EQ(calls("meta"), 0);
}

}  // namespace shop_bcast_wiring_test
}  // namespace zk
