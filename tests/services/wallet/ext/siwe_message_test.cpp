// Sign-In with Ethereum messages: every field rule, the exact text and its
// size cap, and the local signature check.
#include "services/wallet/ext/siwe_message.h"

#include "core/text/amount_format.h"
#include "platform/wallet_core/wallet_evm.h"
#include "platform/wallet_core/wallet_sign.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk {
namespace siwe_message_test {

// Starts from a challenge that is accepted, changes one field at a time and reads the name of the
// error that ExtSiweFields::fromNonce raises. Accepted fields go on to buildSiweMessage, whose
// text is compared whole and filled up to the byte limit. Signatures made here with fixed keys
// then go through precheckSiweSignature, directly and through the awaited extPrecheckOffMain.
const QString kAddr = QStringLiteral("0x5aAeb6053F3E94C9b9A09f33669435E7Ef1BeAed");

// The accepted baseline, valid for chains 1 and 56. It is built anew on each call, so a test can
// change its copy without affecting another case.
Json challenge() {
    return Json{{"version", "1"},
                {"chain_ids", Json::array({1, 56})},
                {"domain", "zemko.example:8443"},
                {"statement", "Bind this wallet to your account."},
                {"uri", "https://zemko.example/wallet"},
                {"nonce", "abcDEF12"},
                {"issued_at", "2024-02-29T23:59:59Z"},
                {"expiration_time", "2024-03-01T00:09:59.123456+05:30"}};
}

// The name of the error fromNonce raises, "" when it accepts.
QString refusal(const Json& c, qint64 chain = 1) {
    // The address goes in lower case on purpose; the accepted fields hold it in checksummed form,
    // as the next test shows.
    try {
        ExtSiweFields::fromNonce(c, kAddr.toLower(), chain);
        return {};
    } catch (const ArgumentError& e) {
        return e.name();
    }
}

TEST(SiweMessageTest, FieldRules) {
    // An empty error means the value is accepted, as in the last three rows. Types count: a
    // numeric version or a textual chain list is refused. A statement may hold neither line
    // breaks, invisible characters nor text that looks like a field line of the message. A nonce
    // of 7 characters is too short, 8 pass, and only letters and digits are taken. Dates must
    // exist in the calendar: 2023 has no 29 February.
    struct Case {
        const char* key;
        Json value;
        const char* error;
    } cases[] = {
        {"version", 1, "version"},
        {"chain_ids", "1", "chainId"},
        {"domain", "https://zemko.example", "domain"},
        {"domain", "zemko.example/path", "domain"},
        {"domain", "user@zemko.example", "domain"},
        {"statement", "", "statement"},
        {"statement", "two\nlines", "statement"},
        {"statement", "URI: https://x", "statement"},
        {"statement", "zero\u200bwidth", "statement"},
        {"statement", "soft\u00adhyphen", "statement"},
        {"statement", "\ufeffbom", "statement"},
        {"statement", "tag \U000E0041 char", "statement"},
        {"uri", "no scheme", "uri"},
        {"uri", "relative/path", "uri"},
        {"nonce", "abcDEF1", "nonce"},
        {"nonce", "abcd-EF12", "nonce"},
        {"nonce", "abcd_EF12", "nonce"},
        {"issued_at", "2023-02-29T00:00:00Z", "issued_at"},
        {"issued_at", "2024-01-01T24:00:00Z", "issued_at"},
        {"issued_at", "2024-01-01T00:00:60Z", "issued_at"},
        {"issued_at", "2024-01-01t00:00:00z", "issued_at"},
        {"issued_at", "2024-01-01T00:00:00+0100", "issued_at"},
        {"issued_at", "2024-13-01T00:00:00Z", "issued_at"},
        {"issued_at", "2024-04-31T00:00:00Z", "issued_at"},
        {"expiration_time", "2024-01-01T00:00:00+24:00", "expiration_time"},
        {"expiration_time", 5, "expiration_time"},
        {"issued_at", "2024-01-01T00:00:00.123456+05:30", ""},
        {"domain", "localhost:3000", ""},
        {"nonce", "abcdEF12", ""},
    };
    for (const Case& c : cases) {
        Json ch = challenge();
        // A single field is replaced in a fresh challenge, so the reported name comes from that
        // field alone.
        ch[c.key] = c.value;
        EXPECT_EQ(refusal(ch), QString::fromLatin1(c.error)) << c.key << " " << c.value.dump();
    }
    // The chain must be positive, at most 2^53 and listed in the challenge: 137 is a valid number
    // but not among 1 and 56.
    EXPECT_EQ(refusal(challenge(), 0), QStringLiteral("chainId"));
    EXPECT_EQ(refusal(challenge(), -1), QStringLiteral("chainId"));
    EXPECT_EQ(refusal(challenge(), 9007199254740993LL), QStringLiteral("chainId"));
    EXPECT_EQ(refusal(challenge(), 137), QStringLiteral("chainId"));
    Json big = challenge();
    // Once listed, 2^53 itself is accepted, which shows that the limit is inclusive.
    big["chain_ids"] = Json::array({9007199254740992LL});
    EXPECT_EQ(refusal(big, 9007199254740992LL), QString());
}

TEST(SiweMessageTest, BuildsTheExactTextWithinTheCap) {
    const ExtSiweFields f = ExtSiweFields::fromNonce(challenge(), kAddr.toLower(), 56);
    EXPECT_EQ(f.address, kAddr);
    // The times are copied as they came, with fraction and offset, and the text ends without a
    // line break.
    EXPECT_EQ(buildSiweMessage(f),
              QStringLiteral("zemko.example:8443 wants you to sign in with your Ethereum account:\n"
                             "0x5aAeb6053F3E94C9b9A09f33669435E7Ef1BeAed\n\n"
                             "Bind this wallet to your account.\n\n"
                             "URI: https://zemko.example/wallet\nVersion: 1\nChain ID: 56\nNonce: abcDEF12\n"
                             "Issued At: 2024-02-29T23:59:59Z\nExpiration Time: 2024-03-01T00:09:59.123456+05:30"));
    // The bytes taken by everything but the statement; what is left up to kSiweMaxBytes is the
    // room for it.
    const qsizetype base = buildSiweMessage(f).toUtf8().size() - f.statement.toUtf8().size();
    // Two-byte characters count by their bytes: fill up to exactly 2048, then one byte over.
    const qsizetype room = kSiweMaxBytes - base;
    Json fits = challenge();
    // Each of these characters takes two bytes in UTF-8, and an x fills an odd remainder: a room
    // of 1701 would need 850 of them and one x.
    fits["statement"] = toStd(QString(room / 2, QChar(0x00e9)) + QString(room % 2, QLatin1Char('x')));
    EXPECT_EQ(refusal(fits, 56), QString());
    // One byte too many. The refusal names the message, not the statement, because the limit is on
    // the whole text. A count of characters would have let this pass.
    fits["statement"] = toStd(QString(room / 2, QChar(0x00e9)) + QString(room % 2 + 1, QLatin1Char('x')));
    EXPECT_EQ(refusal(fits, 56), QStringLiteral("message"));
    // The text travels as hex of its bytes, h being 68 and i being 69, and comes before the
    // address.
    EXPECT_EQ(personalSignParams(QStringLiteral("hi"), kAddr), (QStringList{QStringLiteral("0x6869"), kAddr}));
}

TEST(SiweMessageTest, PrechecksTheSignature) {
    const QByteArray key = QByteArray::fromHex("4646464646464646464646464646464646464646464646464646464646464646");
    // A second key gives signatures that are well formed but recover to another address, which is
    // what separates mismatch from notEoa.
    const QByteArray other = QByteArray::fromHex("0101010101010101010101010101010101010101010101010101010101010101");
    const QString signer = wallet::walletEvmAddressOfPublicKey(wallet::secp256k1PublicKey(key, false));
    const QString message = QStringLiteral("hello");
    // Signs as a wallet would: the EIP-191 digest of the text, then a 65-byte signature whose last
    // byte, the recovery id, is raised by 27.
    const auto sign = [&](const QByteArray& k) {
        QByteArray sig = wallet::secp256k1SignRecoverable(wallet::eip191Digest(message.toUtf8()), k);
        sig[64] = char(27 + sig[64]);
        return QStringLiteral("0x") + QString::fromLatin1(sig.toHex());
    };
    const QString good = sign(key);
    // The signer in capitals, with its prefix put back in lower case, still matches: letter case
    // does not count.
    EXPECT_EQ(precheckSiweSignature(message, good, signer.toUpper().replace(QStringLiteral("0X"), QStringLiteral("0x"))),
              SiwePrecheck::ok);
    EXPECT_EQ(precheckSiweSignature(message, sign(other), signer), SiwePrecheck::mismatch);
    // One byte too many, one byte too few, no prefix and an odd number of digits are reported as
    // notEoa rather than as a mismatch.
    EXPECT_EQ(precheckSiweSignature(message, good + QStringLiteral("00"), signer), SiwePrecheck::notEoa);
    EXPECT_EQ(precheckSiweSignature(message, good.left(good.size() - 2), signer), SiwePrecheck::notEoa);
    EXPECT_EQ(precheckSiweSignature(message, good.mid(2), signer), SiwePrecheck::notEoa);
    EXPECT_EQ(precheckSiweSignature(message, good.left(good.size() - 1), signer), SiwePrecheck::notEoa);
    EXPECT_EQ(test::await(extPrecheckOffMain(message, good, signer)), SiwePrecheck::ok);
}

}  // namespace siwe_message_test
}  // namespace zk
