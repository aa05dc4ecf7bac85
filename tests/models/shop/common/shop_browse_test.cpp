/*
 * Checks that browse data turns loose JSON into usable values without failing, and that the keys
 * and digests derived from it stay stable. Most tests build a small reply, pass it to a fromJson
 * reader and look at the resulting fields. The product card contains the buy mode and the price,
 * so its test covers the nesting, while separate tests cover the rules of each part. Coordinates
 * and the store listing query are checked through the exact text they produce. The tests share no
 * state and can run in any order.
 */
#include "models/shop/common/shop_browse.h"

#include <gtest/gtest.h>

namespace zk::test {

TEST(ShopBrowseTest, ProductCardReadsLeniently) {
    // An array in place of a map must give a card of defaults, including the non-empty ones "0"
    // and "on".
    const ShopProductItem none = ShopProductItem::fromJson(Json::array({1}));
    EXPECT_EQ(none.locationid, "0");
    EXPECT_EQ(none.sale, "on");
    EXPECT_FALSE(none.cover);
    EXPECT_FALSE(none.store);
    EXPECT_EQ(none.price.from, "");
    EXPECT_EQ(none.buy.mode, 0);
    // An empty locationid is kept as sent, so the default "0" stands in for an absent value and
    // not for an empty one.
    EXPECT_EQ(ShopProductItem::fromJson(Json{{"locationid", ""}}).locationid, "");
    EXPECT_EQ(ShopProductItem::fromJson(Json{{"locationid", nullptr}, {"sale", nullptr}}).sale, "on");

    const ShopProductItem p = ShopProductItem::fromJson(Json{{"merchantid", 7},
                                                             {"productid", "9"},
                                                             {"cover", {{"k", "a.jpg"}}},
                                                             {"store", "x"},
                                                             {"distance", {{"m", "1200"}, {"approx", 1}}},
                                                             {"spec_n", "0x2"},
                                                             {"price", {{"from", 100}}}});
    EXPECT_EQ(p.key(), "7:9");
    EXPECT_EQ(p.cover->k, "a.jpg");
    EXPECT_EQ(p.cover->t, 1);
    // The store arrives as a text instead of a map and is left unset, while the rest of the card
    // is still read.
    EXPECT_FALSE(p.store);
    EXPECT_EQ(p.distance->m, 1200);
    EXPECT_TRUE(p.distance->approx);
    // The integer reader accepts a hexadecimal prefix, so "0x2" gives 2 and not 0.
    EXPECT_EQ(p.specN, 2);
    EXPECT_EQ(p.price.from, "100");
}

TEST(ShopBrowseTest, SalesCounts) {
    // A count is kept when it has one to ten digits, no leading zero and at most one plus sign at
    // the end. Ten digits pass and eleven do not, and anything else reads as the empty text.
    const std::pair<Json, QString> cases[] = {{"10000+", "10000+"}, {12, "12"}, {"1234567890", "1234567890"},
                                              {"12345678901", ""},  {0, ""},    {"012", ""},
                                              {12.5, ""},           {"+", ""},  {nullptr, ""},
                                              {"12\n", ""},         {"1+2", ""}, {"12++", ""}};
    for (const auto& [sales, kept] : cases) {
        SCOPED_TRACE(sales.dump());
        EXPECT_EQ(ShopProductItem::fromJson(Json{{"sales", sales}}).sales, kept);
    }
}

TEST(ShopBrowseTest, BuyModes) {
    struct Case {
        const char* name;
        Json buy;
        int mode;
        QString skuid;
    };
    // Modes 1 and 3 need a usable SKU and fall back to 0 without one, while mode 2 discards the
    // SKU it was sent. Nineteen nines exceed the signed 64-bit range yet are kept, so the id has
    // to be checked as text and not parsed as a number.
    const Case cases[] = {
        {"direct", Json{{"mode", 1}, {"skuid", "42"}}, 1, "42"},
        {"stepper, number sku", Json{{"mode", "3"}, {"skuid", 42}}, 3, "42"},
        {"direct without a usable sku", Json{{"mode", 1}, {"skuid", "0"}}, 0, ""},
        {"sku beyond 19 digits", Json{{"mode", 1}, {"skuid", QString(20, '1').toStdString()}}, 0, ""},
        {"sku of 19 digits", Json{{"mode", 1}, {"skuid", QString(19, '9').toStdString()}}, 1, QString(19, '9')},
        {"sku with a letter", Json{{"mode", 3}, {"skuid", "4a2"}}, 0, ""},
        {"pick drops its sku", Json{{"mode", 2}, {"skuid", "42"}}, 2, ""},
        {"unknown mode", Json{{"mode", 7}, {"skuid", "42"}}, 0, ""},
        {"not a map", Json("1"), 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ShopBuy b = ShopBuy::fromJson(c.buy);
        EXPECT_EQ(b.mode, c.mode);
        EXPECT_EQ(b.skuid, c.skuid);
    }
    const ShopBuyQty q =
        ShopBuy::fromJson(Json{{"mode", 1}, {"skuid", "5"}, {"qty", {{"scale", 5}, {"min", ""}, {"max", "9"}}}}).qty;
    // The scale is held between 0 and 3: 5 becomes 3 here, and -2 becomes 0 below.
    EXPECT_EQ(q.scale, 3);
    // An empty min and an absent step both read as "1", since either one would leave the stepper
    // without a usable number.
    EXPECT_EQ(q.min, "1");
    EXPECT_EQ(q.step, "1");
    EXPECT_EQ(q.max, "9");
    EXPECT_EQ(ShopBuyQty::fromJson(Json{{"scale", -2}}).scale, 0);
}

TEST(ShopBrowseTest, CardRefsAndPrices) {
    const ShopCardRef store = ShopCardRef::store("7");
    // The key lists kind, merchant, product and location, and empty parts keep their colons. A
    // store therefore ends in two of them and cannot match a product of the same merchant.
    EXPECT_EQ(store.key(), "2:7::");
    // A store reference leaves productid out altogether but still writes its empty locationid.
    EXPECT_EQ(store.toJson(), (Json{{"kind", 2}, {"merchantid", "7"}, {"locationid", ""}}));
    const ShopCardRef product = ShopCardRef::product("7", "9", "3");
    EXPECT_EQ(product.key(), "1:7:9:3");
    EXPECT_EQ(product.toJson(), (Json{{"kind", 1}, {"merchantid", "7"}, {"productid", "9"}, {"locationid", "3"}}));
    EXPECT_EQ(ShopCardRef::product("7", "9", "3"), product);
    EXPECT_EQ(qHash(ShopCardRef::product("7", "9", "3")), qHash(product));
    // The location is part of the identity, so the same product without one is a different
    // reference.
    EXPECT_FALSE(ShopCardRef::product("7", "9") == product);

    // A range needs a non-empty upper price that differs from the lower one. Equal ends, or a
    // missing end, show as a single price.
    EXPECT_FALSE(ShopCardPrice::fromJson(Json{{"from", "100"}, {"to", "100"}}).ranged());
    EXPECT_FALSE(ShopCardPrice::fromJson(Json{{"from", "100"}, {"to", ""}}).ranged());
    EXPECT_TRUE(ShopCardPrice::fromJson(Json{{"from", "100"}, {"to", 200}}).ranged());
}

TEST(ShopBrowseTest, StoreCardAndMenu) {
    const ShopStoreItem s = ShopStoreItem::fromJson(
        Json{{"categories", {1, nullptr, "x"}}, {"logo_media", "a"}, {"open", {{"state", "rest"}, {"next_ms", 5}}}});
    EXPECT_EQ(s.locationid, "0");
    // An absent state reads as 1, while a sent "0" stays 0, as checked below.
    EXPECT_EQ(s.state, 1);
    // The null category becomes an empty text and keeps its place instead of being dropped.
    EXPECT_EQ(s.categories, (QStringList{"1", "", "x"}));
    EXPECT_FALSE(s.logoMedia);
    EXPECT_EQ(s.open.state, "rest");
    EXPECT_EQ(s.open.nextMs, 5);
    EXPECT_EQ(ShopStoreItem::fromJson(Json{{"state", "0"}}).state, 0);

    const ShopStoreMenu menu =
        ShopStoreMenu::fromJson(Json{{"sections", {"text", {{"sectionid", 3}, {"children", {5, {{"name", "Tea"}}}}}}}});
    // Here stray elements are dropped at both levels: "text" among the sections and 5 among the
    // children.
    ASSERT_EQ(menu.sections.size(), 1);
    EXPECT_EQ(menu.sections[0].sectionid, "3");
    ASSERT_EQ(menu.sections[0].children.size(), 1);
    EXPECT_EQ(menu.sections[0].children[0].name, "Tea");
    EXPECT_FALSE(menu.isEmpty());
    EXPECT_TRUE(ShopStoreMenu::fromJson(nullptr).isEmpty());
    // Emptiness is judged on the reply and not on the sections: a map with only an unknown key has
    // no sections, yet the menu is not empty.
    EXPECT_FALSE(ShopStoreMenu::fromJson(Json{{"other", true}}).isEmpty());
}

TEST(ShopBrowseTest, BrowseMetaDefaultsAndSorts) {
    // An empty map must give a complete set of options, so a screen can work before any settings
    // have arrived.
    const ShopBrowseMeta d = ShopBrowseMeta::fromJson(Json::object());
    EXPECT_EQ(d.radiusKm, "5");
    EXPECT_TRUE(d.wholesale);
    EXPECT_FALSE(d.adult);
    EXPECT_EQ(d.sorts, (QStringList{"default", "distance", "price_asc", "price_desc"}));
    EXPECT_EQ(d.storeSorts, (QStringList{"default", "distance"}));
    EXPECT_EQ(d.storeItemSorts, (QStringList{"default", "price_asc", "price_desc"}));
    EXPECT_EQ(d.deliveries, (QList<qint64>{1, 2, 4, 8, 16, 32}));
    EXPECT_EQ(d.distances, (QList<qint64>{1, 3, 5, 10}));
    EXPECT_EQ(d.qMinCjk, 1);
    EXPECT_EQ(d.qMinLatin, 2);
    EXPECT_EQ(d.qMax, 64);

    const ShopBrowseMeta m = ShopBrowseMeta::fromJson(Json{{"sorts", {"price_asc", "cheap", nullptr, "sales", "sales"}},
                                                           {"store_sorts", Json::array()},
                                                           {"store_item_sorts", {"nope"}},
                                                           {"deliveries", {"x", 2}},
                                                           {"distances", "1,3"},
                                                           {"wholesale", false},
                                                           {"q_min", {{"cjk", "2"}}},
                                                           {"radius_km", nullptr}});
    // Unknown and null names are filtered out, but order and repeats are kept, so "sales" appears
    // twice. It is accepted although it is not among the defaults.
    EXPECT_EQ(m.sorts, (QStringList{"price_asc", "sales", "sales"}));
    EXPECT_TRUE(m.storeSorts.isEmpty());
    // A list that held only unknown names ends up empty. The defaults return only when the value
    // is not a list, as with the text in distances.
    EXPECT_TRUE(m.storeItemSorts.isEmpty());
    // Numbers are not filtered the way names are: "x" becomes 0 and stays in the list.
    EXPECT_EQ(m.deliveries, (QList<qint64>{0, 2}));
    EXPECT_EQ(m.distances, (QList<qint64>{1, 3, 5, 10}));
    EXPECT_FALSE(m.wholesale);
    EXPECT_EQ(m.qMinCjk, 2);
    // Only cjk was sent in q_min, so the latin minimum keeps its own default.
    EXPECT_EQ(m.qMinLatin, 2);
    EXPECT_EQ(m.radiusKm, "5");
}

TEST(ShopBrowseTest, QuantizedCoordinates) {
    // Values are rounded to three decimals with halves going away from zero, and trailing zeros
    // are dropped: 0.9995 gives "1" and 2.0004 gives "2". A result of zero never keeps a minus
    // sign. Texts such as "inf" and "nan" can parse as doubles, so a successful parse alone is not
    // enough to accept a value.
    const std::pair<QString, QString> cases[] = {
        {"1.23456", "1.235"},
        {"-0.0005", "-0.001"},
        {"10.1", "10.1"},
        {"3", "3"},
        {"2.0004", "2"},
        {"-0.0004", "0"},
        {"", ""},
        {"north", ""},
        {"1.2345", "1.235"},
        {"-1.2345", "-1.235"},
        {" 101.6869 ", "101.687"},
        {"0.9995", "1"},
        {"-999.9999", "-1000"},
        {"1e-3", "0.001"},
        {"inf", ""},
        {"nan", ""},
        {".5", "0.5"},
        {"+3.14159", "3.142"},
        {"-0", "0"},
    };
    for (const auto& [text, rounded] : cases) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(shopQuantizeCoord(text), rounded);
    }
}

}  // namespace zk::test

namespace zk::test {

TEST(ShopBrowseTest, StoreListingQuery) {
    ShopStoreItemsQuery query;
    query.merchantid = "7";
    query.locationid = "3";
    // Unset filters keep their empty slots, and the unset sort is spelled out as default.
    EXPECT_EQ(query.digest(), "items|7|3|||||default");
    // The cursor is an argument and not part of the query, so one query serves every page of the
    // listing.
    const Json first = query.toJson("");
    EXPECT_EQ(first["limit"], 30);
    EXPECT_EQ(first["after"], "");
    EXPECT_EQ(first["price_min"], "");
    ShopStoreItemsQuery later = query;
    later.limit = 10;
    // The page size is left out of the digest because it does not change which listing is meant.
    // The search text does, so adding "tea" gives a new digest.
    EXPECT_EQ(later.digest(), query.digest());
    later.q = "tea";
    EXPECT_NE(later.digest(), query.digest());
}

}  // namespace zk::test
