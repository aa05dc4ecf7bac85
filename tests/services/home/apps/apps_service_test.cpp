#include "services/home/apps/apps_fixture.h"

#include "services/home/apps/app_icon_cache.h"
#include "services/files/url_media_cache.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QThreadPool>

namespace zk::test {
namespace {

using AppsServiceTest = AppsFixture;

// The catalogue text stored for an account and language, as the service writes it.
Json storedCatalog(const Json& sorts, const char* version = "v1") {
    return Json(Json{{"version", version}, {"sorts", sorts}, {"supports", Json::array()}}.dump());
}

Json item(qint64 id, const char* route, qint64 minbuild = 0) {
    return Json{{"id", id}, {"name", "n" + std::to_string(id)}, {"icon", "apps"}, {"route", route},
                {"minbuild", minbuild}, {"seq", 0}};
}

int statusOf(const QString& url) {
    QNetworkAccessManager nam;
    QNetworkReply* reply = nam.get(QNetworkRequest(QUrl(url)));
    EXPECT_TRUE(spinUntil([reply] { return reply->isFinished(); }, 5000));
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    reply->deleteLater();
    return status;
}

TEST_F(AppsServiceTest, CatalogueShowsFromTheBoxAfterAnOfflineRestart) {
    ASSERT_TRUE(await(service->refreshCatalog()));
    ASSERT_TRUE(await(service->refreshMine()));
    EXPECT_EQ(names(service->sorts().get()),
              (QStringList{"Base services", "Messages", "Pay", "Help", "Shop"}));
    EXPECT_EQ(ids(service->mineEntries()), (Ids{60, 70, 100001}));
    EXPECT_EQ(service->mineEntries().last().name, QStringLiteral("Calculator"));
    const QString version = service->version();
    EXPECT_EQ(apps.calls.first().body, (Json{{"version", ""}}));  // nothing held: the whole catalogue
    EXPECT_EQ(apps.calls.at(1).body, Json::object());             // the list is asked with no fields
    EXPECT_TRUE(service->isSupport(QStringLiteral("900002")));

    // The server goes away; a new process shows what the box holds.
    service.reset();
    peer.clearHandlers();
    service = makeService();
    EXPECT_EQ(names(service->sorts().get()), (QStringList{"Base services", "Messages", "Pay", "Help", "Shop"}));
    EXPECT_EQ(service->version(), version);
    EXPECT_EQ(ids(service->mineEntries()), (Ids{60, 70, 100001}));
    EXPECT_TRUE(service->isSupport(QStringLiteral("900001")));
    EXPECT_FALSE(await(service->refreshCatalog()));
    EXPECT_EQ(service->sorts().get().size(), 5);  // a failure changes nothing

    // Back online: the held version makes the reply "unchanged" and keeps the categories.
    service.reset();
    serveApps();
    service = makeService();
    EXPECT_EQ(service->version(), version);
    ASSERT_TRUE(await(service->refreshCatalog()));
    EXPECT_EQ(apps.calls.last().body, (Json{{"version", version.toStdString()}}));
    EXPECT_EQ(service->sorts().get().size(), 5);
    // An unchanged catalogue still brings a new support list, which is kept.
    apps.supports = QStringList{QStringLiteral("900003")};
    ASSERT_TRUE(await(service->refreshCatalog()));
    EXPECT_EQ(service->version(), version);
    EXPECT_TRUE(service->isSupport(QStringLiteral("900003")));
    EXPECT_FALSE(service->isSupport(QStringLiteral("900002")));
    EXPECT_TRUE(service->isSupport(QStringLiteral("900001")));  // the current support id
    service = makeService();
    EXPECT_EQ(service->supports().get(), QStringList{QStringLiteral("900003")});
}

TEST_F(AppsServiceTest, CatalogueFollowsALanguageSwitch) {
    ASSERT_TRUE(await(service->refreshCatalog()));
    ASSERT_TRUE(await(service->refreshPublic()));
    ASSERT_TRUE(await(service->refreshMine()));
    EXPECT_EQ(service->sorts().get().first().name, QStringLiteral("Base services"));
    EXPECT_EQ(service->mineEntries().last().name, QStringLiteral("Calculator"));

    // Nothing cached for Chinese: empty at once, then the server's Chinese catalogue.
    locales->updateLocale(QStringLiteral("zh_CN"));
    EXPECT_TRUE(service->sorts().get().isEmpty());
    EXPECT_TRUE(service->publicApps().get().isEmpty());
    ASSERT_TRUE(spinUntil([&] { return !service->sorts().get().isEmpty(); }, 5000));
    EXPECT_EQ(service->sorts().get().first().name, QString::fromUtf8("基础服务"));
    EXPECT_EQ(apps.calls.last().path.startsWith(QLatin1String("/apps/")), true);
    EXPECT_TRUE(spinUntil([&] { return !service->publicApps().get().isEmpty(); }, 5000));
    // The list's mini-apps are asked for again: the server names them in the request's language.
    EXPECT_TRUE(spinUntil([&] {
        const auto entries = service->mineEntries();
        return !entries.isEmpty() && entries.last().name == QString::fromUtf8("计算器");
    }, 5000));

    // Back to English: the cached copy shows before the server answers.
    locales->updateLocale(QStringLiteral("en_US"));
    EXPECT_EQ(service->sorts().get().first().name, QStringLiteral("Base services"));
    EXPECT_EQ(service->publicApps().get().size(), 4);
    const int calls = apps.count(QStringLiteral("/apps/catalog"));
    EXPECT_TRUE(spinUntil([&] { return apps.count(QStringLiteral("/apps/catalog")) > calls; }, 5000));
    EXPECT_EQ(apps.calls.last().lang.isEmpty(), false);
}

// A catalogue of one category of n items named "<prefix> <i>", stored as
// its text (past the size read in place for a few thousand items).
Json storedLargeCatalog(const std::string& prefix, int n) {
    Json services = Json::array();
    for (int i = 0; i < n; ++i)
        services.push_back(Json{{"id", i + 1}, {"name", prefix + " " + std::to_string(i)}, {"icon", "apps"},
                                {"route", "/main/system"}, {"minbuild", 0}, {"seq", i}});
    return storedCatalog(Json::array({Json{{"id", 1}, {"name", prefix}, {"seq", 0}, {"fixed", false}, {"services", services}}}));
}

// Every worker's job done and its answer delivered to this thread.
void drainWorkers() {
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

TEST_F(AppsServiceTest, ALargeStoredCatalogueIsReadOnAWorkerAndTheLatestChangeWins) {
    service.reset();
    const Json alpha = storedLargeCatalog("Alpha", 4000);
    ASSERT_GT(alpha.get_ref<const std::string&>().size(), AppsService::kReadInlineBytes);
    box().put(QStringLiteral("1001:catalog:en_US"), alpha);
    box().put(QStringLiteral("2002:catalog:en_US"), storedLargeCatalog("Beta", 4000));
    box().put(QStringLiteral("3003:catalog:en_US"),
              storedCatalog(Json::array({Json{{"id", 1}, {"name", "Gamma"}, {"seq", 0}, {"fixed", false},
                                              {"services", Json::array({item(7, "/main/system")})}}})));

    // Start-up awaits the read: the catalogue is there once init ends.
    service = makeService();
    ASSERT_EQ(service->sorts().get().size(), 1);
    EXPECT_EQ(service->sorts().get().first().services.size(), 4000);
    EXPECT_EQ(service->sorts().get().first().name, QStringLiteral("Alpha"));

    // A change does not wait for the read; the awaited form does.
    session.snValue = QStringLiteral("2002");
    service->forSession();
    EXPECT_TRUE(service->sorts().get().isEmpty());
    session.snValue = QStringLiteral("1001");
    await(service->loadForSession());
    ASSERT_EQ(service->sorts().get().size(), 1);
    EXPECT_EQ(service->sorts().get().first().name, QStringLiteral("Alpha"));

    // A read overtaken by a newer change (here one read in place) never lands.
    session.snValue = QStringLiteral("2002");
    service->forSession();
    session.snValue = QStringLiteral("3003");
    service->forSession();
    ASSERT_EQ(service->sorts().get().size(), 1);
    drainWorkers();
    ASSERT_EQ(service->sorts().get().size(), 1);
    EXPECT_EQ(service->sorts().get().first().name, QStringLiteral("Gamma"));

    // An unreadable large catalogue is dropped with the account's entries, as one read in place.
    box().put(QStringLiteral("2002:catalog:en_US"), Json("{" + std::string(AppsService::kReadInlineBytes, 'x')));
    box().put(QStringLiteral("2002:mine"), Json::array({60}));
    session.snValue = QStringLiteral("2002");
    await(service->loadForSession());
    EXPECT_TRUE(service->sorts().get().isEmpty());
    EXPECT_TRUE(service->mine().get().isEmpty());
    EXPECT_FALSE(box().contains(QStringLiteral("2002:catalog:en_US")));
    EXPECT_FALSE(box().contains(QStringLiteral("2002:mine")));
}

TEST_F(AppsServiceTest, MineKeepsTheFiftyEntryLimit) {
    Ids fifty;
    for (int i = 0; i < 50; ++i) fifty << 1000 + i;
    const struct {
        int held, fhidden;
        bool ok;
        int h;
    } cases[] = {{49, 0, true, 0}, {50, 0, false, 0}, {45, 5, false, 5}};
    for (const auto& c : cases) {
        apps.setMine(QStringLiteral("1001"), fifty.mid(0, c.held));
        apps.fhidden = c.fhidden;
        ASSERT_TRUE(await(service->refreshMine()));
        const MineLimitCheck check = service->mineLimit();
        EXPECT_EQ(check.ok, c.ok) << c.held;
        EXPECT_EQ(check.n, c.held);
        EXPECT_EQ(check.hidden, c.h);
    }
    // Mini-apps hidden on this device count too.
    apps.fhidden = 0;
    apps.setMine(QStringLiteral("1001"), fifty.mid(0, 48) + Ids{100001, 100002});
    ASSERT_TRUE(await(service->refreshMine()));
    useGate(Json{{"apps", false}});
    EXPECT_EQ(service->hiddenMineIds(), (Ids{100001, 100002}));
    EXPECT_EQ(service->mineLimit().hidden, 2);
    EXPECT_FALSE(service->mineLimit().ok);

    // The server refuses a list beyond the limit and the held list stays.
    apps.setMine(QStringLiteral("1001"), {60});
    ASSERT_TRUE(await(service->refreshMine()));
    Ids tooMany;
    for (int i = 0; i < 51; ++i) tooMany << (i % 2 ? 60 : 70);  // repeats are folded by the server
    EXPECT_TRUE(await(service->setMine(tooMany)));
    EXPECT_EQ(service->mine().get(), (Ids{70, 60}));
}

TEST_F(AppsServiceTest, MiniAppOpensOnlyAtTheUrlTheOpenReplyGives) {
    // A stored record with another address must never be opened.
    box().put(QStringLiteral("1001:apps"),
              Json{{"100001", {{"id", 100001}, {"name", "Calculator"}, {"url", "https://elsewhere.example/"},
                               {"icon", ""}, {"public", true}, {"state", 2}, {"remark", ""}, {"mine", false}}}});
    service = makeService();
    const MiniApp cached = service->apps().get().value(100001);
    ASSERT_EQ(cached.url, QStringLiteral("https://elsewhere.example/"));

    const auto url = await(service->openApp(cached));
    ASSERT_TRUE(url);
    ASSERT_EQ(apps.opened().size(), 1);
    EXPECT_EQ(*url, apps.opened().first());
    EXPECT_TRUE(url->startsWith(peer.baseUrl().toString() + QStringLiteral("/apps/web/100001?t=")));
    ASSERT_EQ(webOpens.size(), 1);
    EXPECT_EQ(webOpens[0].value(QStringLiteral("value")).toString(), *url);
    EXPECT_EQ(webOpens[0].value(QStringLiteral("title")).toString(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(webOpens[0].value(QStringLiteral("locktitle")).toBool(), true);
    EXPECT_EQ(service->recent().get(), (Ids{100001}));
    EXPECT_EQ(service->apps().get().value(100001).url, *url);
    // The page serves only the address the server handed out.
    EXPECT_EQ(statusOf(*url), 200);
    EXPECT_EQ(statusOf(peer.baseUrl().toString() + QStringLiteral("/apps/web/100001")), 403);

    // Refusals: an unknown app, a reply naming another app, an address that is no web page.
    const int mineGets = apps.count(QStringLiteral("/apps/mine/get"));
    MiniApp gone = cached;
    gone.id = 100099;
    EXPECT_FALSE(await(service->openApp(gone)));
    apps.openAsId = 100002;
    EXPECT_FALSE(await(service->openApp(cached)));
    peer::AppsPeer::App script;
    script.id = 100060;
    script.name = QStringLiteral("Script");
    script.url = QStringLiteral("javascript:alert(1)");
    script.isPublic = true;
    apps.addApp(script);
    MiniApp scripted = cached;
    scripted.id = script.id;
    EXPECT_FALSE(await(service->openApp(scripted)));
    EXPECT_EQ(webOpens.size(), 1);
    EXPECT_EQ(service->recent().get(), (Ids{100001}));
    EXPECT_EQ(apps.count(QStringLiteral("/apps/mine/get")), mineGets + 3);
    EXPECT_TRUE(toasts.contains(QStringLiteral("-1|This app is not available.")));

    // With the feature off nothing is asked.
    useGate(Json{{"apps", false}});
    const int opens = apps.count(QStringLiteral("/apps/app/open"));
    EXPECT_FALSE(await(service->openApp(cached)));
    EXPECT_EQ(apps.count(QStringLiteral("/apps/app/open")), opens);
    EXPECT_FALSE(service->resolve(100001));
}

TEST_F(AppsServiceTest, OpeningEntriesAndTheCurrentPublicApp) {
    ASSERT_TRUE(await(service->refreshCatalog()));
    ASSERT_TRUE(await(service->refreshPublic()));
    EXPECT_EQ(service->publicTtl(), 600);
    EXPECT_EQ(service->publicAt(), clock.nowMs());
    await(service->open(*service->resolve(70)));
    await(service->open(*service->resolve(60)));  // a base service: recorded, never listed
    await(service->open(*service->resolve(70)));
    EXPECT_EQ(routes, (QStringList{"/feedback", "/main/system", "/feedback"}));
    EXPECT_EQ(service->recent().get(), (Ids{70, 60}));
    EXPECT_EQ(ids(service->recentEntries()), (Ids{70}));

    const PublicApp weather = service->publicApps().get().at(2);
    ASSERT_EQ(weather.id, 100003);
    ASSERT_TRUE(await(service->openPublic(weather)));
    EXPECT_EQ(service->current().get(), weather);
    // Another app clears it; an account switch keeps it and the public list.
    const PublicApp notes = service->publicApps().get().at(1);
    ASSERT_TRUE(await(service->openPublic(notes)));
    ASSERT_TRUE(await(service->openApp(MiniApp::fromPublic(weather))));
    EXPECT_FALSE(service->current().get());
    ASSERT_TRUE(await(service->openPublic(notes)));
    session.snValue = QStringLiteral("2002");
    service->forSession();
    EXPECT_EQ(service->current().get(), notes);
    EXPECT_EQ(service->publicApps().get().size(), 4);
    EXPECT_TRUE(service->sorts().get().isEmpty());
    EXPECT_TRUE(service->recent().get().isEmpty());
    // The first account's state comes back from its own keys.
    session.snValue = QStringLiteral("1001");
    service->forSession();
    EXPECT_EQ(service->sorts().get().size(), 5);
    EXPECT_EQ(service->recent().get().first(), 100002);
}

TEST_F(AppsServiceTest, OwnAppsWithAnUploadedIcon) {
    ASSERT_TRUE(await(service->refreshMine()));
    const QByteArray png = peer::AppsPeer::iconPng(QStringLiteral("Mine"), 256);
    const Result upload = await(service->uploadIcon(png));
    ASSERT_TRUE(upload.isSuccess()) << upload.message().toStdString();
    EXPECT_EQ(apps.calls.last().blobs, 1);
    EXPECT_EQ(apps.calls.last().body, Json::object());
    const QString icon = QString::fromStdString(upload.value()->at("icon").get<std::string>());
    const QString iconUrl = QString::fromStdString(upload.value()->at("url").get<std::string>());
    EXPECT_FALSE(await(service->uploadIcon("not a picture")).isSuccess());

    ASSERT_TRUE(await(service->createApp(QStringLiteral("Mine"), QStringLiteral("https://mine.example/app"),
                                         QStringLiteral("r"), icon))
                    .isSuccess());
    EXPECT_EQ(apps.calls[apps.calls.size() - 2].body,
              (Json{{"name", "Mine"}, {"url", "https://mine.example/app"}, {"remark", "r"}, {"icon", "u1"},
                    {"public", false}}));
    ASSERT_EQ(service->myApps().get().size(), 1);
    const MiniApp mine = service->myApps().get().first();
    EXPECT_EQ(mine.icon, iconUrl);
    EXPECT_TRUE(mine.mine);
    EXPECT_FALSE(await(service->createApp(QStringLiteral("Bad"), QStringLiteral("ftp://x"), {}, {})).isSuccess());

    // The icon comes through the icon cache and then from memory.
    UrlMediaCaches caches;
    AppIconCache icons(caches.appIcons());
    EXPECT_FALSE(icons.memory(iconUrl));
    const auto bytes = await(icons.load(iconUrl, DownloadCancel()));
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, png);
    EXPECT_EQ(icons.memory(iconUrl), bytes);
    EXPECT_FALSE(await(icons.load(QString(), DownloadCancel())));
    EXPECT_FALSE(await(icons.load(QStringLiteral("file:///etc/hostname"), DownloadCancel())));

    // Deleting an app in the list saves the rest of the list.
    ASSERT_TRUE(await(service->addToMine(mine.id)));
    EXPECT_TRUE(service->inMine(mine.id));
    ASSERT_TRUE(await(service->deleteApp(mine.id)).isSuccess());
    EXPECT_FALSE(service->inMine(mine.id));
    EXPECT_TRUE(service->myApps().get().isEmpty());
    EXPECT_FALSE(service->apps().get().contains(mine.id));
    EXPECT_EQ(apps.mine(QStringLiteral("1001")), (Ids{60, 70, 100001}));
}

TEST_F(AppsServiceTest, ScoresAndPublicPages) {
    const auto score = await(service->scoreApp(100001, 4));
    ASSERT_TRUE(score);
    EXPECT_EQ(*score, (AppScore{4.0, 1, 4}));
    EXPECT_FALSE(await(service->scoreApp(100001, 9)));
    for (int i = 0; i < 25; ++i) {
        peer::AppsPeer::App a;
        a.id = 110000 + i;
        a.name = QStringLiteral("Extra %1").arg(i);
        a.isPublic = true;
        a.categoryid = 7;
        apps.addApp(a);
    }
    const PublicAppsPage first = await(service->publicList(7, 1, QString()));
    const PublicAppsPage second = await(service->publicList(7, 2, QString()));
    EXPECT_EQ(first.apps.size(), 20);
    EXPECT_EQ(second.apps.size(), 5);
    EXPECT_EQ(first.total, 25);
    EXPECT_EQ(apps.calls.last().body, (Json{{"q", ""}, {"categoryid", 7}, {"page", 2}, {"size", 20}}));
    EXPECT_EQ(await(service->publicList(0, 1, QStringLiteral("calc"))).total, 1);
    peer.clearHandlers();
    const PublicAppsPage failed = await(service->publicList(0, 1, QString()));
    EXPECT_TRUE(failed.apps.isEmpty());
    EXPECT_EQ(failed.total, 0);
}

TEST_F(AppsServiceTest, VisibilityRulesOverAStoredCatalogue) {
    // Build 0 (no update service): any minbuild above 0 hides an item.
    const Json sorts = Json::array(
        {Json{{"id", 1}, {"name", "Base"}, {"seq", 1}, {"fixed", true},
              {"services", Json::array({item(60, "/main/system"), item(49, "/home/services")})}},
         Json{{"id", 2}, {"name", "Other"}, {"seq", 2}, {"fixed", false},
              {"services", Json::array({item(5, "/main/unknown"), item(6, "/main/system?x=1"),
                                        item(7, "/feedback", 3), item(8, "/im"), item(9, "/feedback"),
                                        // Two items of one id: the first decides, although hidden.
                                        item(10, "/main/nowhere"), item(10, "/support")})}},
         Json{{"id", 3}, {"name", "Hidden only"}, {"seq", 3}, {"fixed", false},
              {"services", Json::array({item(11, "/main/unknown")})}}});
    box().put(AppsService::accountKey(QStringLiteral("1001"), AppsService::catalogName(QStringLiteral("en_US"))),
              storedCatalog(sorts));
    box().put(QStringLiteral("1001:mine"), Json::array({5, 8, 9, 10, 60}));
    useGate(Json::object(), Json{{"im", false}});
    service = makeService();

    struct Row {
        qint64 id;
        bool shown;
        bool gatedOff;
    };
    for (const Row& r : {Row{60, true, false}, Row{5, false, false}, Row{6, false, false}, Row{7, false, false},
                         Row{8, false, true}, Row{9, true, false}, Row{10, false, false}, Row{404, false, false}}) {
        EXPECT_EQ(service->resolve(r.id).has_value(), r.shown) << r.id;
        EXPECT_EQ(service->routeGatedOff(r.id), r.gatedOff) << r.id;
    }
    ServiceItem later = *service->serviceItemOf(7);
    EXPECT_TRUE(AppsService::canShow(later, 3));
    EXPECT_FALSE(AppsService::canShow(later, 2));
    EXPECT_EQ(names(service->visibleSorts()), (QStringList{"Other"}));
    EXPECT_EQ(names(service->allVisibleSorts()), (QStringList{"Base", "Other"}));
    EXPECT_EQ(service->visibleSorts().first().services.size(), 1);
    EXPECT_EQ(ids(service->fixedEntries()), (Ids{60, 49}));
    EXPECT_EQ(ids(service->mineEntries()), (Ids{9, 60}));
    EXPECT_EQ(service->hiddenMineIds(), (Ids{8}));
    // The edit of the visible entries [9, 60] reversed keeps 8 before 9 and the unknown ids out.
    EXPECT_EQ(service->withHiddenMine({60, 9}), (Ids{60, 8, 9}));
    EXPECT_EQ(AppsService::nativeRoutes().size(), 52);
}

TEST_F(AppsServiceTest, StoredEntriesMoveToTheFirstAccountAndBadOnesAreDropped) {
    // Entries of an earlier version without the account prefix go to the first account.
    service.reset();
    box().remove(QStringLiteral("scoped:1001"));
    box().put(QStringLiteral("mine"), Json::array({60, 70}));
    box().put(QStringLiteral("recent"), Json::array({70}));
    service = makeService();
    EXPECT_EQ(service->mine().get(), (Ids{60, 70}));
    EXPECT_EQ(service->recent().get(), (Ids{70}));
    EXPECT_FALSE(box().contains(QStringLiteral("mine")));
    EXPECT_TRUE(box().contains(QStringLiteral("1001:mine")));
    EXPECT_EQ(box().value(QStringLiteral("scoped:1001")), Json(true));
    session.snValue = QStringLiteral("2002");
    service->forSession();
    EXPECT_TRUE(service->mine().get().isEmpty());

    // Without an account nothing of an account is read or written; the public list still is.
    session.loggedIn = false;
    service->forSession();
    ASSERT_TRUE(await(service->refreshPublic()));
    EXPECT_TRUE(box().contains(AppsService::publicKey(QStringLiteral("en_US"))));
    const QStringList before = box().keys();
    service->noteUsed(70);
    EXPECT_EQ(box().keys(), before);

    // An unreadable entry ends the load and removes the account's entries and the public list.
    session.loggedIn = true;
    session.snValue = QStringLiteral("1001");
    box().put(QStringLiteral("1001:apps"), Json::array({1}));
    service->forSession();
    EXPECT_EQ(service->mine().get(), (Ids{60, 70}));  // loaded before the error
    for (const char* key : {"1001:mine", "1001:apps", "1001:recent", "public:en_US"})
        EXPECT_FALSE(box().contains(QString::fromLatin1(key))) << key;
    EXPECT_TRUE(box().contains(QStringLiteral("scoped:1001")));

    // Removing an account from the device takes its entries and nothing else.
    ASSERT_TRUE(await(service->refreshCatalog()));
    ASSERT_TRUE(await(service->refreshPublic()));
    box().put(QStringLiteral("2002:mine"), Json::array({60}));
    box().put(QStringLiteral("10010:mine"), Json::array({60}));
    await(AppsService::clearAccount(QStringLiteral("1001")));
    QStringList left = box().keys();
    left.sort();
    EXPECT_EQ(left, (QStringList{"10010:mine", "2002:mine", "public:en_US", "scoped:2002"}));
}

}  // namespace
}  // namespace zk::test
