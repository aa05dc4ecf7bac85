#include "services/home/bar/home_bar_fixture.h"

#include "peer/apps_peer.h"
#include "services/home/apps/apps_service.h"

#include <gtest/gtest.h>

namespace zk::test {
namespace {

using HomeBarServiceTest = HomeBarFixture;

TEST_F(HomeBarServiceTest, SignedOutGetsTheBuiltInBarAndNothingPosts) {
    session.loggedIn = false;
    EXPECT_EQ(service->configFor(kPc).source, QStringLiteral("builtin"));
    EXPECT_EQ(service->configFor(4).max, 9);
    EXPECT_FALSE(await(service->save(kPc, Ids{44})).ok);
    EXPECT_FALSE(await(service->reset(kPc)).ok);
    EXPECT_FALSE(await(service->add(kPc, 60)).ok);
    EXPECT_FALSE(await(service->refresh(kPc)));
    EXPECT_TRUE(home.calls.isEmpty());
}

TEST_F(HomeBarServiceTest, BackgroundFetchIsThrottledAndBumpsTheVersionOnlyOnChange) {
    home.putBar(QStringLiteral("1001"), kPc, userBar({45, 46, 44}, 4));
    EXPECT_EQ(service->configFor(kPc).source, QStringLiteral("builtin"));
    EXPECT_EQ(service->configFor(kPc).source, QStringLiteral("builtin"));
    settle(1);
    EXPECT_EQ(service->version().get(), 1);
    EXPECT_EQ(service->configFor(kPc).items, (Ids{45, 46, 44}));
    EXPECT_EQ(HomeBarPrefs::read(QStringLiteral("1001"), kPc)->ver, 4);
    EXPECT_EQ(service->planFor(kPc).ids(), (Ids{45, 46, 44}));
    EXPECT_EQ(HomeBarService::firstTabRoute(service->planFor(kPc)), QStringLiteral("/home/my"));

    // Stale after 300 s: one fetch brings an equal bar (another services snapshot), no new version.
    Json same = userBar({45, 46, 44}, 4);
    same["services"] = Json::array();
    home.putBar(QStringLiteral("1001"), kPc, same);
    clock.advance(301'000);
    service->configFor(kPc);
    service->configFor(kPc);
    settle(2);
    EXPECT_EQ(service->version().get(), 1);

    // A failing fetch is tried again only after 30 s.
    clock.advance(301'000);
    home.putBar(QStringLiteral("1001"), kPc, Json{{"items", "x"}});  // no configuration
    service->configFor(kPc);
    settle(3);
    clock.advance(10'000);
    service->configFor(kPc);
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(gets(), 3);
    clock.advance(20'000);
    service->configFor(kPc);
    settle(4);
}

TEST_F(HomeBarServiceTest, ReplyAfterAnAccountSwitchIsDropped) {
    home.onCall = [this](const QString&) { session.snValue = QStringLiteral("2002"); };
    service->configFor(kPc);
    settle(1);
    EXPECT_EQ(service->version().get(), 0);
    EXPECT_FALSE(HomeBarPrefs::read(QStringLiteral("1001"), kPc));
    EXPECT_FALSE(HomeBarPrefs::read(QStringLiteral("2002"), kPc));

    session.snValue = QStringLiteral("1001");
    const HomeBarSave s = await(service->save(kPc, Ids{44, 46}));
    EXPECT_FALSE(s.ok);
    EXPECT_FALSE(s.conflict);
    EXPECT_EQ(service->version().get(), 0);
    session.snValue = QStringLiteral("1001");
    EXPECT_FALSE(await(service->refresh(kPc)));
}

TEST_F(HomeBarServiceTest, SaveAdoptsTheReplyOrBuildsFromTheHeldBar) {
    ASSERT_TRUE(await(service->refresh(kPc)));  // the platform's bar, version 1
    const HomeBarSave s = await(service->save(kPc, Ids{46, 44}));
    EXPECT_TRUE(s.ok);
    EXPECT_EQ(home.calls.last().body.dump(), R"({"devtype":3,"items":[46,44],"ver":1,"center":-1})");
    HomeBarConfig held = service->configFor(kPc, false);
    EXPECT_EQ(held.items, (Ids{46, 44}));
    EXPECT_EQ(held.ver, 2);
    EXPECT_EQ(held.source, QStringLiteral("user"));

    // A reply without a configuration: the held bar with the sent items and the
    // reply's version, or the held version plus 1.
    peer.on(QStringLiteral("/api/v1/user/home/set"), [](const peer::PeerRequest&) {
        return sealedJsonReply(Json{{"state", 1}, {"value", Json{{"ver", 8}}}});
    });
    ASSERT_TRUE(await(service->save(kPc, Ids{44})).ok);
    held = service->configFor(kPc, false);
    EXPECT_EQ(held.items, Ids{44});
    EXPECT_EQ(held.ver, 8);
    peer.on(QStringLiteral("/api/v1/user/home/set"), [](const peer::PeerRequest&) {
        return sealedJsonReply(Json{{"state", 1}, {"value", Json::object()}});
    });
    // The centre alone keeps the items and the source.
    ASSERT_TRUE(await(service->save(kPc, std::nullopt, 0)).ok);
    held = service->configFor(kPc, false);
    EXPECT_EQ(held.items, Ids{44});
    EXPECT_EQ(held.ver, 9);
    EXPECT_EQ(held.centerPref, 0);
    EXPECT_FALSE(held.effectiveCenter());
    EXPECT_EQ(HomeBarPrefs::read(QStringLiteral("1001"), kPc), held);
}

// A fetch that was out when a save answered brings the bar as it was before the
// save: it must not put that older bar back, or the next edit goes with the old
// version, meets a conflict and the user's change is lost.
TEST_F(HomeBarServiceTest, AFetchOutDuringASaveDoesNotBringTheOlderBarBack) {
    ASSERT_TRUE(await(service->refresh(kPc)));  // the platform's bar, version 1
    getDelayMs = 500;
    auto stale = service->refresh(kPc);  // read by the server now, answered after the save
    ASSERT_TRUE(spinUntil([&] { return gets() == 2; }));
    ASSERT_TRUE(await(service->save(kPc, Ids{46, 44})).ok);
    const HomeBarConfig saved = service->configFor(kPc, false);
    EXPECT_EQ(saved.items, (Ids{46, 44}));
    await(std::move(stale));  // the older bar's reply is in

    EXPECT_EQ(service->configFor(kPc, false), saved);
    EXPECT_EQ(HomeBarPrefs::read(QStringLiteral("1001"), kPc), saved);
    EXPECT_EQ(service->planFor(kPc).ids(), (Ids{46, 44}));
    // The next edit goes with the saved version and reaches the server.
    const HomeBarSave next = await(service->save(kPc, Ids{46, 44, 49}));
    EXPECT_TRUE(next.ok) << next.message.toStdString();
    EXPECT_EQ(home.bar(QStringLiteral("1001"), kPc)["items"].dump(), "[46,44,49]");
}

TEST_F(HomeBarServiceTest, ConflictAdoptsTheServersBarAndFailuresChangeNothing) {
    ASSERT_TRUE(await(service->refresh(kPc)));
    home.putBar(QStringLiteral("1001"), kPc, userBar({49, 46}, 5));  // changed elsewhere
    const HomeBarSave conflict = await(service->save(kPc, Ids{44, 46}));
    EXPECT_TRUE(conflict.conflict);
    EXPECT_FALSE(conflict.ok);
    EXPECT_EQ(conflict.message, QStringLiteral("The home bar was changed on another device."));
    EXPECT_EQ(service->configFor(kPc, false).items, (Ids{49, 46}));

    const int version = service->version().get();
    home.failNextSave = QStringLiteral("busy");
    const HomeBarSave failed = await(service->save(kPc, Ids{44}));
    EXPECT_FALSE(failed.ok || failed.conflict);
    EXPECT_EQ(failed.message, QStringLiteral("busy"));
    EXPECT_EQ(service->version().get(), version);
    EXPECT_EQ(service->configFor(kPc, false).items, (Ids{49, 46}));

    // The conflict key without a configuration is a plain failure.
    peer.on(QStringLiteral("/api/v1/user/home/set"), [](const peer::PeerRequest&) {
        return sealedJsonReply(Json{{"state", -1}, {"key", "apps.home_conflict"}, {"message", "m"}});
    });
    const HomeBarSave bare = await(service->save(kPc, Ids{44}));
    EXPECT_FALSE(bare.ok || bare.conflict);
}

TEST_F(HomeBarServiceTest, ResetAddAndAddStates) {
    home.putBar(QStringLiteral("1001"), kPc, userBar({44, 46}, 3));
    ASSERT_TRUE(await(service->refresh(kPc)));
    EXPECT_EQ(service->addState(kPc, 60), HomeBarAddState::ok);
    EXPECT_EQ(service->addState(kPc, 44), HomeBarAddState::inBar);
    EXPECT_EQ(service->addState(kPc, 77), HomeBarAddState::unavailable);
    ASSERT_TRUE(await(service->add(kPc, 60)).ok);
    EXPECT_EQ(service->configFor(kPc, false).items, (Ids{44, 46, 60}));
    EXPECT_FALSE(await(service->add(kPc, 60)).ok);  // already there: nothing posted
    EXPECT_EQ(home.count(QStringLiteral("/user/home/set")), 1);

    Json full = userBar({44, 46}, 9);
    full["max"] = 2;
    home.putBar(QStringLiteral("1001"), kPc, full);
    ASSERT_TRUE(await(service->refresh(kPc)));
    EXPECT_EQ(service->addState(kPc, 60), HomeBarAddState::full);

    ASSERT_TRUE(await(service->reset(kPc)).ok);
    EXPECT_EQ(service->configFor(kPc, false).source, QStringLiteral("platform"));
    EXPECT_EQ(service->configFor(kPc, false).ver, 10);

    // A reset answered without a bar marks the memory copy stale: the next read fetches.
    peer.on(QStringLiteral("/api/v1/user/home/reset"), [](const peer::PeerRequest&) {
        return sealedJsonReply(Json{{"state", 1}, {"value", nullptr}});
    });
    const int before = gets();
    ASSERT_TRUE(await(service->reset(kPc)).ok);
    service->configFor(kPc);
    settle(before + 1);
}

TEST_F(HomeBarServiceTest, ClearAccountRemovesDeviceTypesZeroToNine) {
    const HomeBarConfig bar = HomeBarConfig::builtin(kPc);
    for (int type : {0, 3, 9, 10}) HomeBarPrefs::write(QStringLiteral("1001"), type, bar);
    HomeBarPrefs::write(QStringLiteral("2002"), 3, bar);
    HomeBarPrefs::write(QString(), 3, bar);  // ignored
    await(HomeBarPrefs::clearAccount(QStringLiteral("1001")));
    for (int type : {0, 3, 9}) EXPECT_FALSE(HomeBarPrefs::read(QStringLiteral("1001"), type)) << type;
    EXPECT_TRUE(HomeBarPrefs::read(QStringLiteral("1001"), 10));
    EXPECT_TRUE(HomeBarPrefs::read(QStringLiteral("2002"), 3));
    EXPECT_EQ(HomeBarPrefs::key(QStringLiteral("1001"), 3), QStringLiteral("home_bar:1001:3"));
    EXPECT_EQ(HomeBarService::keyOf(QStringLiteral("1001"), 3), QStringLiteral("1001|3"));
    KvBox::defaultBox().put(HomeBarPrefs::key(QStringLiteral("1001"), 5), Json("garbage"));
    EXPECT_FALSE(HomeBarPrefs::read(QStringLiteral("1001"), 5));
}

TEST_F(HomeBarServiceTest, PlanResolvesThroughTheCatalogueAndFollowsIt) {
    // The catalogue of this account in the box, read by a registered catalogue
    // service (no languages registered: the language code is empty).
    const auto storeCatalog = [](const Json& sorts) {
        const Json v = {{"version", "r1"}, {"sorts", sorts}, {"supports", Json::array()}};
        KvBox::open(QStringLiteral("apps")).put(QStringLiteral("1001:catalog:"), Json(v.dump()));
    };
    Json sorts = peer::AppsPeer::sorts(QStringLiteral("en_US"));
    sorts[1]["services"][1]["name"] = "Today";  // 44
    storeCatalog(sorts);
    home.putBar(QStringLiteral("1001"), kPc, userBar({45, 46, 44, 3}, 4));
    await(service->refresh(kPc));
    useUnits(Json{{"im", false}});
    AppsServiceDeps catalogue;
    catalogue.account = [this] { return session.isLoggedIn() ? session.sn() : QString(); };
    auto* apps = Registry::instance().put(std::make_unique<AppsService>(std::move(catalogue)), {}, true);
    await(apps->init());
    service->setCatalog(apps);

    const HomeBarPlan plan = service->planFor(kPc);
    EXPECT_EQ(plan.ids(), (Ids{46, 44, 3}));  // chats: its unit is off
    EXPECT_EQ(plan.cells.first().title, QStringLiteral("Me"));
    EXPECT_EQ(plan.cells.at(1).title, QStringLiteral("Today"));  // the catalogue's, not the bar's copy
    const HomeBarConfig config = service->configFor(kPc, false);
    EXPECT_EQ(service->editIds(config), (Ids{46, 44, 3, 45}));

    // A catalogue whose scan item asks for a later build hides it; the bar follows at once.
    sorts[2]["services"][0]["minbuild"] = 9999;
    sorts[1]["services"][4]["name"] = "My page";
    storeCatalog(sorts);
    const int version = service->version().get();
    apps->forSession();
    EXPECT_GT(service->version().get(), version);
    EXPECT_EQ(service->planFor(kPc).ids(), (Ids{46, 44}));
    EXPECT_EQ(service->planFor(kPc).cells.first().title, QStringLiteral("My page"));
    EXPECT_FALSE(service->scanShown());
    // Mini-app ids never become cells.
    EXPECT_FALSE(service->cellOf(100001, &config));
}

}  // namespace
}  // namespace zk::test
