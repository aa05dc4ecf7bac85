/*
 * Feeds loosely shaped JSON to places, shop locations and visibility settings and checks the
 * fields that come out, plus the JSON that places and tiers write back. Some of that output is
 * compared as dumped text, so the order of its keys and the quoting of its values count as well.
 */
#include "models/shop/common/shop_place.h"

#include <gtest/gtest.h>

namespace zk::test {

TEST(ShopPlaceTest, ReadsAndWritesPlaces) {
    // A region id of "0" means none: it reads as an empty string, and toJson turns the empty
    // string back into "0".
    const ShopPlace unknown = ShopPlace::fromJson(Json{{"region1_id", "0"}, {"lat", 3.5}});
    EXPECT_EQ(unknown.region1Id, "");
    EXPECT_EQ(unknown.lat, "3.5");
    EXPECT_FALSE(unknown.hasCoord());
    EXPECT_EQ(unknown.toJson().dump(),
              R"({"country":"","region1":"","region2":"","region3":"","address":"","postcode":"",)"
              R"("lat":"3.5","lon":"","region1_id":"0"})");
    EXPECT_EQ(ShopPlace::fromJson(Json{{"region1_id", 12}}).toJson()["region1_id"], "12");
    EXPECT_EQ(ShopPlace::fromJson(Json::object()).toJson()["region1_id"], "0");
    // Both coordinates only have to be non-empty; "x" counts although it is no number.
    EXPECT_TRUE(ShopPlace::fromJson(Json{{"lat", "1"}, {"lon", "x"}}).hasCoord());

    // The line runs from address through region3 and region2 to region1, skipping empty parts.
    // Country and postcode never enter it, so a place with only those two gives an empty line.
    const std::pair<Json, const char*> lines[] = {
        {Json{{"region1", "Selangor"}, {"address", "1 Jalan"}}, "1 Jalan, Selangor"},
        {Json{{"region1", "A"}, {"region2", "B"}, {"region3", "C"}, {"address", "D"}, {"country", "MY"}}, "D, C, B, A"},
        {Json{{"country", "MY"}, {"postcode", "50000"}}, ""},
        {Json::object(), ""},
    };
    for (const auto& [json, line] : lines) EXPECT_EQ(ShopPlace::fromJson(json).line(), line) << json.dump();
}

TEST(ShopPlaceTest, LocationsTakeFlatPlaces) {
    const ShopLocation empty = ShopLocation::fromJson("x");
    EXPECT_EQ(empty.kind, 1);
    EXPECT_EQ(empty.state, 1);
    // Null here means the "place" key is left out; "text" is a place that is not an object. Either
    // way the location's own flat keys fill the place.
    for (const Json& place : {Json(), Json("text")}) {
        Json m = {{"locationid", "4"}, {"address", "Main St"}, {"region1", "Johor"}, {"tz", "Asia/Kuala_Lumpur"}};
        if (!place.is_null()) m["place"] = place;
        const ShopLocation l = ShopLocation::fromJson(m);
        EXPECT_EQ(l.place.address, "Main St");
        EXPECT_EQ(l.place.region1, "Johor");
        EXPECT_EQ(l.tz, "Asia/Kuala_Lumpur");
    }
    const ShopLocation nested =
        ShopLocation::fromJson(Json{{"address", "flat"}, {"place", {{"address", "nested"}}}, {"kind", 3}});
    EXPECT_EQ(nested.place.address, "nested");
    EXPECT_EQ(nested.kind, 3);
}

TEST(ShopPlaceTest, VisibilityAudiences) {
    const ShopVisibility v = ShopVisibility::fromJson(Json{
        {"vis", 1},
        {"accounts", {Json{{"sn", 10}, {"name", "Ann"}}}},
        {"groups", {Json{{"groupid", "g"}, {"gone", true}}}},
        {"tiers", {"gold", Json{{"type", "2"}, {"rank_min", 3}, {"rank_max", 9.7}}}},
        {"locked", 1}});
    EXPECT_EQ(v.vis, 1);
    EXPECT_TRUE(v.locked);
    EXPECT_EQ(v.accounts, (QList<ShopVisAccount>{{"10", "Ann"}}));
    EXPECT_EQ(v.groups, (QList<ShopVisGroup>{{"g", "", true}}));
    ASSERT_EQ(v.tiers.size(), 2);
    // The bare string "gold" keeps its slot as a default tier instead of being dropped.
    EXPECT_EQ(v.tiers[0], ShopVisTier{});
    EXPECT_EQ(v.tiers[1], (ShopVisTier{2, 3, 9}));
    EXPECT_NE(v.tiers[1], (ShopVisTier{2, 3, 8}));
    EXPECT_EQ(v.tiers[1].toJson().dump(), R"({"type":2,"rank_min":3,"rank_max":9})");
}

}  // namespace zk::test
