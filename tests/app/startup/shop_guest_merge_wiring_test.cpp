// What a guest collected on the device reaches the account that signs in, as
// the app puts it together, against the test peer's merges: the trail, the
// favourites in batches of 200 and the cart; a failed batch keeps the rest on
// the device; a switch to another account stops the merge.
#include "core/kv_box.h"
#include "core/registry.h"
#include "core/uncaught_error.h"
#include "services/account/auth/auth_service.h"
#include "services/shop/kit/shop_services.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace zk {
namespace {

constexpr const char* kSn = "1001";

class ShopGuestMergeWiringTest : public test::ComposedAppTest {
protected:
    void installPeer() override { kex.setSessionSn(QString::fromLatin1(kSn)); }

    // A guest's trail of two products, 300 product and 150 store favourites
    // and a cart of three lines, as the storefront leaves them on the device.
    void seedGuest() {
        KvBox& box = KvBox::defaultBox();
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        box.put(QStringLiteral("shop_trail:guest"),
                Json::array({Json{{"merchantid", "31"}, {"productid", "7"}, {"at_ms", now - 1000}},
                             Json{{"merchantid", "31"}, {"productid", "8"}, {"at_ms", now - 2000}}}));
        Json p = Json::array(), s = Json::array();
        for (int i = 0; i < 300; ++i) p.push_back(Json{{"m", "31"}, {"p", std::to_string(100 + i)}, {"at", now - i}});
        for (int i = 0; i < 150; ++i) s.push_back(Json{{"m", std::to_string(500 + i)}, {"at", now - i}});
        box.put(QStringLiteral("shop_guest_fav"), Json{{"p", p}, {"s", s}});
        Json cart = Json::array();
        for (int i = 0; i < 3; ++i)
            cart.push_back(Json{{"id", "g" + std::to_string(now) + std::to_string(100 + i)}, {"m", "31"}, {"l", "0"},
                                {"p", std::to_string(7 + i)}, {"s", "0"}, {"qty", "1"}, {"at", now}});
        box.put(QStringLiteral("shop_guest_cart"), cart);
    }
    int favsOnDevice() const {
        const Json raw = KvBox::defaultBox().value(QStringLiteral("shop_guest_fav"));
        return raw.is_object() ? int(raw.value("p", Json::array()).size() + raw.value("s", Json::array()).size()) : 0;
    }
    QList<int> favBatches() const {
        QList<int> out;
        for (const Json& b : shop.merges.favBodies) out << int(b["items"].size());
        return out;
    }
    // The sign-in and the merge it starts, until the merge is over.
    void signInAndMerge() {
        ASSERT_NO_FATAL_FAILURE(composeSignedIn(QString::fromLatin1(kSn)));
        ASSERT_TRUE(test::spinUntil([&] {
            const AuthService& auth = find<AuthService>();
            const bool switched = switchTo.isEmpty() || (auth.loggedIn().get() && auth.sn() == switchTo);
            return switched && !find<ShopServices>().guestData().pendingFor(QString::fromLatin1(kSn));
        }, 15000));
    }

    QString switchTo;  // the account a test switches to during the merge
};

TEST_F(ShopGuestMergeWiringTest, TheGuestsTrailFavouritesAndCartReachTheAccountAtSignIn) {
    seedGuest();
    // The server skips a product and a store it no longer has, and one cart line.
    shop.merges.skipFav = {QStringLiteral("31:100"), QStringLiteral("500:")};
    shop.merges.skipCartProducts = {QStringLiteral("9")};
    ASSERT_NO_FATAL_FAILURE(signInAndMerge());
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(favBatches(), QList<int>({200, 200, 50}));
    EXPECT_EQ(shop.merges.favs.value(kSn).size(), 448);
    EXPECT_EQ(shop.merges.favBodies[1]["items"][100]["kind"], 2) << "the stores follow the products";
    EXPECT_EQ(shop.merges.favBodies[0]["platform"], "linux");
    ASSERT_EQ(shop.merges.cartBodies.size(), 1);
    EXPECT_EQ(shop.merges.carts.value(kSn).size(), 2);
    // The notes the favourites and cart pages take once.
    ShopGuestData& guest = find<ShopServices>().guestData();
    EXPECT_EQ(guest.takeSkipped(QString::fromLatin1(kSn)), 2);
    EXPECT_EQ(guest.takeCartSkipped(QString::fromLatin1(kSn)), 1);
    EXPECT_EQ(guest.takeSkipped(QString::fromLatin1(kSn)), std::nullopt);

    KvBox& box = KvBox::defaultBox();
    EXPECT_EQ(favsOnDevice(), 0);
    EXPECT_FALSE(box.contains(QStringLiteral("shop_guest_fav")));
    EXPECT_FALSE(box.contains(QStringLiteral("shop_guest_cart")));
    EXPECT_FALSE(box.contains(QStringLiteral("shop_trail:guest")));
    const Json trail = box.value(QStringLiteral("shop_trail:") + kSn);
    ASSERT_EQ(trail.size(), 2u);
    EXPECT_EQ(trail[0]["productid"], "7");
    EXPECT_EQ(find<ShopServices>().trail().read().size(), 2) << "the pages' trail is the account's now";

    // Signing out takes the account's trail off the device.
    AuthService& auth = find<AuthService>();
    test::await(auth.logout(std::nullopt));
    EXPECT_FALSE(box.contains(QStringLiteral("shop_trail:") + kSn));
}

TEST_F(ShopGuestMergeWiringTest, AFailedBatchKeepsItAndTheRestOnTheDevice) {
    seedGuest();
    shop.merges.failFavCall = 2;
    ASSERT_NO_FATAL_FAILURE(signInAndMerge());
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(favBatches(), QList<int>({200, 200})) << "nothing after the failed batch";
    EXPECT_EQ(shop.merges.favs.value(kSn).size(), 200);
    EXPECT_EQ(favsOnDevice(), 250);
    const Json raw = KvBox::defaultBox().value(QStringLiteral("shop_guest_fav"));
    EXPECT_EQ(raw["p"][0]["p"], "300") << "the failed batch starts where the accepted one ended";
    EXPECT_EQ(shop.merges.carts.value(kSn).size(), 3);
}

TEST_F(ShopGuestMergeWiringTest, ASwitchToAnotherAccountStopsTheMerge) {
    seedGuest();
    // While the first batch is answered the user switches to account 1002.
    switchTo = QStringLiteral("1002");
    shop.merges.onFavCall = [this](int call) {
        if (call != 1) return;
        AuthService& auth = find<AuthService>();
        runDetached(auth.login(Json{{"token", toStd(auth.token())}, {"sn", toStd(switchTo)}}), QStringLiteral("switch"));
    };
    ASSERT_NO_FATAL_FAILURE(signInAndMerge());
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(find<AuthService>().sn(), "1002");
    EXPECT_EQ(favBatches(), QList<int>({200})) << "no batch after the switch";
    EXPECT_EQ(favsOnDevice(), 450) << "the answer of the old session is dropped; the favourites stay";
    EXPECT_TRUE(shop.merges.favs.value("1002").isEmpty());
    EXPECT_EQ(shop.merges.carts.value(kSn).size(), 3) << "the cart went before the switch";
}

}  // namespace
}  // namespace zk
