// Home search over the real apps service, its catalogue and own apps served
// through the transport fixture: the result order, one entry per id, the
// idle query, history per account and opening a hit.
#include "core/controller/base_controller.h"
#include "core/kv_box.h"
#include "core/net/net_test_doubles.h"
#include "features/home/pages/home_search_controller.h"
#include "repositories/home/apps/apps_repository.h"
#include "services/home/apps/apps_service.h"
#include "services/system/location/search_history_store.h"
#include "support/held_workers.h"
#include "support/test_util.h"
#include "themes/themes.h"

#include <QTemporaryDir>
#include <QThreadPool>

#include <gtest/gtest.h>

namespace zk::test {
namespace {

Json item(int id, const char* name, const char* route = "/main/system") {
    return Json{{"id", id}, {"name", name}, {"icon", "apps"}, {"route", route}, {"minbuild", 0}, {"seq", id}};
}

class HomeSearchControllerTest : public TransportFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(TransportFixture::SetUp());
        provider->setTimeouts(test::kTransportWait, test::kTransportWait);
        ASSERT_TRUE(dir.isValid());
        KvBox::setDirectory(dir.path());
        KvBox::open();
        Registry::instance().put(std::make_unique<Themes>(), {}, true);
        session.loggedIn = true;
        session.snValue = QStringLiteral("1001");
        const Json catalog = {
            {"version", "3"},
            {"sorts",
             Json::array({Json{{"id", 1}, {"name", "Base"}, {"seq", 1}, {"fixed", true},
                               {"services", Json::array({item(10, "Wallet"), item(11, "Notices", "/main/notice")})}},
                          Json{{"id", 2}, {"name", "Money"}, {"seq", 2}, {"fixed", false},
                               {"services", Json::array({item(20, "My wallet"), item(10, "Wallet again"),
                                                         item(21, "Swallow"), item(22, "Hidden wallet", "/nowhere")})}}})}};
        const Json mine = {{"apps", Json::array({Json{{"id", 100001}, {"name", "Wallpaper shop"}, {"url", "https://a.example"},
                                                      {"icon", ""}, {"public", false}, {"state", 2}, {"remark", ""},
                                                      {"mine", true}}})}};
        serve(QStringLiteral("/api/v1/apps/catalog"), catalog);
        serve(QStringLiteral("/api/v1/apps/app/mine"), mine);
        repo = std::make_unique<AppsRepository>(provider.get());
        AppsServiceDeps deps;
        deps.repository = repo.get();
        deps.openRoute = [this](const QString& r) { opened << r; };
        deps.account = [this] { return session.isLoggedIn() ? session.sn() : QString(); };
        apps = std::make_unique<AppsService>(deps);
        await(apps->init());
        ASSERT_TRUE(await(apps->refreshCatalog()));
        ASSERT_TRUE(await(apps->refreshMyApps()));
    }
    void TearDown() override {
        apps.reset();
        Registry::instance().clear();
        KvBox::closeAll();
        TransportFixture::TearDown();
    }
    void serve(const QString& path, const Json& value) {
        peer.on(path, [value](const peer::PeerRequest&) {
            return sealedJsonReply(Json{{"state", 1}, {"value", value}});
        });
    }
    std::unique_ptr<HomeSearchController> open(QString sn = QStringLiteral("1001")) {
        HomeSearchDeps deps;
        deps.apps = apps.get();
        deps.account = [sn] { return sn; };
        auto c = std::make_unique<HomeSearchController>(deps);
        c->onInit();
        return c;
    }
    template <typename Entries>
    static QList<qint64> ids(const Entries& entries) {
        QList<qint64> out;
        for (const ServiceEntry& e : entries) out << e.id;
        return out;
    }

    QTemporaryDir dir;
    std::unique_ptr<AppsRepository> repo;
    std::unique_ptr<AppsService> apps;
    QStringList opened;
};

TEST_F(HomeSearchControllerTest, TypingSearchesServicesAndOwnAppsInResultOrder) {
    auto c = open();
    // A base service listed again in a category keeps the base service's place;
    // an item with an unknown route is searched nowhere.
    EXPECT_EQ(ids(c->catalogEntries()), (QList<qint64>{10, 11, 20, 21}));

    c->input().setText(QStringLiteral("  Wal "));
    EXPECT_EQ(c->query().get(), QStringLiteral("Wal"));
    EXPECT_EQ(ids(c->serviceHits().get()), (QList<qint64>{10, 20, 21}));
    EXPECT_EQ(ids(c->mineHits().get()), (QList<qint64>{100001}));
    EXPECT_TRUE(c->hasResult());

    // Outer spaces and the same text again change nothing.
    {
        QObject watch;
        int searches = 0;
        c->serviceHits().changes(&watch, [&searches](const auto&) { ++searches; });
        c->input().setText(QStringLiteral("Wal   "));
        c->onQuery(QStringLiteral("Wal"));
        EXPECT_EQ(searches, 0);
    }

    c->input().setText(QStringLiteral("zzz"));
    EXPECT_FALSE(c->hasResult());
    c->input().setText(QStringLiteral("   "));
    EXPECT_TRUE(c->query().get().isEmpty());
    EXPECT_TRUE(c->serviceHits().get().isEmpty());
    EXPECT_TRUE(c->mineHits().get().isEmpty());
    EXPECT_EQ(ids(c->recommended()), (QList<qint64>{10, 11}));
}

TEST_F(HomeSearchControllerTest, TheCatalogueIndexFollowsTheCatalogueSoNoKeystrokeWalksIt) {
    const auto indexIds = [this] {
        QList<qint64> out;
        for (const ServiceEntry& e : apps->catalogSearchIndex().entries) out << e.id;
        return out;
    };
    EXPECT_EQ(indexIds(), (QList<qint64>{10, 11, 20, 21}));
    auto c = open();
    EXPECT_EQ(ids(c->catalogEntries()), indexIds());
    c->input().setText(QStringLiteral("swal"));
    EXPECT_EQ(ids(c->serviceHits().get()), (QList<qint64>{21}));

    // A new catalogue while the page is open: the next keystroke finds it.
    serve(QStringLiteral("/api/v1/apps/catalog"),
          Json{{"version", "4"},
               {"sorts", Json::array({Json{{"id", 1}, {"name", "Base"}, {"seq", 1}, {"fixed", true},
                                           {"services", Json::array({item(10, "Wallet")})}},
                                      Json{{"id", 2}, {"name", "Money"}, {"seq", 2}, {"fixed", false},
                                           {"services", Json::array({item(23, "Swallowtail")})}}})}});
    ASSERT_TRUE(await(apps->refreshCatalog()));
    EXPECT_EQ(indexIds(), (QList<qint64>{10, 23}));
    c->input().setText(QStringLiteral("swallo"));
    EXPECT_EQ(ids(c->serviceHits().get()), (QList<qint64>{23}));
    EXPECT_EQ(c->serviceHits().get().front().name, QStringLiteral("Swallowtail"));
}

// A catalogue too large to index between two frames, holding the given items
// besides its fillers.
Json largeCatalog(const char* version, const Json& items) {
    Json services = items;
    for (int i = 0; i <= int(AppsService::kIndexInlineItems); ++i)
        services.push_back(item(1000 + i, "Filler"));
    return Json{{"version", version},
                {"sorts", Json::array({Json{{"id", 1}, {"name", "Base"}, {"seq", 1}, {"fixed", true},
                                            {"services", Json::array({item(10, "Wallet")})}},
                                       Json{{"id", 2}, {"name", "Money"}, {"seq", 2}, {"fixed", false},
                                            {"services", services}}})}};
}

// Every worker of the shared pool held, so work handed to it stays in flight.
struct HeldPool : test::HeldWorkers {
    HeldPool() : HeldWorkers(QThreadPool::globalInstance()->maxThreadCount(), QThreadPool::globalInstance(), false) {}
};

TEST_F(HomeSearchControllerTest, ALargeCatalogueIsIndexedAsideWhileTheOldIndexAnswers) {
    const auto indexIds = [this] {
        QList<qint64> out;
        for (const ServiceEntry& e : apps->catalogSearchIndex().entries) out << e.id;
        return out;
    };
    auto c = open();
    c->input().setText(QStringLiteral("swal"));
    ASSERT_EQ(ids(c->serviceHits().get()), (QList<qint64>{21}));

    {
        HeldPool pool;
        serve(QStringLiteral("/api/v1/apps/catalog"), largeCatalog("5", Json::array({item(23, "Swallowtail")})));
        ASSERT_TRUE(await(apps->refreshCatalog()));
        // Being indexed: the previous index answers, also a new keystroke.
        EXPECT_EQ(indexIds(), (QList<qint64>{10, 11, 20, 21}));
        EXPECT_EQ(ids(c->serviceHits().get()), (QList<qint64>{21}));
        c->input().setText(QStringLiteral("swallowt"));
        EXPECT_TRUE(c->serviceHits().get().isEmpty());
        const quint64 before = apps->searchIndexVersion().get();
        pool.release();
        ASSERT_TRUE(spinUntil([&] { return apps->searchIndexVersion().get() != before; }));
    }
    // The new index answers the query on screen without another keystroke.
    EXPECT_EQ(ids(c->serviceHits().get()), (QList<qint64>{23}));
    EXPECT_EQ(indexIds().size(), 2 + AppsService::kIndexInlineItems + 1);

    {
        // A large catalogue still being indexed when a small one replaces it:
        // its index, built later, is dropped.
        HeldPool pool;
        serve(QStringLiteral("/api/v1/apps/catalog"), largeCatalog("6", Json::array({item(24, "Swallowtail too")})));
        ASSERT_TRUE(await(apps->refreshCatalog()));
        serve(QStringLiteral("/api/v1/apps/catalog"),
              Json{{"version", "7"},
                   {"sorts", Json::array({Json{{"id", 1}, {"name", "Base"}, {"seq", 1}, {"fixed", true},
                                               {"services", Json::array({item(25, "Swallowtail three")})}}})}});
        ASSERT_TRUE(await(apps->refreshCatalog()));
        EXPECT_EQ(indexIds(), QList<qint64>{25});
        EXPECT_EQ(ids(c->serviceHits().get()), QList<qint64>{25});
        pool.release();
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::sendPostedEvents();
    }
    EXPECT_EQ(indexIds(), QList<qint64>{25});
    EXPECT_EQ(ids(c->serviceHits().get()), QList<qint64>{25});
}

TEST_F(HomeSearchControllerTest, HitsFollowTheNamesOrderAndNeverRunAcrossTwoNames) {
    // Names whose lowered forms sit side by side in the index: a match must
    // stay inside one name, also after one whose lowered form is longer.
    serve(QStringLiteral("/api/v1/apps/catalog"),
          Json{{"version", "8"},
               {"sorts", Json::array({Json{{"id", 1}, {"name", "Base"}, {"seq", 1}, {"fixed", true},
                                           {"services", Json::array({item(30, "Ärzte Pay")})}},
                                      Json{{"id", 2}, {"name", "More"}, {"seq", 2}, {"fixed", false},
                                           {"services", Json::array({item(31, "İstanbul"), item(32, "ab"),
                                                                     item(33, "cd"), item(34, "Bills"),
                                                                     item(35, "Pay bills")})}}})}});
    ASSERT_TRUE(await(apps->refreshCatalog()));
    const struct {
        const char* query;
        QList<qint64> hits;
    } cases[] = {
        {"pay", {35, 30}},      // a name that begins with it first
        {"ÄRZ", {30}},          // the query lowered too
        {"stan", {31}},         // inside the name with the longer lowered form
        {"İst", {31}},
        {"ab", {32}},           // the name after it starts where it should
        {"bc", {}},             // "ab" then "cd": no match across the two
        {"dbi", {}},
        {"b", {34, 31, 32, 35}},
        {"bills", {34, 35}},
        {"zzz", {}},
    };
    auto c = open();
    for (const auto& k : cases) {
        c->input().setText(QString::fromUtf8(k.query));
        EXPECT_EQ(ids(c->serviceHits().get()), k.hits) << k.query;
        // Same answer as the plain match over the catalogue's entries.
        EXPECT_EQ(ids(c->serviceHits().get()),
                  ids(HomeSearchController::matchLocal(c->catalogEntries(), QString::fromUtf8(k.query))))
            << k.query;
    }
}

TEST_F(HomeSearchControllerTest, TwoLargeChangesInFlightEndWithTheNewerAndHeldHitsStayReadable) {
    auto c = open();
    c->input().setText(QStringLiteral("swal"));
    const HomeSearchHits held = c->serviceHits().get();
    ASSERT_EQ(ids(held), (QList<qint64>{21}));
    {
        HeldPool pool;
        serve(QStringLiteral("/api/v1/apps/catalog"), largeCatalog("5", Json::array({item(23, "Swallowtail")})));
        ASSERT_TRUE(await(apps->refreshCatalog()));
        serve(QStringLiteral("/api/v1/apps/catalog"), largeCatalog("6", Json::array({item(24, "Swallowtail too")})));
        ASSERT_TRUE(await(apps->refreshCatalog()));
        pool.release();
        // Both builds finish, in whichever order the pool runs them.
        QThreadPool::globalInstance()->waitForDone();
        ASSERT_TRUE(spinUntil([&] { return ids(c->serviceHits().get()) == QList<qint64>{24}; }));
    }
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(ids(c->serviceHits().get()), QList<qint64>{24});
    EXPECT_EQ(apps->catalogSearchIndex().size(), 2 + AppsService::kIndexInlineItems + 1);
    // The hits found before the changes still read the index they came from.
    EXPECT_EQ(ids(held), (QList<qint64>{21}));
    EXPECT_EQ(held.first().name, QStringLiteral("Swallow"));
}

TEST_F(HomeSearchControllerTest, HistoryIsKeptPerAccountAndOpeningAHitRemembersTheQuery) {
    auto c = open();
    EXPECT_TRUE(c->history().get().isEmpty());
    c->submit();  // an empty field stores nothing
    EXPECT_TRUE(SearchHistoryStore::read(QStringLiteral("1001")).isEmpty());

    c->useHistory(QStringLiteral("Swal"));
    EXPECT_EQ(c->input().value(), QStringLiteral("Swal"));
    ASSERT_EQ(ids(c->serviceHits().get()), (QList<qint64>{21}));
    c->open(c->serviceHits().get().first());
    EXPECT_TRUE(spinUntil([&] { return !opened.isEmpty(); }));
    EXPECT_EQ(opened, QStringList{QStringLiteral("/main/system")});
    EXPECT_EQ(c->history().get(), QStringList{QStringLiteral("Swal")});
    EXPECT_EQ(apps->recent().get(), (QList<qint64>{21}));

    c->input().setText(QStringLiteral("x"));
    c->submit();
    c->input().setText(QStringLiteral("Swal"));
    c->submit();
    EXPECT_EQ(SearchHistoryStore::read(QStringLiteral("1001")), (QStringList{"Swal", "x"}));
    // A new visit loads what was stored; another account has its own.
    EXPECT_EQ(open()->history().get(), (QStringList{"Swal", "x"}));
    EXPECT_TRUE(open(QStringLiteral("2002"))->history().get().isEmpty());

    c->clearHistory();
    EXPECT_TRUE(c->history().get().isEmpty());
    EXPECT_TRUE(SearchHistoryStore::read(QStringLiteral("1001")).isEmpty());
}

TEST_F(HomeSearchControllerTest, WithoutAnAccountTheHistoryChangesOnScreenOnly) {
    SearchHistoryStore::write(QStringLiteral("1001"), {QStringLiteral("kept")});
    auto c = open(QString());
    EXPECT_TRUE(c->history().get().isEmpty());
    c->input().setText(QStringLiteral("pay"));
    c->submit();
    EXPECT_EQ(c->history().get(), QStringList{QStringLiteral("pay")});
    c->clearHistory();
    EXPECT_EQ(SearchHistoryStore::read(QStringLiteral("1001")), QStringList{QStringLiteral("kept")});
    // Opening a recommended tile from the idle view stores nothing: the query is empty.
    auto d = open();
    d->open(d->recommended().first());
    EXPECT_TRUE(spinUntil([&] { return !opened.isEmpty(); }));
    EXPECT_EQ(SearchHistoryStore::read(QStringLiteral("1001")), QStringList{QStringLiteral("kept")});
}

}  // namespace
}  // namespace zk::test
