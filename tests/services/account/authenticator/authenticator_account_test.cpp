/*
 * Checks how an authenticator entry is read from an otpauth URI and from JSON, and how it is named
 * and matched to a user. URIs run through one table in which a missing expected value means
 * refusal; the remaining tests build entries directly. Refusal takes two forms that callers must
 * tell apart: fromOtpauthUri returns an empty optional, while fromJson throws
 * std::invalid_argument.
 */
#include "services/account/authenticator/authenticator_account.h"

#include <gtest/gtest.h>

namespace zk {
namespace {

struct UriCase {
    const char* name;
    QString uri;
    std::optional<AuthenticatorAccount> expected;  // sn, issuer, account, secret
};

TEST(OtpauthUriTest, ReadsKeyUrisAndRefusesMalformedOrUnsafeOnes) {
    const QString longLabel = QString(5000, QLatin1Char('a'));
    // The label is decoded and split at its first colon. "Old:%20bob%20" with issuer=New gives
    // account "bob", trimmed, and issuer "New", because a filled issuer parameter wins over the
    // prefix; an empty one falls back to the prefix. Blanks are removed from the secret, so
    // "AB+CD%3D%3D" becomes "ABCD==", but its letter case stays. The digits and algorithm
    // parameters do not cause a refusal.
    const UriCase cases[] = {
        // valid
        {"encoded blank in secret, empty issuer parameter",
         QStringLiteral("otpauth://totp/ACME:user1?secret=ABCD%20EFGH&issuer="),
         AuthenticatorAccount{"", "ACME", "user1", "ABCDEFGH"}},
        {"issuer parameter and sn", QStringLiteral("otpauth://totp/desk?secret=ABCD&issuer=Corp&sn=42"),
         AuthenticatorAccount{"42", "Corp", "desk", "ABCD"}},
        {"label prefix dropped even with issuer parameter",
         QStringLiteral("otpauth://totp/Old:%20bob%20?secret=abcd&issuer=New"),
         AuthenticatorAccount{"", "New", "bob", "abcd"}},
        {"split at the first colon", QStringLiteral("otpauth://totp/A:B:C?secret=X"),
         AuthenticatorAccount{"", "A", "B:C", "X"}},
        {"label ending in a colon", QStringLiteral("otpauth://totp/Corp:?secret=X"),
         AuthenticatorAccount{"", "Corp", "", "X"}},
        {"no label", QStringLiteral("otpauth://totp/?secret=X"), AuthenticatorAccount{"", "", "", "X"}},
        {"form encoding, upper-case scheme and host, padding kept",
         QStringLiteral("  OTPAUTH://TOTP/My%20Bank:jo?secret=AB+CD%3D%3D&issuer=My+Bank&digits=8&algorithm=SHA256  "),
         AuthenticatorAccount{"", "My Bank", "jo", "ABCD=="}},
        {"label without colon kept untrimmed", QStringLiteral("otpauth://totp/%20jo%20?secret=X"),
         AuthenticatorAccount{"", "", " jo ", "X"}},
        // malformed
        {"hotp", QStringLiteral("otpauth://hotp/ACME:u?secret=ABCD&counter=1"), std::nullopt},
        {"other scheme", QStringLiteral("https://totp/ACME:u?secret=ABCD"), std::nullopt},
        {"no secret", QStringLiteral("otpauth://totp/ACME:u?issuer=ACME"), std::nullopt},
        {"empty secret", QStringLiteral("otpauth://totp/ACME:u?secret="), std::nullopt},
        {"blank secret", QStringLiteral("otpauth://totp/ACME:u?secret=%20%20"), std::nullopt},
        {"not a uri", QStringLiteral("just some text"), std::nullopt},
        {"empty", QString(), std::nullopt},
        // unsafe
        {"line break in label", QStringLiteral("otpauth://totp/ACME:user%0APay%20here?secret=ABCD"), std::nullopt},
        {"direction override in issuer", QStringLiteral("otpauth://totp/u?secret=ABCD&issuer=%E2%80%AEKNAB"),
         std::nullopt},
        {"control character in sn", QStringLiteral("otpauth://totp/u?secret=ABCD&sn=1%00"), std::nullopt},
        {"over-long text", QStringLiteral("otpauth://totp/") + longLabel + QStringLiteral("?secret=ABCD"),
         std::nullopt},
    };
    for (const auto& c : cases) {
        const auto got = AuthenticatorAccount::fromOtpauthUri(c.uri);
        // Stops the whole table on a mismatch, since the lines below would otherwise read an empty
        // optional.
        ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.name;
        if (!got) continue;
        EXPECT_EQ(got->sn, c.expected->sn) << c.name;
        EXPECT_EQ(got->issuer, c.expected->issuer) << c.name;
        EXPECT_EQ(got->account, c.expected->account) << c.name;
        EXPECT_EQ(got->secret, c.expected->secret) << c.name;
    }
}

TEST(AuthenticatorAccountTest, IdentityNameAndMatching) {
    const AuthenticatorAccount a{"", "ACME", "user1", "S"};
    // The id joins issuer and account with a colon and leaves out sn and secret, so two entries
    // that differ only in those share an id.
    EXPECT_EQ(a.id(), QStringLiteral("ACME:user1"));
    EXPECT_EQ(a.displayName(), QStringLiteral("ACME (user1)"));
    EXPECT_EQ((AuthenticatorAccount{"", "ACME", "", "S"}.displayName()), QStringLiteral("ACME"));
    EXPECT_EQ((AuthenticatorAccount{"", "", "bob", "S"}.displayName()), QStringLiteral("bob"));
    // Blanks are kept in the id, so " x " and "x" are different issuers.
    EXPECT_EQ((AuthenticatorAccount{"", " x ", " y ", "S"}.id()), QStringLiteral(" x : y "));

    EXPECT_TRUE(a.matches(QStringLiteral("user1"), QString()));
    EXPECT_FALSE(a.matches(QString(), QString()));
    // The first argument is compared with the account name and the second with sn; a number passed
    // as the name does not match "user1".
    EXPECT_FALSE(a.matches(QStringLiteral("1001"), QString()));
    const AuthenticatorAccount bound{"1001", "ACME", "", "S"};
    // A matching sn is enough, even though this entry has no account name.
    EXPECT_TRUE(bound.matches(QString(), QStringLiteral("1001")));
    EXPECT_FALSE(bound.matches(QString(), QString()));  // an empty account never matches ""
}

TEST(AuthenticatorAccountTest, JsonRoundTripAndTypeErrors) {
    const AuthenticatorAccount a{"7", "I", "A", "SECRET"};
    EXPECT_EQ(AuthenticatorAccount::fromJson(a.toJson()), a);
    // Null and absent fields both become empty strings; a value of another type, such as the
    // number 5, throws instead.
    EXPECT_EQ(AuthenticatorAccount::fromJson(Json::parse(R"({"issuer":null,"secret":"S"})")),
              (AuthenticatorAccount{"", "", "", "S"}));
    EXPECT_THROW(AuthenticatorAccount::fromJson(Json::parse(R"({"secret":5})")), std::invalid_argument);
    EXPECT_THROW(AuthenticatorAccount::fromJson(Json::parse("[]")), std::invalid_argument);

    const TotpInfo info = TotpInfo::fromJson(Json::parse(R"({"secret":"S","mac":"https://m","web":null})"));
    EXPECT_EQ(info.secret, QStringLiteral("S"));
    EXPECT_EQ(info.mac, QStringLiteral("https://m"));
    EXPECT_TRUE(info.web.isEmpty());
    EXPECT_EQ(TotpInfo::fromJson(info.toJson()), info);
    // Equal values must hash alike, or lookups in a QHash or QSet would miss them.
    EXPECT_EQ(qHash(info), qHash(TotpInfo::fromJson(info.toJson())));
    EXPECT_THROW(TotpInfo::fromJson(Json::parse(R"({"mac":1})")), std::invalid_argument);
}

}  // namespace
}  // namespace zk
