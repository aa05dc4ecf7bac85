// Location records, coordinate texts and the location page's edit and browse
// flows over fake device steps, geocoding and regions.
#include "core/controller/dialogs.h"
#include "core/keep_captures.h"
#include "widgets/kit_ports.h"
#include "core/registry.h"
#include "support/kit_fakes.h"
#include "support/test_util.h"
#include "widgets/location_page_controller.h"
#include "widgets/location_value.h"

#include <QSet>

#include <gtest/gtest.h>

#include <stdexcept>

namespace zk {
namespace {

// Checks the two kinds of place value, their JSON and display texts, and then the page controller
// that produces them. The controller runs against fakes: a device position comes from a hook, goes
// to a fake geocoder and fills the state and text fields, and confirm() hands the result to a
// closer that records it. Edit mode closes with a full location record, browse mode with a rounded
// place. The fixture puts its fakes into process-wide ports and a registry, so each test must
// clear them again. Gates hold answers back where a test needs to act while a request is out.
TEST(LocationValueTest, JsonTextAndEquality) {
    // The values are positional: lat, lon, country, the three regions, address, postcode and
    // region1Id. The JSON uses another order, writes the texts as they are with their spaces, and
    // turns the empty region id into "0".
    LocationValue v{QStringLiteral("3.1"), QStringLiteral("101.5"), QStringLiteral("MY"), QStringLiteral(" Selangor "),
                    QStringLiteral("  "), QStringLiteral("Bukit"), QStringLiteral("Jalan 1"), QString(), QString()};
    EXPECT_EQ(v.toJson().dump(),
              R"({"country":"MY","region1":" Selangor ","region2":"  ","region3":"Bukit","address":"Jalan 1","postcode":"","lat":"3.1","lon":"101.5","region1_id":"0"})");
    // The display text trims each part and skips blank ones, so " Selangor " loses its spaces and
    // region2 leaves no double gap. The country is not part of it. With no such parts it falls
    // back to the coordinates with five decimals.
    EXPECT_EQ(v.displayText(), QStringLiteral("Selangor Bukit Jalan 1"));
    EXPECT_EQ((LocationValue{.lat = QStringLiteral("3.1"), .lon = QStringLiteral("101.5")}).displayText(),
              QStringLiteral("3.10000, 101.50000"));
    EXPECT_EQ(LocationValue{}.displayText(), QString());

    // The region id counts in both equality and hashing. Two records that read the same but differ
    // in the id stay separate, so the set of three entries ends with two.
    LocationValue other = v;
    other.region1Id = QStringLiteral("7");
    EXPECT_NE(v, other);
    EXPECT_EQ(other.toJson()["region1_id"], "7");
    QSet<LocationValue> set{v, other, v};
    EXPECT_EQ(set.size(), 2);

    // The store editor hides a value without coordinates; the address form shows it.
    const LocationValue typed{{}, {}, QStringLiteral("MY"), QStringLiteral("Selangor")};
    EXPECT_EQ(appLocationFieldText(typed, false), QString());
    EXPECT_EQ(appLocationFieldText(typed, true), QStringLiteral("Selangor"));
    EXPECT_EQ(appLocationFieldText(v, false), QStringLiteral("Selangor Bukit Jalan 1"));
    EXPECT_EQ(appLocationFieldText(std::nullopt, true), QString());
    const auto blur = appLocationBlurOptions();
    ASSERT_EQ(blur.size(), 3u);
    EXPECT_EQ(blur[2].label, QStringLiteral("loc_blur_2"));
    EXPECT_EQ(blur[2].subtitle, QStringLiteral("loc_blur_2_desc"));
    EXPECT_TRUE(selectUseSheet(blur));  // three leaves open the sheet
}

// A place needs a country of two letters, which is trimmed and put in upper case; without one the
// whole place is refused. Coordinates may arrive as numbers and are kept as text, and null counts
// as empty. The source is 1 for a numeric 1 or 1.0; the text "1" or a missing source reads as 2.
TEST(LocationValueTest, BrowsePlaceFromJson) {
    struct Case {
        const char* what;
        Json in;
        std::optional<AppBrowsePlace> out;
    } cases[] = {
        {"numbers and padding", Json{{"country", " my "}, {"lat", 3.1}, {"src", 1}},
         AppBrowsePlace{QString(), QStringLiteral("3.1"), QString(), QStringLiteral("MY"), 1}},
        {"real one", Json{{"country", "MY"}, {"src", 1.0}}, AppBrowsePlace{QString(), QString(), QString(), QStringLiteral("MY"), 1}},
        {"text one", Json{{"country", "MY"}, {"src", "1"}, {"name", " KL "}},
         AppBrowsePlace{QStringLiteral("KL"), QString(), QString(), QStringLiteral("MY"), 2}},
        {"no src", Json{{"country", "MY"}, {"lat", nullptr}}, AppBrowsePlace{QString(), QString(), QString(), QStringLiteral("MY"), 2}},
        {"three letters", Json{{"country", "MYS"}}, std::nullopt},
        {"no country", Json{{"lat", "1"}}, std::nullopt},
        {"not a map", Json::array({1, 2}), std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(AppBrowsePlace::fromJson(c.in), c.out) << c.what;
    // Writing a place and reading it back must give an equal value, which holds here because its
    // texts are already trimmed and its country is in upper case.
    const AppBrowsePlace p{QStringLiteral("KL"), QStringLiteral("3.142"), QStringLiteral("101.688"), QStringLiteral("MY"), 1};
    EXPECT_EQ(p.toJson().dump(), R"({"name":"KL","lat":"3.142","lon":"101.688","country":"MY","src":1})");
    EXPECT_EQ(AppBrowsePlace::fromJson(p.toJson()), p);
}

// The wire text keeps up to six decimals and the browse text up to three, both without trailing
// zeros. 3.1234567 becomes 3.123457 and 3.123. A tiny negative number rounds to "0" with no minus
// sign, and -12.0004 becomes -12 when browsing.
TEST(LocationValueTest, CoordinateTexts) {
    struct Case {
        double x;
        const char* wire;
        const char* browse;
    } cases[] = {
        {101.5, "101.5", "101.5"}, {2.0, "2", "2"}, {-0.0000001, "0", "0"}, {3.14159, "3.14159", "3.142"},
        {3.1234567, "3.123457", "3.123"}, {-12.0004, "-12.0004", "-12"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(coordWire(c.x), QString::fromUtf8(c.wire)) << c.x;
        EXPECT_EQ(browseCoord(c.x), QString::fromUtf8(c.browse)) << c.x;
    }
    // A part that is not a number is shown as it stands instead of failing the whole text.
    EXPECT_EQ(coordText(QStringLiteral("3.1"), QStringLiteral("x")), QStringLiteral("3.10000, x"));
    // The candidate is filled step by step, and each new field takes over the name: district
    // before city, city before label.
    LocationCandidate c;
    c.label = QStringLiteral("Label");
    EXPECT_EQ(browsePlaceName(c), QStringLiteral("Label"));
    c.city = QStringLiteral("City");
    EXPECT_EQ(browsePlaceName(c), QStringLiteral("City"));
    c.district = QStringLiteral("District");
    EXPECT_EQ(browsePlaceName(c), QStringLiteral("District"));
}

// A region tree with one country and one state. MY has a root, and other countries have none,
// which is how the page learns that they need no region pick. An unknown state or id gives an
// empty string, and the page takes that as no match.
class FakeRegions : public LocationRegions {
public:
    std::optional<QString> addressRegionRoot(const QString& country) const override {
        if (country == QStringLiteral("MY")) return QStringLiteral("my-root");
        return std::nullopt;
    }
    QString addressRegionMatch(const QString& country, const QString& state) const override {
        return country == QStringLiteral("MY") && state == QStringLiteral("Selangor") ? QStringLiteral("sel") : QString();
    }
    QString regionName(const QString& id) const override {
        return id == QStringLiteral("sel") ? QStringLiteral("Selangor") : QString();
    }
};

// Answers each question with the current value of answer and records its title, so a test can
// check both the outcome and how often the user was asked.
class AnsweringDialogs : public Dialogs {
public:
    QCoro::Task<bool> confirmDialog(ConfirmDialogArgs args) override {
        asked << args.title;
        co_return answer;
    }
    void closeGetDialog(const QVariant&) override {}
    bool answer = false;
    QStringList asked;
};

// The page over a fake geocoder, a scripted position and a recorded closer.
class LocationPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The registry takes ownership of the fake, so a raw pointer is kept first for the tests
        // to script it through. It is valid until TearDown removes the service.
        auto g = std::make_unique<test::FakeGeocoder>();
        geocoder = g.get();
        kitPorts().geocoder = Registry::instance().put<LocationGeocoder>(std::move(g));
    }
    // Every port is cleared before its service is removed, so no port is left pointing at a
    // destroyed object. The ports outlive a single test, so those that just some tests set are
    // cleared here too.
    void TearDown() override {
        kitPorts().geocoder = nullptr;
        Registry::instance().remove<LocationGeocoder>();
        kitPorts().dicts = nullptr;
        Registry::instance().remove<DictService>();
        kitPorts().dialogs = nullptr;
        Registry::instance().remove<Dialogs>();
        kitPorts().countryPicker = nullptr;
        Registry::instance().remove<CountryPicker>();
    }

    // Builds a controller wired to the fixture's fields. The hooks and the closer read those
    // fields when they run, so a test can change the position or the failure after the page
    // exists. The regions are passed as a plain pointer and must outlive the page.
    std::unique_ptr<AppLocationPageController> page(AppLocationPurpose purpose, std::optional<LocationValue> initial = {},
                                                    const LocationRegions* regions = nullptr) {
        AppLocationPageController::Args args;
        args.purpose = purpose;
        args.initial = std::move(initial);
        args.regions = regions;
        AppLocationHooks hooks;
        hooks.locate = keepCaptures([this]() -> QCoro::Task<GeoPosition> {
            // Counted before the gate, so a request shows up in the count even while its answer is
            // held back.
            ++locates;
            co_await locateGate.pass();
            // Denial is checked before the general failure. The two are separate because the page
            // shows a specific notice for a LocationException and "loc_failed" for another
            // exception.
            if (denial) throw LocationException(*denial);
            if (broken) throw std::runtime_error("timeout");
            co_return position;
        });
        hooks.openSettings = [this](LocationFailReason d) -> QCoro::Task<bool> {
            settingsOpened << int(d);
            co_return true;
        };
        args.hooks = hooks;
        auto p = std::make_unique<AppLocationPageController>(std::move(args));
        // The result arrives as std::any, because its type depends on the purpose: LocationValue
        // for edit and AppBrowsePlace for browse. A test that casts to the wrong one gets an
        // exception.
        p->setCloser([this](std::any r) { closed.push_back(std::move(r)); });
        return p;
    }

    // A full candidate with no street and a lower case country code, so the tests can see the
    // label stand in for the address and the code turn into MY.
    static LocationCandidate klcc() {
        LocationCandidate c;
        c.label = QStringLiteral("KLCC");
        c.district = QStringLiteral("Bukit");
        c.city = QStringLiteral("KL");
        c.state = QStringLiteral("Selangor");
        c.countryCode = QStringLiteral("my");
        c.postcode = QStringLiteral("50088");
        c.lat = QStringLiteral("3.15");
        c.lon = QStringLiteral("101.71");
        return c;
    }

    test::FakeGeocoder* geocoder = nullptr;
    test::ReplyGate locateGate;
    // Seven decimals make both roundings visible: six decimals give 3.123457 for edit, three give
    // 3.123 for browse.
    GeoPosition position{3.1234567, 101.6876543};
    std::optional<LocationFailReason> denial;
    bool broken = false;
    int locates = 0;
    QList<int> settingsOpened;
    std::vector<std::any> closed;
};

// The whole edit path: the position is read, turned into a place, written into the state and
// fields, corrected by hand and confirmed. The geocoder gets the full position, while the state
// keeps the six-decimal texts.
TEST_F(LocationPageTest, EditUsesTheDevicePositionAndConfirms) {
    geocoder->place = klcc();
    auto p = page(AppLocationPurpose::edit);
    test::await(p->useCurrent());
    ASSERT_EQ(geocoder->reverses.size(), 1);
    EXPECT_DOUBLE_EQ(geocoder->reverses[0].lat, 3.1234567);  // edit mode asks with the exact position
    const auto& s = p->state().get();
    EXPECT_EQ(s.lat, QStringLiteral("3.123457"));
    EXPECT_EQ(s.lon, QStringLiteral("101.687654"));
    EXPECT_EQ(s.country, QStringLiteral("MY"));
    EXPECT_TRUE(s.touched);
    EXPECT_FALSE(s.locating);
    EXPECT_EQ(p->address().value(), QStringLiteral("KLCC"));  // no street: the label
    EXPECT_EQ(p->region3().value(), QStringLiteral("Bukit"));

    // Typed text replaces what the place filled in and is trimmed on confirm. Fields that were not
    // edited keep the values from the place.
    p->region2().setText(QStringLiteral("  Kuala Lumpur "));
    ASSERT_TRUE(p->canConfirm());
    p->confirm();
    ASSERT_EQ(closed.size(), 1u);
    const auto v = std::any_cast<LocationValue>(closed[0]);
    EXPECT_EQ(v.region1, QStringLiteral("Selangor"));
    EXPECT_EQ(v.region2, QStringLiteral("Kuala Lumpur"));
    EXPECT_EQ(v.postcode, QStringLiteral("50088"));
    EXPECT_EQ(v.region1Id, QString());  // typed, no region set
}

// A failed position leaves the earlier coordinates in place and ends the locating state. What the
// notice's button does depends on the reason: a permanent denial or a switched-off service leads
// to the settings, since asking again cannot help, and the other two try once more.
TEST_F(LocationPageTest, PositionFailuresShowTheirNotice) {
    struct Case {
        std::optional<LocationFailReason> denial;
        bool broken;
        const char* notice;
        bool toSettings;
    } cases[] = {
        {LocationFailReason::denied, false, "loc_denied", false},
        {LocationFailReason::deniedForever, false, "location_denied_forever", true},
        {LocationFailReason::serviceOff, false, "location_service_off", true},
        {std::nullopt, true, "loc_failed", false},
    };
    for (const auto& c : cases) {
        denial = c.denial;
        broken = c.broken;
        auto p = page(AppLocationPurpose::edit, LocationValue{.lat = QStringLiteral("1"), .lon = QStringLiteral("2")});
        test::await(p->useCurrent());
        const auto& s = p->state().get();
        EXPECT_EQ(s.sourceNotice, QString::fromUtf8(c.notice));
        EXPECT_EQ(p->toSettings(), c.toSettings) << c.notice;
        EXPECT_EQ(s.lat, QStringLiteral("1"));  // the fields keep their values
        EXPECT_FALSE(s.locating);
        // Emptied so that the count below covers this notice alone. The number of attempts runs on
        // across the rows, so it is compared with the value from just before the action.
        settingsOpened.clear();
        const int before = locates;
        test::await(p->noticeAction());
        EXPECT_EQ(settingsOpened.size(), c.toSettings ? 1 : 0) << c.notice;
        EXPECT_EQ(locates, before + (c.toSettings ? 0 : 1)) << c.notice;
    }
}

// The fake geocoder has no place here, so the lookup finds nothing. The position is still written
// to the state, and with a country already set that is enough to confirm, because this page was
// given no region tree.
TEST_F(LocationPageTest, NoPlaceKeepsTheCoordinates) {
    auto p = page(AppLocationPurpose::edit, LocationValue{.country = QStringLiteral("MY")});
    test::await(p->useCurrent());
    const auto& s = p->state().get();
    EXPECT_EQ(s.sourceNotice, QStringLiteral("loc_reverse_failed"));
    EXPECT_EQ(s.lat, QStringLiteral("3.123457"));
    EXPECT_TRUE(s.touched);
    EXPECT_TRUE(p->canConfirm());  // a country is set and no region is missing
}

// The first half disposes of a page while its position is out, the second destroys one while its
// search is out. In both cases the answer must arrive without changing the state or touching a
// dead object.
TEST_F(LocationPageTest, LateAnswersChangeNothing) {
    locateGate.held = true;
    auto p = page(AppLocationPurpose::edit);
    auto first = p->useCurrent();
    auto second = p->useCurrent();  // refused while locating
    EXPECT_EQ(locates, 1);
    p->dispose();
    // A copy, not a reference, so the comparison below is with the state as it was before the
    // answer came in.
    const auto before = p->state().get();
    // The gate opens after dispose(), so the position arrives at a closed page. It must stop
    // there: the state is unchanged and the geocoder is not asked for a place.
    locateGate.release();
    test::await(std::move(first));
    test::await(std::move(second));
    EXPECT_EQ(p->state().get(), before);
    EXPECT_TRUE(geocoder->reverses.isEmpty());

    geocoder->searchGate.held = true;
    geocoder->found.candidates = {klcc()};
    auto q = page(AppLocationPurpose::edit);
    q->search().setText(QStringLiteral("kl"));
    auto running = q->runSearch();
    auto again = q->runSearch();
    EXPECT_EQ(geocoder->searches.size(), 1);
    // This goes further than dispose(): the controller is gone while its search is still
    // suspended. The tasks are separate objects and can still be awaited to their end.
    q.reset();  // the page closed while the search was out
    geocoder->searchGate.release();
    test::await(std::move(running));
    test::await(std::move(again));
}

// The messages follow from the trimmed text and the answer. " k " is one letter and is turned down
// before a request is made, and " kl " is sent as "kl" with the current country. An empty answer,
// an error text from the service and a list of results then follow in turn.
TEST_F(LocationPageTest, SearchMessagesAndResults) {
    auto p = page(AppLocationPurpose::edit, LocationValue{.country = QStringLiteral("MY")});
    p->search().setText(QStringLiteral(" k "));
    test::await(p->runSearch());
    EXPECT_EQ(p->state().get().searchMessage, QStringLiteral("loc_search_short"));
    EXPECT_TRUE(geocoder->searches.isEmpty());

    p->search().setText(QStringLiteral(" kl "));
    test::await(p->runSearch());
    EXPECT_EQ(geocoder->searches, QStringList{QStringLiteral("kl|MY")});
    EXPECT_EQ(p->state().get().searchMessage, QStringLiteral("loc_search_none_in"));

    geocoder->found.error = QStringLiteral("server says no");
    test::await(p->runSearch());
    EXPECT_EQ(p->state().get().searchMessage, QStringLiteral("server says no"));

    // The pair is the candidates and an optional error. Results clear the earlier message, so the
    // old error does not stay above a good list.
    geocoder->found = {{klcc()}, std::nullopt};
    test::await(p->runSearch());
    EXPECT_EQ(p->state().get().searchMessage, std::nullopt);
    // Picking copies the candidate's coordinates and names into the form and marks its index as
    // chosen. The page stays open until confirm.
    p->pickResult(0);
    EXPECT_EQ(p->state().get().chosen, 0);
    EXPECT_EQ(p->state().get().lat, QStringLiteral("3.15"));
    EXPECT_EQ(p->region1().value(), QStringLiteral("Selangor"));
}

// With a region tree, a country that has a root needs a region from that tree before the page can
// be confirmed. The test walks through the missing, unknown and valid ids, then a change of
// country, then a refresh of the tree.
TEST_F(LocationPageTest, RegionTreeGatesConfirm) {
    auto dicts = std::make_unique<test::FakeDictService>();
    test::FakeDictService* service = dicts.get();
    kitPorts().dicts = Registry::instance().put<DictService>(std::move(dicts));
    // Declared before the page so that it is destroyed after it, since the page holds only a
    // pointer to it.
    FakeRegions regions;
    auto p = page(AppLocationPurpose::edit, LocationValue{.country = QStringLiteral("MY")}, &regions);
    EXPECT_EQ(service->loads, QStringList{QStringLiteral("shop_region")});
    EXPECT_TRUE(p->region1Picks());
    EXPECT_TRUE(p->regionMissing());
    EXPECT_FALSE(p->showRegionNeed());  // no coordinates yet

    test::await(p->useCurrent());  // no place found: coordinates only
    EXPECT_TRUE(p->showRegionNeed());
    EXPECT_FALSE(p->canConfirm());
    // An id alone is not enough. The fake tree has no name for "gone", so the region still counts
    // as missing.
    p->setRegion1Id(QStringLiteral("gone"));
    EXPECT_TRUE(p->regionMissing());  // an id the tree does not hold
    p->setRegion1Id(QStringLiteral("sel"));
    ASSERT_TRUE(p->canConfirm());

    p->region1().setText(QStringLiteral("typed"));
    p->setCountry(QStringLiteral("SG"));  // another country: the id goes, the typed text stays
    EXPECT_EQ(p->state().get().region1Id, QString());
    EXPECT_EQ(p->region1().value(), QStringLiteral("typed"));
    // Going back to MY does not bring the old id back, so it has to be set again. On confirm the
    // region's name comes from the tree, "Selangor", and not from the text typed earlier.
    p->setCountry(QStringLiteral("MY"));
    p->setRegion1Id(QStringLiteral("sel"));
    p->confirm();
    ASSERT_EQ(closed.size(), 1u);
    const auto v = std::any_cast<LocationValue>(closed[0]);
    EXPECT_EQ(v.region1, QStringLiteral("Selangor"));
    EXPECT_EQ(v.region1Id, QStringLiteral("sel"));

    // Subscribed this late so that the changes made above are not counted. Storing the tree again
    // must then reach the page exactly once.
    int refreshed = 0;
    QObject ctx;
    p->state().changes(&ctx, [&](const auto&) { ++refreshed; });
    service->put(DictTree{.name = QStringLiteral("shop_region")});
    EXPECT_EQ(refreshed, 1);  // the region field follows the tree
}

// Rounding happens before the geocoder is asked, so the exact position does not leave the page in
// browse mode: 101.6876543 goes out as 101.688. The closing place carries the same texts, the
// district as its name and source 1 for a device position.
TEST_F(LocationPageTest, BrowseSendsOnlyRoundedCoordinates) {
    geocoder->place = klcc();
    auto p = page(AppLocationPurpose::browse);
    test::await(p->useCurrent());
    ASSERT_EQ(geocoder->reverses.size(), 1);
    EXPECT_DOUBLE_EQ(geocoder->reverses[0].lat, 3.123);
    EXPECT_DOUBLE_EQ(geocoder->reverses[0].lon, 101.688);
    p->confirm();
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_EQ(std::any_cast<AppBrowsePlace>(closed[0]),
              (AppBrowsePlace{QStringLiteral("Bukit"), QStringLiteral("3.123"), QStringLiteral("101.688"), QStringLiteral("MY"), 1}));

    // A candidate whose latitude is not a number can appear in the list but cannot be picked. The
    // chosen index stays at -1, and the next candidate still works as usual.
    LocationCandidate bad = klcc();
    bad.lat = QStringLiteral("north");
    geocoder->found = {{bad, klcc()}, std::nullopt};
    p->search().setText(QStringLiteral("kl"));
    test::await(p->runSearch());
    p->pickResult(0);  // no usable coordinates: nothing happens
    EXPECT_EQ(p->state().get().chosen, -1);
    p->pickResult(1);
    EXPECT_EQ(p->state().get().placeSrc, AppBrowsePlace::chosen);
    EXPECT_EQ(p->state().get().lon, QStringLiteral("101.71"));
}

// Picking a country ends browse mode at once, without a call to confirm(). The place has no name
// and no coordinates, and its source is 2, so a reader has to check hasCoord() before using the
// position.
TEST_F(LocationPageTest, BrowseCountryClosesWithACountryOnlyPlace) {
    auto picker = std::make_unique<test::FakeCountryPicker>();
    picker->pickIso = QStringLiteral("SG");
    kitPorts().countryPicker = Registry::instance().put<CountryPicker>(std::move(picker));
    auto p = page(AppLocationPurpose::browse);
    test::await(p->browseCountry());
    ASSERT_EQ(closed.size(), 1u);
    const auto place = std::any_cast<AppBrowsePlace>(closed[0]);
    EXPECT_EQ(place, (AppBrowsePlace{QString(), QString(), QString(), QStringLiteral("SG"), 2}));
    EXPECT_FALSE(place.hasCoord());
}

// An untouched edit page may be left without a question. Once touched, it asks each time, and the
// dialog's answer decides. The two recorded titles belong to the two touched attempts, so the
// first one did not ask.
TEST_F(LocationPageTest, BackGuardAsksOnlyOnceTouched) {
    auto dialogs = std::make_unique<AnsweringDialogs>();
    AnsweringDialogs* d = dialogs.get();
    kitPorts().dialogs = Registry::instance().put<Dialogs>(std::move(dialogs));
    auto edit = page(AppLocationPurpose::edit);
    EXPECT_TRUE(test::await(edit->mayLeave()));
    edit->touch();
    EXPECT_FALSE(test::await(edit->mayLeave()));
    d->answer = true;
    EXPECT_TRUE(test::await(edit->mayLeave()));
    EXPECT_EQ(d->asked, QStringList({QStringLiteral("sys_discard_title"), QStringLiteral("sys_discard_title")}));
    auto browse = page(AppLocationPurpose::browse);
    browse->touch();
    EXPECT_TRUE(test::await(browse->mayLeave()));
    EXPECT_EQ(appLocationPurposeText(AppLocationPurpose::browse), QStringLiteral("AppLocationPurpose.browse"));
}

}  // namespace
}  // namespace zk
