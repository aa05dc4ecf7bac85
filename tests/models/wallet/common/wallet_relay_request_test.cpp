// Sign requests read strictly, and the account argument of the wallet pages.
#include "models/wallet/common/wallet_records.h"
#include "models/wallet/common/wallet_relay_request.h"

#include <gtest/gtest.h>

namespace zk {
namespace {

// A complete request that fromJson accepts. Tests change one key of a copy, so a rejected copy
// points at that key alone. It carries no "net", which the mainnet default check further down
// depends on.
Json request() {
    return Json{{"reqid", "0123456789abcdef0123456789abcdef"}, {"state", 1}, {"network", "eth"}, {"family", "evm"},
                {"contract", ""}, {"symbol", "ETH"}, {"decimals", 18}, {"to", "0xabc"}, {"amount", "1000"},
                {"memo", ""}, {"peer", ""}, {"peer_name", ""}, {"source", "chat"}, {"from_device", "laptop"},
                {"from_location", ""}, {"claim_device", ""}, {"txid", ""}, {"created", 1700000000},
                {"expire_in", 600}};
}

// Repeats a whole string rather than one QChar, since an emoji takes two UTF-16 units and does not
// fit in a single QChar. With n at 0 the result is empty.
QString repeated(const QString& unit, int n) {
    QString out;
    for (int i = 0; i < n; ++i) out += unit;
    return out;
}

// The neighbouring rows pin each limit from both sides, for example 78 digits of amount against
// 79. Sixty-four emoji are 128 UTF-16 units yet still read, so the memo limit counts code points,
// not QString's size.
TEST(WalletRelayRequestTest, EveryFieldIsCheckedAndOneBadFieldDropsTheRequest) {
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");  // one code point, two UTF-16 units
    const struct {
        const char* name;
        const char* key;
        Json value;
        bool reads;
    } cases[] = {
        {"amount 0", "amount", "0", false},
        {"leading zero", "amount", "01", false},
        {"79 digits", "amount", std::string(79, '9'), false},
        {"78 digits", "amount", std::string(78, '9'), true},
        {"peer of 21 digits", "peer", std::string(21, '1'), false},
        {"peer with a leading zero", "peer", "0123", false},
        {"peer of 20 digits", "peer", std::string(20, '1'), true},
        {"source of 17 letters", "source", std::string(17, 'a'), false},
        {"source with a capital", "source", "Chat", false},
        {"source with a digit", "source", "chat1", false},
        {"64 emoji of memo", "memo", toStd(repeated(emoji, 64)), true},
        {"65 emoji of memo", "memo", toStd(repeated(emoji, 65)), false},
        {"decimals 36", "decimals", 36, true},
        {"decimals 37", "decimals", 37, false},
        {"state 0", "state", 0, false},
        {"state 6", "state", 6, false},
        {"state 2.0", "state", 2.0, true},
        {"state as text", "state", "2", false},
        {"created negative", "created", -1, false},
        {"net testnet", "net", "testnet", true},
        {"net in capitals", "net", "TESTNET", false},
        {"family other", "family", "doge", false},
        {"reqid upper case", "reqid", "0123456789ABCDEF0123456789ABCDEF", false},
        {"txid null", "txid", nullptr, false},
        {"network empty", "network", "", false},
        {"to of 129", "to", std::string(129, 'a'), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy per row keeps one row's bad value out of the next. The assignment replaces
        // an existing key, or adds it in the case of "net".
        Json r = request();
        r[c.key] = c.value;
        EXPECT_EQ(WalletRelayRequest::fromJson(r).has_value(), c.reads);
    }
    Json missing = request();
    missing.erase("memo");
    EXPECT_FALSE(WalletRelayRequest::fromJson(missing)) << "every text key must be present";
    // The table shows that 2.0 is accepted; this shows that it also lands on the same enum value
    // as the integer 2.
    Json state2 = request();
    state2["state"] = 2.0;
    EXPECT_EQ(WalletRelayRequest::fromJson(state2)->state, WalletRelayState::claimed);
    EXPECT_EQ(WalletRelayRequest::fromJson(request())->net, WalletNet::mainnet) << "no net is the main net";
    Json testnet = request();
    testnet["net"] = "testnet";
    EXPECT_EQ(WalletRelayRequest::fromJson(testnet)->net, WalletNet::testnet);
}

// An overlong device text is shortened and the request survives, unlike an overlong memo. The
// ellipsis counts towards the limit: 200 letters become 127 plus the ellipsis, while exactly 128
// stay untouched.
TEST(WalletRelayRequestTest, DeviceTextsAreClippedAt128CodePoints) {
    Json r = request();
    r["from_device"] = std::string(200, 'd');
    r["from_location"] = std::string(128, 'l');
    const WalletRelayRequest read = *WalletRelayRequest::fromJson(r);
    EXPECT_EQ(read.fromDevice, QString(127, u'd') + QChar(0x2026));
    EXPECT_EQ(read.fromLocation, QString(128, u'l'));
    // The size is in UTF-16 units: 127 emoji of two units each plus one for the ellipsis gives
    // 255, so the cut splits no surrogate pair.
    EXPECT_EQ(walletClip(repeated(QString::fromUtf8("\xF0\x9F\x98\x80"), 130)).size(), 127 * 2 + 1);
}

TEST(WalletRelayRequestTest, ListsTellNoListFromAnEmptyOne) {
    EXPECT_FALSE(WalletRelayRequest::listFromJson(Json{{"items", Json::array()}}));
    EXPECT_FALSE(WalletRelayRequest::listFromJson(Json::array()));
    // Entries that are no readable request, here a number and an object with just a reqid, are
    // skipped one by one. The list itself still counts as present, so the result is an empty list
    // and not nullopt.
    const auto none = WalletRelayRequest::listFromJson(Json{{"list", Json::array({5, Json{{"reqid", "x"}}})}});
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->isEmpty());
    EXPECT_EQ(WalletRelayRequest::listFromJson(Json{{"list", Json::array({request(), 5})}})->size(), 1);
}

TEST(WalletRelayRequestTest, IntentsCompareNetAndTransferAndSourcesDisplayKnownOnes) {
    const WalletRelayRequest a = *WalletRelayRequest::fromJson(request());
    // Memo, peer and source may all differ without changing the intent; the net alone is then
    // enough to break it.
    WalletRelayRequest b = a;
    b.memo = QStringLiteral("other");
    b.peer = QStringLiteral("1001");
    b.source = QStringLiteral("news");
    EXPECT_TRUE(a.sameIntent(b));
    b.net = WalletNet::testnet;
    EXPECT_FALSE(a.sameIntent(b));
    // Starting again from a drops the testnet change, so the letter case of the address is the
    // sole difference compared.
    b = a;
    b.to = QStringLiteral("0xABC");
    EXPECT_FALSE(a.sameIntent(b)) << "exact, case-sensitive";
    // An unlisted source is still kept in the record; it is displayed as "wallet" instead of by
    // its own name.
    b.source = QStringLiteral("shop");
    EXPECT_FALSE(b.knownSource());
    EXPECT_EQ(b.displaySource(), QStringLiteral("wallet"));
    EXPECT_EQ(a.displaySource(), QStringLiteral("chat"));
    EXPECT_EQ(walletRelayStateText(WalletRelayState::claimed), QStringLiteral("WalletRelayState.claimed"));
}

// The account is external once something follows the "ext:" prefix, and address() returns that
// rest with its letter case kept.
TEST(WalletRelayRequestTest, AccountArgument) {
    WalletAccountArg arg;
    EXPECT_FALSE(arg.isExternal());
    arg.key = QStringLiteral("ext:");
    EXPECT_FALSE(arg.isExternal()) << "ext: alone is not external";
    EXPECT_TRUE(arg.address().isEmpty());
    arg.key = QStringLiteral("ext:0xAb");
    EXPECT_TRUE(arg.isExternal());
    EXPECT_EQ(arg.address(), QStringLiteral("0xAb"));
}

}  // namespace
}  // namespace zk
