/*
 * Checks what AccountRepository and WalletLoginRepository send and how they read what comes back,
 * against the fixture's peer instead of a server. The first test hands a table of calls to
 * checkCalls, each with the path, body and silent flag expected. The second registers a reply for
 * a path, awaits the matching call and compares the record. A reply has to be registered before
 * its call is awaited, and a later registration for the same path replaces the earlier one.
 * Several cases separate a successful result from a usable record, since the first can come
 * without the second.
 */
#include "platform/host_facts.h"
#include "repositories/account/common/account_repository.h"
#include "repositories/repo_test_support.h"
#include "repositories/wallet/login/wallet_login_repository.h"

namespace zk::test {

class AccountRepositoryTest : public RepositoryFixture {};

TEST_F(AccountRepositoryTest, EveryCallPostsItsPathBodyAndSilence) {
    AccountRepository account(provider.get());
    WalletLoginRepository wallet(provider.get());
    // The empty invcode and the unlisted key extra are deliberate: the same object is expected as
    // the body, so dropping blanks or filtering keys would fail the row.
    const Json reg{{"account", "ali"}, {"pwd", "h"}, {"invcode", ""}, {"publickey", "ed25519:AA"}, {"extra", 1}};
    // Read from the host at run time, so the rows hold on whichever system runs them. Of the
    // wallet calls, config, start, the login begin and register carry it; list, bind, challenge
    // and prove do not.
    const std::string platform = hostPlatformName().toStdString();
    checkCalls({
        {"login", [&] { return account.login("ali"); }, "/auth/login", Json{{"account", "ali"}}, false},
        {"register sends the map unchanged", [&] { return account.registerAccount(reg); }, "/auth/register", reg,
         false},
        {"reset", [&] { return account.resetPassword(Json{{"account", "ali"}, {"pwd", "h"}, {"x", true}}); },
         "/auth/reset-password", Json{{"account", "ali"}, {"pwd", "h"}, {"x", true}}, false},
        {"captcha", [&] { return resultOf(account.generateCaptcha(Json{{"val", 0}, {"time", 5}})); },
         "/captcha/generate", Json{{"val", 0}, {"time", 5}}, false},
        {"totp secret", [&] { return resultOf(account.generateTotp("ali")); }, "/auth/generate-totp",
         Json{{"account", "ali"}}, false},
        {"wallet config", [&] { return resultOf(wallet.config()); }, "/auth/wallet/config",
         Json{{"platform", platform}}, true},
        {"wallet logins", [&] { return resultOf(wallet.list()); }, "/wallet-login/list", Json::object(), true},
        {"wallet start", [&] { return resultOf(wallet.start()); }, "/auth/wallet/start", Json{{"platform", platform}},
         false},
        {"wallet login request", [&] { return wallet.begin("/auth/wallet/login", Json{{"handle", "h"}}); },
         "/auth/wallet/login", Json{{"handle", "h"}, {"platform", platform}}, false},
        {"another begin path gets no platform", [&] { return wallet.begin("/auth/wallet/bind", Json{{"handle", "h"}}); },
         "/auth/wallet/bind", Json{{"handle", "h"}}, false},
        {"wallet register", [&] { return wallet.registerWallet(Json{{"confirm", "c"}}); }, "/auth/wallet/register",
         Json{{"confirm", "c"}, {"platform", platform}}, false},
        {"link challenge", [&] { return resultOf(wallet.challenge()); }, "/wallet-login/challenge", Json::object(),
         false},
        {"link proof", [&] { return wallet.prove(Json{{"nonce", "n"}, {"signature", "s"}}); }, "/wallet-login/prove",
         Json{{"nonce", "n"}, {"signature", "s"}}, false},
    });
}

TEST_F(AccountRepositoryTest, RepliesReadIntoRecords) {
    AccountRepository account(provider.get());
    WalletLoginRepository wallet(provider.get());
    // The pictures travel as base64 text, while the record must hold the decoded bytes, as the
    // check on the first slide image shows.
    const Json pics = Json::array({QByteArray("bg").toBase64().toStdString(), QByteArray("pc").toBase64().toStdString()});
    struct CaptchaCase {
        const char* name;
        Json value;
        Json rawdata;
        std::optional<int> type;  // none: no record
        // Compared only when a record is expected, so the cases without one can leave it at 0.
        int images = 0;
    };
    // Type 7 shows that an unknown kind still gives a record: the type falls back to 0 and both
    // pictures are kept. A null value, or raw data that is text instead of a list, gives no record
    // at all.
    const CaptchaCase captchas[] = {
        {"slide with two pictures", {{"type", 1}, {"meta", {{"y", 40}}}}, pics, 1, 2},
        {"choose without raw data list", {{"type", 2}}, "", std::nullopt},
        {"unknown kind reads none", {{"type", 7}}, pics, 0, 2},
        {"empty value", nullptr, pics, std::nullopt},
    };
    for (const auto& c : captchas) {
        SCOPED_TRACE(c.name);
        peer.on("/api/v1/captcha/generate",
                textReply(Json{{"state", 1}, {"value", c.value}}, c.rawdata));
        const auto reply = await(account.generateCaptcha(Json::object()));
        // An assert, not an expect, because the lines below dereference the value and must not run
        // when it is missing.
        ASSERT_EQ(reply.value.has_value(), c.type.has_value());
        if (!c.type) continue;
        EXPECT_EQ(reply.value->type, *c.type);
        EXPECT_EQ(reply.value->images.size(), c.images);
    }
    const auto slide = [&] {
        peer.on("/api/v1/captcha/generate", textReply(Json{{"state", 1}, {"value", {{"type", 1}, {"meta", {{"y", 4}}}}}}, pics));
        return await(account.generateCaptcha(Json::object()));
    }();
    // Checks content and order, which the size check in the loop cannot: the first raw data entry
    // must be the first image.
    EXPECT_EQ(slide.value->images.first(), QByteArray("bg"));
    EXPECT_EQ(slide.value->meta, (Json{{"y", 4}}));

    peer.on("/api/v1/auth/generate-totp",
            sealedJsonReply(Json{{"state", 1}, {"value", {{"secret", "ABC"}, {"url", "otpauth://totp/x"}}}}));
    EXPECT_EQ(await(account.generateTotp("ali")).value->secret, QStringLiteral("ABC"));
    // A numeric secret is refused, not turned into the text "5", so the whole record is missing.
    peer.on("/api/v1/auth/generate-totp", sealedJsonReply(Json{{"state", 1}, {"value", {{"secret", 5}}}}));
    EXPECT_FALSE(await(account.generateTotp("ali")).value);

    peer.on("/api/v1/wallet-login/list",
            sealedJsonReply(Json{{"state", 1},
                                 {"value", {{"logins", {{{"address", "0xab"}}, 5, {{"address", 7}, {"source", 2},
                                                                                   {"wallet", "w"}}}}}}}));
    // Three entries give two rows. The first has no source or wallet and gets 1 and an empty text,
    // the bare 5 is skipped, and the numeric address 7 becomes "7".
    EXPECT_EQ(await(wallet.list()).value,
              (QList<WalletLoginRow>{{"0xab", 1, ""}, {"7", 2, "w"}}));
    peer.on("/api/v1/auth/wallet/config", sealedJsonReply(Json{{"state", 1}, {"value", {{"enable", true}, {"external", 1}}}}));
    const auto config = await(wallet.config());
    EXPECT_TRUE(config.value->enable);
    // The reply holds the number 1, and only a JSON true may switch the flag on.
    EXPECT_FALSE(config.value->external);
    peer.on("/api/v1/auth/wallet/start", sealedJsonReply(Json{{"state", 1}, {"value", {{"handle", ""}}}}));
    // An empty handle gives no record, yet the next line shows that the result itself still counts
    // as a success.
    EXPECT_FALSE(await(wallet.start()).value);
    EXPECT_TRUE(await(wallet.start()).result.isSuccess());
}

}  // namespace zk::test
