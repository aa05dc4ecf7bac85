// The peer's "/dev/shop" page: a second staff member's save of a stored
// product, price list or price rule raises its version and changes what was
// asked, a delete removes it; one the store lacks, a price that is no whole
// number, an adjustment outside 50 to 300 % or a priority past 9999 changes nothing;
// a promotion it stops and a platform budget it spends.
#include "peer/shop_dev_page.h"
#include "peer/shop_peer.h"
#include "peer/test_peer.h"
#include "support/test_util.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <memory>

namespace zk::peer {
namespace {

// Sends real HTTP GETs to a peer running in the test and then looks into the peer's own store to
// see what they changed. SetUp installs the shop and the page, starts listening and saves one
// product, whose id the product test uses. get() turns key and value pairs into the query and
// returns the page's text. Each test matches that text, and most also read the record again,
// because a page can report a refusal and still have written something.
class ShopDevPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        shop.install(peer);
        installShopDevPage(peer, shop);
        ASSERT_TRUE(peer.listen(0));
        // One saved product of the owner's store.
        SealedCall call;
        call.session.sn = shop.merchant.ownerSn;
        // Product id and version both go in as "0" for a product that does not exist yet; the
        // reply carries the id it was given.
        call.body = Json{{"merchantid", ShopProductPeer::kOwnStore}, {"productid", "0"}, {"version", "0"},
                         {"intent", "draft"}, {"title", Json{{"en", "Kopi"}}},
                         {"skus", Json::array({Json{{"skuid", "0"}, {"spec", Json::object()}, {"price", "990"}}})}};
        // Calls the merchant peer directly, not over HTTP, which is why the owner's sn is put into
        // the session by hand.
        const SealedReply saved = shop.merchant.answer(QStringLiteral("/shop/product/save"), call);
        productid = QString::fromStdString(saved.map["value"].value("productid", std::string()));
        // An empty id would make the page show its form alone, so the fixture stops here and no
        // test body runs.
        ASSERT_FALSE(productid.isEmpty()) << saved.map.dump();
    }
    QString get(const QList<std::pair<QString, QString>>& items) {
        QUrl url = peer.baseUrl().resolved(QUrl(QStringLiteral("/dev/shop")));
        QUrlQuery q;
        for (const auto& [k, v] : items) q.addQueryItem(k, v);
        url.setQuery(q);
        std::unique_ptr<QNetworkReply> reply(nam.get(QNetworkRequest(url)));
        // Waits up to 15 seconds. The check is not fatal, so after a timeout the caller still gets
        // whatever text had arrived and its own match fails as well.
        EXPECT_TRUE(test::spinUntil([&] { return reply->isFinished(); }, 15000));
        return QString::fromUtf8(reply->readAll());
    }
    // Reads the store anew on each call. A missing record becomes a null Json, on which value()
    // throws, so a lost product cannot pass by way of default values.
    Json stored() { return shop.merchant.record(QString::fromLatin1(ShopProductPeer::kOwnStore), productid).value_or(Json()); }

    TestPeer peer;
    ShopPeer shop;
    QNetworkAccessManager nam;
    QString productid;
};

TEST_F(ShopDevPageTest, AnotherStaffMembersSaveRaisesTheVersionOnlyForAStoredProductAndAWholePrice) {
    const std::string before = stored().value("version", "");
    const QString page = get({{"productid", productid}, {"title", "Kopi from the desk"}, {"price", "1250"}});
    EXPECT_TRUE(page.contains(QStringLiteral("saved by another staff member"))) << page.toStdString();
    EXPECT_EQ(stored().value("title", Json::object()).value("en", ""), "Kopi from the desk");
    EXPECT_EQ(stored()["skus"][0].value("price", ""), "1250");
    EXPECT_NE(stored().value("version", ""), before);

    // The version after the accepted save is the baseline that the refused requests below must
    // leave alone.
    const std::string now = stored().value("version", "");
    // A null productid stands for the fixture's product, while an empty one is really sent empty.
    struct Case {
        const char* productid;
        const char* price;
        const char* says;
    };
    const Case cases[] = {
        {"999999", "", "no product 999999"},
        {"", "", "Another staff member"},  // the form alone
        {nullptr, "12.5", "whole number"},
        {nullptr, "-1", "whole number"},
    };
    for (const Case& c : cases) {
        const QString id = c.productid ? QString::fromLatin1(c.productid) : productid;
        // Every row also asks for the title "Other", so a page that wrote the title before
        // refusing the price "12.5" would be caught by the title check below.
        const QString shown = get({{"productid", id}, {"title", "Other"}, {"price", QString::fromLatin1(c.price)}});
        EXPECT_TRUE(shown.contains(QString::fromLatin1(c.says))) << c.price << shown.toStdString();
        EXPECT_EQ(stored().value("version", ""), now) << c.price;
        EXPECT_EQ(stored().value("title", Json::object()).value("en", ""), "Kopi from the desk");
    }
}

TEST_F(ShopDevPageTest, AnotherStaffMemberChangesOrDeletesAPriceListOrRule) {
    shop.prices.seedDemo();
    const QString store = QString::fromLatin1(ShopProductPeer::kOwnStore);
    // first() needs a non-empty list, so the demo data has to be seeded before this.
    const QString plid = shop.prices.book(store).lists.first().plid;
    const QString ruleid = QString::fromStdString(shop.prices.book(store).rules.first().value("ruleid", std::string()));
    auto list = [&] { return shop.prices.list(store, plid).value_or(Json()); };
    auto rule = [&] { return shop.prices.rule(store, ruleid).value_or(Json()); };

    EXPECT_TRUE(get({{"plid", plid}, {"adjust", "92.5"}, {"name", "Mid Valley mall"}}).contains(QStringLiteral("version now 2")));
    // The page takes percent and the list keeps hundredths of a percent: 92.5 becomes 9250.
    EXPECT_EQ(list().value("adjust_bp", 0), 9250);
    EXPECT_EQ(list().value("name", ""), "Mid Valley mall");
    EXPECT_TRUE(get({{"ruleid", ruleid}, {"priority", "7"}, {"name", "Pros"}}).contains(QStringLiteral("version now 2")));
    EXPECT_EQ(rule().value("priority", 0), 7);
    // A rule keeps its name per language and the page's plain text lands under "en", whereas a
    // price list's name is a single string.
    EXPECT_EQ(rule()["name"].value("en", ""), "Pros");

    struct Case {
        const char* key;
        const char* id;
        const char* field;
        const char* value;
        const char* says;
    };
    // 49.99 and 10000 lie just outside their ranges. The rows with id "1" carry acceptable values,
    // so only the unknown id can be the reason for refusal.
    const Case unchanged[] = {
        {"plid", nullptr, "adjust", "49.99", "50 to 300 percent"},
        {"plid", nullptr, "adjust", "ninety", "50 to 300 percent"},
        {"plid", "1", "adjust", "95", "no price list 1"},
        {"ruleid", nullptr, "priority", "10000", "0 to 9999"},
        {"ruleid", "1", "priority", "5", "no price rule 1"},
    };
    for (const Case& c : unchanged) {
        // A null id picks the seeded list or rule according to the key, so {"ruleid", nullptr}
        // sends ruleid.
        const QString id = c.id ? QString::fromLatin1(c.id) : QString::fromLatin1(c.key) == QLatin1String("plid") ? plid : ruleid;
        const QString shown = get({{QString::fromLatin1(c.key), id}, {QString::fromLatin1(c.field), QString::fromLatin1(c.value)}});
        EXPECT_TRUE(shown.contains(QString::fromLatin1(c.says))) << c.value << shown.toStdString();
    }
    // Both records went to version 2 with the accepted saves above; still being 2 after five
    // refusals shows that none of them wrote.
    EXPECT_EQ(list().value("version", ""), "2");
    EXPECT_EQ(rule().value("version", ""), "2");

    EXPECT_TRUE(get({{"plid", plid}, {"delete", "1"}}).contains(QStringLiteral("deleted")));
    // Asks the store itself, since the list lambda would turn a missing entry into a null Json.
    EXPECT_FALSE(shop.prices.list(store, plid).has_value());
    EXPECT_TRUE(get({{"ruleid", ruleid}, {"delete", "1"}}).contains(QStringLiteral("deleted")));
    EXPECT_FALSE(shop.prices.rule(store, ruleid).has_value());
}

TEST_F(ShopDevPageTest, AnotherStaffMemberStopsAPromotionOrSpendsAPlatformBudget) {
    shop.promos.seedDemo();
    const QString promoid = shop.promos.demoCoupon, pcouponid = shop.promos.demoPlatformClaim;
    EXPECT_TRUE(get({{"promoid", promoid}}).contains(QStringLiteral("stopped")));
    EXPECT_EQ(shop.promos.promo(promoid)->state, 3);
    // The same id a second time: a stopped promotion no longer counts as running, so the page
    // refuses it.
    EXPECT_TRUE(get({{"promoid", promoid}}).contains(QStringLiteral("no running promotion")));

    EXPECT_TRUE(get({{"pcouponid", pcouponid}, {"spend", "0"}}).contains(QStringLiteral("above 0")));
    EXPECT_TRUE(get({{"pcouponid", pcouponid}, {"spend", "1200"}}).contains(QStringLiteral("spent 1200 of")));
    // 1200 is already spent by now, yet the page shows the whole budget as spent: the figure is
    // the running total, not the amount this request added.
    EXPECT_TRUE(get({{"pcouponid", pcouponid}, {"spend", "all"}}).contains(QStringLiteral("spent ") + shop.promos.pcoupon(pcouponid)->budget));
    EXPECT_TRUE(get({{"pcouponid", QStringLiteral("1")}, {"spend", "all"}}).contains(QStringLiteral("no platform coupon 1")));
}

}  // namespace
}  // namespace zk::peer
