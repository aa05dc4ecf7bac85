// The payout address proofs: both signed texts to the byte.
#include "services/shop_refund/shop_refund_payout_proof.h"

#include <gtest/gtest.h>

namespace zk::test {

TEST(ShopRefundPayoutProofTest, BothProofTextsToTheByte) {
    // The nonce joins shoprf, the third argument and the fourth with colons.
    const QString own = shopRefundChallenge("evm", "0xAbC", "12", "907");
    EXPECT_EQ(own.toUtf8(), QByteArray("Zem Ko wallet ownership\nchain: evm\naddress: 0xAbC\nnonce: shoprf:12:907"));
    EXPECT_EQ(own.split(u'\n').size(), 4);

    const qint64 t = 1767000000123;
    // Here 907 is passed before 12, yet the refund line still reads shoprf:12:907. The expiry is t
    // plus 600000 ms, ten minutes: 1767000000123 becomes 1767000600123.
    const QString ext = shopRefundExtMessage("0xAbC", "907", t, "12", "3");
    EXPECT_EQ(ext.toUtf8(), QByteArray("Zem Ko refund address\nchain: evm\nnetwork: 3\naddress: 0xAbC\n"
                                       "refund: shoprf:12:907\nissued: 1767000000123\nexpires: 1767000600123"));
}

}  // namespace zk::test
