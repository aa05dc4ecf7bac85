/*
 * Checks FlowRepository from request to record. One test compares path, body and silence for the
 * calls, one pins the exact text of the act body, and one feeds replies of good and bad shape and
 * looks at what is read from them. The act body is built by the free function flowActBody, so it
 * is tested both alone and as sent. The decoding is mostly lenient, with odd fields turned into
 * text or defaults, but a page needs an object to exist at all.
 */
#include "repositories/flow/common/flow_repository.h"
#include "repositories/repo_test_support.h"

namespace zk::test {

class FlowRepositoryTest : public RepositoryFixture {
protected:
    // Registers a success reply for a path given without the "/api/v1" prefix. Calling it again
    // for the same path replaces the reply, so each answer must come right before the call it is
    // meant for.
    void answer(const char* path, Json value) {
        peer.on(QStringLiteral("/api/v1") + QString::fromLatin1(path),
                sealedJsonReply(Json{{"state", 1}, {"value", std::move(value)}}));
    }
};

// Reads are silent and the writes (start, act, retry) are not, so a failed write is shown to the
// user.
TEST_F(FlowRepositoryTest, EveryCallPostsItsPathBodyAndSilence) {
    FlowRepository repo(provider.get());
    const Json data = {{"amount", "10"}, {"note", "x"}};
    // Both keys are sent even when empty: a null QString for the cursor or zone arrives as ""
    // rather than being left out.
    const auto list = [](const char* cursor, const char* zone) { return Json{{"cursor", cursor}, {"zone", zone}}; };
    // The act case passes no data and code 0, so its body has neither a data nor a rejectcode key,
    // while the empty comment stays. Page 3 of the user's applications goes out with a fixed size
    // of 20.
    checkCalls({
        {"zones", [&] { return resultOf(repo.zones()); }, "/admin/flow/zones", std::nullopt, true},
        {"todo", [&] { return resultOf(repo.todo(QString(), QStringLiteral("z1"))); }, "/admin/flow/todo",
         list("", "z1"), true},
        {"mine", [&] { return resultOf(repo.mine(QStringLiteral("c8"), QString())); }, "/admin/flow/mine",
         list("c8", ""), true},
        {"done", [&] { return resultOf(repo.done(QStringLiteral("c16"), QStringLiteral("z"))); }, "/admin/flow/done",
         list("c16", "z"), true},
        {"detail", [&] { return resultOf(repo.detail(QStringLiteral("77"))); }, "/admin/flow/detail",
         Json{{"instid", "77"}}, true},
        {"start", [&] { return resultOf(repo.start(QStringLiteral("grant"), data)); }, "/admin/flow/start",
         Json{{"biztype", "grant"}, {"data", data}}, false},
        {"startable", [&] { return resultOf(repo.startable()); }, "/admin/flow/startable", std::nullopt, true},
        {"act", [&] { return repo.act(QStringLiteral("77"), 3, QStringLiteral("approve"), QString(), std::nullopt, 0); },
         "/admin/flow/act", Json::parse(R"({"instid":"77","ver":3,"action":"approve","comment":""})"), false},
        {"retry", [&] { return repo.retry(QStringLiteral("77")); }, "/admin/flow/retry", Json{{"instid", "77"}}, false},
        {"definitions", [&] { return resultOf(repo.defs()); }, "/admin/flow/def/list", Json{{"biztype", ""}}, true},
        {"business types", [&] { return resultOf(repo.bizList()); }, "/admin/flow/biz/list", std::nullopt, true},
        {"my applications", [&] { return resultOf(repo.userMine(3)); }, "/user/flow/mine",
         Json::parse(R"({"page":3,"size":20})"), true},
    });
}

// The expected bodies are literal strings, not JSON objects, so a change in key order fails even
// when the content is equal.
TEST_F(FlowRepositoryTest, ActBodiesKeepTheirKeyOrder) {
    struct Case {
        const char* name;
        QString action;
        QString comment;
        std::optional<Json> data;
        int code;
        const char* golden;
    };
    const QList<Case> cases = {
        {"approve", "approve", "", std::nullopt, 0, R"({"instid":"9","ver":4,"action":"approve","comment":""})"},
        {"reject by code", "reject", "", std::nullopt, 4,
         R"({"instid":"9","ver":4,"action":"reject","comment":"","rejectcode":4})"},
        {"reject by comment", "reject", "blurry", std::nullopt, 0,
         R"({"instid":"9","ver":4,"action":"reject","comment":"blurry"})"},
        {"negative code", "reject", "", std::nullopt, -2, R"({"instid":"9","ver":4,"action":"reject","comment":""})"},
        {"submit", "submit", "ok", Json::parse(R"({"b":1,"a":2})"), 0,
         R"({"instid":"9","ver":4,"action":"submit","data":{"b":1,"a":2},"comment":"ok"})"},
    };
    FlowRepository repo(provider.get());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Tests the builder by itself first, so a failure here points at the body and a failure
        // only below points at the path through the repository.
        EXPECT_EQ(flowActBody(QStringLiteral("9"), 4, c.action, c.comment, c.data, c.code).dump(), c.golden);
        // Starts each case from an empty request list, so the count of 1 and first() refer to this
        // case alone.
        peer.clearRequests();
        zk::test::await(repo.act(QStringLiteral("9"), 4, c.action, c.comment, c.data, c.code));
        ASSERT_EQ(peer.requests().size(), 1);
        EXPECT_EQ(bodyOf(peer.requests().first()).dump(), c.golden);  // as it reached the wire
    }
}

TEST_F(FlowRepositoryTest, RecordsAreReadFromTheirReplies) {
    FlowRepository repo(provider.get());
    // The item "x" is not an object and is skipped, which leaves one item.
    answer("/admin/flow/todo", Json::parse(R"({"items":[{"instid":"5","state":1},"x"],"next":16})"));
    const Reply<FlowPage> page = zk::test::await(repo.todo(QString(), QString()));
    ASSERT_TRUE(page.ok());
    ASSERT_EQ(page.value->items.size(), 1);
    EXPECT_EQ(page.value->next, QStringLiteral("16"));  // a number cursor as its text
    // A null cursor becomes empty text. QString() equals "" in the comparison, so this does not
    // tell a null string from an empty one.
    answer("/admin/flow/mine", Json::parse(R"({"items":[],"next":null})"));
    EXPECT_EQ(zk::test::await(repo.mine(QString(), QString())).value->next, QString());
    answer("/admin/flow/done", Json::array());
    EXPECT_FALSE(zk::test::await(repo.done(QString(), QString())).ok());  // no object, no page

    // Zones are more forgiving than a page: an "items" of the wrong type gives an empty list that
    // still counts as a value, so ok() cannot tell this from having no zones.
    answer("/admin/flow/zones", Json::parse(R"({"items":"no list"})"));
    const Reply<QList<FlowZone>> zones = zk::test::await(repo.zones());
    ASSERT_TRUE(zones.ok());
    EXPECT_TRUE(zones.value->isEmpty());

    // A numeric id is turned into text, 12345 into "12345". With no id in the reply, start still
    // has a value, but an empty one, so callers must check the text as well as ok().
    answer("/admin/flow/start", Json::parse(R"({"instid":12345})"));
    EXPECT_EQ(*zk::test::await(repo.start(QStringLiteral("t"), Json::object())).value, QStringLiteral("12345"));
    answer("/admin/flow/start", Json::object());
    EXPECT_EQ(*zk::test::await(repo.start(QStringLiteral("t"), Json::object())).value, QString());

    // Missing items and misplaced items are kept apart: an empty object is simply an empty list,
    // whereas "items" holding an object sets malformed.
    answer("/admin/flow/startable", Json::object());
    Reply<FlowStartable> startable = zk::test::await(repo.startable());
    ASSERT_TRUE(startable.ok());
    EXPECT_TRUE(startable.value->items.isEmpty());
    EXPECT_FALSE(startable.value->malformed);
    answer("/admin/flow/startable", Json::parse(R"({"items":{"biztype":"t"}})"));
    EXPECT_TRUE(zk::test::await(repo.startable()).value->malformed);
    // A single bad entry, the 3, is dropped without losing the valid one.
    answer("/admin/flow/startable", Json::parse(R"({"items":[{"biztype":"t","stepup":true},3]})"));
    startable = zk::test::await(repo.startable());
    ASSERT_EQ(startable.value->items.size(), 1);
    EXPECT_TRUE(startable.value->items.first().stepup);

    answer("/admin/flow/def/list", Json::parse(R"({"items":[{"defid":"1","version":2}],"langs":["en",3]})"));
    const Reply<FlowDefList> defs = zk::test::await(repo.defs());
    ASSERT_TRUE(defs.ok());
    EXPECT_EQ(defs.value->defs.first().version, 2);
    // The number 3 in langs is kept as the text "3", not skipped as a bad list item would be.
    EXPECT_EQ(defs.value->langs, (QStringList{"en", "3"}));

    // "more":1 must not count as true, and a created of 0 must read as no time set.
    answer("/user/flow/mine", Json::parse(R"({"items":[{"bizname":"KYC","status":"approved","created":0}],"more":1})"));
    const Reply<FlowUserPage> apps = zk::test::await(repo.userMine(1));
    ASSERT_TRUE(apps.ok());
    EXPECT_FALSE(apps.value->more);  // only the boolean true says more
    EXPECT_FALSE(apps.value->items.first().created);

    // The reply carries only three fields, so the record must be readable without the rest, and
    // can() looks up the action in the reply's "can" list.
    answer("/admin/flow/detail", Json::parse(R"({"instid":"7","ver":2,"can":["approve"]})"));
    const Reply<FlowDetail> detail = zk::test::await(repo.detail(QStringLiteral("7")));
    ASSERT_TRUE(detail.ok());
    EXPECT_TRUE(detail.value->can(QStringLiteral("approve")));
}

}  // namespace zk::test
