// The approval challenge byte for byte, the refusals that keep one signed text
// from reading two ways, and the signing functions over a stand-in key.
#include "services/account/step_up/approval_challenge.h"

#include "services/account/device_trust/device_trust_fakes.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk {
namespace {

// Compares whole strings, because both sides of an approval must build the same bytes for a
// signature to verify.
TEST(ApprovalChallengeTest, FixturesByteForByte) {
    const QString summary = QStringLiteral("tx2|transfer|USDT|150|10***01|0123456789abcdef");
    EXPECT_EQ(approvalChallenge("10001", "login", "abc"), QStringLiteral("10001|login|abc"));
    EXPECT_EQ(approvalChallengeTx("10001", "login", "abc", summary),
              QStringLiteral("10001|login|abc|tx2|transfer|USDT|150|10***01|0123456789abcdef"));
    // An empty summary drops its separator too. The result equals the three-part challenge and
    // does not end in "|".
    EXPECT_EQ(approvalChallengeTx("10001", "login", "abc", ""), QStringLiteral("10001|login|abc"));
    // Nothing is trimmed or escaped; a non-ASCII nonce is signed as its UTF-8 bytes.
    EXPECT_EQ(approvalChallenge(" 1 ", "qrlogin", "n\u00e9"), QStringLiteral(" 1 |qrlogin|n\u00e9"));
    // Empty action and nonce keep their places. Three separators join the four parts and the
    // summary brings five of its own, which makes eight.
    EXPECT_EQ(approvalChallengeTx("1", "", "", summary).count(QLatin1Char('|')), 8);
}

TEST(ApprovalChallengeTest, SignsTheActiveAccountsTextOrRefusesWithoutAskingTheKey) {
    const QString summary = QStringLiteral("tx2|transfer|USDT|150|10***01|0123456789abcdef");
    // A null signedText selects the refusal checks. Separators are refused in the sn, action and
    // nonce: with the nonce "abc|tx2" the text would read 10001|login|abc|tx2, like a challenge
    // with the start of a summary. The summary may contain them, since it comes last.
    const struct {
        const char* name;
        const char* sn;
        const char* action;
        const char* nonce;
        bool tx;
        const char* signedText;  // nullptr: refused
        const char* refusal;
    } cases[] = {
        {"three parts", "10001", "login", "abc", false, "10001|login|abc", ""},
        {"with the summary", "10001", "pay", "abc", true,
         "10001|pay|abc|tx2|transfer|USDT|150|10***01|0123456789abcdef", ""},
        {"a separator in the nonce", "10001", "login", "abc|tx2", false, nullptr, "pipe"},
        {"a separator in the action", "10001", "login|pay", "abc", false, nullptr, "pipe"},
        {"a separator in the sn", "1|2", "login", "abc", true, nullptr, "pipe"},
        {"nobody signed in", "", "login", "abc", false, nullptr, "no_sn"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fake for each case, so the recorded calls belong to that case alone.
        test::FakeSignKeys keys;
        const SignOutcome out = test::await(signApprovalTxChecked(&keys, QString::fromUtf8(c.sn), QString::fromUtf8(c.action),
                                                                  QString::fromUtf8(c.nonce), c.tx ? summary : QString()));
        if (c.signedText) {
            // Compares the whole list, which also proves that exactly one text was signed.
            EXPECT_EQ(keys.signedTexts, QStringList{QString::fromUtf8(c.signedText)});
            EXPECT_EQ(keys.calls, QStringList{QStringLiteral("sign:") + QString::fromUtf8(c.sn)});
            EXPECT_EQ(out.sign, std::optional<QString>(QStringLiteral("c2ln")));
            EXPECT_TRUE(out.refused.isEmpty());
        } else {
            // The refusal has to come before any use of the key, so not even a call is recorded.
            EXPECT_TRUE(keys.calls.isEmpty());
            EXPECT_FALSE(out.sign);
            EXPECT_EQ(out.refused, QString::fromUtf8(c.refusal));
            // The refusal text wins over the fallback the caller passes in.
            EXPECT_EQ(signFailText(out, QStringLiteral("device_auth_no_key")), zk::tr(QStringLiteral("approval_sign_refused")));
        }
    }
    test::FakeSignKeys keys;
    EXPECT_EQ(test::await(signApprovalChecked(&keys, "7", "qrlogin", "n-1")).sign, std::optional<QString>("c2ln"));
    EXPECT_EQ(keys.signedTexts, QStringList{"7|qrlogin|n-1"});
    // No key at all: no signature, and the fallback text.
    const SignOutcome none = test::await(signApprovalChecked(nullptr, "7", "qrlogin", "n-1"));
    EXPECT_FALSE(none.sign);
    // A null key store is not a refusal: the reason stays empty, so the caller's fallback text is
    // shown.
    EXPECT_TRUE(none.refused.isEmpty());
    EXPECT_EQ(signFailText(none, QStringLiteral("device_auth_no_key")), zk::tr(QStringLiteral("device_auth_no_key")));
    // An outcome with no signature but marked unavailable gets its own text, again ahead of the
    // fallback.
    EXPECT_EQ(signFailText(SignOutcome{std::nullopt, true}, QStringLiteral("device_auth_no_key")),
              zk::tr(QStringLiteral("device_key_unavailable")));
}

}  // namespace
}  // namespace zk
