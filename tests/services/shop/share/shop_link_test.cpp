// Shareable links: what they look like on a web base, when they may be
// offered, and which texts the one reader recognises.
#include "services/shop/share/shop_link.h"

#include "core/translator.h"

#include <gtest/gtest.h>

namespace zk::test {

namespace {

// Runs shop links both ways with plain values and no server. Texts go through shopLinkOf, which
// gives a ShopLink or nothing, and through ShopStoreLink::parse, which gives a store id or
// nothing. In the other direction, links are built on a web base and one of them is read back. The
// same base also decides whether a link may be offered and what the copied message says. The two
// helpers here make the expected links, with the unused fields left empty.
ShopLink store(const char* m) { return ShopLink{ShopLinkKind::store, m, {}, {}}; }
ShopLink product(const char* m, const char* p, const char* l = "") { return ShopLink{ShopLinkKind::product, m, p, l}; }

}  // namespace

TEST(ShopLinkTest, RecognisesStoreAndProductLinksAndNothingElse) {
    struct Case {
        const char* text;
        // Decides whether a text that is just a number counts as a store link: "  1234 " is store
        // 1234 with it and nothing without it.
        bool bareId;
        std::optional<ShopLink> link;
    };
    // The scheme may be in capitals and the host is free, but the path has to match exactly, case
    // and final slash included. When a parameter is repeated the last one counts, even if it is
    // bad. A bad store or product id voids the whole link, while a bad location id is merely
    // dropped. Ids start at 1, without leading zeros, and 9223372036854775808 is one past the
    // largest signed 64-bit number.
    const std::vector<Case> cases = {
        {"  1234 ", true, store("1234")},
        {"  1234 ", false, std::nullopt},
        {"0123", true, std::nullopt},
        {"9223372036854775808", true, std::nullopt},
        {"https://shop.example.com/shop/store?merchantid=7", false, store("7")},
        {"HTTPS://shop.example.com/shop/store?merchantid=7", false, store("7")},
        {"http://other.host:8080/shop/store?merchantid=7&x=1", false, store("7")},
        {"ftp://shop.example.com/shop/store?merchantid=7", false, std::nullopt},
        {"https:///shop/store?merchantid=7", false, std::nullopt},
        {"https://shop.example.com/shop/store/?merchantid=7", false, std::nullopt},
        {"https://shop.example.com/Shop/Store?merchantid=7", false, std::nullopt},
        {"https://shop.example.com/shop/store?merchantid=0", false, std::nullopt},
        {"https://shop.example.com/shop/store", false, std::nullopt},
        {"https://shop.example.com/shop/store?merchantid=1&merchantid=2", false, store("2")},
        {"https://shop.example.com/shop/store?merchantid=1&merchantid=x", false, std::nullopt},
        {"https://shop.example.com/shop/product?merchantid=7&productid=8", false, product("7", "8")},
        {"https://shop.example.com/shop/product?merchantid=7&productid=8&locationid=abc", false, product("7", "8")},
        {"https://shop.example.com/shop/product?merchantid=7&productid=8&locationid=7", false, product("7", "8", "7")},
        {"https://shop.example.com/shop/product?merchantid=7", false, std::nullopt},
        {"https://shop.example.com/shop/product?merchantid=7&productid=0", false, std::nullopt},
        {"https://shop.example.com/shop/product?merchantid=%37&productid=8", false, product("7", "8")},
        // An id with a final line break is no id.
        {"https://shop.example.com/shop/store?merchantid=5%0A", false, std::nullopt},
        {"https://shop.example.com/shop/product?merchantid=7&productid=8%0A", false, std::nullopt},
        {"https://shop.example.com/shop/product?merchantid=7&productid=8&locationid=7%0A", false, product("7", "8")},
        {"not a link", true, std::nullopt},
        {"", true, std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<ShopLink> got = shopLinkOf(QString::fromUtf8(c.text), c.bareId);
        EXPECT_EQ(got, c.link) << c.text << " bare " << c.bareId << " got "
                               << (got ? got->toString().toStdString() : std::string("none"));
    }
}

TEST(ShopLinkTest, ParseGivesOnlyStoreIds) {
    EXPECT_EQ(ShopStoreLink::parse(" 55 "), QStringLiteral("55"));
    EXPECT_EQ(ShopStoreLink::parse("https://a.b/shop/store?merchantid=55"), QStringLiteral("55"));
    // The link does hold store id 55, but a product link must not pass for a link to its store.
    EXPECT_EQ(ShopStoreLink::parse("https://a.b/shop/product?merchantid=55&productid=6"), std::nullopt);
    EXPECT_EQ(ShopStoreLink::parse("0"), std::nullopt);
}

TEST(ShopLinkTest, LinksOnTheWebBaseAndWhenTheyMayBeOffered) {
    const QString base = QStringLiteral("https://market.example.com/");
    // The base ends in a slash and the path begins with one; the built link has a single slash
    // there.
    EXPECT_EQ(ShopStoreLink::of("12", base), "https://market.example.com/shop/store?merchantid=12");
    EXPECT_EQ(ShopStoreLink::ofProduct("12", "34", base),
              "https://market.example.com/shop/product?merchantid=12&productid=34");
    EXPECT_EQ(shopLinkOf(ShopStoreLink::ofProduct("12", "34", base)), product("12", "34")) << "a built link reads back";
    EXPECT_TRUE(ShopStoreLink::available(base));
    EXPECT_FALSE(ShopStoreLink::dev(base));

    EXPECT_FALSE(ShopStoreLink::available(QString()));
    // Without a base, the builder still returns the bare path and signals nothing, so available()
    // is what tells that there is no link to offer.
    EXPECT_EQ(ShopStoreLink::of("12", QString()), "/shop/store?merchantid=12");
    for (const char* local : {"http://localhost:5173", "http://127.0.0.1", "http://10.0.2.2:8080/"}) {
        EXPECT_FALSE(ShopStoreLink::available(local)) << local;
        EXPECT_TRUE(ShopStoreLink::dev(local)) << local;
    }
    // The whole host name counts: one that merely begins with "localhost" is not local.
    EXPECT_FALSE(ShopStoreLink::isLocal("https://localhost.example.com"));

    const QString copied = tr(QStringLiteral("shopcln_link_copied"));
    // The expected text is looked up through tr(), so the test doesn't depend on the language in
    // use.
    EXPECT_EQ(ShopStoreLink::copiedText(base), copied);
    EXPECT_EQ(ShopStoreLink::copiedText("http://localhost:5173"),
              copied + QStringLiteral(" · ") + tr(QStringLiteral("shopcln_dev_link")));
}

}  // namespace zk::test
