// The resource and console clients against a recording post: each call's
// path, body (key for key) and silence; reads that throw ShopFeatureOffError
// or ShopManageError; plain writes left to the transport's toast, versioned
// writes showing every failure but a conflict; a bundle of two reads at once,
// sorted, that fails with the first failure; the cache zone's keys, its
// store-wide change and its listeners.
#include "repositories/shop/manage/shop_manage_api.h"
#include "repositories/shop/resource/shop_res_api.h"
#include "services/shop/resource/shop_res_resident.h"

#include "models/shop/common/shop_query.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk::shop_res_api_test {

struct Call {
    QString path;
    Json body;
    bool silent = false;
};

// Stands in for the server. A reply stays set for its path until it is replaced, so later steps of
// a test still meet the earlier failures.
struct Recorder {
    QList<Call> calls;
    QHash<QString, Json> replies;  // by path; a success of {} otherwise
    // Needs at least one recorded call, since QList::last() must not be used on an empty list.
    const Call& last() const { return calls.last(); }
    // Wraps the value in a success envelope. To test a broken envelope, write to replies directly.
    void value(const QString& path, Json v) { replies[path] = Json{{"state", 1}, {"value", std::move(v)}}; }
    void failure(const QString& path, const char* key, const char* message = "Refused") {
        replies[path] = Json{{"state", -1}, {"key", key}, {"message", message}};
    }
};

// Never suspends, so a call is recorded as soon as it is issued and the list shows the order of
// issue. Path and body are taken by value because a coroutine must own what it uses; the recorder
// is a bare pointer and has to outlive the task.
QCoro::Task<Result> answer(Recorder* r, QString path, Json body, bool silent) {
    r->calls << Call{path, std::move(body), silent};
    co_return Result::fromMap(r->replies.value(path, Json{{"state", 1}, {"value", Json::object()}}));
}

class ShopResApiTest : public ::testing::Test {
protected:
    Recorder server;
    // Failures a client chose to show itself, through its second callback. What the transport
    // would toast is not in here; for that, look at the silent flag of the recorded call.
    QList<Result> shown;
    // The lambda is no coroutine itself: it hands its arguments on to answer() and returns that
    // task, so the task does not depend on the lambda's lifetime.
    ShopResApi api{[this](QString path, Json body, bool silent) {
                       return answer(&server, std::move(path), std::move(body), silent);
                   },
                   [this](const Result& r) { shown << r; }};
    // Shares the recorder and the shown list with the other client, so one test can check both.
    ShopManageApi manage{[this](QString path, Json body, bool silent) {
                             return answer(&server, std::move(path), std::move(body), silent);
                         },
                         [this](const Result& r) { shown << r; }};
};

TEST_F(ShopResApiTest, EachCallPostsItsPathBodyAndSilence) {
    // Id and version "0" make this a resource not yet saved, and both are sent as they stand.
    ShopResource staff = ShopResource::fromJson(
        Json{{"resourceid", "0"}, {"kind", 2}, {"locationid", "7"}, {"version", "0"}, {"attrs", Json{{"x", 1}}}});
    // The contrast to the staff resource: both saves below pass 5 seats and user "42". The kind 2
    // body carries seats 1 and user "42", while this kind 1 body carries seats 5 and user "0".
    ShopResource room =
        ShopResource::fromJson(Json{{"resourceid", "9001"}, {"kind", 1}, {"locationid", "7"}, {"version", "3"}});
    const ShopResGroup group = ShopResGroup::fromJson(
        Json{{"rgid", "61"}, {"kind", 1}, {"locationid", "7"}, {"version", "2"}, {"attrs", Json{{"cap", 4}}}});
    // The bodies show the name trimmed to "Room" and the missing languages filled with empty
    // strings.
    const ShopLabels name = ShopLabels::fromJson(Json{{"en", " Room "}});
    // Day 2 is given before day 1 on purpose: the body of the saveSched case lists day 1 first, so
    // the client sorts the week.
    ShopHours hours = ShopHours::fromJson(
        Json{{"week", Json::array({Json{{"d", 2}, {"s", 600}, {"e", 700}}, Json{{"d", 1}, {"s", 540}, {"e", 600}}})},
             {"exc", Json::array({Json{{"date", "2026-01-01"}, {"seg", Json::array()}}})}});
    // The body is compared as text, so the order of the keys counts as well as their values.
    // Renaming or moving a key in a client breaks its case here.
    struct Case {
        std::function<void()> run;
        const char* path;
        const char* body;
        bool silent;
    };
    // A kind of 0 goes out as null and other kinds as their number, and a location left out
    // becomes an empty string. Reads and versioned saves post silently, while deletes and sorts do
    // not. The closures refer to the locals above, so the table can only be run inside this test.
    const Case cases[] = {
        {[&] { test::await(api.resources("1001", 0)); }, "/shop/resource/list",
         R"({"merchantid":"1001","locationid":"","rgid":"","kind":null})", true},
        {[&] { test::await(api.resources("1001", 2, QStringLiteral("7"))); }, "/shop/resource/list",
         R"({"merchantid":"1001","locationid":"7","rgid":"","kind":2})", true},
        {[&] { test::await(api.groups("1001", 0)); }, "/shop/resgroup/list",
         R"({"merchantid":"1001","locationid":"","kind":null})", true},
        {[&] { test::await(api.sched("1001", "9001")); }, "/shop/resource/sched/get",
         R"({"merchantid":"1001","resourceid":"9001"})", true},
        // Kind 2: one seat and the member; the seats and user of any other kind as given.
        {[&] { test::await(api.saveResource("1001", staff, staff.attrs, name, "0", 5, 1, "42")); },
         "/shop/resource/save",
         R"({"merchantid":"1001","locationid":"7","resourceid":"0","version":"0","rgid":"0","kind":2,)"
         R"("name":{"zh":"","en":"Room","ms":""},"userid":"42","seats":1,"attrs":{"x":1},"state":1})",
         true},
        {[&] { test::await(api.saveResource("1001", room, room.attrs, name, "61", 5, 2, "42")); },
         "/shop/resource/save",
         R"({"merchantid":"1001","locationid":"7","resourceid":"9001","version":"3","rgid":"61","kind":1,)"
         R"("name":{"zh":"","en":"Room","ms":""},"userid":"0","seats":5,"attrs":{},"state":2})",
         true},
        {[&] { test::await(api.deleteResource("1001", room)); }, "/shop/resource/delete",
         R"({"merchantid":"1001","resourceid":"9001","version":"3"})", false},
        {[&] {
             // The list is the new order itself, so the ids must go out exactly as given, 9002
             // before 9001.
             test::await(api.sortResources("1001", "7", "0", {"9002", "9001"}));
         },
         "/shop/resource/sort", R"({"merchantid":"1001","locationid":"7","rgid":"0","ids":["9002","9001"]})", false},
        {[&] { test::await(api.saveGroup("1001", group, 3, name, 2)); }, "/shop/resgroup/save",
         R"({"merchantid":"1001","locationid":"7","rgid":"61","version":"2","kind":1,)"
         R"("name":{"zh":"","en":"Room","ms":""},"alloc":3,"attrs":{"cap":4},"state":2})",
         true},
        {[&] { test::await(api.deleteGroup("1001", group)); }, "/shop/resgroup/delete",
         R"({"merchantid":"1001","rgid":"61","version":"2"})", false},
        {[&] {
             // Groups are ordered within one location and one kind, so both go along with the ids.
             test::await(api.sortGroups("1001", "7", 1, {"62", "61"}));
         },
         "/shop/resgroup/sort", R"({"merchantid":"1001","locationid":"7","kind":1,"ids":["62","61"]})", false},
        // Following sends neither week nor exceptions, whatever the hours hold.
        {[&] { test::await(api.saveSched("1001", "9001", "5", hours, true)); }, "/shop/resource/sched/save",
         R"({"merchantid":"1001","resourceid":"9001","version":"5","follow":true,"week":[],"exc":[]})", true},
        {[&] { test::await(api.saveSched("1001", "9001", "5", hours, false)); }, "/shop/resource/sched/save",
         R"({"merchantid":"1001","resourceid":"9001","version":"5","follow":false,)"
         R"("week":[{"d":1,"s":540,"e":600},{"d":2,"s":600,"e":700}],"exc":[{"date":"2026-01-01","seg":[]}]})",
         true},
        {[&] { test::await(manage.locations("1001")); }, "/shop/location/list", R"({"merchantid":"1001"})", true},
        {[&] { test::await(manage.staff("1001")); }, "/shop/staff/list", R"({"merchantid":"1001"})", true},
        {[&] { test::await(manage.staff("1001", "0")); }, "/shop/staff/list", R"({"merchantid":"1001"})", true},
        {[&] { test::await(manage.staff("1001", "7")); }, "/shop/staff/list",
         R"({"merchantid":"1001","locationid":"7"})", true},
        {[&] { test::await(manage.openCheck()); }, "/shop/open/check", "{}", true},
        {[&] {
             // The caller builds this body and the client passes it on unchanged, version
             // included. For the staff list above, by contrast, the client leaves out the
             // locationid key when the location is missing or "0".
             test::await(manage.saveManage(Json{{"merchantid", "1001"}, {"version", "4"}, {"tz", "Asia/Tokyo"}}));
         },
         "/shop/manage/save", R"({"merchantid":"1001","version":"4","tz":"Asia/Tokyo"})", true},
    };
    for (const Case& c : cases) {
        // Each case posts exactly one call, so last() is the call just made.
        c.run();
        EXPECT_EQ(server.last().path, QString(c.path));
        EXPECT_EQ(server.last().body.dump(), c.body) << c.path;
        EXPECT_EQ(server.last().silent, c.silent) << c.path;
    }
    // Every path got the default success, so neither client had a failure to show.
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(ShopResApiTest, ReadsThrowTheFeatureOffErrorApartFromEveryOtherFailure) {
    // The key alone decides the error type: feature.off gets its own, while keys such as
    // shop.no_permission and shop.not_found become ShopManageError.
    server.failure("/shop/resource/list", "feature.off");
    EXPECT_THROW(test::await(api.resources("1001", 0)), ShopFeatureOffError);
    server.failure("/shop/resource/list", "shop.no_permission");
    // Caught by hand instead of with EXPECT_THROW, because the test also checks that the error
    // carries the server's result and its key.
    try {
        test::await(api.resources("1001", 0));
        FAIL() << "no throw";
    } catch (const ShopManageError& e) {
        EXPECT_EQ(e.result().key(), "shop.no_permission");
    }
    // The second client follows the same rule.
    server.failure("/shop/staff/list", "feature.off");
    EXPECT_THROW(test::await(manage.staff("1001")), ShopFeatureOffError);
    server.failure("/shop/location/list", "shop.not_found");
    EXPECT_THROW(test::await(manage.locations("1001")), ShopManageError);
    // The reads never toast.
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(ShopResApiTest, MalformedRepliesReadAsEmptyListsAndDefaults) {
    // A string where a list belongs reads as an empty list, not as a failure.
    server.value("/shop/resource/list", Json{{"resources", "none"}});
    EXPECT_TRUE(test::await(api.resources("1001", 0)).isEmpty());
    // The bare 5 is not dropped but becomes a group with default values, so two groups come back,
    // the first with rgid "0". The numeric 61 is read as the string "61".
    server.value("/shop/resgroup/list", Json{{"groups", Json::array({5, Json{{"rgid", 61}}})}});
    const QList<ShopResGroup> groups = test::await(api.groups("1001", 0));
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups[0].rgid, "0");
    EXPECT_EQ(groups[1].rgid, "61");
    server.value("/shop/location/list", Json{{"locations", Json::array({Json{{"locationid", "3"}, {"name", "Mid"}}})}});
    const QList<ShopLocation> places = test::await(manage.locations("1001"));
    ASSERT_EQ(places.size(), 1);
    EXPECT_EQ(places[0].locationid, "3");
    // Here the value itself is no object, one level further out than the cases above.
    server.replies["/shop/staff/list"] = Json{{"state", 1}, {"value", "x"}};
    EXPECT_TRUE(test::await(manage.staff("1001")).staff.isEmpty());
}

TEST_F(ShopResApiTest, VersionedWritesShowEveryFailureButAConflictAndPlainOnesLeaveItToTheTransport) {
    const ShopResource room = ShopResource::fromJson(Json{{"resourceid", "9001"}, {"version", "3"}});
    server.failure("/shop/resource/save", "shop.conflict");
    // A conflict comes back to the caller in the result and is not shown, so the caller has to act
    // on it.
    const Result conflict = test::await(api.saveResource("1001", room, Json::object(), {}, "0", 1, 1, "0"));
    EXPECT_EQ(conflict.key(), "shop.conflict");
    EXPECT_TRUE(shown.isEmpty());

    server.failure("/shop/resource/save", "shop.bad_seats");
    // The same call with another key is both returned and shown.
    EXPECT_EQ(test::await(api.saveResource("1001", room, Json::object(), {}, "0", 1, 1, "0")).key(), "shop.bad_seats");
    server.failure("/shop/resgroup/save", "shop.bad_name");
    test::await(api.saveGroup("1001", ShopResGroup{}, 1, {}, 1));
    server.failure("/shop/resource/sched/save", "shop.bad_hours");
    test::await(api.saveSched("1001", "9001", "1", ShopHours{}, true));
    server.failure("/shop/manage/save", "shop.bad_tz");
    test::await(manage.saveManage(Json{{"merchantid", "1001"}}));
    // The conflict rule holds for the console client too: of the five failed saves since the first
    // conflict, this one adds no key to the list below.
    server.failure("/shop/manage/save", "shop.conflict");
    test::await(manage.saveManage(Json{{"merchantid", "1001"}}));
    QStringList keys;
    for (const Result& r : shown) keys << r.key();
    EXPECT_EQ(keys, (QStringList{"shop.bad_seats", "shop.bad_name", "shop.bad_hours", "shop.bad_tz"}));

    // A plain write hands the failure back and posts loud: the transport shows it.
    shown.clear();
    server.failure("/shop/resource/delete", "shop.res_in_use");
    const Result refused = test::await(api.deleteResource("1001", room));
    EXPECT_EQ(refused.key(), "shop.res_in_use");
    EXPECT_FALSE(server.last().silent);
    // The post was not silent, so if the client showed the failure as well, the user would see it
    // twice.
    EXPECT_TRUE(shown.isEmpty());

    // The id arrives as a number and is read as a string.
    server.value("/shop/resource/save", Json{{"resourceid", 9005}});
    EXPECT_EQ(ShopResApi::savedId(test::await(api.saveResource("1001", room, Json::object(), {}, "0", 1, 1, "0"))),
              "9005");
    // A success whose value is no object yields "0", the same id an unsaved resource has, so
    // callers cannot take it for a real one.
    EXPECT_EQ(ShopResApi::savedId(Result::fromMap(Json{{"state", 1}, {"value", "x"}})), "0");
}

TEST_F(ShopResApiTest, BundleAsksBothAtOnceSortsEachAndFailsWithTheFirstFailure) {
    // Both replies come in the wrong order by seq, so the order checked below can only come from
    // the client.
    server.value("/shop/resgroup/list",
                 Json{{"groups", Json::array({Json{{"rgid", "62"}, {"seq", 2}}, Json{{"rgid", "61"}, {"seq", 1}}})}});
    // A negative seq is valid and sorts first: -1 before 5.
    server.value("/shop/resource/list", Json{{"resources", Json::array({Json{{"resourceid", "b"}, {"seq", 5}},
                                                                        Json{{"resourceid", "a"}, {"seq", -1}}})}});
    const ShopResBundle b = test::await(api.bundle("1001", "7", 2));
    // Exactly two posts, groups first. Both carry the same location and kind; the resource read
    // adds an empty rgid because it is not limited to one group.
    ASSERT_EQ(server.calls.size(), 2);
    EXPECT_EQ(server.calls[0].path, "/shop/resgroup/list");
    EXPECT_EQ(server.calls[0].body.dump(), R"({"merchantid":"1001","locationid":"7","kind":2})");
    EXPECT_EQ(server.calls[1].body.dump(), R"({"merchantid":"1001","locationid":"7","rgid":"","kind":2})");
    EXPECT_EQ(b.groups[0].rgid, "61");
    EXPECT_EQ(b.resources[0].resourceid, "a");

    // One failed half fails the whole bundle: the groups were read, but no partial result is
    // returned.
    server.failure("/shop/resource/list", "shop.no_permission");
    EXPECT_THROW(test::await(api.bundle("1001", "7", 2)), ShopManageError);
    // The resource read is still set to fail from the step above, so both halves fail now. The
    // groups' error is the one thrown, which fixes which failure counts as the first.
    server.failure("/shop/resgroup/list", "feature.off");
    EXPECT_THROW(test::await(api.bundle("1001", "7", 2)), ShopFeatureOffError);
}

TEST_F(ShopResApiTest, ResidentKeysByStoreLocationAndKindAndAChangeStalesTheWholeStore) {
    EXPECT_EQ(ShopResResident::key("7", "12", 2), "7:12:2");
    EXPECT_EQ(ShopResResident::zone().name, "shop_resources");
    // 300,000 ms are five minutes.
    EXPECT_EQ(ShopResResident::zone().ttlMs, 300'000);
    EXPECT_EQ(ShopResResident::zone().maxEntries, 16);

    ResidentCache cache;
    // Builds the key and the loader from the same three values. They have to agree, or a bundle
    // would be stored under the key of another list.
    const auto load = [&](const char* m, const char* l, qint64 k) {
        return test::await(cache.fetch<ShopResBundle>(ShopResResident::zone(), ShopResResident::key(m, l, k),
                                                      ShopResResident::loader(&api, m, l, k)));
    };
    // No replies are set, so the default success gives an empty bundle, which is still a value the
    // cache keeps.
    ASSERT_TRUE(load("7", "12", 2).has_value());
    ASSERT_TRUE(load("7", "3", 1).has_value());
    // Store "70" begins with the same digit as store "7", so matching on the bare id without the
    // colon would make this entry stale too.
    ASSERT_TRUE(load("70", "12", 2).has_value());
    int heard = 0, heardOther = 0;
    const auto stop = ShopResResident::listen(cache, "7", "12", 2, [&] { ++heard; });
    const auto stopOther = ShopResResident::listen(cache, "70", "12", 2, [&] { ++heardOther; });
    QList<ResidentChange> changes;
    // Listens to the cache directly, to see the change as it is sent and not only that a listener
    // ran.
    const auto stopAll = cache.listen([&](const ResidentChange& c) { changes << c; });

    // One call makes both entries of store 7 stale, whatever their location and kind.
    ShopResResident::changed(cache, "7");
    const auto fresh = [&](const char* key) { return cache.read<ShopResBundle>(ShopResResident::zone(), key).fresh; };
    EXPECT_FALSE(fresh("7:12:2"));
    EXPECT_FALSE(fresh("7:3:1"));
    EXPECT_TRUE(fresh("70:12:2"));
    // A single change is sent for the store, not one for each stale entry, and it names the zone
    // but no key.
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes[0].zone.value_or(QString()), "shop_resources");
    EXPECT_FALSE(changes[0].key.has_value());
    // A change without a key reaches every listener of the zone.
    EXPECT_EQ(heard, 1);
    // Store 70 is told although its entry is still fresh, so a listener must not take a call as
    // proof that its own data went stale.
    EXPECT_EQ(heardOther, 1);
    EXPECT_TRUE(ShopResResident::touches(changes[0], "7", "12", 2));

    // Each listener ends when the function that listen returned is called; after that, the second
    // change below leaves heard at 1.
    stop();
    stopOther();
    stopAll();
    ShopResResident::changed(cache, "7");
    EXPECT_EQ(heard, 1);

    // A loader that fails stores nothing.
    server.failure("/shop/resource/list", "shop.no_permission");
    // The bundle's exception does not come out of fetch: the caller gets an empty optional and has
    // to check for it.
    EXPECT_FALSE(load("8", "1", 1).has_value());
}

}  // namespace zk::shop_res_api_test
