// The buyer's place: what a stored place reads as, the country it browses
// when there is none, the owner switch, the located place's expiry after a
// long background stay, and the location bar with its picker.
#include "services/shop/places/shop_places.h"
#include "services/shop/places/ui/shop_location_bar.h"

#include "services/shop/kit/shop_local.h"
#include "services/shop/kit/shop_mem_store.h"
#include "support/manual_time.h"
#include "support/test_util.h"
#include "widgets/country_picker.h"

#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace zk {
namespace {

// Drives ShopPlaces against an in-memory store, a manual clock, and owner and region strings that
// a test may change after the object is built. A place comes in either as JSON under the owner's
// place key or through set, and is read back through place, near, country and the changes counter.
// Places made by located and chosen differ in src, which decides whether a place is written to the
// store and whether it can expire. The location bar tests reuse the same fixture and script the
// page that the bar opens.
AppBrowsePlace located(QString lat, QString lon, QString name = "KLCC") {
    return AppBrowsePlace{std::move(name), std::move(lat), std::move(lon), "MY", AppBrowsePlace::device};
}
AppBrowsePlace chosen(QString lat, QString lon, QString name = "Bangsar", QString country = "MY") {
    return AppBrowsePlace{std::move(name), std::move(lat), std::move(lon), std::move(country), AppBrowsePlace::chosen};
}

class ShopPlacesTest : public ::testing::Test {
protected:
    // The lambdas read owner and region when they are called, so a test switches accounts by
    // assigning the member and keeps the same ShopPlaces. The store and clock belong to the
    // fixture, so the result must not outlive it.
    std::unique_ptr<ShopPlaces> make() {
        ShopPlaces::Deps deps;
        deps.owner = [this] { return owner; };
        deps.storeOf = store.storeOf();
        deps.clock = &clock;
        deps.platformRegion = [this] { return region; };
        return std::make_unique<ShopPlaces>(std::move(deps));
    }

    QString owner = "guest";
    QString region;
    test::ShopMemStore store;
    test::ManualClock clock;
};

TEST_F(ShopPlacesTest, StoredPlacesReadLenientlyAndOnlyWithATwoLetterCountry) {
    struct Case {
        const char* name;
        Json stored;
        std::optional<AppBrowsePlace> expect;
    };
    // The country decides whether a place is read at all: " my " becomes MY and a missing lon is
    // just left empty, while MYS or no country gives nothing even with both coordinates. For src,
    // the number 1 means device but the string "1" reads as chosen.
    const Case cases[] = {
        {"lower-case country with blanks, src 1, no lon",
         Json{{"country", " my "}, {"src", 1}, {"lat", "3.139"}},
         AppBrowsePlace{"", "3.139", "", "MY", AppBrowsePlace::device}},
        {"any src but 1 is chosen", Json{{"country", "SG"}, {"src", "1"}, {"name", " Orchard "}},
         AppBrowsePlace{"Orchard", "", "", "SG", AppBrowsePlace::chosen}},
        {"three letters", Json{{"country", "MYS"}, {"lat", "3.1"}, {"lon", "101.6"}}, std::nullopt},
        {"no country", Json{{"lat", "3.1"}, {"lon", "101.6"}}, std::nullopt},
        {"not a map", Json::array({"MY"}), std::nullopt},
    };
    for (const Case& c : cases) {
        store.put(ShopLocalKeys::placeKey("guest"), c.stored);
        // A new object for each case, so that nothing an earlier one held in memory can answer for
        // the value just stored.
        auto places = make();
        EXPECT_EQ(places->place(), c.expect) << c.name;
    }
}

TEST_F(ShopPlacesTest, CountryFallsBackToThePlatformRegionThenMalaysia) {
    struct Case {
        const char* name;
        Json stored;
        QString region;
        QString expect;
    };
    // There are three steps: a readable place, then the region as a two-letter code, then MY.
    // "SGP" fails the first step, so "jp" is used in upper case; "EUROPE" fails the second as
    // well, which leaves MY.
    const Case cases[] = {
        {"the place's country wins", Json{{"country", "sg"}}, "JP", "SG"},
        {"a three-letter place falls back to the region", Json{{"country", "SGP"}}, "jp", "JP"},
        {"a withdrawn region code is replaced", Json(), "ZR", "CD"},
        {"Burma's old code", Json(), "BU", "MM"},
        {"no region at all", Json(), "", "MY"},
        {"a region that is no code", Json(), "EUROPE", "MY"},
    };
    for (const Case& c : cases) {
        if (c.stored.is_null()) store.put(ShopLocalKeys::placeKey("guest"), Json());
        else store.put(ShopLocalKeys::placeKey("guest"), c.stored);
        region = c.region;
        EXPECT_EQ(make()->country(), c.expect) << c.name;
    }
    // The code helper trims, upper-cases and replaces withdrawn codes, but an empty region stays
    // empty: falling back to MY is the work of country().
    EXPECT_EQ(shopRegionCode(" fx "), "FR");
    EXPECT_EQ(shopRegionCode(""), "");
}

TEST_F(ShopPlacesTest, ChosenPlacesAreKeptPerOwnerAndLocatedOnesOnlyInMemory) {
    auto places = make();
    int changes = 0;
    QObject ctx;
    places->changes().changes(&ctx, [&](int) { ++changes; });

    places->set(chosen("3.1390", "101.6869"));
    // Coordinates are cut to three decimals by rounding, so 101.6869 becomes 101.687, and the
    // stored copy holds the rounded value too.
    EXPECT_EQ(places->near(), (ShopNear{"3.139", "101.687", AppBrowsePlace::chosen}));
    EXPECT_EQ(store.value(ShopLocalKeys::placeKey("guest"))["lat"], "3.139");
    // Taken after the chosen place was written. The same count further down shows that neither of
    // the next two calls to set reached the store.
    const int writes = store.writes();

    places->set(located("3.15794", "101.71166"));
    EXPECT_EQ(places->near(), (ShopNear{"3.158", "101.712", AppBrowsePlace::device}));
    // The located spot picked again from the list stays located and is not written.
    places->set(chosen("3.1581", "101.7118", "KLCC Park"));
    // Rounded, 3.1581 and 101.7118 equal the located 3.158 and 101.712. The src stays device
    // although the argument says chosen, and the new name is still taken.
    EXPECT_EQ(places->place()->src, AppBrowsePlace::device);
    EXPECT_EQ(places->place()->name, "KLCC Park");
    EXPECT_EQ(store.writes(), writes);
    // One change for each call to set, including the one that altered only the name.
    EXPECT_EQ(changes, 3);

    // Signing in: the account's own place, without the guest's position.
    owner = "8001";
    store.put(ShopLocalKeys::placeKey("8001"), chosen("1.3", "103.8", "Orchard", "SG").toJson());
    // Nothing has told places about the switch, so the owner has to be looked up on this call;
    // otherwise the guest's KLCC Park would show here.
    EXPECT_EQ(places->place(), chosen("1.3", "103.8", "Orchard", "SG"));
    EXPECT_EQ(places->country(), "SG");
    EXPECT_EQ(changes, 3);  // the switch itself is not announced
    places->set(chosen("", "", "", "JP"));
    // A place with a country alone is still a place and is stored, but it has no position to
    // search near.
    EXPECT_EQ(places->near(), std::nullopt);
    EXPECT_EQ(store.value(ShopLocalKeys::placeKey("8001"))["country"], "JP");
    EXPECT_EQ(store.value(ShopLocalKeys::placeKey("guest"))["lat"], "3.139");

    owner = "guest";
    // The guest's chosen place comes back from the store. The located one was held in memory only
    // and does not return after the switch.
    EXPECT_EQ(places->place(), chosen("3.139", "101.687"));
}

TEST_F(ShopPlacesTest, ALocatedPlaceGoesAfterThirtyMinutesInTheBackground) {
    // This stored place is what remains underneath once the located one has expired.
    store.put(ShopLocalKeys::placeKey("guest"), chosen("3.139", "101.687").toJson());
    auto places = make();
    int changes = 0;
    QObject ctx;
    places->changes().changes(&ctx, [&](int) { ++changes; });
    places->set(located("3.158", "101.712"));
    changes = 0;

    // The limit is in microseconds here, while the clock below advances in milliseconds. One
    // microsecond under it, the place stays.
    places->expireAfterBackground(ShopPlaces::kExpiryUs - 1);
    EXPECT_EQ(places->place()->src, AppBrowsePlace::device);
    EXPECT_EQ(changes, 0);

    // Two pauses in a row measure from the first.
    places->lifecycleChanged(AppLifecycle::State::paused);
    clock.advance(20 * 60 * 1000);
    places->lifecycleChanged(AppLifecycle::State::hidden);
    clock.advance(10 * 60 * 1000 - 1);
    places->lifecycleChanged(AppLifecycle::State::inactive);
    places->lifecycleChanged(AppLifecycle::State::resumed);
    EXPECT_EQ(places->place()->src, AppBrowsePlace::device);  // 29:59.999

    places->lifecycleChanged(AppLifecycle::State::paused);
    // Exactly thirty minutes is enough, so the limit itself counts as expired.
    clock.advance(30 * 60 * 1000);
    places->lifecycleChanged(AppLifecycle::State::resumed);
    EXPECT_EQ(places->place(), chosen("3.139", "101.687"));  // back to the chosen place
    EXPECT_EQ(changes, 1);

    // The chosen place never expires.
    places->expireAfterBackground(10 * ShopPlaces::kExpiryUs);
    EXPECT_EQ(places->place(), chosen("3.139", "101.687"));
    EXPECT_EQ(changes, 1);
}

TEST_F(ShopPlacesTest, TheLifecycleSignalDrivesTheExpiry) {
    // Declared before places, so it is still alive when places, which follows it, is destroyed.
    AppLifecycle lifecycle(&clock);
    auto places = make();
    places->follow(&lifecycle);
    places->set(located("3.158", "101.712"));
    lifecycle.stateChange(AppLifecycle::State::paused);
    clock.advance(31 * 60 * 1000);
    lifecycle.stateChange(AppLifecycle::State::resumed);
    // Nothing was stored for the guest, so expiry leaves no place at all.
    EXPECT_EQ(places->place(), std::nullopt);
}

TEST(ShopPlaceTextTest, JoinsTheNameAndTheCountry) {
    EXPECT_EQ(shopPlaceText(chosen("", "", "Bangsar"), "MY"), "Bangsar · Malaysia");
    // The place says MY but the text shows QQ: the country comes from the second argument, and a
    // code without a known name is shown as it is.
    EXPECT_EQ(shopPlaceText(chosen("", "", ""), "QQ"), "QQ");
    EXPECT_EQ(shopPlaceText(std::nullopt, ""), "");
    EXPECT_EQ(shopPlaceText(std::nullopt, "SG"), countryName(*countryByCode("SG")));
}

// Adds nothing to the fixture; it only groups the bar's tests under their own name.
class ShopLocationBarTest : public ShopPlacesTest {};

TEST_F(ShopLocationBarTest, ATapOpensTheBrowsePageFromThePlaceAndTakesItsAnswer) {
    auto places = make();
    std::optional<AppLocationPageController::Args> asked;
    std::any answer;
    // Both locals are captured by reference, so a test changes answer between taps. Nothing is
    // awaited inside, so the page has already answered when the click returns and the results can
    // be checked at once.
    ShopLocationBar bar(places.get(), [&](AppLocationPageController::Args args) -> QCoro::Task<std::any> {
        asked = std::move(args);
        co_return answer;
    });
    EXPECT_EQ(bar.text(), "shopb_pick_loc");

    // The empty std::any stands for leaving the page without a choice: no place is set and no
    // change is announced.
    QTest::mouseClick(&bar, Qt::LeftButton);  // back without a place
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->purpose, AppLocationPurpose::browse);
    EXPECT_FALSE(asked->initial);
    EXPECT_EQ(asked->source, AppBrowsePlace::chosen);
    EXPECT_EQ(places->place(), std::nullopt);
    EXPECT_EQ(places->changes().get(), 0);

    answer = chosen("3.1", "101.6", "Bangsar");
    QTest::keyClick(&bar, Qt::Key_Return);
    EXPECT_EQ(places->place(), chosen("3.1", "101.6", "Bangsar"));
    EXPECT_EQ(bar.text(), "Bangsar · Malaysia");

    asked.reset();
    // Emptied so that this tap leaves the place alone and only shows what the page is given: the
    // current place, with its name in region3.
    answer = std::any();
    QTest::mouseClick(&bar, Qt::LeftButton);
    ASSERT_TRUE(asked && asked->initial);
    EXPECT_EQ(asked->initial->region3, "Bangsar");
    EXPECT_EQ(asked->initial->lat, "3.1");
    EXPECT_EQ(asked->initial->country, "MY");

    places->set(chosen("", "", "", "SG"));  // a country alone still shows
    EXPECT_EQ(bar.text(), countryName(*countryByCode("SG")));
}

}  // namespace
}  // namespace zk
