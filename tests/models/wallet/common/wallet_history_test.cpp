// History pages and their merge into the shown list, and token previews.
#include "models/wallet/common/wallet_history.h"
#include "models/wallet/common/wallet_read.h"

#include <gtest/gtest.h>

namespace zk {
namespace {

// Builds transfers and token previews as JSON, passes them through the readers and compares the
// fields that come out. Merge results are boiled down to a list of hashes in which a star marks a
// pending entry, so one comparison covers order, duplicates and pending state. The merge runs on
// pages produced by the reader itself, so these checks lean on parsing being right first. Damaged
// input is checked in two ways: some of it is dropped or replaced by a default, and some fails the
// read with a named message.
Json item(const char* hash, qint64 time, bool pending, const char* contract = "", const char* direction = "out") {
    return Json{{"hash", hash}, {"from", "a"}, {"to", "b"}, {"symbol", "ETH"}, {"contract", contract}, {"amount", "10"},
                {"decimals", 18}, {"time", time}, {"direction", direction}, {"pending", pending}};
}

// Keeps the order of the list, which lets the merge test check sorting and pending state at once.
QStringList hashes(const QList<WalletTransfer>& list) {
    QStringList out;
    for (const WalletTransfer& t : list) out << t.hash + (t.pending ? QStringLiteral("*") : QString());
    return out;
}

TEST(WalletHistoryTest, PagesReadItemsAndFailOnABadAmount) {
    // An items value that is not a list gives an empty page instead of a failure, and a numeric
    // cursor is turned into text.
    EXPECT_TRUE(WalletHistoryPage::fromJson(Json{{"items", "x"}, {"cursor", 5}}).items.isEmpty());
    EXPECT_EQ(WalletHistoryPage::fromJson(Json{{"cursor", 5}}).cursor, QStringLiteral("5"));
    const WalletHistoryPage page = WalletHistoryPage::fromJson(Json{{"items", Json::array({item("h1", 1, false), 7})}});
    EXPECT_EQ(page.items.size(), 1) << "an item that is not a map is skipped";
    // A map with a bad amount fails the whole page, while the number 7 above is merely skipped.
    // The ADD_FAILURE matters because a read that throws nothing would otherwise pass unnoticed.
    Json bad = item("h1", 1, false);
    bad["amount"] = "1.5";
    try {
        WalletHistoryPage::fromJson(Json{{"items", Json::array({bad})}});
        ADD_FAILURE();
    } catch (const WalletFormatError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("wallet amount"));
    }
    // Only the JSON boolean counts as pending, so the text "true" reads as false and does not fail
    // the entry.
    Json pendingText = item("h1", 1, false);
    pendingText["pending"] = "true";
    EXPECT_FALSE(WalletTransfer::fromJson(pendingText).pending);
}

TEST(WalletHistoryTest, MergeNeverTurnsAConfirmedEntryBackToPending) {
    // The shown list starts with a confirmed and b pending, and the page below claims the opposite
    // of each.
    const QList<WalletTransfer> shown =
        WalletHistoryPage::fromJson(Json{{"items", Json::array({item("a", 10, false), item("b", 20, true)})}}).items;
    const WalletHistoryPage page = WalletHistoryPage::fromJson(
        Json{{"items", Json::array({item("a", 10, true), item("b", 20, false), item("c", 5, true), item("a", 30, false, "0xT"),
                                    item("a", 40, false, "", "in")})}});
    // The pending c comes first although its time, 5, is the oldest. The confirmed ones follow
    // from new to old with times 40, 30, 20 and 10. b has become confirmed, and the three a
    // entries stay apart because contract or direction differs.
    EXPECT_EQ(hashes(WalletHistoryPage::merge(shown, page)), (QStringList{"c*", "a", "a", "b", "a"}));
    const QList<WalletTransfer> merged = WalletHistoryPage::merge(shown, page);
    EXPECT_EQ(merged[1].time, 40);
    EXPECT_EQ(merged[1].direction, QStringLiteral("in")) << "same hash, other direction: both kept";
    EXPECT_EQ(merged[2].contract, QStringLiteral("0xT"));
    EXPECT_EQ(merged[4].time, 10) << "the confirmed entry stays confirmed";
}

TEST(WalletHistoryTest, TokenPreviewsCheckContractSymbolDecimalsAndTexts) {
    // Outer spaces are trimmed from contract and symbol, the letter case of the contract is kept,
    // and decimals may come as text.
    const WalletTokenPreview p = WalletTokenPreview::fromJson(Json{{"contract", " 0xAbC "}, {"symbol", "  USDX "}, {"decimals", "6"}});
    EXPECT_EQ(p.contract, QStringLiteral("0xAbC"));
    EXPECT_EQ(p.symbol, QStringLiteral("USDX"));
    EXPECT_TRUE(p.name.isEmpty());
    // The user value of the token follows the listing id: 2 when there is none, 1 when it is 9. A
    // negative id such as -4 is read as 0 and does not fail the preview.
    EXPECT_EQ(p.token().user, 2);
    EXPECT_EQ(WalletTokenPreview::fromJson(Json{{"contract", "T1"}, {"symbol", "A"}, {"decimals", 6}, {"listed_tokenid", 9}})
                  .token()
                  .user,
              1);
    EXPECT_EQ(WalletTokenPreview::fromJson(Json{{"contract", "T1"}, {"symbol", "A"}, {"decimals", 6}, {"listed_tokenid", -4}})
                  .listedTokenId,
              0);
    // The joiner case splits its string literal because a hex escape takes as many hex digits as
    // follow, so the D would otherwise become part of it. The failure names differ by cause:
    // missing decimals and decimals of 37 do not give the same one.
    const struct {
        const char* name;
        Json value;
        const char* failure;
    } cases[] = {
        {"symbol of 33", Json{{"contract", "T1"}, {"symbol", std::string(33, 'S')}, {"decimals", 6}}, "wallet.token.text"},
        {"zero-width joiner", Json{{"contract", "T1"}, {"symbol", "US\xE2\x80\x8D" "D"}, {"decimals", 6}}, "wallet.token.text"},
        {"variation selector in name",
         Json{{"contract", "T1"}, {"symbol", "A"}, {"name", "x\xEF\xB8\x8F"}, {"decimals", 6}}, "wallet.token.text"},
        {"private use", Json{{"contract", "T1"}, {"symbol", "\xEE\x80\x80"}, {"decimals", 6}}, "wallet.token.text"},
        {"decimals 37", Json{{"contract", "T1"}, {"symbol", "A"}, {"decimals", 37}}, "wallet.token.decimals"},
        {"contract with a dash", Json{{"contract", "T-1"}, {"symbol", "A"}, {"decimals", 6}}, "wallet.token.preview"},
        {"blank symbol", Json{{"contract", "T1"}, {"symbol", "  "}, {"decimals", 6}}, "wallet.token.preview"},
        {"decimals missing", Json{{"contract", "T1"}, {"symbol", "A"}}, "wallet.decimals"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            WalletTokenPreview::fromJson(c.value);
            ADD_FAILURE() << "read";
        } catch (const WalletFormatError& e) {
            EXPECT_EQ(e.message(), QString::fromLatin1(c.failure));
        }
    }
}

}  // namespace
}  // namespace zk
