// Home search over the apps peer's seeded catalogue: every entry the
// searchable catalogue holds (the base services, then every item of the
// visible categories) is found by its name, and the mini-apps the home shows
// (the user's list and the public top list, such as Notes and Calculator)
// are found in a group of their own and open as the public list opens them.
#include "features/home/pages/home_search_controller.h"
#include "services/home/apps/apps_fixture.h"

#include <QSet>

namespace zk::test {
namespace {

class HomeSearchCatalogueTest : public AppsFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(AppsFixture::SetUp());
        ASSERT_TRUE(await(service->refreshCatalog()));
        ASSERT_TRUE(await(service->refreshMine()));
        ASSERT_TRUE(await(service->refreshPublic()));
    }
    std::unique_ptr<HomeSearchController> openSearch() {
        auto c = std::make_unique<HomeSearchController>(HomeSearchDeps{service.get(), [] { return QStringLiteral("1001"); }});
        c->onInit();
        return c;
    }
};

TEST_F(HomeSearchCatalogueTest, EveryEntryOfTheCatalogueIsFoundByItsName) {
    auto search = openSearch();
    // The base services first, then the visible categories' items, each id once.
    QList<qint64> expected;
    for (const ServiceEntry& e : service->fixedEntries()) expected << e.id;
    for (const ServiceSort& sort : service->visibleSorts())
        for (const ServiceItem& item : sort.services)
            if (!expected.contains(item.id)) expected << item.id;
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(ids(search->catalogEntries()), expected);

    for (const ServiceEntry& e : search->catalogEntries()) {
        SCOPED_TRACE(e.name.toStdString());
        for (const QString& typed : {e.name, e.name.toLower(), e.name.left(3).toUpper()}) {
            search->input().setText(typed);
            EXPECT_TRUE(ids(search->serviceHits().get().toList()).contains(e.id)) << typed.toStdString();
        }
    }
}

TEST_F(HomeSearchCatalogueTest, MiniAppsTheHomeShowsAreFoundAndOpenAsPublicApps) {
    auto search = openSearch();
    struct Case {
        const char* typed;
        qint64 id;
    };
    for (const Case c : {Case{"notes", 100002}, Case{"calc", 100001}, Case{"NOTES", 100002}}) {
        SCOPED_TRACE(c.typed);
        search->input().setText(QString::fromLatin1(c.typed));
        EXPECT_TRUE(search->serviceHits().get().isEmpty()) << "no catalogue item of that name";
        EXPECT_EQ(ids(search->publicHits().get()), Ids{c.id});
        EXPECT_TRUE(search->hasResult());
    }
    // Each id once, the user's list first: Calculator is in it, and in the top list too.
    const Ids held = ids(search->publicEntries());
    EXPECT_EQ(held.value(0), 100001);
    EXPECT_EQ(QSet<qint64>(held.cbegin(), held.cend()).size(), held.size());

    search->input().setText(QStringLiteral("notes"));
    ASSERT_FALSE(search->publicHits().get().isEmpty());
    search->open(search->publicHits().get().first());
    ASSERT_TRUE(spinUntil([&] { return !webOpens.isEmpty(); }));
    ASSERT_TRUE(service->current().get());
    EXPECT_EQ(service->current().get()->id, 100002) << "opened as the public list opens it";
    EXPECT_EQ(search->history().get(), QStringList{QStringLiteral("notes")});

    search->input().setText(QStringLiteral("   "));
    EXPECT_TRUE(search->publicHits().get().isEmpty());
}

TEST_F(HomeSearchCatalogueTest, MiniAppsStayOutWhileTheirFeatureIsOff) {
    useGate(Json{{"apps", false}});
    auto search = openSearch();
    search->input().setText(QStringLiteral("notes"));
    EXPECT_TRUE(search->publicHits().get().isEmpty());
    EXPECT_FALSE(search->hasResult());
}

}  // namespace
}  // namespace zk::test
