#include "core/kv_box.h"
#include "core/net/net_test_doubles.h"
#include "peer/data_peer.h"
#include "platform/position/position_backend.h"
#include "platform/position/qt_position/qt_position_source.h"
#include "repositories/system/location/location_repository.h"
#include "services/system/location/location_places.h"
#include "services/system/location/location_util.h"
#include "services/system/location/search_history_store.h"
#include "support/test_util.h"

#include <QGeoCoordinate>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zk::test {
namespace {

// Timers the test fires by hand.
struct HandTimers {
    // Destroying the handle cancels its timer by clearing the flag. The flag is shared because the
    // pending entry can outlive the handle.
    struct Handle : OneShotTimer {
        explicit Handle(std::shared_ptr<bool> alive) : alive(std::move(alive)) {}
        ~Handle() override { *alive = false; }
        std::shared_ptr<bool> alive;
    };
    std::vector<std::pair<std::shared_ptr<bool>, std::function<void()>>> pending;
    // The delay is ignored, as time passes when fireAll is called. The returned function keeps a
    // pointer to this object, which must therefore outlive it.
    OneShotTimerFactory factory() {
        return [this](qint64, std::function<void()> fire) {
            auto alive = std::make_shared<bool>(true);
            pending.emplace_back(alive, std::move(fire));
            return std::make_unique<Handle>(alive);
        };
    }
    // The list is moved out first, since a callback may start a new timer and so add to pending
    // while the loop runs; such a timer waits for the next call. Each flag is read just before its
    // callback, so a callback that destroys another handle also stops that timer.
    void fireAll() {
        auto due = std::move(pending);
        // A moved-from vector has an unspecified content, so it is emptied explicitly.
        pending.clear();
        for (auto& [alive, fire] : due)
            if (*alive) fire();
    }
};

class LocationRepositoryTest : public TransportFixture {
protected:
    // If the base set-up fails, the macro returns at once, before the peer and provider it
    // prepares are used.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(TransportFixture::SetUp());
        for (const QString& path : peer::DataPeer::paths()) {
            // The path is captured by value because the handler runs long after the loop variable
            // is gone. The answer is worked out anew for each request, so a test can change data
            // between two calls.
            peer.on(path, [this, path](const peer::PeerRequest& req) {
                const Json body = Json::parse(FakeSealer::open(req.body, FakeSession::kKey).toStdString());
                return sealedJsonReply(data.answer(path, body, QString::fromUtf8(req.header("lang"))));
            });
        }
        repo = std::make_unique<LocationRepository>(provider.get(), timers.factory());
    }
    // The repository points into the base fixture's provider, so it is released before the base is
    // torn down.
    void TearDown() override {
        repo.reset();
        TransportFixture::TearDown();
    }

    peer::DataPeer data;
    HandTimers timers;
    std::unique_ptr<LocationRepository> repo;
};

TEST_F(LocationRepositoryTest, ReverseLookupsReadTheAddressAndSkipBadCoordinates) {
    // NaN and infinity give no result, and the empty call list proves that the check comes before
    // any request.
    EXPECT_FALSE(zk::test::await(repo->reverseAddress("en_US", std::nan(""), 1)));
    EXPECT_FALSE(zk::test::await(repo->reversePlace("en_US", 1, std::numeric_limits<double>::infinity())));
    EXPECT_TRUE(data.calls.isEmpty());

    // The reply is untidy on purpose: a blank line, padded texts, a longitude as text, a postcode
    // as a number and a city as a list.
    data.reverse = Json::parse(R"({"line":"   ","full":" Unter den Linden 1, Berlin ","lat":52.5,"lon":"13.4",
                                  "postcode":10115,"countrycode":"DE","city":["x"],"attribution":" OSM "})");
    const auto address = zk::test::await(repo->reverseAddress("de_DE", 52.5, 13.4));
    ASSERT_TRUE(address);
    // The line holds nothing but spaces, so the full address is used in its place, trimmed.
    EXPECT_EQ(address->text, QStringLiteral("Unter den Linden 1, Berlin"));
    EXPECT_EQ(address->attribution, QStringLiteral("OSM"));
    // This compares key order too. "lat", "lon", "lang" is not alphabetical, so the order in which
    // the request was written is kept.
    EXPECT_EQ(data.calls[0].body.dump(), R"({"lat":52.5,"lon":13.4,"lang":"de_DE"})");
    const auto place = zk::test::await(repo->reversePlace("de_DE", 52.5, 13.4));
    ASSERT_TRUE(place);
    EXPECT_EQ(place->label, QStringLiteral("Unter den Linden 1, Berlin"));
    // Numbers are turned into text, 10115 into "10115" and 52.5 into "52.5", while the list given
    // for the city reads as empty.
    EXPECT_EQ(place->postcode, QStringLiteral("10115"));
    EXPECT_EQ(place->lat, QStringLiteral("52.5"));
    EXPECT_EQ(place->city, QString());
    EXPECT_TRUE(toasts.isEmpty());  // silent

    // With both texts blank there is no address to show, so a successful reply still yields
    // nothing.
    data.reverse = Json{{"line", ""}, {"full", " "}};
    EXPECT_FALSE(zk::test::await(repo->reverseAddress("de_DE", 1, 2)));
    EXPECT_FALSE(zk::test::await(repo->reversePlace("de_DE", 1, 2)));
    data.reverse = nullptr;  // a failure
    EXPECT_FALSE(zk::test::await(repo->reverseAddress("de_DE", 1, 2)));
}

TEST_F(LocationRepositoryTest, SearchKeepsFivePlacesWithCoordinates) {
    // Nine entries arrive: a bare string, then places 0 to 7, of which place 1 has no longitude.
    // The unusable ones do not use up the limit, so the five kept are 0, 2, 3, 4 and 5, and places
    // 6 and 7 are cut off.
    Json items = Json::array();
    for (int i = 0; i < 8; ++i) {
        Json item{{"line", "place " + std::to_string(i)}, {"lat", "1." + std::to_string(i)}, {"lon", "2"}};
        if (i == 1) item.erase("lon");
        items.push_back(item);
    }
    items.insert(items.begin(), Json("not a map"));
    data.putPlaces(QStringLiteral("cafe"), items);
    const LocationSearchResult r = zk::test::await(repo->searchAddress("cafe", "MY", "en_US"));
    EXPECT_FALSE(r.error);
    QStringList labels;
    for (const auto& c : r.candidates) labels << c.label;
    EXPECT_EQ(labels, (QStringList{"place 0", "place 2", "place 3", "place 4", "place 5"}));
    EXPECT_EQ(data.calls[0].body.dump(), R"({"q":"cafe","country":"MY","lang":"en_US"})");

    // Finding nothing is not a failure: the list is empty and no error is set.
    const LocationSearchResult none = zk::test::await(repo->searchAddress("nowhere", "MY", "en_US"));
    EXPECT_TRUE(none.candidates.isEmpty());
    EXPECT_FALSE(none.error);

    peer.on(QStringLiteral("/api/v1/location/search"),
            sealedJsonReply(Json{{"state", -1}, {"code", 1000}, {"message", "too many"}}));
    // The server's own message becomes the error; the next reply has none, so a general key takes
    // its place.
    EXPECT_EQ(zk::test::await(repo->searchAddress("x", "MY", "en_US")).error, QStringLiteral("too many"));
    peer.on(QStringLiteral("/api/v1/location/search"), sealedJsonReply(Json{{"state", -1}, {"code", 1000}}));
    EXPECT_EQ(zk::test::await(repo->searchAddress("x", "MY", "en_US")).error, QStringLiteral("loc_search_failed"));
}

TEST_F(LocationRepositoryTest, ALateServerCountsAsNoAnswer) {
    // The server never answers in time: firing the 8 s limit ends each call.
    peer.on(QStringLiteral("/api/v1/location/search"), [](const peer::PeerRequest&) {
        peer::PeerReply hold;
        hold.headerDelayMs = 60'000;
        return hold;
    });
    peer.on(QStringLiteral("/api/v1/location/reverse"), [](const peer::PeerRequest&) {
        peer::PeerReply hold;
        hold.headerDelayMs = 60'000;
        return hold;
    });
    auto search = repo->searchAddress("x", "MY", "en_US");
    // fireAll reaches just the timers that exist when it is called, so the request must be under
    // way first. Its arrival at the peer shows that.
    ASSERT_TRUE(spinUntil([&] { return peer.countFor(QStringLiteral("/api/v1/location/search")) == 1; }));
    timers.fireAll();
    EXPECT_EQ(zk::test::await(std::move(search)).error, QStringLiteral("loc_search_failed"));

    // A reverse lookup has no error to carry, so the same limit ends in an empty result. The first
    // fireAll took the search's timer off the list, so the next one does not meet it again.
    auto reverse = repo->reverseAddress("en_US", 1, 2);
    ASSERT_TRUE(spinUntil([&] { return peer.countFor(QStringLiteral("/api/v1/location/reverse")) == 1; }));
    timers.fireAll();
    EXPECT_FALSE(zk::test::await(std::move(reverse)));
}

// A position source the test answers.
class FakeSource : public QGeoPositionInfoSource {
public:
    explicit FakeSource(std::function<void(FakeSource&, int)> onRequest) : QGeoPositionInfoSource(nullptr), m_onRequest(std::move(onRequest)) {}
    void setUpdateInterval(int) override {}
    QGeoPositionInfo lastKnownPosition(bool) const override { return {}; }
    PositioningMethods supportedPositioningMethods() const override { return methods; }
    int minimumUpdateInterval() const override { return 0; }
    Error error() const override { return m_error; }
    void startUpdates() override {}
    void stopUpdates() override {}
    // The reply is put off to the event loop, so it comes after this call has returned. With this
    // object as context, the reply is dropped if the source is destroyed first.
    void requestUpdate(int timeout) override {
        QTimer::singleShot(0, this, [this, timeout] { m_onRequest(*this, timeout); });
    }
    // A negative accuracy leaves the attribute unset, which is how a source without that value is
    // imitated; 18.5 is passed on.
    void answer(double lat, double lon, double accuracy = -1) {
        QGeoPositionInfo info(QGeoCoordinate(lat, lon), QDateTime::currentDateTimeUtc());
        if (accuracy >= 0) info.setAttribute(QGeoPositionInfo::HorizontalAccuracy, accuracy);
        Q_EMIT positionUpdated(info);
    }
    // The error is stored before the signal, so a slot that asks error() reads the same value.
    void fail(Error e) {
        m_error = e;
        Q_EMIT errorOccurred(e);
    }
    PositioningMethods methods = AllPositioningMethods;

private:
    std::function<void(FakeSource&, int)> m_onRequest;
    Error m_error = NoError;
};

TEST(LocationUtilTest, PositionsAndRefusals) {
    // Starts at a value that no request here passes, so a source that was never asked cannot look
    // like one asked with 0.
    int lastTimeout = -1;
    // One step answers one request, in the order in which they were added.
    QList<std::function<void(FakeSource&)>> script;
    // Both flags are read when the inner factory runs, so a change affects the platform source
    // made next, not one that exists.
    bool noSource = false;
    bool noMethods = false;
    int made = 0;
    // The app's service over the module's source, which meets the platform's source the test answers.
    LocationUtil util([&]() -> std::unique_ptr<PositionSource> {
        ++made;
        return std::make_unique<QtPositionSource>([&]() -> std::unique_ptr<QGeoPositionInfoSource> {
            if (noSource) return nullptr;
            auto s = std::make_unique<FakeSource>([&](FakeSource& src, int timeout) {
                lastTimeout = timeout;
                script.takeFirst()(src);
            });
            if (noMethods) s->methods = QGeoPositionInfoSource::NoPositioningMethods;
            return s;
        });
    });
    // Queues one step, asks for a position and returns the reason for the refusal, or nothing if a
    // position came. Other exceptions pass through to the test.
    auto denialOf = [&](std::function<void(FakeSource&)> step) -> std::optional<LocationFailReason> {
        script.append(std::move(step));
        try {
            zk::test::await(util.determinePosition(std::chrono::milliseconds(15'000)));
        } catch (const LocationException& e) {
            return e.reason();
        }
        return std::nullopt;
    };

    script.append([](FakeSource& s) { s.answer(3.15, 101.7); });
    // The expected value has no accuracy, so this also checks that none is made up when the source
    // gives none.
    EXPECT_EQ(zk::test::await(util.determinePosition(std::nullopt)), (GeoPosition{3.15, 101.7}));
    // The source's horizontal accuracy comes with the position.
    script.append([](FakeSource& s) { s.answer(3.15, 101.7, 18.5); });
    EXPECT_EQ(zk::test::await(util.determinePosition(std::nullopt)), (GeoPosition{3.15, 101.7, 18.5}));
    // No limit from the caller reaches the platform as 0, with which Qt lets the source choose its
    // own timeout.
    EXPECT_EQ(lastTimeout, 0);

    EXPECT_EQ(denialOf([](FakeSource& s) { s.fail(QGeoPositionInfoSource::ClosedError); }), LocationFailReason::serviceOff);
    EXPECT_EQ(lastTimeout, 15'000);
    // The same error twice gives two reasons: the first refusal is denied, the next deniedForever.
    // These two lines depend on their order and on the one source that remembers the first.
    EXPECT_EQ(denialOf([](FakeSource& s) { s.fail(QGeoPositionInfoSource::AccessError); }), LocationFailReason::denied);
    EXPECT_EQ(denialOf([](FakeSource& s) { s.fail(QGeoPositionInfoSource::AccessError); }), LocationFailReason::deniedForever);
    script.append([](FakeSource& s) { s.fail(QGeoPositionInfoSource::UpdateTimeoutError); });
    EXPECT_THROW(zk::test::await(util.determinePosition(std::chrono::milliseconds(10))), std::runtime_error);
    // The empty step never answers, so here and in the next case the refusal cannot come from a
    // reply. It comes from having no positioning method, or no source at all.
    noMethods = true;
    EXPECT_EQ(denialOf([](FakeSource&) {}), LocationFailReason::serviceOff);
    noSource = true;
    EXPECT_EQ(denialOf([](FakeSource&) {}), LocationFailReason::serviceOff);
    EXPECT_EQ(made, 1) << "one source serves every request, so a refusal is remembered";
}

TEST(LocationUtilTest, TheModuleLoadsOnTheFirstRequestAndNoneMeansOff) {
    // No source at all (the module missing): the service is off, and stays so without asking again.
    int asked = 0;
    LocationUtil none([&]() -> std::unique_ptr<PositionSource> {
        ++asked;
        return nullptr;
    });
    // Two requests but one call to the factory: a null result is remembered, and both requests
    // report serviceOff.
    for (int i = 0; i < 2; ++i) {
        try {
            zk::test::await(none.determinePosition(std::nullopt));
            ADD_FAILURE() << "a position without a source";
        } catch (const LocationException& e) {
            EXPECT_EQ(e.reason(), LocationFailReason::serviceOff);
        }
    }
    EXPECT_EQ(asked, 1);

    // The platform's source comes from the module, found in the build's module folder.
    EXPECT_FALSE(positionModuleLoaded()) << "nothing before the first request maps Qt Positioning";
    // The flag is read on either side of this call, which shows that asking for the source is what
    // loads the module.
    EXPECT_NE(systemPositionSource(), nullptr);
    EXPECT_TRUE(positionModuleLoaded());
}

TEST(LocationSettingsTest, OpensTheDesktopPanelOfTheDenial) {
    QStringList started;
    bool startable = true;
    // The command is noted before the launcher throws, so the failed attempt appears in the list
    // as well.
    DesktopLocationSettings settings([&](const QString& program, const QStringList& args) {
        started << program + QLatin1Char(' ') + args.join(QLatin1Char(' '));
        if (!startable) throw std::runtime_error("no such program");
        return true;
    });
    EXPECT_TRUE(zk::test::await(settings.openSettings(LocationFailReason::serviceOff)));
    EXPECT_TRUE(zk::test::await(settings.openSettings(LocationFailReason::deniedForever)));
    startable = false;
    // A launcher that throws must end as a plain false, not as an exception to the caller. Both
    // kinds of denial open the applications panel, while serviceOff opens the location panel.
    EXPECT_FALSE(zk::test::await(settings.openSettings(LocationFailReason::denied)));
    EXPECT_EQ(started, (QStringList{"gnome-control-center location", "gnome-control-center applications",
                                    "gnome-control-center applications"}));
}

TEST(SearchHistoryStoreTest, KeepsTenTextsPerAccount) {
    QTemporaryDir dir;
    KvBox::setDirectory(dir.path());
    QStringList twelve;
    for (int i = 0; i < 12; ++i) twelve << QStringLiteral("q%1").arg(i);
    SearchHistoryStore::write(QStringLiteral("1001"), twelve);
    // Of q0 to q11 the first ten stay, q0 to q9, so a caller has to put the texts worth keeping at
    // the front.
    EXPECT_EQ(SearchHistoryStore::read(QStringLiteral("1001")), twelve.mid(0, 10));
    // The box itself holds ten, so the list is cut when it is written and not merely when it is
    // read.
    EXPECT_EQ(KvBox::defaultBox().value(SearchHistoryStore::keyOf(QStringLiteral("1001"))).size(), 10u);
    // Written past the store to plant a number among the texts; it is read back as "5".
    KvBox::defaultBox().put(SearchHistoryStore::keyOf(QStringLiteral("2002")), Json::array({"a", 5}));
    EXPECT_EQ(SearchHistoryStore::read(QStringLiteral("2002")), (QStringList{"a", "5"}));

    // An empty account stores nothing, not even under the key that an empty name would give.
    SearchHistoryStore::write(QString(), twelve);
    EXPECT_FALSE(KvBox::defaultBox().contains(SearchHistoryStore::keyOf(QString())));
    SearchHistoryStore::clearAccount(QStringLiteral("1001"));
    EXPECT_TRUE(SearchHistoryStore::read(QStringLiteral("1001")).isEmpty());
    // Clearing one account leaves the other's texts in place.
    EXPECT_TRUE(SearchHistoryStore::read(QStringLiteral("2002")).size() == 2);
    EXPECT_TRUE(SearchHistoryStore::read(QString()).isEmpty());
    // Closed before the temporary directory is removed at the end of the test.
    KvBox::closeAll();
}

}  // namespace
}  // namespace zk::test
