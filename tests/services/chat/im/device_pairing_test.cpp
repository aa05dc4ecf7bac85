// Pairing codes: the payload as the fixture writes it, what parse refuses, and
// approval against the peer's "/im/keys/" endpoints: a second installation
// signed only after the user confirmed it by id and short key, then verified
// under the account identity; every refusal posts nothing.
#include "services/chat/im/device_pairing.h"

#include "services/chat/im/pairing_fixture.h"

#include <gtest/gtest.h>

namespace zk {
namespace device_pairing_test {

// Reads a text field; get throws when the value is not a string, so it suits only the fixture's
// text entries.
QString q(const Json& j) { return toQString(j.get<std::string>()); }

// The payload is compared as text, so its key order and spacing are fixed along with its values,
// and parse must recover the same three parts from it.
TEST(DevicePairing, ThePayloadIsTheFixturesTextAndParsesBack) {
    const Json f = test::pairingFixture();
    const QString payload = DevicePairing::payloadOf(q(f["sn"]), q(f["dev"]), q(f["pub"]));
    EXPECT_EQ(payload, q(f["payload"]));
    const std::optional<PairRequest> r = DevicePairing::parse(payload);
    ASSERT_TRUE(r);
    EXPECT_EQ(*r, (PairRequest{q(f["sn"]), q(f["dev"]), q(f["pub"])}));
    EXPECT_EQ(DevicePairing::shortKey(q(f["pub"])), q(f["shortKey"]));
}

TEST(DevicePairing, ParseTakesOnlyTaggedObjectsWithAllThreeTexts) {
    // The tag must match exactly, and sn, dev and pub must each be present and not empty. Numbers
    // are accepted and turned into text, so 1001 becomes "1001", but null is not. The text must
    // begin with the object itself: a leading blank is refused although JSON would allow it.
    const struct {
        const char* name;
        const char* text;
        std::optional<PairRequest> want;
    } cases[] = {
        {"a plain code", R"({"t":"kiv-e2e-pair","sn":"1","dev":"d","pub":"p"})", PairRequest{"1", "d", "p"}},
        {"numbers read as text", R"({"t":"kiv-e2e-pair","sn":1001,"dev":7,"pub":"p"})", PairRequest{"1001", "7", "p"}},
        {"blanks inside are JSON's", R"({ "t": "kiv-e2e-pair", "sn": "1", "dev": "d", "pub": "p" })",
         PairRequest{"1", "d", "p"}},
        {"another tag", R"({"t":"kiv-e2e-pai","sn":"1","dev":"d","pub":"p"})", std::nullopt},
        {"no tag", R"({"sn":"1","dev":"d","pub":"p"})", std::nullopt},
        {"an empty key", R"({"t":"kiv-e2e-pair","sn":"1","dev":"d","pub":""})", std::nullopt},
        {"no device", R"({"t":"kiv-e2e-pair","sn":"1","pub":"p"})", std::nullopt},
        {"null sn", R"({"t":"kiv-e2e-pair","sn":null,"dev":"d","pub":"p"})", std::nullopt},
        {"a leading blank", R"( {"t":"kiv-e2e-pair","sn":"1","dev":"d","pub":"p"})", std::nullopt},
        {"an array", R"([{"t":"kiv-e2e-pair","sn":"1","dev":"d","pub":"p"}])", std::nullopt},
        {"cut short", R"({"t":"kiv-e2e-pair","sn":"1","dev":"d","pub":"p")", std::nullopt},
        {"a friend code", "im:friend:1001", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DevicePairing::parse(QString::fromUtf8(c.text)), c.want);
    }
}

// Declining is the user's own choice, so it has an empty notice key, yet it does not count as a
// success either.
TEST(DevicePairing, EveryResultHasItsNoticeAndADeclineNone) {
    const struct {
        PairResult result;
        const char* key;
        bool success;
    } cases[] = {
        {PairResult::ok, "pair_ok", true},
        {PairResult::otherAccount, "pair_other_account", false},
        {PairResult::noIdentity, "pair_no_identity", false},
        {PairResult::notFound, "pair_not_found", false},
        {PairResult::keyMismatch, "pair_key_mismatch", false},
        {PairResult::failed, "pair_failed", false},
        {PairResult::declined, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(DevicePairing::noticeKeyOf(c.result), QString::fromLatin1(c.key));
        EXPECT_EQ(DevicePairing::resultOf(c.result).isSuccess(), c.success);
    }
}

// The fixture gives two installations of one account: first holds the account identity and second
// does not. Both work against the same keysPeer.
class DevicePairingPeerTest : public test::PairingFixture {};

TEST_F(DevicePairingPeerTest, ASecondInstallationIsSignedAfterTheUserConfirmsItThenVerified) {
    // A fatal assertion inside a helper only leaves the helper, so this macro is what stops the
    // test when the setup fails.
    ASSERT_NO_FATAL_FAILURE(setUpBoth());
    const QString dev = second.keys->deviceId();
    // Establishes the starting point, so that the verified state further down must come from the
    // approval.
    EXPECT_FALSE(keysPeer.isVerified(QStringLiteral("1001"), dev));
    // The second one shows its code; it cannot vouch for anyone itself.
    const QString code = second.pairing->payload();
    ASSERT_FALSE(code.isEmpty());
    EXPECT_FALSE(test::await(second.pairing->hasIdentity()));
    EXPECT_TRUE(test::await(first.pairing->hasIdentity()));
    const std::optional<PairRequest> request = DevicePairing::parse(code);
    ASSERT_TRUE(request);

    // Declined: nothing is signed or posted.
    first.answer = false;
    // The fixture's answer stands for the user's reply, and false must end the approval before
    // anything is signed. The same request is then approved, which shows that declining does not
    // use it up.
    EXPECT_EQ(test::await(first.pairing->approve(*request)), PairResult::declined);
    EXPECT_EQ(signCalls(), 0);
    first.answer = true;
    EXPECT_EQ(test::await(first.pairing->approve(*request)), PairResult::ok);
    const QString shortKey = DevicePairing::shortKey(second.keys->myDeviceIdentityPub());
    // Two equal entries, because the declined attempt asked as well. Each question names the
    // device id and the short form of its key, the two things the user compares.
    EXPECT_EQ(first.asked, (QList<QPair<QString, QString>>{{dev, shortKey}, {dev, shortKey}}));
    EXPECT_EQ(signCalls(), 1);
    EXPECT_TRUE(keysPeer.isVerified(QStringLiteral("1001"), dev));
    // The client's own check of what the server now lists.
    const auto listed = keysPeer.devices(QStringLiteral("1001"));
    for (const auto& d : listed) {
        if (d.id != dev) continue;
        EXPECT_TRUE(first.keys->account().verifyDeviceKeyNow(keysPeer.identityOf(QStringLiteral("1001")),
                                                             QStringLiteral("1001"), d.id, d.pub, d.sig));
    }
}

// The rows follow the order of the checks in approve: account, own identity, the server's device
// list, the key, the user's confirmation and at last the post. Each row fails one step later or at
// the same one, and the flags tell how far it got.
TEST_F(DevicePairingPeerTest, RefusedRequestsPostNothingAndAskNothing) {
    ASSERT_NO_FATAL_FAILURE(setUpBoth());
    const PairRequest good = *DevicePairing::parse(second.pairing->payload());
    // Changes just the first character, to A or, if it is A already, to B, so the key surely
    // differs while its length stays the same.
    QString oneOff = good.pub;
    oneOff[0] = oneOff[0] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
    const struct {
        const char* name;
        PairRequest request;
        bool fromSecond;       // approved on the installation without the identity
        const char* failNext;  // the "/im/keys/" call that fails next
        PairResult want;
        bool asks;
        bool queries;
    } cases[] = {
        {"another account", {"2002", good.dev, good.pub}, false, nullptr, PairResult::otherAccount, false, false},
        {"no identity here", good, true, nullptr, PairResult::noIdentity, false, false},
        {"a device the server does not list", {good.sn, "dev999", good.pub}, false, nullptr, PairResult::notFound, false,
         true},
        {"a key one character off", {good.sn, good.dev, oneOff}, false, nullptr, PairResult::keyMismatch, false, true},
        {"the key query fails", good, false, "query", PairResult::failed, false, true},
        {"the post fails", good, false, "sign", PairResult::failed, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The counters run on through all rows, so each row compares with the values from before
        // its own call.
        const int before = keyCalls();
        const int signsBefore = signCalls();
        first.asked.clear();
        // Makes one endpoint fail for this row only. The queue is cleared after the call, so a
        // failure that was not used up cannot hit the next row.
        if (c.failNext) keysPeer.failNext.insert(QString::fromLatin1(c.failNext), QStringLiteral("im.down"));
        test::Installation& at = c.fromSecond ? second : first;
        EXPECT_EQ(test::await(at.pairing->approve(c.request)), c.want);
        keysPeer.failNext.clear();
        EXPECT_EQ(!first.asked.isEmpty(), c.asks);
        // In these rows a sign call is made exactly when the user was asked. The last row shows
        // that a failed post still counts as a call, though it leaves the device unverified.
        EXPECT_EQ(signCalls() - signsBefore, c.asks ? 1 : 0);
        // Only whether the server was contacted matters, not how often. The first two rows must be
        // refused without a single call.
        EXPECT_EQ(keyCalls() > before, c.queries);
        // The device stays unverified after each row, so no row can profit from an earlier one.
        EXPECT_FALSE(keysPeer.isVerified(QStringLiteral("1001"), good.dev));
    }
}

TEST_F(DevicePairingPeerTest, SignedOutThereIsNoPayloadAndNothingIsApproved) {
    ASSERT_NO_FATAL_FAILURE(setUpBoth());
    // The code has to be read before signing out, because payload() is empty afterwards.
    const PairRequest good = *DevicePairing::parse(second.pairing->payload());
    // Both installations read this session, so clearing the sn signs out the two of them at once.
    session.snValue.clear();
    EXPECT_EQ(second.pairing->payload(), QString());
    // With no sn on this side, the request's account cannot match, so it is refused by the account
    // check before any signing.
    EXPECT_EQ(test::await(first.pairing->approve(good)), PairResult::otherAccount);
    EXPECT_EQ(signCalls(), 0);
}

}  // namespace device_pairing_test
}  // namespace zk
