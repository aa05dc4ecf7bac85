/*
 * Checks how a store reply becomes a ShopStoreInfo and how a change of the follow state is applied
 * to it. fromJson() accepts any JSON value and puts defaults where a member is missing or of the
 * wrong type. Locations are parsed into a list that copies of the store share, and location()
 * finds one of them by id. The follow state can be changed on the parsed store or on its cached
 * JSON, with the same treatment of an unknown follower count.
 */
#include "models/shop/common/shop_store_info.h"

#include <gtest/gtest.h>

namespace zk::test {

TEST(ShopStoreInfoTest, OfficialFollowsKindOrFlag) {
    struct Case {
        Json reply;
        qint64 kind;
        bool official;
    };
    // Kind 3 makes a store official even against an explicit false. Otherwise the flag decides,
    // and it takes 1, "1" and "true" but not 2 or "yes". That is wider than shop_read::flag(),
    // which refuses both texts. A missing or null kind becomes 1.
    const Case cases[] = {
        {{{"kind", 3}, {"official", false}}, 3, true},
        {Json::object(), 1, false},
        {{{"kind", nullptr}}, 1, false},
        {{{"official", "1"}}, 1, true},
        {{{"official", 1}}, 1, true},
        {{{"official", "true"}}, 1, true},
        {{{"official", "yes"}}, 1, false},
        {{{"official", 2}}, 1, false},
        {{{"kind", "3"}}, 3, true},
        {{{"kind", 2}, {"official", "0"}}, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.dump());
        const ShopStoreInfo s = ShopStoreInfo::fromJson(c.reply);
        EXPECT_EQ(s.kind, c.kind);
        EXPECT_EQ(s.official, c.official);
    }
}

TEST(ShopStoreInfoTest, FollowersAndNumbersReadLeniently) {
    // Unset means the count isn't known, which differs from a count of zero. Text that isn't a
    // number is kept as it came.
    EXPECT_FALSE(ShopStoreInfo::fromJson(Json::object()).followers);
    EXPECT_FALSE(ShopStoreInfo::fromJson(Json{{"followers", nullptr}}).followers);
    EXPECT_EQ(ShopStoreInfo::fromJson(Json{{"followers", 0}}).followers, QString("0"));
    EXPECT_EQ(ShopStoreInfo::fromJson(Json{{"followers", "many"}}).followers, QString("many"));

    // Null takes the default state 1, whereas unreadable text such as "busy" becomes 0. A number
    // is cut, 3.7 to 3, but the text "3.0" isn't an integer and gives 0.
    const ShopStoreInfo odd = ShopStoreInfo::fromJson(Json{{"state", nullptr}, {"modes", "x"}});
    EXPECT_EQ(odd.state, 1);
    EXPECT_EQ(odd.modes, 0);
    EXPECT_EQ(ShopStoreInfo::fromJson(Json{{"state", "busy"}}).state, 0);
    EXPECT_EQ(ShopStoreInfo::fromJson(Json{{"state", 3.7}}).state, 3);
    EXPECT_EQ(ShopStoreInfo::fromJson(Json{{"state", "3.0"}}).state, 0);
    EXPECT_EQ(ShopStoreInfo::fromJson(Json{{"merchantid", 12}}).merchantId, "12");
}

TEST(ShopStoreInfoTest, NonMapsReadAsDefaults) {
    // The defaults are those of an empty object, and nothing throws.
    for (const Json& v : {Json("store"), Json::array({1}), Json(nullptr), Json(7)}) {
        SCOPED_TRACE(v.dump());
        const ShopStoreInfo s = ShopStoreInfo::fromJson(v);
        EXPECT_EQ(s.name, "");
        EXPECT_EQ(s.kind, 1);
        EXPECT_EQ(s.state, 1);
        EXPECT_FALSE(s.official);
        EXPECT_TRUE(s.locations().isEmpty());
        EXPECT_EQ(s.open.state, "");
        EXPECT_EQ(s.open.nextMs, 0);
    }
}

TEST(ShopStoreInfoTest, LocationsKeepOrderAndDefaults) {
    // An object in place of the list isn't read as a single location.
    EXPECT_TRUE(ShopStoreInfo::fromJson(Json{{"locations", {{"a", 1}}}}).locations().isEmpty());
    EXPECT_TRUE(ShopStoreInfo::fromJson(Json{{"locations", "x"}}).locations().isEmpty());

    const ShopStoreInfo s = ShopStoreInfo::fromJson(
        Json{{"locations",
              Json::array({Json{{"locationid", "5"},
                                {"name", "Jalan Alor"},
                                {"blur", "2"},
                                {"lat", "3.1"},
                                {"lon", "101.7"},
                                {"address", "12 Jalan Alor"},
                                {"region1", "Kuala Lumpur"},
                                {"region1_id", "0"},
                                {"distance", {{"m", 850}}},
                                {"hours", {{"week", Json::array({Json{{"d", 1}, {"s", 1320}, {"e", 1560}}})}}},
                                {"open", {{"state", "open"}, {"next_ms", 99}}}},
                           42, Json{{"locationid", 6}, {"blur", "near"}, {"kind", 3}}})}});
    // The 42 in the middle isn't dropped: it becomes a location with default values, so positions
    // still match the reply.
    ASSERT_EQ(s.locations().size(), 3);
    const ShopStoreLoc& a = s.locations()[0];
    EXPECT_EQ(a.locationId, "5");
    EXPECT_EQ(a.blur, 2);
    EXPECT_TRUE(a.place.hasCoord());
    EXPECT_EQ(a.place.line(), "12 Jalan Alor, Kuala Lumpur");
    // The region id "0" means none and is stored as empty text.
    EXPECT_EQ(a.place.region1Id, "");
    EXPECT_EQ(a.distance->m, 850);
    EXPECT_EQ(a.hours.week.value(1).size(), 1);
    EXPECT_EQ(a.open.state, "open");
    const ShopStoreLoc& gap = s.locations()[1];
    EXPECT_EQ(gap.locationId, "");
    EXPECT_EQ(gap.kind, 1);
    EXPECT_EQ(gap.blur, 0);
    EXPECT_FALSE(gap.distance);
    EXPECT_EQ(s.locations()[2].blur, 0);
    EXPECT_EQ(s.locations()[2].kind, 3);
    // The pointer leads into the store's own list, so it must not be used after that list is gone.
    // The id came as a number and is matched as text.
    EXPECT_EQ(s.location("6"), &s.locations()[2]);
    // The default location in the middle has an empty id, yet an empty id must not find it.
    EXPECT_EQ(s.location(""), nullptr);
    EXPECT_EQ(s.location("9"), nullptr);
}

TEST(ShopStoreInfoTest, MediaAndBadgeNeedTheirKeys) {
    // Each part is present but without usable content: an empty key, plain text, and a badge text
    // of blanks. All three read as absent.
    const ShopStoreInfo bare = ShopStoreInfo::fromJson(
        Json{{"logo_media", {{"k", ""}}}, {"cover_media", "x"}, {"entity_badge", {{"text", "  "}}}});
    EXPECT_FALSE(bare.logoMedia);
    EXPECT_FALSE(bare.coverMedia);
    EXPECT_FALSE(bare.entityBadge);
    const ShopStoreInfo full =
        ShopStoreInfo::fromJson(Json{{"logo_media", {{"k", "l.png"}}}, {"entity_badge", {{"text", "Sdn Bhd"}}}});
    EXPECT_EQ(full.logoMedia->k, "l.png");
    EXPECT_EQ((*full.entityBadge)["text"], "Sdn Bhd");
}

TEST(ShopStoreInfoTest, WithFollowCopiesAndSharesLocations) {
    const ShopStoreInfo s =
        ShopStoreInfo::fromJson(Json{{"followers", "5"}, {"locations", Json::array({Json{{"locationid", "1"}}})}});
    // An unset count clears the old "5" instead of keeping it. The original store stays as it was.
    const ShopStoreInfo f = s.withFollow(true, std::nullopt);
    EXPECT_TRUE(f.followed);
    EXPECT_FALSE(f.followers);
    EXPECT_FALSE(s.followed);
    EXPECT_EQ(s.followers, QString("5"));
    // The same pointer on both sides: the copy shares the parsed locations.
    EXPECT_EQ(f.locationList.get(), s.locationList.get());

    const Json cached = shopStoreInfoWithFollow(Json{{"followers", "5"}, {"name", "A"}}, false, QString("4"));
    EXPECT_EQ(cached["followers"], "4");
    EXPECT_EQ(cached["followed"], false);
    // In the cached JSON the key is removed, not set to zero, so reading it again gives an unset
    // count.
    EXPECT_FALSE(shopStoreInfoWithFollow(cached, true, std::nullopt).contains("followers"));
}

}  // namespace zk::test
