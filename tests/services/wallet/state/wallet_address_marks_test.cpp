// The compared parts of addresses and safety codes: EVM, one-case bech32,
// Base58Check with a good and a broken checksum, Solana, the body lengths at
// the mark thresholds, plain texts, and the prefix memo starting again after
// 512 texts with the same answers.
#include "services/wallet/state/wallet_address_marks.h"

#include <gtest/gtest.h>

namespace zk::test {
namespace {

// Checks which parts of an address or safety code are picked out for comparison by eye. The
// answers are flat lists of start and end offsets, the end exclusive, so {1, 7, 15, 20, 29, 34}
// means three ranges. For addresses the prefix length comes first, and the ranges are laid out
// over what follows it. A text that cannot be marked gives an empty list. The Tron address below
// serves both the table of kinds and the memo test.
const QString kTron = QStringLiteral("TUEZSdKsoDHQMeZwihtdoBiN46zxhGWYdH");

TEST(WalletAddressMarksTest, MarksFollowThePrefixOfEachKindOfAddress) {
    QString brokenTron = kTron;
    // Index 33 is the last of the 34 characters. J is a Base58 digit too, so the text still
    // decodes and only the checksum can turn it down; the prefix then falls back to 0.
    brokenTron[33] = QLatin1Char('J');
    const struct {
        const char* name;
        QString text;
        int prefix;
        QList<int> marks;
    } cases[] = {
        {"evm", QStringLiteral("0x9858EfFD232B4033E47d90003D41EC34EcaEda94"), 2, {2, 8, 19, 24, 37, 42}},
        {"evm with 0X", QStringLiteral("0X9858EfFD232B4033E47d90003D41EC34EcaEda94"), 0, {0, 6, 18, 23, 37, 42}},
        {"tron", kTron, 1, {1, 7, 15, 20, 29, 34}},
        {"tron, broken checksum", brokenTron, 0, {0, 6, 14, 19, 29, 34}},
        {"bech32", QStringLiteral("bc1qcr8te4kr609gcawutmrza0j4xv80jy8z306fyu"), 4, {4, 10, 20, 25, 37, 42}},
        {"bech32 upper", QStringLiteral("BC1QCR8TE4KR609GCAWUTMRZA0J4XV80JY8Z306FYU"), 4, {4, 10, 20, 25, 37, 42}},
        {"bech32 mixed case", QStringLiteral("bc1qCR8te4kr609gcawutmrza0j4xv80jy8z306fyu"), 0, {0, 6, 18, 23, 37, 42}},
        {"solana", QStringLiteral("HAgk14JpMQLgt6rVgv7cBQFJWFto5Dqxi472uT3DKpqk"), 0, {0, 6, 19, 24, 39, 44}},
        {"12-character body", QStringLiteral("abcdefghijkl"), 0, {0, 6, 7, 12}},
        {"18-character body", QStringLiteral("abcdefghijklmnopqr"), 0, {0, 6, 13, 18}},
        {"19-character body", QStringLiteral("abcdefghijklmnopqrs"), 0, {0, 6, 7, 12, 14, 19}},
        {"11 characters", QStringLiteral("abcdefghijk"), 0, {}},
        {"with a blank", QStringLiteral("0x9858EfFD232B4033E47d90003D41EC34 caEda94"), 0, {}},
        {"empty", QString(), 0, {}},
        {"non-ASCII", QStringLiteral("abcdefghijklmnopqrsé"), 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Rows without marks carry 0 as a filler, so their prefix is not compared. For the rest,
        // six characters follow the prefix and five end the text; a middle five starts at prefix +
        // (body - 5) / 2, rounded down. For Tron that is 1 + (33 - 5) / 2 = 15.
        if (!c.marks.isEmpty()) EXPECT_EQ(walletAddressPrefixLength(c.text), c.prefix);
        EXPECT_EQ(walletAddressMarks(c.text), c.marks);
    }
}

TEST(WalletAddressMarksTest, SafetyCodesMarkFirstMiddleAndLastGroups) {
    EXPECT_EQ(walletSafetyCodeMarks(QStringLiteral("12345 67890")), QList<int>{});
    // The outer parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(walletSafetyCodeMarks(QStringLiteral("12 34 56")), (QList<int>{0, 2, 3, 5, 6, 8}));
    QStringList groups;
    for (int i = 0; i < 12; ++i) groups << QStringLiteral("%1").arg(10000 + i);
    // Each group takes five digits and a blank, so group n starts at 6 * (n - 1): group 6 at 30,
    // group 12 at 66. With an even count the earlier of the two middle groups is taken.
    const QString code = groups.join(u' ');
    // Groups 1, 6 and 12 (counting from 1), each five digits.
    EXPECT_EQ(walletSafetyCodeMarks(code), (QList<int>{0, 5, 30, 35, 66, 71}));
    // One malformed group, empty or with a letter, leaves the whole code without marks.
    EXPECT_EQ(walletSafetyCodeMarks(QStringLiteral("12  34 56")), QList<int>{});
    EXPECT_EQ(walletSafetyCodeMarks(QStringLiteral("12 3a 56")), QList<int>{});
}

TEST(WalletAddressMarksTest, ThePrefixMemoStartsAgainWhenFullAndAnswersStayTheSame) {
    EXPECT_EQ(walletAddressPrefixLength(kTron), 1);
    for (int i = 0; i < 600; ++i) walletAddressPrefixLength(QStringLiteral("T%1").arg(i, 30, 10, QLatin1Char('1')));
    EXPECT_EQ(walletAddressPrefixLength(kTron), 1);
    EXPECT_EQ(walletBase58CheckPrefix(kTron), 1);
    EXPECT_EQ(walletBase58CheckPrefix(QStringLiteral("1BvBMSEYstWetqTFn5Au4m4GFg7xJaNVN2")), 1);
    EXPECT_EQ(walletBase58CheckPrefix(QStringLiteral("3BvBMSEYstWetqTFn5Au4m4GFg7xJaNVN2")), 0) << "version does not fit";
}

}  // namespace
}  // namespace zk::test
