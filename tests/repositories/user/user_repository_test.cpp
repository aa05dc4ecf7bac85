/*
 * Checks that the user repository turns its methods into the right server calls and hands back
 * what the server answers. The first test runs a table of calls through checkCalls, with the
 * expected path and body beside each. The second plants a sealed reply on the test peer and reads
 * it back through the provider, with no toast raised on success.
 */
#include "repositories/repo_test_support.h"
#include "repositories/user/user_repository.h"

namespace zk::test {

class UserRepositoryTest : public RepositoryFixture {};

TEST_F(UserRepositoryTest, EveryCallPostsItsPathAndBody) {
    UserRepository repo(provider.get());
    const Json profile = {{"name", "Ali"}, {"remark", "hi"}};
    // Each entry holds a label, the call, its path, the expected body and a closing flag, false
    // throughout. The calls that take no input expect std::nullopt, whereas bindAction, which is
    // given its path by the caller, expects an empty object.
    checkCalls({
        {"my", [&] { return repo.my(); }, "/user/my", std::nullopt, false},
        {"profile", [&] { return repo.getProfile(); }, "/user/get-profile", std::nullopt, false},
        {"user name", [&] { return repo.getUsername(); }, "/user/get-username", std::nullopt, false},
        {"anti-phishing", [&] { return repo.getAntiPhish(); }, "/user/get-antiphish", std::nullopt, false},
        {"bind state", [&] { return repo.getBindState(2); }, "/user/get-bind-state", Json{{"type", 2}}, false},
        {"bind action", [&] { return repo.bindAction("/user/unbind-email"); }, "/user/unbind-email", Json::object(), false},
        {"avatar", [&] { return repo.updateAvatar("avatars/1.jpg"); }, "/user/update-avatar",
         Json{{"avatar", "avatars/1.jpg"}}, false},
        {"update profile", [&] { return repo.updateProfile(profile); }, "/user/update-profile", profile, false},
        {"update user name", [&] { return repo.updateUsername(Json{{"username", "ali"}}); }, "/user/update-username",
         Json{{"username", "ali"}}, false},
        {"update anti-phishing", [&] { return repo.updateAntiPhish(Json{{"antiphish", "c0de"}}); },
         "/user/update-antiphish", Json{{"antiphish", "c0de"}}, false},
        {"login password", [&] { return repo.updateLoginPassword(Json{{"pwd", "h1"}}); }, "/user/update-loginpwd",
         Json{{"pwd", "h1"}}, false},
        {"trading password", [&] { return repo.updateTradingPassword(Json{{"pwd", "h2"}}); },
         "/user/update-tradingpwd", Json{{"pwd", "h2"}}, false},
        {"delete account", [&] { return repo.deleteAccount(Json{{"months", 3}}); }, "/user/delete-account",
         Json{{"months", 3}}, false},
    });
}

TEST_F(UserRepositoryTest, SuccessValueComesBackDecoded) {
    UserRepository repo(provider.get());
    // The 19-digit sn is sent as text. It lies above 2^53, so a detour through a double would
    // change its last digits, and the comparison below would catch that.
    peer.on(QStringLiteral("/api/v1/user/get-bind-state"),
            sealedJsonReply(Json{{"state", 1}, {"value", {{"bound", true}, {"sn", "1234567890123456789"}}}}));
    const Result r = zk::test::await(repo.getBindState(1));
    ASSERT_TRUE(r.isSuccess());
    EXPECT_EQ(r.value(), (Json{{"bound", true}, {"sn", "1234567890123456789"}}));
    EXPECT_TRUE(toasts.isEmpty());
}

}  // namespace zk::test
