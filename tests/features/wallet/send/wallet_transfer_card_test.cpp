// The chat transfer card's text: a card written and read back, each reading
// rule as a case of one table, and the cache of the 256 most recent texts.
#include "core/json.h"
#include "services/wallet/state/wallet_transfer_card.h"

#include <gtest/gtest.h>

#include <functional>

namespace zk::test {
namespace wallet_transfer_card_test {

// Checks how a transfer card is read, written and cached, starting from one valid USDT card in
// JSON. The rule table edits a fresh copy of that card, turns it into text and asks whether read
// returns a card. The round trip compares encode with the same text, and the cache test uses it as
// the one real card among filler texts.
Json good() {
    return Json{{"v", 1},
                {"net", "mainnet"},
                {"chain", "evm"},
                {"network", "eth"},
                {"contract", "0xdac17f958d2ee523a2206206994597c13d831ec7"},
                {"symbol", "USDT"},
                {"amount", "1500000"},
                {"decimals", 6},
                {"txid", "0x" + std::string(64, 'a')},
                {"to", "0x6Fac4D18c912343BF86fa7049364Dd4E424Ab9C0"}};
}

// Input and expected output come from the same dump, so the comparison with encode covers key
// order and spacing as well as the values.
QString textOf(const Json& j) { return QString::fromStdString(j.dump()); }

struct CardCase {
    const char* name;
    // Changes the valid card in place; a case may also replace it whole, as "not an object" does.
    std::function<void(Json&)> edit;
    bool card;
};

TEST(WalletTransferCardTest, ReadingRules) {
    // Base58 text of 88 characters that decodes to 64 bytes. Two cases capture it by reference,
    // which holds because the table lives in the same scope.
    const std::string sol64 = "5VERv8NMvzbJMEkV8xnrLkEaWRtSz9CosKDYjCJjBRnbJLgp8uirBgmQpjKhoR4tjF3ZpRzrFmBV6UjKdiSZkQUW";
    // Rows come in near pairs that pin a boundary: a missing net is accepted while an empty or
    // null one is refused, 78 digits pass and 79 do not, and a decimals of 0 passes while 37 does
    // not. Number types count too, so 1.0 is not taken for 1.
    const std::vector<CardCase> cases{
        {"as written", [](Json&) {}, true},
        {"v 1.0", [](Json& j) { j["v"] = 1.0; }, false},
        {"v \"1\"", [](Json& j) { j["v"] = "1"; }, false},
        {"v 2", [](Json& j) { j["v"] = 2; }, false},
        {"no net", [](Json& j) { j.erase("net"); }, true},
        {"net empty", [](Json& j) { j["net"] = ""; }, false},
        {"net null", [](Json& j) { j["net"] = nullptr; }, false},
        {"net upper case", [](Json& j) { j["net"] = "Mainnet"; }, false},
        {"decimals 18.0", [](Json& j) { j["decimals"] = 18.0; }, false},
        {"decimals 37", [](Json& j) { j["decimals"] = 37; }, false},
        {"decimals 0", [](Json& j) { j["decimals"] = 0; }, true},
        {"amount 0", [](Json& j) { j["amount"] = "0"; }, false},
        {"amount 007", [](Json& j) { j["amount"] = "007"; }, false},
        {"amount a number", [](Json& j) { j["amount"] = 1500000; }, false},
        {"amount of 79 digits", [](Json& j) { j["amount"] = std::string(79, '9'); }, false},
        {"amount of 78 digits", [](Json& j) { j["amount"] = std::string(78, '9'); }, true},
        {"zero-width space in the symbol", [](Json& j) { j["symbol"] = "US\u200BDT"; }, false},
        {"right-to-left override in the address", [](Json& j) { j["to"] = "\u202E0x6Fac4D18c912343BF86fa7049364Dd4E424Ab9C0"; }, false},
        {"upper-case chain", [](Json& j) { j["chain"] = "EVM"; }, false},
        {"evm checksum wrong", [](Json& j) { j["to"] = "0x6fac4D18c912343BF86fa7049364Dd4E424Ab9C0"; }, false},
        {"evm zero address", [](Json& j) { j["to"] = "0x" + std::string(40, '0'); }, false},
        {"evm txid without 0x", [](Json& j) { j["txid"] = std::string(64, 'a'); }, false},
        {"extra key ignored", [](Json& j) { j["memo"] = "thanks"; }, true},
        {"btc with a contract", [](Json& j) {
             // The contract of the base card is left in place, while the txid takes the bare form
             // that the accepted btc row below also uses.
             j["chain"] = "btc";
             j["txid"] = std::string(64, 'b');
             j["to"] = "bc1qnjg0jd8228aq7egyzacy8cys3knf9xvrerkf9g";
         }, false},
        {"btc testnet address", [](Json& j) {
             j["chain"] = "btc";
             j["contract"] = "";
             j["txid"] = std::string(64, 'b');
             // A tb1 address is accepted although net still says "mainnet", so reading does not
             // match the address's network against net.
             j["to"] = "tb1qd7spv5q28348xl4myc8zmh983w5jx32cjhkn97";
         }, true},
        {"tron", [](Json& j) {
             j["chain"] = "tron";
             j["contract"] = "TR7NHqjeKQxGTCi8q8ZY4pL8otSzgjLj6t";
             j["txid"] = std::string(64, 'c');
             j["to"] = "TSeJkUh4Qv67VNFwY8LaAxERygNdy6NQZK";
         }, true},
        {"sol txid of 64 bytes", [&](Json& j) {
             j["chain"] = "sol";
             j["contract"] = "";
             // With the contract cleared, as for a native coin, the signature's length is what
             // separates this row from the next.
             j["txid"] = sol64;
             j["to"] = "Hh8QwFUA6MtVu1qAoq12ucvFHNwCcVTV7hpWjeY1Hztb";
         }, true},
        {"sol txid of another length", [&](Json& j) {
             j["chain"] = "sol";
             j["contract"] = "";
             // Sixty base58 characters decode to about 44 bytes, so the text is still valid base58
             // but no longer a 64-byte signature.
             j["txid"] = sol64.substr(0, 60);
             j["to"] = "Hh8QwFUA6MtVu1qAoq12ucvFHNwCcVTV7hpWjeY1Hztb";
         }, false},
        {"not an object", [](Json& j) { j = Json::array({1}); }, false},
    };
    for (const CardCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each row, so no edit carries over into the next one.
        Json j = good();
        c.edit(j);
        EXPECT_EQ(WalletTransferCard::read(textOf(j)).has_value(), c.card);
    }
    // Text cut off before its closing brace gives no card instead of an exception.
    EXPECT_FALSE(WalletTransferCard::read(QStringLiteral("{\"v\":1")));
}

TEST(WalletTransferCardTest, WrittenCardsReadBackAndTheWriterKeepsTheKeyOrder) {
    const std::optional<WalletTransferCard> card = WalletTransferCard::read(textOf(good()));
    ASSERT_TRUE(card);
    EXPECT_EQ(card->encode(), textOf(good()));
    EXPECT_EQ(card->decimals, 6);
    // The amount stays a string of digits in the smallest unit: 1500000 with 6 decimals is 1.5
    // USDT.
    EXPECT_EQ(card->amount, QStringLiteral("1500000"));
}

TEST(WalletTransferCardTest, LengthLimitsAndTheCache) {
    WalletCardCache cache;
    // One code unit over the limit of 1024.
    QString longText = QString(1025, QLatin1Char(' '));
    EXPECT_FALSE(cache.parse(longText));
    EXPECT_EQ(cache.size(), 0) << "an over-long text is not kept";
    // 1024 code units whose UTF-8 form is longer: no card, kept as none.
    const QString wide = QString(1024, QChar(0x00E9));
    // Each of these characters takes two bytes in UTF-8, so 1024 units become 2048 bytes. Unlike
    // the over-long text above, this refusal takes a place in the cache.
    EXPECT_FALSE(cache.parse(wide));
    EXPECT_EQ(cache.size(), 1);

    const QString text = textOf(good());
    const auto first = cache.parse(text);
    ASSERT_TRUE(first);
    EXPECT_EQ(cache.parse(text).get(), first.get()) << "the same object from the cache";
    // The cache holds two texts by now, so 256 new ones make 258 and push out both older entries.
    for (int i = 0; i < 256; ++i) cache.parse(QStringLiteral("other %1").arg(i));
    EXPECT_EQ(cache.size(), 256);
    // The variable first still holds the old object, so the newly read one cannot sit at the same
    // address. This read also puts the text back, which is why forgetting it below leaves 255.
    EXPECT_NE(cache.parse(text).get(), first.get()) << "read again once it fell out";
    cache.forget(text);
    EXPECT_EQ(cache.size(), 255);
    cache.clear();
    EXPECT_EQ(cache.size(), 0);
}

}  // namespace wallet_transfer_card_test
}  // namespace zk::test
