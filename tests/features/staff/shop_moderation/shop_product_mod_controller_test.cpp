// The product moderation's list and detail against the test server's product
// moderation over the demo market: a "more" started before a reset never
// appends, a sample never pages on, a failed reload keeps the rows, "only this
// store" restricts the list and keeps the tab; on the detail a ban needs a
// reason and reloads, a failed revision pick puts the choice back, and a passed
// audit item leaves the badges.
#include "features/staff/shop_moderation/shop_product_mod_controller.h"
#include "features/staff/shop_moderation/shop_product_mod_rules.h"

#include "core/async_util.h"
#include "peer/admin_peer.h"
#include "peer/shop_peer.h"
#include "peer/shop_product_mod_peer.h"
#include "support/test_util.h"

#include <QPointer>

#include <qcoro/qcorosignal.h>

#include <gtest/gtest.h>

namespace zk::test {

namespace shop_product_mod_controller_test_detail {

const QString kStaff = QStringLiteral("100000000000000021");

// Answers from the peer in process; a held call waits until its gate goes.
class LocalProductApi : public ShopProductAdminApi {
public:
    LocalProductApi(peer::ShopProductModPeer* moderation, StepUp stepUp)
        : ShopProductAdminApi(nullptr, std::move(stepUp)), m_moderation(moderation) {}

    QCoro::Task<Result> post(QString path, std::optional<Json> data, bool, QList<QByteArray>) override {
        const bool hold = holdNext;
        holdNext = false;
        if (hold) {
            auto* gate = new FlightSignal;
            held = gate;
            co_await qCoro(gate, &FlightSignal::done);
            gate->deleteLater();
            ++heldAnswered;
        }
        co_return Result::fromMap(m_moderation->answer(path, data.value_or(Json::object()), caller).map);
    }

    QString caller = kStaff;
    bool holdNext = false;
    int heldAnswered = 0;
    QPointer<FlightSignal> held;

private:
    peer::ShopProductModPeer* m_moderation;
};

class ShopProductModControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        staff.setStaff(kStaff, {});
        moderation.seedDemo(QStringLiteral("someone else"));
        auto step = [this](QString path, Json body) -> QCoro::Task<WriteOutcome<Json>> {
            if (cancelStepUp) co_return WriteOutcome<Json>::left();
            const Result r = Result::fromMap(moderation.answer(path, body, kStaff).map);
            if (!r.isSuccess()) co_return WriteOutcome<Json>::refused(r);
            co_return WriteOutcome<Json>::done(r.value().value_or(Json::object()));
        };
        api = std::make_shared<LocalProductApi>(&moderation, step);
    }
    static bool idle(const ShopProductModListController& l) { return l.loaded() && !l.busy(); }

    bool cancelStepUp = false;
    peer::ShopPeer market;
    peer::AdminPeer staff;
    peer::ShopProductModPeer moderation{&market, &staff, nullptr, [] { return qint64(1'800'000'000'000); }};
    std::shared_ptr<LocalProductApi> api;
};

TEST_F(ShopProductModControllerTest, TheListPagesResetsAndKeepsItsRowsOnAFailedReload) {
    std::optional<ShopProductModReturn> back;
    ShopProductModListDeps deps;
    deps.api = api;
    deps.openProduct = [&back](std::shared_ptr<ShopProductAdminApi>, AdminProductRow) -> QCoro::Task<ShopProductModReturn> {
        co_return back.value_or(ShopProductModReturn{});
    };
    ShopProductModListController list(std::move(deps));
    list.onInit();
    ASSERT_TRUE(spinUntil([&] { return idle(list); }));
    ASSERT_EQ(list.rows().size(), 50);
    ASSERT_FALSE(list.next().isEmpty());

    // A "more" answered after a reset has started is dropped.
    api->holdNext = true;
    list.launch(list.load());
    ASSERT_TRUE(api->held);
    QPointer<FlightSignal> first = api->held;
    list.launch(list.load());  // no second page while one runs
    EXPECT_EQ(api->held, first);
    list.search(QStringLiteral("  gift box "));
    ASSERT_TRUE(spinUntil([&] { return idle(list); }));
    EXPECT_EQ(moderation.bodies[QStringLiteral("/admin/shop/product/list")].last()["keyword"], "gift box");
    EXPECT_EQ(moderation.bodies[QStringLiteral("/admin/shop/product/list")].last()["after"], "");
    ASSERT_EQ(list.rows().size(), 1);
    Q_EMIT api->held->done();
    ASSERT_TRUE(spinUntil([&] { return api->heldAnswered == 1; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(list.rows().size(), 1);
    EXPECT_EQ(moderation.bodies.value(QStringLiteral("/admin/shop/product/list")).size(), 3);

    // A sample is one page though the server would page on.
    list.search({});
    list.setFilter(AdminProductFilter{}.copy({}, {}, {}, {}, 20));
    ASSERT_TRUE(spinUntil([&] { return idle(list) && list.rows().size() == 20; }));
    EXPECT_TRUE(list.next().isEmpty());

    // A failed reload keeps the rows and says why.
    list.setFilter(AdminProductFilter{});
    ASSERT_TRUE(spinUntil([&] { return idle(list) && list.rows().size() == 50; }));
    api->caller = QStringLiteral("42");
    list.launch(list.load(true));
    ASSERT_TRUE(spinUntil([&] { return list.failed(); }));
    EXPECT_EQ(list.rows().size(), 50);
    EXPECT_FALSE(list.errorText().isEmpty());
    api->caller = kStaff;

    // "Only this store" from a detail keeps the tab.
    list.setFilter(AdminProductFilter{}.copy({}, {}, QStringLiteral("on")));
    ASSERT_TRUE(spinUntil([&] { return idle(list) && !list.failed(); }));
    const AdminProductRow row = list.rows().front();
    back = ShopProductModReturn{false, AdminProductFilter{}.copy(row.merchantid, QStringLiteral("Kopi"))};
    list.launch(list.open(row));
    ASSERT_TRUE(spinUntil([&] { return idle(list) && list.filter().merchantid == row.merchantid; }));
    EXPECT_EQ(list.filter().tab, QStringLiteral("on"));
    EXPECT_EQ(list.filter().merchantName, QStringLiteral("Kopi"));
    EXPECT_EQ(list.filter().count(), 1);
    for (const AdminProductRow& r : list.rows()) EXPECT_EQ(r.merchantid, row.merchantid);
    list.onClose();
}

TEST_F(ShopProductModControllerTest, TheDetailBansWithAReasonRollsBackARevisionAndPassesTheAudit) {
    const AdminProductRow row = await(api->list(AdminProductFilter{})).rows.front();
    ASSERT_TRUE(row.auditItem.has_value());
    ShopProductModDetailDeps deps{api, row.merchantid, row.productid, row.auditItem};
    ShopProductModDetailController detail(std::move(deps));
    detail.onInit();
    ASSERT_TRUE(spinUntil([&] { return detail.detail().has_value(); }));
    EXPECT_EQ(detail.shownRev(), 2);

    await(detail.ban());  // no reason chosen: nothing is sent
    EXPECT_TRUE(moderation.bodies.value(QStringLiteral("/admin/shop/product/ban")).isEmpty());
    detail.setReason(QStringLiteral("dislike"));
    EXPECT_FALSE(detail.reason().has_value());
    detail.setReason(QStringLiteral("ip"));
    cancelStepUp = true;
    await(detail.ban());
    EXPECT_FALSE(detail.changed());
    EXPECT_FALSE(detail.busy());
    cancelStepUp = false;
    await(detail.ban());
    EXPECT_TRUE(detail.changed());
    EXPECT_EQ(detail.detail()->ban(), 1);
    EXPECT_EQ(moderation.banOf(row.merchantid, row.productid), 1);

    // A revision whose load fails keeps what was shown and the choice.
    await(detail.chooseRev(1));
    EXPECT_EQ(detail.detail()->rev(), 1);
    await(detail.chooseRev(9));
    EXPECT_FALSE(detail.errorText().isEmpty());
    EXPECT_EQ(detail.shownRev(), 1);
    EXPECT_EQ(detail.detail()->rev(), 1);

    ASSERT_EQ(shopAdmStateBadges(0, 0, 0, detail.auditItem(), false, 2).size(), 2);
    await(detail.done(ShopProductAdminApi::kAuditPassed));
    EXPECT_TRUE(detail.auditDone());
    EXPECT_FALSE(detail.auditItem().has_value());
    EXPECT_FALSE(moderation.auditOpen(row.auditItem->auditid));
    detail.onClose();
}

}  // namespace shop_product_mod_controller_test_detail

}  // namespace zk::test
