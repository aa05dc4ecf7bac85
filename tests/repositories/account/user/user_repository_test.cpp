/*
 * Checks the requests of UserRepository and the records it reads from replies. The fixture's
 * answer helper sets up a successful reply for a path, after which the test awaits the call that
 * posts there. Readers differ in how strict they are: the profile takes a number as text, while
 * the account record throws on a mistyped field. A value that is no map gives no record, except
 * for bindAction, which then answers an unbound state.
 */
#include "models/common/json_read.h"
#include "repositories/repo_test_support.h"
#include "repositories/account/user/user_repository.h"

namespace zk::test {

class UserRepositoryTest : public RepositoryFixture {
protected:
    // The peer answers path with a success carrying value.
    void answer(const char* path, Json value) {
        // The test names the short path and the prefix is added here: "/user/my" is registered as
        // "/api/v1/user/my". Calling this again for the same path replaces the reply.
        peer.on(QStringLiteral("/api/v1") + QLatin1String(path),
                sealedJsonReply(Json{{"state", 1}, {"value", std::move(value)}}));
    }
};

TEST_F(UserRepositoryTest, EveryCallPostsItsPathAndBody) {
    UserRepository repo(provider.get());
    const Json profile = {{"name", "Ali"}, {"remark", "hi"}};
    // The plain reads send no body, while bindAction sends an empty map to whatever path it is
    // given. Maps passed to the update calls are posted as they are.
    checkCalls({
        {"my", [&] { return resultOf(repo.my()); }, "/user/my", std::nullopt, false},
        {"profile", [&] { return resultOf(repo.getProfile()); }, "/user/get-profile", std::nullopt, false},
        {"user name", [&] { return resultOf(repo.getUsername()); }, "/user/get-username", std::nullopt, false},
        {"anti-phishing", [&] { return resultOf(repo.getAntiPhish()); }, "/user/get-antiphish", std::nullopt, false},
        {"bind state", [&] { return resultOf(repo.getBindState(2)); }, "/user/get-bind-state", Json{{"type", 2}},
         false},
        {"bind action", [&] { return resultOf(repo.bindAction("/user/unbind-email")); }, "/user/unbind-email",
         Json::object(), false},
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

TEST_F(UserRepositoryTest, ReadsComeBackAsRecords) {
    UserRepository repo(provider.get());
    answer("/user/my", Json{{"sn", "1234567890123456789"}, {"name", "Ali"}, {"type", 2}, {"roles", {3, "4"}},
                            {"hasprofile", true}, {"binds", "1010101"}});
    const Reply<AccountRecord> my = zk::test::await(repo.my());
    ASSERT_TRUE(my.ok());
    EXPECT_EQ(my.value->sn, QStringLiteral("1234567890123456789"));
    EXPECT_EQ(my.value->name, QStringLiteral("Ali"));
    EXPECT_EQ(my.value->type, 2);
    // The text "4" in the reply is accepted as a number inside the role list.
    EXPECT_EQ(my.value->roles, (QList<int>{3, 4}));
    EXPECT_TRUE(my.value->setup.hasProfile);
    // The reply packs the binds into one text, read digit by digit: "1010101" becomes seven
    // numbers.
    EXPECT_EQ(my.value->binds, (QList<int>{1, 0, 1, 0, 1, 0, 1}));

    answer("/user/get-profile", Json{{"name", "Ali"}, {"remark", 7}});
    // The remark arrives as the number 7 and reads as "7".
    EXPECT_EQ(zk::test::await(repo.getProfile()).value, (UserProfile{"Ali", "7"}));

    answer("/user/get-username", Json{{"username", "ali"}, {"canchange", "true"}, {"nexttime_ms", 1.7e12},
                                      {"nexttime", "2026-01-02 03:04:05"}, {"nextin", "42"}});
    const auto name = zk::test::await(repo.getUsername());
    ASSERT_TRUE(name.ok());
    EXPECT_EQ(name.value->username, QStringLiteral("ali"));
    EXPECT_FALSE(name.value->canChange);  // only a JSON true
    // Sent as the floating-point value 1.7e12 and read as a whole number of milliseconds.
    EXPECT_EQ(name.value->nextTimeMs, 1'700'000'000'000);
    EXPECT_EQ(name.value->nextTime, QStringLiteral("2026-01-02 03:04:05"));
    // Sent as the text "42", so numbers in text form are accepted here, unlike the flag above.
    EXPECT_EQ(name.value->nextIn, 42);

    answer("/user/get-antiphish", Json{{"antiphish", "c0de"}});
    EXPECT_EQ(zk::test::await(repo.getAntiPhish()).value, QStringLiteral("c0de"));

    answer("/user/get-bind-state", Json{{"bound", true}, {"value", "a@b.c"}});
    EXPECT_EQ(zk::test::await(repo.getBindState(1)).value, (BindState{true, "a@b.c"}));
    // None of these calls is silent, so this shows that successful reads put nothing on screen.
    EXPECT_TRUE(toasts.isEmpty());
}

TEST_F(UserRepositoryTest, ValuesOfTheWrongShape) {
    UserRepository repo(provider.get());
    // A success whose value is no map has no record; the outcome is kept.
    for (const char* path : {"/user/my", "/user/get-profile", "/user/get-username", "/user/get-antiphish",
                             "/user/get-bind-state", "/user/unbind-phone"}) {
        // Registers all six paths up front; each keeps its own reply until the calls below ask for
        // it.
        answer(path, Json::array({1}));
    }
    const auto my = zk::test::await(repo.my());
    EXPECT_TRUE(my.result.isSuccess());
    EXPECT_FALSE(my.ok());
    EXPECT_FALSE(zk::test::await(repo.getProfile()).ok());
    EXPECT_FALSE(zk::test::await(repo.getUsername()).ok());
    EXPECT_FALSE(zk::test::await(repo.getAntiPhish()).ok());
    EXPECT_FALSE(zk::test::await(repo.getBindState(2)).ok());
    // A bind or unbind answer always applies: anything but a map reads as unbound.
    EXPECT_EQ(zk::test::await(repo.bindAction("/user/unbind-phone")).value, BindState{});

    // The account record is merged into the saved session, so a mistyped field fails the read.
    answer("/user/my", Json{{"sn", 12}});
    EXPECT_THROW(zk::test::await(repo.my()), ModelTypeError);
    answer("/user/my", Json{{"rank", 1.5}});
    EXPECT_THROW(zk::test::await(repo.my()), ModelTypeError);
    answer("/user/my", Json{{"sn", nullptr}, {"name", "N"}});
    // Null is no type error: the record is still made, only without a serial number.
    EXPECT_EQ(zk::test::await(repo.my()).value->sn, std::nullopt);  // null names no serial number
}

}  // namespace zk::test
