// Both promotion clients as start-up makes them, through the real transport to
// the test peer: the shop's poster adds "platform", a claim's refusal is shown
// by the transport and reaches the caller as a keyed failure, a store read
// fails quietly; the staff client's writes run through the staff step-up (a
// refusal shown once, its key handed on) while its reads stay silent.
#include "repositories/staff/admin/sysadmin_repository.h"
#include "repositories/shop/common/shop_repository.h"
#include "repositories/shop/promo/shop_promo_api.h"
#include "services/shop/promo/shop_pcoupon_admin.h"

#include "core/net/net_test_doubles.h"
#include "platform/host_facts.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk::test {

namespace shop_promo_transport_test_detail {

// The provider, the peer and the toasts list come from the base fixture. Both repositories are
// built over the same provider, so shop and staff requests reach one peer and their messages land
// in one list.
class ShopPromoTransportTest : public TransportFixture {
protected:
    void SetUp() override {
        // Leaves SetUp if the base setup failed, so no repository is built over a provider that is
        // not there.
        ASSERT_NO_FATAL_FAILURE(TransportFixture::SetUp());
        shopRepo = std::make_unique<ShopRepository>(provider.get());
        sysadmin = std::make_unique<SysadminRepository>(provider.get());
    }
    void TearDown() override {
        // The repositories were given the provider's raw pointer, so they go before the base
        // fixture tears down.
        shopRepo.reset();
        sysadmin.reset();
        TransportFixture::TearDown();
    }
    // Takes the path without its prefix. A later answer for the same path replaces the earlier
    // one, which the two store reads below depend on.
    void answer(const char* path, Json reply) {
        peer.on(QStringLiteral("/api/v1") + QLatin1String(path), sealedJsonReply(reply));
    }
    // The key is what the caller's failure carries; the message is what a toast shows.
    static Json failure(const char* key, const char* message) {
        return Json{{"state", -1}, {"key", key}, {"message", message}};
    }
    // Opens the sealed body of the newest request, so a request must have arrived first.
    Json lastBody() const { return Json::parse(FakeSealer::open(peer.requests().last().body, FakeSession::kKey).toStdString()); }

    std::unique_ptr<ShopRepository> shopRepo;
    std::unique_ptr<SysadminRepository> sysadmin;
};

TEST_F(ShopPromoTransportTest, BuyerCallsCarryThePlatformAndOnlyClaimsShowTheirRefusal) {
    ShopPromoApi api = ShopPromoApi::over(shopRepo.get());
    answer("/shop/coupon/claim", failure("shop.coupon_limit", "Limit reached"));
    // Caught by hand, since the key has to be read from the exception; a claim that returns
    // normally is reported by ADD_FAILURE.
    try {
        await(api.claim(QStringLiteral("1001"), QStringLiteral("41")));
        ADD_FAILURE() << "no failure";
    } catch (const ShopPromoFailure& f) {
        EXPECT_EQ(f.key(), QStringLiteral("shop.coupon_limit"));
    }
    // Comparing dumps also pins key order and types: both ids are strings and the platform comes
    // last.
    Json want{{"merchantid", "1001"}, {"promoid", "41"}, {"platform", toStd(hostPlatformName())}};
    EXPECT_EQ(lastBody().dump(), want.dump());
    EXPECT_EQ(toasts.size(), 1);
    EXPECT_TRUE(toasts.join(';').contains(QStringLiteral("Limit reached"))) << toasts.join(';').toStdString();

    toasts.clear();
    answer("/shop/promo/store", failure("shop.store_closed", "Closed"));
    EXPECT_THROW(await(api.store(QStringLiteral("1001"))), ShopPromoFailure);
    EXPECT_TRUE(toasts.isEmpty()) << toasts.join(';').toStdString();

    // Same path, now a success: one coupon in the reply gives a list of one.
    answer("/shop/promo/store", Json{{"state", 1}, {"value", Json{{"coupons", Json::array({Json{{"promoid", "41"}}})}}}});
    EXPECT_EQ(await(api.store(QStringLiteral("1001"))).coupons.size(), 1);
}

TEST_F(ShopPromoTransportTest, StaffWritesRunThroughTheStepUpAndReadsStaySilent) {
    ShopPCouponAdminApi api = shopPCouponAdminOver(sysadmin.get(), nullptr);
    const ShopPCoupon coupon = ShopPCoupon::fromJson(Json{{"pcouponid", "7"}, {"ver", 4}});

    answer("/admin/shop/pcoupon/stop", Json{{"state", 1}, {"value", Json::object()}});
    EXPECT_TRUE(await(api.stop(coupon)).isDone());
    EXPECT_EQ(peer.requests().last().path, QStringLiteral("/api/v1/admin/shop/pcoupon/stop"));
    // A stop sends the id as a string and the version as a number, nothing else of the coupon.
    EXPECT_EQ(lastBody().dump(), R"({"pcouponid":"7","ver":4})");

    answer("/admin/shop/pcoupon/save", failure("shop.conflict", "Changed meanwhile"));
    ShopPCouponSaveBody body;
    body.pcouponid = "7";
    body.ver = 4;
    const WriteOutcome<QString> saved = await(api.save(body));
    // Writes hand a refusal back as an outcome, while the reads throw; failure() is read next,
    // hence the ASSERT.
    ASSERT_TRUE(saved.isRefused());
    EXPECT_EQ(saved.failure().key(), QStringLiteral("shop.conflict"));
    EXPECT_EQ(lastBody().dump(), body.toJson().dump());
    // Exactly one: a message shown by both the step-up and the transport would count two.
    EXPECT_EQ(toasts.size(), 1) << toasts.join(';').toStdString();

    toasts.clear();
    answer("/admin/shop/pcoupon/delete", failure("shop.promo_locked", "Still running"));
    EXPECT_TRUE(await(api.remove(coupon)).isRefused());
    EXPECT_EQ(toasts.size(), 1);

    toasts.clear();
    answer("/admin/shop/pcoupon/list", failure("system.permission_denied", "No access"));
    EXPECT_THROW(await(api.list({}, 0)), ShopPromoFailure);
    EXPECT_TRUE(toasts.isEmpty()) << toasts.join(';').toStdString();
    EXPECT_EQ(lastBody().dump(), R"({"state":0})");
}

}  // namespace shop_promo_transport_test_detail

}  // namespace zk::test
