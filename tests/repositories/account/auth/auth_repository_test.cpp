/*
 * Logs out against a fake server peer, first refused and then accepted, and checks the request,
 * the returned bool and the toasts.
 */
#include "repositories/account/auth/auth_repository.h"
#include "repositories/repo_test_support.h"

namespace zk::test {

class AuthRepositoryTest : public RepositoryFixture {};

TEST_F(AuthRepositoryTest, LogoutPostsAnEmptyBodyAndTellsWhetherTheServerAccepted) {
    AuthRepository repo(provider.get());
    for (const bool silent : {true, false}) {
        SCOPED_TRACE(silent);
        // Clears what the previous round left, so the count of one request and the toast check
        // concern this round alone.
        peer.clearRequests();
        toasts.clear();
        EXPECT_FALSE(zk::test::await(repo.logout(silent)));  // the peer refuses
        ASSERT_EQ(peer.requests().size(), 1);
        EXPECT_EQ(peer.requests().first().path, QStringLiteral("/api/v1/auth/logout"));
        EXPECT_TRUE(peer.requests().first().body.isEmpty());
        EXPECT_EQ(toasts.isEmpty(), silent) << toasts.join(';').toStdString();
    }
    peer.on(QStringLiteral("/api/v1/auth/logout"), sealedJsonReply(Json{{"state", 1}}));
    EXPECT_TRUE(zk::test::await(repo.logout(true)));
}

}  // namespace zk::test
