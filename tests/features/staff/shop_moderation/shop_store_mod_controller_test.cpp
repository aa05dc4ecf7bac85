// The store moderation's list and detail against the test server's moderation
// over the demo market: a "more" started before a reset never appends to the
// new rows, a sample never pages on, and a ban with its reason (none sent when
// the reason is left) shows on the detail and tells the list to reload.
#include "features/staff/shop_moderation/shop_store_mod_controller.h"

#include "core/async_util.h"
#include "peer/admin_peer.h"
#include "peer/shop_moderation_peer.h"
#include "peer/shop_peer.h"
#include "support/test_util.h"

#include <QObject>
#include <QPointer>

#include <qcoro/qcorosignal.h>

#include <gtest/gtest.h>

namespace zk::test {

namespace shop_store_mod_controller_test_detail {

const QString kStaff = QStringLiteral("100000000000000021");

// Answers from the moderation peer in process; a held call waits until its gate goes.
class LocalStoreApi : public ShopStoreAdminApi {
public:
    LocalStoreApi(peer::ShopModerationPeer* moderation, StepUp stepUp)
        : ShopStoreAdminApi(nullptr, std::move(stepUp)), m_moderation(moderation) {}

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
        co_return Result::fromMap(m_moderation->answer(path, data.value_or(Json::object()), kStaff).map);
    }

    bool holdNext = false;
    int heldAnswered = 0;  // answers of held calls
    QPointer<FlightSignal> held;  // its done lets the held call answer

private:
    peer::ShopModerationPeer* m_moderation;
};

class ShopStoreModControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        staff.setStaff(kStaff, {});
        moderation.seedDemo(kStaff);
        for (int i = 0; i < 60; ++i) {
            peer::ShopPeer::Store s;
            s.merchantid = QString::number(2000 + i);
            s.name = QStringLiteral("Pasar stall %1").arg(i);
            s.country = QStringLiteral("MY");
            market.addStore(s);
        }
        auto step = [this](QString path, Json body, std::function<void(const Result&)>) -> QCoro::Task<std::optional<Json>> {
            if (cancelStepUp) co_return std::nullopt;
            const Result r = Result::fromMap(moderation.answer(path, body, kStaff).map);
            if (!r.isSuccess()) co_return std::nullopt;
            co_return r.value().value_or(Json::object());
        };
        api = std::make_shared<LocalStoreApi>(&moderation, step);
    }

    peer::ShopPeer market;
    peer::AdminPeer staff;
    peer::ShopModerationPeer moderation{&market, &staff, nullptr, [] { return qint64(1'800'000'000'000); }};
    std::shared_ptr<LocalStoreApi> api;
    bool cancelStepUp = false;
};

TEST_F(ShopStoreModControllerTest, AMoreStartedBeforeAResetNeverAppends) {
    ShopStoreModListDeps deps;
    deps.api = api;
    ShopStoreModListController list(std::move(deps));
    list.onInit();
    ASSERT_TRUE(spinUntil([&] { return list.loadState().get() == LoadState::ready; }));
    ASSERT_EQ(list.rows().size(), 50);
    ASSERT_TRUE(list.hasMore());

    api->holdNext = true;
    list.launch(list.more());
    ASSERT_TRUE(api->held);
    list.search(QStringLiteral("kopi"));
    ASSERT_TRUE(spinUntil([&] { return list.loadState().get() == LoadState::ready; }));
    ASSERT_EQ(list.rows().size(), 1);
    Q_EMIT api->held->done();  // the old page's answer comes last
    ASSERT_TRUE(spinUntil([&] { return api->heldAnswered == 1; }));
    QCoreApplication::processEvents();
    ASSERT_EQ(list.rows().size(), 1);
    EXPECT_EQ(list.rows().front().merchantid, QStringLiteral("1001"));
    EXPECT_FALSE(list.hasMore());

    // A sample is one page, though the server names a next one.
    list.search({});
    list.setFilter(ShopStoreFilter{}.copy({}, {}, 10));
    ASSERT_TRUE(spinUntil([&] { return list.loadState().get() == LoadState::ready && list.rows().size() == 10; }));
    EXPECT_FALSE(list.hasMore());
    list.onClose();
}

TEST_F(ShopStoreModControllerTest, ABanWithItsReasonShowsAndTheListIsToldToReload) {
    ShopStoreModDetailDeps deps;
    deps.api = api;
    deps.merchantid = QStringLiteral("1001");
    ShopStoreModDetailController detail(std::move(deps));
    detail.onInit();
    ASSERT_TRUE(spinUntil([&] { return detail.loadState().get() == LoadState::ready; }));
    ASSERT_FALSE(detail.detail()->banned());

    await(detail.ban());  // no reason chosen yet
    detail.setReason(QStringLiteral("smuggling"));  // not one of the codes
    EXPECT_FALSE(detail.canBan());
    await(detail.ban());
    EXPECT_TRUE(moderation.bodies.value(QStringLiteral("/admin/shop/store/ban")).isEmpty());
    EXPECT_FALSE(detail.changed());

    detail.setReason(QStringLiteral("counterfeit"));
    EXPECT_TRUE(detail.canBan());
    await(detail.ban());
    EXPECT_EQ(detail.reason(), QStringLiteral("counterfeit"));  // kept after the ban
    EXPECT_TRUE(detail.changed());
    ASSERT_TRUE(detail.detail()->banned());
    EXPECT_EQ(detail.detail()->store.stateReason, QStringLiteral("counterfeit"));
    EXPECT_EQ(market.stores().front().state, 3);

    await(detail.unban());
    EXPECT_FALSE(detail.detail()->banned());
    EXPECT_EQ(market.stores().front().state, 1);
    detail.onClose();
}

TEST_F(ShopStoreModControllerTest, ACancelledBanLeavesTheStoreAndItsChosenReason) {
    ShopStoreModDetailDeps deps;
    deps.api = api;
    deps.merchantid = QStringLiteral("1001");
    ShopStoreModDetailController detail(std::move(deps));
    detail.onInit();
    ASSERT_TRUE(spinUntil([&] { return detail.loadState().get() == LoadState::ready; }));
    detail.setReason(QStringLiteral("fraud"));
    cancelStepUp = true;
    await(detail.ban());
    EXPECT_FALSE(detail.changed());
    EXPECT_FALSE(detail.busy().get());
    EXPECT_TRUE(detail.canBan());
    EXPECT_EQ(detail.reason(), QStringLiteral("fraud"));
    EXPECT_FALSE(detail.detail()->banned());
    EXPECT_EQ(market.stores().front().state, 1);
    detail.onClose();
}

}  // namespace shop_store_mod_controller_test_detail

}  // namespace zk::test
