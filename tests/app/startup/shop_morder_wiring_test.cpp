// The store's order pages as the composed app builds them, over the real
// transport against the test peer: a link opens "/shop/m/orders" on its tab,
// "accept" on the row moves the order, the row opens the order, its listed
// action runs and the page shows the order's next state; a list the member
// of staff may not see closes with its warning.
#include "app/startup/ui/app_composition.h"

#include "core/translator.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "services/auth/auth_service.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace zk::shop_morder_wiring_test {

using peer::SealedCall;
using peer::SealedReply;
using peer::TestPeer;

// One store's orders as the merchant side of the peer keeps them: an order
// moves from "accept" to "ship" on accept and to state 40 once made ready.
struct MiniOrders {
    QString step = QStringLiteral("accept");
    bool forbidden = false;
    QStringList paths;

    Json card() const {
        Json actions = Json::array();
        if (step == QLatin1String("accept")) actions = Json::array({"accept", "reject"});
        if (step == QLatin1String("ship")) actions = Json::array({"ready"});
        return Json{{"orderid", "11"}, {"no", "M0000000000000011"}, {"merchantid", "5"}, {"locationid", "0"},
                    {"state", step == QLatin1String("done") ? 40 : (step == QLatin1String("ship") ? 20 : 10)},
                    {"buyer", Json{{"sn", "1000000000000000007"}, {"nick", "Ann"}}}, {"method", 1},
                    {"actions", actions}};
    }
    SealedReply answer(const QString& path, const SealedCall& call) {
        paths << path;
        if (forbidden) return SealedReply::failure(ResponseCode::customError, QStringLiteral("shop.forbidden"), QStringLiteral("no"));
        if (path == QLatin1String("/shop/m/order/list")) {
            const std::string tab = call.body.value("tab", "");
            Json items = Json::array();
            if (tab == "all" || tab == step.toStdString()) items.push_back(card());
            return SealedReply::success(Json{{"items", items}, {"cursor", ""}, {"counts", Json{{"accept", step == QLatin1String("accept") ? 1 : 0}}}});
        }
        if (path == QLatin1String("/shop/m/order/detail"))
            return SealedReply::success(Json{{"order", card()},
                                             {"fulfils", Json::array({Json{{"fulfilid", "8"}, {"kind", 4},
                                                                           {"actions", step == QLatin1String("ship") ? Json::array({"ready"}) : Json::array()}}})}});
        if (path == QLatin1String("/shop/m/order/accept")) step = QStringLiteral("ship");
        if (path == QLatin1String("/shop/m/fulfil/ship") && call.body.value("ready", false)) step = QStringLiteral("done");
        return SealedReply::success(Json::object());
    }
    void install(TestPeer& api) {
        for (const char* path : {"/shop/m/order/list", "/shop/m/order/detail", "/shop/m/order/accept", "/shop/m/fulfil/ship"}) {
            const QString p = QString::fromLatin1(path);
            api.onSealedCall(QStringLiteral("/api/v1") + p, [this, p](const SealedCall& call) { return answer(p, call); });
        }
    }
};

class ShopMOrderWiringTest : public test::ComposedAppTest {
protected:
    void installPeer() override { orders.install(peer); }
    MiniOrders orders;
};

TEST_F(ShopMOrderWiringTest, AcceptOnTheRowThenTheOrdersListedAction) {
    composeSignedInWithRoles(QStringLiteral("1000000000000000042"), {});
    if (HasFatalFailure()) return;
    ASSERT_TRUE(openRoute(RouteId::shopMOrders, {{QStringLiteral("merchantid"), QStringLiteral("5")},
                                                 {QStringLiteral("tab"), QStringLiteral("all")}}));
    QTest::mouseClick(enabled<QPushButton>(QStringLiteral("shopm_ord_act_11_accept")), Qt::LeftButton);
    // The row's button turns into the next primary action once the list is read again.
    ASSERT_NE(enabled<QPushButton>(QStringLiteral("shopm_ord_act_11_ready")), nullptr) << orders.paths.join(',').toStdString();
    EXPECT_EQ(orders.paths.count(QStringLiteral("/shop/m/order/accept")), 1);

    QTest::mouseClick(shown<QWidget>(QStringLiteral("shopm_ord_open_11")), Qt::LeftButton, {}, QPoint(20, 10));
    QTest::mouseClick(enabled<QPushButton>(QStringLiteral("shopm_detail_act_ready")), Qt::LeftButton);
    ASSERT_TRUE(test::spinUntil([&] {
        for (QWidget* status : window->findChildren<QWidget*>(QStringLiteral("shopm_detail_status"))) {
            if (!status->isVisible()) continue;
            for (QLabel* l : status->findChildren<QLabel*>())
                if (l->text() == zk::tr(QStringLiteral("shopm_ord_state_40"))) return true;
        }
        return false;
    })) << orders.paths.join(',').toStdString();
    // Made ready, the order lists no action: no button is left.
    EXPECT_EQ(shown<QPushButton>(QStringLiteral("shopm_detail_act_ready"), 0), nullptr);
}

TEST_F(ShopMOrderWiringTest, AListTheStaffMayNotSeeCloses) {
    composeSignedInWithRoles(QStringLiteral("1000000000000000042"), {});
    if (HasFatalFailure()) return;
    orders.forbidden = true;
    ASSERT_TRUE(openRoute(RouteId::shopMOrders, {{QStringLiteral("merchantid"), QStringLiteral("5")}}));
    ASSERT_TRUE(test::spinUntil([&] { return orders.paths.size() == 1 && currentRouteName() != routePath(RouteId::shopMOrders); }))
        << currentRouteName().toStdString();
}

}  // namespace zk::shop_morder_wiring_test
