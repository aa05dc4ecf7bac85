/*
 * Checks the requests ImRepository builds for conversations, friends, keys and groups, and the two
 * static helpers that read list replies. The first test runs each call through checkCalls and
 * compares path, body and silent flag. The second needs no peer: it builds Result objects directly
 * and passes them to listOf and nextOf. Much of the first table concerns optional values, where
 * some calls post an empty text, some leave the key out and some send no body at all.
 */
#include "repositories/chat/im/im_repository.h"
#include "repositories/repo_test_support.h"

namespace zk::test {

class ImRepositoryTest : public RepositoryFixture {};

// Not silent anywhere: the transport's own rule decides what a failure shows.
TEST_F(ImRepositoryTest, EveryCallPostsItsPathAndBody) {
    ImRepository repo(provider.get());
    // Used for online states, friend tags and group creation, where the list must arrive as a JSON
    // array in the same order.
    const QStringList two = {QStringLiteral("a1"), QStringLiteral("b2")};
    // Flags are posted as text, so 129 becomes "129", while seq, scope and minutes stay numbers.
    // History and missed messages share one path and differ only in the key, before or after. An
    // empty before is posted by history, left out by groupRequests, and leaves groupApplies
    // without a body. uploadKey takes the identity key ahead of the signature, and as both are
    // texts, swapped arguments would still compile; the row with "ip" and "sg" catches that.
    checkCalls({
        {"conv list", [&] { return repo.convList(QStringLiteral("c9")); }, "/im/conv/list", Json{{"since", "c9"}}, false},
        {"friend list", [&] { return repo.friendList({}); }, "/im/friend/list", Json{{"since", ""}}, false},
        {"read", [&] { return repo.markRead(1, "p", 12); }, "/im/conv/read", Json{{"convtype", 1}, {"id", "p"}, {"seq", 12}}, false},
        {"flags as text", [&] { return repo.setConvFlags(1, "p", 129); }, "/im/conv/flags",
         Json{{"convtype", 1}, {"id", "p"}, {"flags", "129"}}, false},
        {"clear", [&] { return repo.clearHistory(2, "g", 3); }, "/im/conv/clear",
         Json{{"convtype", 2}, {"id", "g"}, {"scope", 3}}, false},
        {"remark always a group", [&] { return repo.setConvRemark("g", "r"); }, "/im/conv/remark",
         Json{{"convtype", 2}, {"id", "g"}, {"remark", "r"}}, false},
        {"history", [&] { return repo.history(1, "p", ""); }, "/im/msg/list",
         Json{{"convtype", 1}, {"id", "p"}, {"before", ""}}, false},
        {"missed", [&] { return repo.pullMissed(1, "p", "100"); }, "/im/msg/list",
         Json{{"convtype", 1}, {"id", "p"}, {"after", "100"}}, false},
        {"online", [&] { return repo.onlineOf(two); }, "/im/online", Json{{"sns", {"a1", "b2"}}}, false},
        {"privacy has no body", [&] { return repo.privacy(); }, "/im/privacy", std::nullopt, false},
        {"privacy flags as text", [&] { return repo.setPrivacy(41); }, "/im/privacy/set", Json{{"flags", "41"}}, false},
        {"key without signature or identity", [&] { return repo.uploadKey("pk", "", ""); }, "/im/keys/upload",
         Json{{"pubkey", "pk"}}, false},
        {"key with both", [&] { return repo.uploadKey("pk", "ip", "sg"); }, "/im/keys/upload",
         Json{{"pubkey", "pk"}, {"sig", "sg"}, {"identitypub", "ip"}}, false},
        {"requests have no body", [&] { return repo.requests(); }, "/im/friend/requests", std::nullopt, false},
        {"tags have no body", [&] { return repo.tags(); }, "/im/friend/tags", std::nullopt, false},
        {"friend request", [&] { return repo.sendRequest("s", "hi", 4); }, "/im/friend/request",
         Json{{"sn", "s"}, {"greeting", "hi"}, {"remark", ""}, {"source", 4}, {"sourceref", ""}}, false},
        {"friend flags as text", [&] { return repo.setFriendFlags("s", 6); }, "/im/friend/flags",
         Json{{"sn", "s"}, {"flags", "6"}}, false},
        {"blocked", [&] { return repo.syncBlocked(); }, "/im/friend/blocked", Json{{"since", ""}}, false},
        {"tag", [&] { return repo.createTag(2, "t"); }, "/im/friend/tag/create",
         Json{{"kind", 2}, {"name", "t"}, {"seq", 0}}, false},
        {"tag set", [&] { return repo.setFriendTags("s", two); }, "/im/friend/tag/set",
         Json{{"sn", "s"}, {"ids", {"a1", "b2"}}}, false},
        {"members", [&] { return repo.groupMembers("g", "c", 7); }, "/im/group/members",
         Json{{"id", "g"}, {"after", "c"}, {"limit", 0}, {"epoch", 7}}, false},
        {"group key without id", [&] { return repo.groupKey("g", ""); }, "/im/group/key", Json{{"id", "g"}}, false},
        {"group requests first page", [&] { return repo.groupRequests("g", ""); }, "/im/group/requests",
         Json{{"id", "g"}}, false},
        {"group requests later page", [&] { return repo.groupRequests("g", "r5"); }, "/im/group/requests",
         Json{{"id", "g"}, {"before", "r5"}}, false},
        {"applies first page", [&] { return repo.groupApplies(""); }, "/im/group/applies", std::nullopt, false},
        {"applies later page", [&] { return repo.groupApplies("r2"); }, "/im/group/applies", Json{{"before", "r2"}}, false},
        {"apply by token", [&] { return repo.applyGroup("g", "tk"); }, "/im/group/apply",
         Json{{"id", "g"}, {"greeting", ""}, {"token", "tk"}}, false},
        {"cancel apply", [&] { return repo.cancelGroupApply("g", "r"); }, "/im/group/apply/cancel",
         Json{{"id", "g"}, {"reqid", "r"}}, false},
        {"group flags as text", [&] { return repo.setGroupFlags("g", 16); }, "/im/group/flags",
         Json{{"id", "g"}, {"flags", "16"}}, false},
        {"mute", [&] { return repo.mute("g", "s", 30); }, "/im/group/mute", Json{{"id", "g"}, {"sn", "s"}, {"minutes", 30}}, false},
        {"admin", [&] { return repo.setAdmin("g", "s", true); }, "/im/group/admin", Json{{"id", "g"}, {"sn", "s"}, {"on", true}}, false},
        {"create", [&] { return repo.createGroup("n", two); }, "/im/group/create", Json{{"name", "n"}, {"sns", {"a1", "b2"}}}, false},
    });
}

TEST_F(ImRepositoryTest, ListRepliesReadOnlyMapEntriesAndMissingListsAsEmpty) {
    // Two of the four entries are maps, so a reader that skips the others finds 2.
    const Json entries = Json::array({Json{{"id", "1"}}, 5, "x", Json{{"id", "2"}}});
    struct Case {
        const char* name;
        Result result;
        int count;
        // An empty text is expected when the reply names no next page. QString compares null and
        // empty as equal, so either one passes.
        QString next;
    };
    // The failure row carries the full entries on purpose: they must be ignored because the state
    // is -1, not because they are missing. A numeric next of 42 reads as "42", and a missing list
    // does not keep the next page from being read.
    const std::vector<Case> cases = {
        {"entries that are maps", Result::fromMap(Json{{"state", 1}, {"value", {{"list", entries}, {"next", "n7"}}}}), 2, "n7"},
        {"no list", Result::fromMap(Json{{"state", 1}, {"value", {{"next", "n1"}}}}), 0, "n1"},
        {"list not a list", Result::fromMap(Json{{"state", 1}, {"value", {{"list", "x"}}}}), 0, ""},
        {"value not a map", Result::fromMap(Json{{"state", 1}, {"value", Json::array({1})}}), 0, ""},
        {"failure", Result::fromMap(Json{{"state", -1}, {"value", {{"list", entries}}}}), 0, ""},
        {"numeric next", Result::fromMap(Json{{"state", 1}, {"value", {{"list", Json::array()}, {"next", 42}}}}), 0, "42"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case expects a plain size, so a caller can loop over the list without first
        // checking whether the result was a success.
        EXPECT_EQ(ImRepository::listOf(c.result).size(), c.count);
        EXPECT_EQ(ImRepository::nextOf(c.result), c.next);
    }
}

}  // namespace zk::test
