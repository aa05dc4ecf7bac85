/*
 * Checks how a payment method code, a QR kind and a coin symbol together select the payment kind,
 * and that an action label is built from the action's name.
 */
#include "services/shop_morder/shop_morder_texts.h"

#include <gtest/gtest.h>

namespace zk::test {

TEST(ShopMOrderTextsTest, PayKindsOfTheMethodCodes) {
    struct Case {
        qint64 method;
        int qrKind;
        const char* symbol;
        PayMethodKind want;
    };
    const Case cases[] = {
        {2, 0, "", PayMethodKind::points()},
        {3, 0, "", PayMethodKind::wallet()},
        {3, 0, "USDT", PayMethodKind::crypto("USDT", std::nullopt, false)},
        {4, 0, "", PayMethodKind::offline()},
        {5, 7, "", PayMethodKind::qr(7)},
        {1, 0, "USDT", PayMethodKind::balance("")},
        {7, 0, "", PayMethodKind::balance("")},
    };
    // Kinds are compared by their text. Code 3 depends on the symbol, giving wallet without one
    // and crypto with "USDT", while code 1 ignores the symbol and ends at the same plain balance
    // as code 7.
    for (const Case& c : cases)
        EXPECT_EQ(shopMPayKind(c.method, c.qrKind, c.symbol).text(), c.want.text()) << c.method;
    EXPECT_EQ(shopMActLabel("ship"), "shopm_ord_act_ship");
}

}  // namespace zk::test
