// A shop order's crypto target is valid only with a network, an address, a
// plain positive amount and sane decimals; a payee lock fixes the token only
// with a network.
#include "models/wallet/common/wallet_targets.h"

#include <gtest/gtest.h>

namespace zk {
namespace {

// A target that passes valid(), so that a test can spoil one field at a time. No contract and no
// expiry are set, and the tests below rely on both being empty by default.
WalletMerchantPay target() {
    WalletMerchantPay t;
    t.network = QStringLiteral("eth");
    t.payTo = QStringLiteral("0x9858EfFD232B4033E47d90003D41EC34EcaEda94");
    t.amount = QStringLiteral("1500000");
    t.symbol = QStringLiteral("USDC");
    t.decimals = 6;
    return t;
}

TEST(WalletTargetsTest, AMerchantTargetIsValidOnlyWithAPlainPositiveAmountAndSaneDecimals) {
    // A one and 77 zeros make 78 digits, the longest amount accepted. Appending one more zero in
    // the table gives 79 and fails. Such a number is far beyond 64 bits, so the amount has to be
    // judged as text.
    const QString big78 = QStringLiteral("1") + QString(77, QLatin1Char('0'));
    const struct {
        QString amount;
        int decimals;
        bool valid;
    } cases[] = {
        {QStringLiteral("1"), 6, true},     {big78, 6, true},
        {QStringLiteral("0"), 6, false},    {QStringLiteral("007"), 6, false},
        {QString(), 6, false},              {QStringLiteral("-5"), 6, false},
        {QStringLiteral("+5"), 6, false},   {QStringLiteral("1.5"), 6, false},
        {big78 + QLatin1Char('0'), 6, false}, {QStringLiteral("12 "), 6, false},
        {QStringLiteral("5"), -1, false},   {QStringLiteral("5"), 31, false},
        {QStringLiteral("5"), 0, true},     {QStringLiteral("5"), 30, true},
    };
    // Amount and decimals are set together, so a false row must be wrong in just one of them. The
    // accepted decimals run from 0 to 30, with -1 and 31 as the nearest refusals.
    for (const auto& k : cases) {
        WalletMerchantPay t = target();
        t.amount = k.amount;
        t.decimals = k.decimals;
        EXPECT_EQ(t.valid(), k.valid) << k.amount.toStdString() << " / " << k.decimals;
    }
    WalletMerchantPay native = target();
    native.contract.clear();
    EXPECT_TRUE(native.valid()) << "the native coin";
    WalletMerchantPay noNet = target();
    noNet.network.clear();
    EXPECT_FALSE(noNet.valid());
    WalletMerchantPay noPayee = target();
    noPayee.payTo.clear();
    EXPECT_FALSE(noPayee.valid());
}

TEST(WalletTargetsTest, WithExpireChangesOnlyTheExpiryAndALockFixesTheTokenOnlyWithANetwork) {
    WalletMerchantPay topUp = target();
    topUp.topUp = true;
    topUp.merchantName = QStringLiteral("Shop");
    // withExpire returns a changed copy, so topUp can be compared with it afterwards and must
    // still have an expiry of 0.
    const WalletMerchantPay timed = topUp.withExpire(1'760'000'000'000);
    EXPECT_EQ(timed.expireMs, 1'760'000'000'000);
    EXPECT_TRUE(timed.topUp);
    EXPECT_EQ(timed.amount, topUp.amount);
    EXPECT_EQ(timed.merchantName, topUp.merchantName);
    EXPECT_EQ(topUp.expireMs, 0) << "the original is unchanged";

    WalletLockTo lock;
    lock.family = QStringLiteral("evm");
    lock.address = topUp.payTo;
    lock.contract = QStringLiteral("0xA0b86991c6218b36c1d19D4a2e9Eb0cE3606eB48");
    EXPECT_FALSE(lock.locksToken()) << "a contract without a network fixes nothing";
    lock.network = QStringLiteral("eth");
    EXPECT_TRUE(lock.locksToken());
}

// The margin is 60,000 ms and includes its boundary: at 60,001 ms before the time the target is
// still open, at 60,000 ms it counts as expired. An expiry below 1 means there is none, however
// late the clock is.
TEST(WalletTargetsTest, ATargetExpiresAMinuteBeforeItsTimeAndNeverWithoutOne) {
    const qint64 at = 1'760'000'000'000;
    const WalletMerchantPay timed = target().withExpire(at);
    EXPECT_FALSE(timed.expiredAt(at - 60001));
    EXPECT_TRUE(timed.expiredAt(at - 60000));
    EXPECT_TRUE(timed.expiredAt(at + 1));
    EXPECT_FALSE(target().expiredAt(at * 2)) << "no expiry";
    EXPECT_FALSE(target().withExpire(-5).expiredAt(at)) << "below 1 counts as none";
}

}  // namespace
}  // namespace zk
