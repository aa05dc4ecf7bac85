/*
 * Checks two small staff APIs that sit side by side, AdminEntityApi and AdminShopBcastApi. Their
 * reads must post quietly, and an entity reply that cannot be decoded must end as a Reply without
 * a value. adminEntityErrorText then turns the result into the text to show.
 */
#include "repositories/staff/admin/admin_entity_api.h"
#include "repositories/staff/admin/admin_shop_bcast_api.h"
#include "repositories/repo_test_support.h"

namespace zk::test {

class AdminNeighbourApiTest : public RepositoryFixture {};

// The calls without arguments still post an empty JSON object, so "{}" is expected rather than an
// empty body. The sn is sent as text.
TEST_F(AdminNeighbourApiTest, EntityAndBroadcastReadsPostSilently) {
    AdminEntityApi entity(provider.get());
    AdminShopBcastApi bcast(provider.get());
    checkCalls({
        {"entity of", [&] { return resultOf(entity.of("1001")); }, "/admin/entity/of", Json{{"sn", "1001"}}, true},
        {"entity config", [&] { return resultOf(entity.config()); }, "/admin/entity/config/get", Json::object(), true},
        {"bcast get", [&] { return resultOf(bcast.get("123")); }, "/admin/shop/bcast/get", Json{{"bcastid", "123"}},
         true},
        {"bcast meta", [&] { return resultOf(bcast.meta()); }, "/admin/shop/bcast/meta", Json::object(), true},
    });
}

TEST_F(AdminNeighbourApiTest, AnUnreadableEntityReplyIsAFailureTextNotAThrow) {
    AdminEntityApi entity(provider.get());
    const QString path = QStringLiteral("/api/v1/admin/entity/of");
    // The one line in the reply has state 1 and must be counted by valid().
    peer.on(path, sealedJsonReply(Json::parse(R"({"state":1,"value":{"sn":"1001","lines":[{"lineid":"7","state":1}]}})")));
    const Reply<AdminEntityOf> good = zk::test::await(entity.of("1001"));
    ASSERT_TRUE(good.ok());
    EXPECT_EQ(good.value->valid().size(), 1);

    peer.on(path, sealedJsonReply(Json::parse(R"({"state":1,"value":{"sn":"1001","lines":"x"}})")));
    const Reply<AdminEntityOf> bad = zk::test::await(entity.of("1001"));
    // Reaching this check already shows that awaiting the call did not throw on "lines":"x".
    EXPECT_FALSE(bad.ok());
    // The server sent no message here, so the text is a fixed message key.
    EXPECT_EQ(adminEntityErrorText(bad.result), QStringLiteral("msg_load_failed"));

    peer.on(path, sealedJsonReply(Json{{"state", -1}, {"code", 1000}, {"message", "no such user"}}));
    const Reply<AdminEntityOf> failed = zk::test::await(entity.of("1001"));
    // When the server does refuse, its own message is passed on instead of the general load
    // failure.
    EXPECT_EQ(adminEntityErrorText(failed.result), QStringLiteral("no such user"));
}

}  // namespace zk::test
