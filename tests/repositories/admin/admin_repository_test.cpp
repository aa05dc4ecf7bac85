/*
 * Checks the request for the pending counts and how its reply becomes a map from route to count. A
 * successful reply gives a map even when its value is unusable; only a failed one gives no record.
 */
#include "repositories/admin/admin_repository.h"
#include "repositories/repo_test_support.h"

namespace zk::test {

class AdminRepositoryTest : public RepositoryFixture {};

TEST_F(AdminRepositoryTest, PendingCountsPostsAnEmptyMapSilentUnlessAsked) {
    AdminRepository repo(provider.get());
    // The call is silent by default; passing false makes it report.
    checkCalls({
        {"pending counts", [&] { return resultOf(repo.pendingCounts()); }, "/admin/pending/counts", Json::object(),
         true},
        {"pending counts, told", [&] { return resultOf(repo.pendingCounts(false)); }, "/admin/pending/counts",
         Json::object(), false},
    });
}

TEST_F(AdminRepositoryTest, ASuccessAlwaysCarriesTheKnownCounts) {
    AdminRepository repo(provider.get());
    const QString path = QStringLiteral("/api/v1/admin/pending/counts");
    // The unknown route "nope" is left out, so two entries give one count. Garbage or a missing
    // value gives an empty map.
    const std::vector<std::pair<const char*, QMap<QString, int>>> cases = {
        {R"({"state":1,"value":[{"route":"flow_todo","count":2},{"route":"nope","count":5}]})", {{"flow_todo", 2}}},
        {R"({"state":1,"value":"garbage"})", {}},
        {R"({"state":1})", {}},
    };
    for (const auto& [reply, counts] : cases) {
        peer.on(path, sealedJsonReply(Json::parse(reply)));
        const Reply<QMap<QString, int>> r = zk::test::await(repo.pendingCounts());
        ASSERT_TRUE(r.ok()) << reply;
        EXPECT_EQ(*r.value, counts) << reply;
    }
    // Replaces the last successful reply, so the missing record comes from the failure alone.
    peer.on(path, sealedJsonReply(failureReply()));
    EXPECT_FALSE(zk::test::await(repo.pendingCounts()).ok());
}

}  // namespace zk::test
