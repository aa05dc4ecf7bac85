// The product editor's shipping slot against the test peer's shipping
// server, in process, as the owner of the demo store: the store's templates
// come through the resident cache; a product whose express template was
// deleted keeps it chosen, shown as "shopship_slot_gone"; a second slot of the
// same store within the cache's time asks the server no more.
#include "page_parts/shop/ship/ui/shop_ship_slot.h"

#include "core/cache/resident_cache.h"
#include "core/translator.h"
#include "peer/shop_peer.h"
#include "peer/test_peer.h"
#include "repositories/shop/ship/shop_ship_api.h"
#include "services/shop/ship/shop_ship_resident.h"
#include "support/test_util.h"
#include "widgets/ui/app_select_field.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <memory>

namespace zk::shop_ship_slot_peer_test {

const QString kStore = QStringLiteral("1001");

class ShopShipSlotPeerTest : public ::testing::Test {
protected:
    void SetUp() override { shop.install(peer); }

    QCoro::Task<Result> post(QString path, Json body) {
        body["platform"] = "linux";
        peer::SealedCall call;
        call.body = std::move(body);
        call.session.sn = QString::fromLatin1(peer::ShopMerchantPeer::kOwnerSn);
        call.request.path = QStringLiteral("/api/v1") + path;
        const peer::SealedCallHandler handler = peer.sealedHandlerOf(call.request.path);
        co_return handler ? Result::fromMap(handler(call).map) : Result::fromError(QStringLiteral("no handler"));
    }
    std::unique_ptr<ShopShipSlot> slotFor(ShopProductEdit& p) {
        ShopShipSlotModel::Load load = [this](QString m) { return ShopShipResident::load(cache, &api, std::move(m)); };
        auto slot = std::make_unique<ShopShipSlot>(new ShopShipSlotModel(kStore, p, load, [] {}));
        slot->resize(420, 400);
        slot->show();
        return slot;
    }
    AppSelectField<QString>* express(ShopShipSlot& slot) {
        AppSelectField<QString>* field = nullptr;
        EXPECT_TRUE(test::spinUntil([&] {
            field = slot.findChild<AppSelectField<QString>*>(QStringLiteral("shopship_slot_express"));
            return field != nullptr;
        }));
        return field;
    }

    peer::TestPeer peer;
    peer::ShopPeer shop;
    ResidentCache cache;
    ShopShipApi api{[this](QString path, Json body, bool) { return post(std::move(path), std::move(body)); },
                    [](const Result&) {}};
};

TEST_F(ShopShipSlotPeerTest, ADeletedTemplateStaysChosenAndShowsAsGone) {
    ShopShipTpl post;
    post.name = QStringLiteral("Standard post");
    const QString kept = shop.ships.put(kStore, post.toJson(kStore));
    ShopShipTpl old;
    old.name = QStringLiteral("Old courier");
    const QString gone = shop.ships.put(kStore, old.toJson(kStore));
    // Deleted by another staff member after the product chose it.
    shop.ships.tpls.removeIf([&](const peer::ShipPeer::Tpl& t) { return t.tplid == gone; });

    ShopProductEdit p(kStore, ShopProductLimits{}, {ShopCapEffective{QStringLiteral("ship_tpl"), true}});
    p.deliveries = 1;
    p.shipExpress = gone;
    std::unique_ptr<ShopShipSlot> slot = slotFor(p);
    AppSelectField<QString>* field = express(*slot);
    ASSERT_NE(field, nullptr);
    QStringList values, labels;
    for (const auto& o : field->args().options) {
        values << o.value;
        labels << o.label;
    }
    EXPECT_EQ(values, (QStringList{"0", kept, gone}));
    EXPECT_EQ(labels.last(), zk::tr(QStringLiteral("shopship_slot_gone"), {{QStringLiteral("id"), gone}}));
    EXPECT_EQ(labels.at(1), "Standard post");
    EXPECT_EQ(field->args().value, std::optional<QString>(gone));
    EXPECT_EQ(p.shipExpress, gone);
    EXPECT_EQ(shop.ships.posts(QStringLiteral("/shop/shiptpl/list")), 1);

    // Another product of the store within the cache's time: the list is the cached one.
    ShopProductEdit q(kStore, ShopProductLimits{}, {ShopCapEffective{QStringLiteral("ship_tpl"), true}});
    std::unique_ptr<ShopShipSlot> second = slotFor(q);
    ASSERT_NE(express(*second), nullptr);
    EXPECT_EQ(shop.ships.posts(QStringLiteral("/shop/shiptpl/list")), 1);
}

TEST_F(ShopShipSlotPeerTest, ASwitchedOffShopLeavesTheSlotFailedWithARetry) {
    shop.featureOff = true;
    ShopProductEdit p(kStore, ShopProductLimits{}, {ShopCapEffective{QStringLiteral("ship_tpl"), true}});
    std::unique_ptr<ShopShipSlot> slot = slotFor(p);
    ASSERT_TRUE(
        test::spinUntil([&] { return slot->findChild<QWidget*>(QStringLiteral("shopship_slot_error")) != nullptr; }));
    shop.featureOff = false;
    slot->model().retry();
    EXPECT_NE(express(*slot), nullptr);
}

}  // namespace zk::shop_ship_slot_peer_test
