// The checkout's coupon choice against the test peer: the coupon and offer
// sheets get the preview's own rows and their answer reaches the next
// preview's request, and a submit asked for while a preview is out waits for
// that preview and goes with its sign.
#include "shop_checkout_fixture.h"

#include "core/translator.h"
#include "services/shop_promo/shop_promo_texts.h"

namespace zk::test {

// Runs the checkout page with a scripted coupon sheet. A choice made on the controller reaches the
// fake picker, which records what it was offered and returns pickAnswer; the controller then asks
// for a new preview, and the tests compare that request with the answer given. The counts build on
// opened(), which has already used up the first preview.
class ShopCheckoutPromoTest : public ShopCheckoutFixture {
protected:
    ShopCheckoutController& opened() {
        ShopCheckoutDeps d = deps();
        d.pickCoupon = [this](QString title, QString keyPrefix, QString noneLabel, QString current,
                              QList<ShopCouponPickRow> rows) -> QCoro::Task<std::optional<QString>> {
            // pickAnswer is read at the time of the call, so a test can change it between choices;
            // an empty optional stands for a dismissed sheet.
            couponPicks.append({title, keyPrefix, noneLabel, current, rows});
            co_return pickAnswer;
        };
        const QString line = cartLine(0);
        page = std::make_unique<ShopCheckoutController>(d, ShopCheckoutArgs::of(Json{{"items", Json::array({toStd(line)})}}, {}));
        page->onInit();
        // Waiting for the first preview to land and the loading to end gives tests a settled
        // start, with previews() at 1.
        EXPECT_TRUE(spinUntil([&] { return page->preview().has_value() && !page->isLoading(); }));
        return *page;
    }
    int previews() const { return int(shop.checkout.previewBodies.size()); }

    struct CouponPick {
        QString title, keyPrefix, noneLabel, current;
        QList<ShopCouponPickRow> rows;
    };
    QList<CouponPick> couponPicks;
};

TEST_F(ShopCheckoutPromoTest, TheSheetsGetThePreviewsOwnRowsAndTheirAnswerGoesOut) {
    ShopCheckoutController& c = opened();
    const QString key = storeKey();
    // The coupons are taken from the first preview before choosing, because the choice brings in
    // another preview.
    const QList<ShopCkCoupon> coupons = ShopCkCoupon::listOf(c.preview()->stores.first().coupons);
    ASSERT_FALSE(coupons.isEmpty());
    pickAnswer = QStringLiteral("none");
    c.chooseCoupon(key);
    ASSERT_TRUE(spinUntil([&] { return previews() == 2 && !c.isLoading(); }));
    ASSERT_EQ(couponPicks.size(), 1);
    const CouponPick& pick = couponPicks.first();
    EXPECT_EQ(pick.keyPrefix, QStringLiteral("shop_coupon_pick_") + key + QLatin1Char('_'));
    EXPECT_EQ(pick.noneLabel, zk::tr(QStringLiteral("spromo_ck_no_coupon")));
    EXPECT_EQ(pick.title, zk::tr(QStringLiteral("spromo_ck_coupon")));
    EXPECT_EQ(pick.current, "auto");
    ASSERT_EQ(pick.rows.size(), coupons.size()) << "auto and none are the sheet's own";
    for (int i = 0; i < coupons.size(); ++i) {
        EXPECT_EQ(pick.rows[i].value, coupons[i].couponid);
        EXPECT_EQ(pick.rows[i].title, coupons[i].name);
        EXPECT_EQ(pick.rows[i].subtitle, shopPromoRuleText(1, coupons[i].rule));
        EXPECT_EQ(pick.rows[i].usable, coupons[i].usable);
        EXPECT_FALSE(pick.rows[i].amount.has_value()) << "a store coupon's row shows no amount";
    }
    // For a store, "none" goes out as an empty coupon list; for the platform coupon below, the
    // same answer goes out as the string "0".
    EXPECT_EQ(shop.checkout.previewBodies.last()["per_store"][0]["coupons"], Json::array());
    EXPECT_EQ(c.couponLabel(c.preview()->stores.first()), zk::tr(QStringLiteral("spromo_ck_no_coupon")));

    pickAnswer.reset();  // dismissed: nothing changes
    c.chooseCoupon(key);
    // Running the event loop gives an unwanted preview the chance to start, so that the unchanged
    // count of 2 means something.
    QCoreApplication::processEvents();
    EXPECT_EQ(couponPicks.last().current, "none");
    EXPECT_EQ(previews(), 2);

    pickAnswer = QStringLiteral("none");
    c.choosePlatform();
    ASSERT_TRUE(spinUntil([&] { return previews() == 3 && !c.isLoading(); }));
    EXPECT_EQ(couponPicks.last().keyPrefix, "shop_plat_pick_");
    EXPECT_EQ(couponPicks.last().noneLabel, zk::tr(QStringLiteral("spromo_ck_no_platform")));
    EXPECT_EQ(shop.checkout.previewBodies.last()["platform_coupon"], "0");
    EXPECT_EQ(c.platformLabel(), zk::tr(QStringLiteral("spromo_ck_no_platform")));
}

TEST_F(ShopCheckoutPromoTest, ASubmitAskedForWhileAPreviewIsOutWaitsForItAndGoesWithItsSign) {
    ShopCheckoutController& c = opened();
    const QString key = storeKey();
    // Holding begins only after opened(), whose own preview has to get through.
    holding = true;
    c.setCoupons(key, QStringLiteral("none"));
    ASSERT_EQ(held.size(), 1);
    // The submit is only noted as pending here; its body is sent once the held preview has been
    // answered, since it needs the sign from that answer.
    c.submit();
    EXPECT_TRUE(c.submitPending());
    EXPECT_TRUE(shop.checkout.submitBodies.isEmpty()) << "nothing goes while the preview is out";
    release(0);
    ASSERT_TRUE(spinUntil([&] { return shop.checkout.submitBodies.size() == 1; }));
    EXPECT_FALSE(c.submitPending());
    EXPECT_EQ(shop.checkout.submitBodies[0]["sign"], toStd(c.preview()->sign)) << "the sign of the preview that landed";
    // The submit repeats the choice made just before it, so what is ordered matches what was
    // previewed.
    EXPECT_EQ(shop.checkout.submitBodies[0]["per_store"][0]["coupons"], Json::array());
    // Whatever is still held is let go, and the test waits for the one result before it ends.
    releaseAll();
    ASSERT_TRUE(spinUntil([&] { return results.size() == 1; }));
}

}  // namespace zk::test
