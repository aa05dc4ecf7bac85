/*
 * Checks OpenRepository, whose calls put their input in the URL path and send no body. The first
 * test compares the paths built from coordinates; the second feeds replies and checks when a
 * record or a country code comes out. Failures show a toast in every call tested, and a reply of
 * the wrong shape gives no value rather than an exception.
 */
#include "repositories/home/open/open_repository.h"
#include "repositories/repo_test_support.h"

namespace zk::test {

class OpenRepositoryTest : public RepositoryFixture {};

TEST_F(OpenRepositoryTest, EveryCallPostsItsPathBodyAndSilence) {
    OpenRepository repo(provider.get());
    const auto none = std::nullopt;
    checkCalls({
        {"country of a position",
         [&] {
             // The path takes the two numbers in reverse: the position {3.0, 101.5} becomes
             // "/101.5/3.0". A whole number keeps its ".0".
             return resultOf(repo.countryCodeAt(GeoPosition{3.0, 101.5}));
         },
         "/open/get-country-code/101.5/3.0", none, false},
        {"country, negative and long coordinates",
         [&] {
             // One third must appear with all sixteen digits, so coordinates are not rounded to a
             // fixed number of decimals, and a minus sign passes through as it is.
             return resultOf(repo.countryCodeAt(GeoPosition{-33.0, 1.0 / 3.0}));
         },
         "/open/get-country-code/0.3333333333333333/-33.0", none, false},
        {"country of the caller's address", [&] { return resultOf(repo.countryCodeAt(std::nullopt)); },
         "/open/get-country-code/x/y", none, false},
        {"authenticator info", [&] { return resultOf(repo.totpInfo()); }, "/open/get-totp-info", none, false},
    });
}

TEST_F(OpenRepositoryTest, RepliesDecodeIntoRecordsOrNone) {
    OpenRepository repo(provider.get());
    // The "x/y" path is the one used when no position is given, so the calls below pass nullopt to
    // hit this reply.
    const QString country = QStringLiteral("/api/v1/open/get-country-code/x/y");
    const QString totp = QStringLiteral("/api/v1/open/get-totp-info");
    struct Case {
        const char* reply;
        std::optional<QString> code;
    };
    // An empty country is still a value, while null, a missing value and a failure all give none.
    // Callers therefore need to test for the value and for empty text separately.
    const std::vector<Case> countries = {
        {R"({"state":1,"value":"MY"})", QStringLiteral("MY")},
        {R"({"state":1,"value":""})", QString()},
        {R"({"state":1,"value":null})", std::nullopt},
        {R"({"state":1})", std::nullopt},
        {R"({"state":-1,"code":1000,"message":"nope"})", std::nullopt},
    };
    for (const auto& c : countries) {
        peer.on(country, sealedJsonReply(Json::parse(c.reply)));
        EXPECT_EQ(zk::test::await(repo.countryCodeAt(std::nullopt)).value, c.code) << c.reply;
    }

    peer.on(totp, sealedJsonReply(Json::parse(R"({"state":1,"value":{"mac":"https://example.com/app","ios":null}})")));
    const Reply<TotpInfo> info = zk::test::await(repo.totpInfo());
    ASSERT_TRUE(info.ok());
    EXPECT_EQ(info.value->mac, QStringLiteral("https://example.com/app"));
    // A null link reads as empty text, so one absent platform does not spoil the record.
    EXPECT_EQ(info.value->ios, QString());
    // A record of the wrong shape is no record; the transport still saw a success.
    for (const char* reply : {R"({"state":1,"value":{"mac":1}})", R"({"state":1,"value":["x"]})", R"({"state":1})"}) {
        peer.on(totp, sealedJsonReply(Json::parse(reply)));
        const Reply<TotpInfo> bad = zk::test::await(repo.totpInfo());
        EXPECT_FALSE(bad.ok()) << reply;
        EXPECT_TRUE(bad.result.isSuccess()) << reply;
    }
}

}  // namespace zk::test
