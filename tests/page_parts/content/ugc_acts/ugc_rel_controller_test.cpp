// The muted and blocked users' list: the first page kept in the resident
// cache (a fresh one shown without asking, a stale one shown and reloaded in
// place), next pages that skip users already shown, removals that send only
// the id that names the user and go back to their place when refused, and the
// cache that follows the screen.
#include "page_parts/content/ugc/ugc_rel_controller.h"

#include "core/cache/resident_cache.h"
#include "repositories/content/ugc/ugc_failure.h"
#include "repositories/content/ugc/ugc_repository.h"
#include "support/manual_time.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk::ugc_rel_controller_test {

const ResidentZone kZone{QStringLiteral("ugc_rel"), 300'000, 2};

Json user(const QString& id, bool gone = false) {
    Json u{{"userid", toStd(id)}, {"sn", toStd(QStringLiteral("10") + id)}, {"name", toStd(QStringLiteral("N") + id)}};
    if (gone) {
        u["gone"] = true;
        u["ref"] = toStd(QStringLiteral("r") + id);
    }
    return u;
}

// Pages of users by cursor; refusals and holds on demand.
struct RelServer {
    QStringList paths;
    QList<Json> bodies;
    QHash<QString, Json> pages;  // cursor -> reply
    QString refuse;              // every call fails with this key
    QString refuseOnly;          // only this path fails
    UgcRepository repo{[this](QString path, Json body, bool) -> QCoro::Task<Result> {
        paths << path;
        bodies << body;
        if (!refuse.isEmpty() || path == refuseOnly)
            co_return Result::fromMap(Json{{"state", -1}, {"key", "ugc.busy"}, {"message", "busy"}});
        Json value = Json::object();
        if (path == QLatin1String("/ugc/mutes") || path == QLatin1String("/ugc/blocks"))
            value = pages.value(body.contains("cursor") ? QString::fromStdString(body["cursor"].get<std::string>()) : QString());
        co_return Result::fromMap(Json{{"state", 1}, {"value", value}});
    }};
    int lists() const {
        return int(std::count_if(paths.begin(), paths.end(), [](const QString& p) { return p.endsWith(QLatin1String("s")); }));
    }
};

struct Fixture {
    test::ManualClock clock{1'700'000'000'000};
    ResidentCache cache{&clock};
    RelServer server;
    int toasts = 0;
    QStringList done;

    std::unique_ptr<UgcRelController> open(UgcRelKind kind = UgcRelKind::mute) {
        UgcRelDeps deps{&server.repo, &cache, kZone, [this](const UgcFailure&) { ++toasts; },
                        [this](const QString& t) { done << t; }};
        auto c = std::make_unique<UgcRelController>(kind, deps);
        c->start();
        return c;
    }
    static QStringList ids(const UgcRelController& c) {
        QStringList out;
        for (const UgcRelItem& i : c.state().get().items) out << i.id();
        return out;
    }
};

TEST(UgcRelControllerTest, AFreshCachedPageShowsWithoutAskingAStaleOneReloadsInPlace) {
    Fixture f;
    f.server.pages.insert(QString(), Json{{"items", {user("1"), user("2")}}, {"cursor", ""}});
    {
        auto c = f.open();
        ASSERT_TRUE(test::spinUntil([&] { return !c->state().get().loading; }));
        EXPECT_EQ(Fixture::ids(*c), (QStringList{"1", "2"}));
        EXPECT_EQ(f.server.paths, QStringList{"/ugc/mutes"});
    }
    // Within 300 s: shown at once, no request.
    {
        auto c = f.open();
        EXPECT_FALSE(c->state().get().loading);
        EXPECT_EQ(Fixture::ids(*c), (QStringList{"1", "2"}));
        EXPECT_EQ(f.server.lists(), 1);
    }
    // Later: shown at once and reloaded without the busy state.
    f.clock.advance(301'000);
    f.server.pages.insert(QString(), Json{{"items", {user("1"), user("2"), user("3")}}, {"cursor", ""}});
    auto c = f.open();
    EXPECT_FALSE(c->state().get().loading);
    ASSERT_TRUE(test::spinUntil([&] { return c->state().get().items.size() == 3; }));
    EXPECT_EQ(f.server.lists(), 2);
    // A mute elsewhere marks the entry stale: the next visit asks again.
    f.cache.invalidate(kZone, QStringLiteral("mute"));
    auto again = f.open();
    ASSERT_TRUE(test::spinUntil([&] { return f.server.lists() == 3; }));
}

TEST(UgcRelControllerTest, AFailedFirstLoadShowsTheErrorWithNobodyAndAToastOverCachedUsers) {
    Fixture f;
    f.server.refuse = QStringLiteral("ugc.busy");
    auto empty = f.open();
    ASSERT_TRUE(test::spinUntil([&] { return empty->state().get().failed; }));
    EXPECT_FALSE(empty->state().get().loading);
    EXPECT_EQ(f.toasts, 0);

    f.cache.put(kZone, QStringLiteral("mute"), UgcRelPage{{UgcRelItem::fromJson(user("1"))}, QString()});
    f.cache.invalidate(kZone, QStringLiteral("mute"));
    auto shown = f.open();
    ASSERT_TRUE(test::spinUntil([&] { return f.toasts == 1; }));
    EXPECT_FALSE(shown->state().get().failed);
    EXPECT_EQ(Fixture::ids(*shown), QStringList{"1"});
}

TEST(UgcRelControllerTest, NextPagesAddOnlyNewUsersAndAFailureWaitsForTheRetry) {
    Fixture f;
    f.server.pages.insert(QString(), Json{{"items", {user("1"), user("2")}}, {"cursor", "c1"}});
    f.server.pages.insert(QStringLiteral("c1"), Json{{"items", {user("2"), user("3")}}, {"cursor", "c2"}});
    auto c = f.open();
    ASSERT_TRUE(test::spinUntil([&] { return !c->state().get().loading; }));
    c->scrolled(900);  // far from the end: nothing
    EXPECT_EQ(f.server.lists(), 1);
    c->scrolled(100);
    ASSERT_TRUE(test::spinUntil([&] { return c->state().get().cursor == QLatin1String("c2"); }));
    EXPECT_EQ(Fixture::ids(*c), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(f.server.bodies.last()["cursor"].get<std::string>(), "c1");

    f.server.refuse = QStringLiteral("ugc.busy");
    c->scrolled(0);
    ASSERT_TRUE(test::spinUntil([&] { return c->state().get().moreFailed; }));
    EXPECT_FALSE(c->state().get().loadingMore);
    const int asked = f.server.lists();
    c->scrolled(0);  // scrolling does not retry by itself
    EXPECT_EQ(f.server.lists(), asked);
    f.server.refuse.clear();
    f.server.pages.insert(QStringLiteral("c2"), Json{{"items", {user("4")}}, {"cursor", ""}});
    c->retryMore();
    ASSERT_TRUE(test::spinUntil([&] { return c->state().get().items.size() == 4; }));
    EXPECT_TRUE(c->state().get().cursor.isEmpty());
    // The cache holds every shown user with the first page's cursor.
    const UgcRelPage cached = *f.cache.peek<UgcRelPage>(kZone, QStringLiteral("mute"));
    EXPECT_EQ(cached.cursor, QStringLiteral("c1"));
    EXPECT_EQ(cached.items.size(), 2) << "next pages are not stored by themselves";
}

TEST(UgcRelControllerTest, ARemovalSendsTheUsersOwnIdAndARefusedOneGoesBackToItsPlace) {
    Fixture f;
    f.server.pages.insert(QString(), Json{{"items", {user("1"), user("2"), user("3", true), user("4"), user("5")}},
                                          {"cursor", ""}});
    auto c = f.open(UgcRelKind::mute);
    ASSERT_TRUE(test::spinUntil([&] { return !c->state().get().loading; }));
    // A gone user goes by its ref alone, any other by its userid alone.
    const UgcRelItem gone = c->state().get().items[2];
    ASSERT_EQ(gone.id(), QStringLiteral("ref:r3"));
    test::await(c->remove(gone));
    EXPECT_EQ(f.server.paths.last(), QStringLiteral("/ugc/unmute"));
    EXPECT_EQ(f.server.bodies.last(), (Json{{"ref", "r3"}}));
    EXPECT_EQ(f.done.size(), 1);
    EXPECT_EQ(Fixture::ids(*c), (QStringList{"1", "2", "4", "5"}));
    EXPECT_EQ(f.cache.peek<UgcRelPage>(kZone, QStringLiteral("mute"))->items.size(), 4);

    // Refused while third of four: back third, the cache too.
    f.server.refuseOnly = QStringLiteral("/ugc/unmute");
    const UgcRelItem third = c->state().get().items[2];
    QList<int> sizes;
    c->state().changes(c.get(), [&](const UgcRelState& s) { sizes << int(s.items.size()); });
    test::await(c->remove(third));
    EXPECT_EQ(sizes, (QList<int>{3, 4})) << "gone at once, back after the refusal";
    EXPECT_EQ(f.server.bodies.last(), (Json{{"userid", "4"}}));
    EXPECT_EQ(Fixture::ids(*c), (QStringList{"1", "2", "4", "5"}));
    EXPECT_EQ(f.cache.peek<UgcRelPage>(kZone, QStringLiteral("mute"))->items.size(), 4);
    EXPECT_EQ(f.toasts, 1);
}

}  // namespace zk::ugc_rel_controller_test
