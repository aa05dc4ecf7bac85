// The product moderation as staff reach it in the composed app: a product
// banned with a reason through the real step-up leaves the storefront at once
// and the ban lifted brings it back; a pending revision waits on its instance
// page until its pictures are painted, and approved there the storefront shows
// its new title; the staff's own submission keeps approve blocked; a gone
// product's review fails once, without reloading its page again; an account
// without a staff role is refused at the route and sends nothing.
#include "app/startup/flow_detail_open.h"
#include "app/startup/step_up_answer.h"
#include "core/router/router.h"
#include "features/flow/pages/flow_detail_controller.h"
#include "peer/admin_peer.h"
#include "peer/auth_peer.h"
#include "peer/flow_peer.h"
#include "peer/shop_product_mod_peer.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "services/shop/media/ui/shop_media_image.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace zk {
namespace shop_product_mod_wiring_test {

constexpr const char* kStaffSn = "10001";

class ShopProductModWiringTest : public test::ComposedAppTest {
protected:
    void installPeer() override {
        kex.setSessionSn(QString::fromLatin1(kStaffSn));
        auth.attachSealed(peer);
        admin.install(peer);
        shop.media.platformStaff = [this](const QString& sn) { return admin.allows(sn); };
        moderation.attachFlows(&flow);
        moderation.seedDemo(QString::fromLatin1(kStaffSn));
        moderation.install(peer);
        moderation.attachSaves(peer, &shop.merchant);
        flow.install(peer);
    }
    void start() {
        admin.setStaff(QString::fromLatin1(kStaffSn), {}, {peer::AdminPeer::kStaffRole});
        ASSERT_NO_FATAL_FAILURE(composeSignedInWithRoles(QString::fromLatin1(kStaffSn), {peer::AdminPeer::kStaffRole}));
        window->resize(480, 1200);
    }
    void shot(const QString& name) {
        if (qEnvironmentVariable("ZK_TEST_SHOTS").isEmpty()) return;
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        window->grab().save(test::shotPath(name));
    }
    void tap(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }
    void click(const QString& key) {
        auto* b = enabled<QAbstractButton>(key, 15000);
        ASSERT_NE(b, nullptr) << key.toStdString();
        b->click();
    }
    // The storefront's answer for the product: its title, or "" when it no longer shows it.
    QString storefrontTitle(const peer::ShopPeer::Product& p) {
        peer::SealedCall call;
        call.body = Json{{"merchantid", toStd(p.merchantid)}, {"productid", toStd(p.productid)}};
        const Json reply = shop.answer(QStringLiteral("/shop/product/detail"), call).map;
        if (reply.value("state", 0) != 1) return {};
        return QString::fromStdString(reply["value"].value("title", std::string()));
    }
    QString instanceOf(const QString& productid) const {
        for (const auto& i : flow.instances)
            if (i.biztype == QLatin1String("shop_product") &&
                QString::fromStdString(i.data["ref"].value("productid", std::string())) == productid)
                return i.instid;
        return {};
    }

    peer::AuthPeer auth{[] { return QDateTime::currentMSecsSinceEpoch(); }};
    peer::AdminPeer admin;
    peer::FlowPeer flow{&admin, &auth, [] { return QDateTime::currentMSecsSinceEpoch(); }};
    peer::ShopProductModPeer moderation{&shop, &admin, &auth, [] { return QDateTime::currentMSecsSinceEpoch(); }};
};

TEST_F(ShopProductModWiringTest, ABannedProductLeavesTheStorefrontAndUnbannedComesBack) {
    ASSERT_NO_FATAL_FAILURE(start());
    const peer::ShopPeer::Product p = shop.products()[2];
    ASSERT_FALSE(storefrontTitle(p).isEmpty());
    find<Router>().open(routePath(RouteId::adminShopProduct));
    QWidget* row = shown<QWidget>(QStringLiteral("shopadm_row_") + p.productid, 15000);
    ASSERT_NE(row, nullptr);
    shot(QStringLiteral("product-list"));
    tap(row);

    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("shopadm_reason")));
    QWidget* reason = shown<QWidget>(QStringLiteral("shopadm_reason_opt-counterfeit"), 10000);
    ASSERT_NE(reason, nullptr);
    tap(reason);
    shot(QStringLiteral("product-detail"));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("shopadm_ban")));
    test::answerStepUpCode(QString::fromLatin1(peer::AuthPeer::kDemoCode));
    ASSERT_NE(enabled<QAbstractButton>(QStringLiteral("shopadm_unban"), 15000), nullptr);
    EXPECT_EQ(moderation.banOf(p.merchantid, p.productid), 1);
    EXPECT_TRUE(storefrontTitle(p).isEmpty());

    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("shopadm_unban")));
    test::answerStepUpCode(QString::fromLatin1(peer::AuthPeer::kDemoCode));
    ASSERT_NE(enabled<QAbstractButton>(QStringLiteral("shopadm_ban"), 15000) , nullptr) ;
    EXPECT_EQ(storefrontTitle(p), p.title.en);
}

TEST_F(ShopProductModWiringTest, APendingRevisionApprovedOnItsInstancePageGivesTheStorefrontItsTitle) {
    ASSERT_NO_FATAL_FAILURE(start());
    // The owner publishes a new title: the save files a review of its own. (Some demo
    // categories want attributes the record lacks; the first product that saves is taken.)
    QString filed;
    for (int i = 3; i < 20 && filed.isEmpty(); ++i) {
        const peer::ShopPeer::Product other = shop.products()[i];
        ASSERT_TRUE(instanceOf(other.productid).isEmpty());
        std::optional<Json> record = shop.merchant.record(other.merchantid, other.productid);
        ASSERT_TRUE(record.has_value());
        (*record)["title"]["en"] = "Renamed by its owner";
        (*record)["intent"] = "publish";
        peer::SealedCall save;
        save.body = *record;
        save.session.sn = shop.merchant.ownerSn;
        if (peer.sealedHandlerOf(QStringLiteral("/api/v1/shop/product/save"))(save).map.value("state", 0) != 1) {
            EXPECT_TRUE(instanceOf(other.productid).isEmpty());  // a refused save files nothing
            continue;
        }
        filed = instanceOf(other.productid);
        ASSERT_FALSE(filed.isEmpty());
        EXPECT_EQ(flow.instance(filed)->title, QStringLiteral("Renamed by its owner"));
    }
    ASSERT_FALSE(filed.isEmpty());

    const peer::ShopPeer::Product p = shop.products()[0];
    const QString inst = instanceOf(p.productid);
    ASSERT_FALSE(inst.isEmpty());
    FlowDetailController& c = test::openFlowDetailPage(window, inst);
    // Approve waits until every picture has been painted, then is free.
    ASSERT_NE(shown<QWidget>(QStringLiteral("shopadm_review_changed_title"), 15000), nullptr);
    ASSERT_TRUE(test::spinUntil([&] { return !c.gate().get().has_value(); }, 15000))
        << (c.gate().get() ? c.gate().get()->key.toStdString() : "");
    shot(QStringLiteral("product-review"));
    // A picture opens full-window and closes again.
    QWidget* thumb = shown<QWidget>(QStringLiteral("shopadm_review_media_0"), 0);
    ASSERT_NE(thumb, nullptr);
    tap(thumb);
    QWidget* viewer = shown<QWidget>(QStringLiteral("shopadm_review_viewer"), 10000);
    ASSERT_NE(viewer, nullptr);
    ASSERT_TRUE(test::spinUntil([&] {
        auto* image = viewer->findChild<ShopMediaImage*>();
        return image && image->state() == ShopMediaImage::State::shown;
    }, 10000));
    shot(QStringLiteral("product-viewer"));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("shopadm_review_viewer_close")));
    ASSERT_TRUE(test::spinUntil([&] { return shown<QWidget>(QStringLiteral("shopadm_review_viewer"), 0) == nullptr; }, 10000));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("flow_act_approve")));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("confirm_dialog_ok")));
    ASSERT_TRUE(test::spinUntil([&] { return flow.instance(inst)->state == 3; }, 15000));
    EXPECT_EQ(storefrontTitle(p), p.title.en + QStringLiteral(" (gift box)"));
    find<Router>().back();

    // The reviewer's own submission stays blocked.
    const QString own = instanceOf(shop.products()[1].productid);
    ASSERT_FALSE(own.isEmpty());
    FlowDetailController& mine = test::openFlowDetailPage(window, own);
    ASSERT_TRUE(test::spinUntil([&] { return mine.gate().get() && mine.gate().get()->key == "shopadm_review_self_gate"; }, 15000));
}

TEST_F(ShopProductModWiringTest, AGoneProductShowsItsFailureOnceInsteadOfReloadingThePageWithoutEnd) {
    ASSERT_NO_FATAL_FAILURE(start());
    const peer::ShopPeer::Product p = shop.products()[0];
    const QString inst = instanceOf(p.productid);
    ASSERT_FALSE(inst.isEmpty());
    moderation.drop(p.merchantid, p.productid);
    const auto reads = [&] { return moderation.bodies.value(QStringLiteral("/admin/shop/product/detail")).size(); };
    const auto flowReads = [&] { return flow.bodies.value(QStringLiteral("/admin/flow/detail")).size(); };
    test::openFlowDetailPage(window, inst);
    ASSERT_NE(shown<QWidget>(QStringLiteral("shopadm_review_retry"), 15000), nullptr);
    // Each reload of the page builds a new review whose first load fails the same way:
    // a reload there would go round for good.
    EXPECT_FALSE(test::spinUntil([&] { return reads() > 2 || flowReads() > 2; }, 1500)) << reads() << " " << flowReads();
    EXPECT_LE(reads(), 2);
    EXPECT_LE(flowReads(), 2);
    ASSERT_NE(shown<QWidget>(QStringLiteral("shopadm_review_retry"), 0), nullptr);
}

TEST_F(ShopProductModWiringTest, AnAccountWithoutAStaffRoleIsRefusedAndSendsNothing) {
    ASSERT_NO_FATAL_FAILURE(composeSignedInWithRoles(QString::fromLatin1(kStaffSn), {}));
    find<Router>().open(routePath(RouteId::adminShopProduct));
    ASSERT_NE(shown<QWidget>(QStringLiteral("feature_off_panel"), 15000), nullptr);
    EXPECT_EQ(shown<QWidget>(QStringLiteral("shopadm_list_view"), 0), nullptr);
    EXPECT_TRUE(moderation.bodies.isEmpty()) << moderation.bodies.keys().join(QLatin1Char(' ')).toStdString();
    // The server refuses the calls of an account that is not staff.
    EXPECT_EQ(moderation.answer(QStringLiteral("/admin/shop/product/list"), Json::object(), QStringLiteral("42")).map.value("key", std::string()),
              "system.permission_denied");
}

}  // namespace shop_product_mod_wiring_test
}  // namespace zk
