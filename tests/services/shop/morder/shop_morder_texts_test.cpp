/*
 * Checks how an order's state, buyer and pay method become text keys and pay kinds, including the
 * fallbacks for unknown or malformed values. No translator is bound, so the functions return the
 * bare keys and the tests compare those.
 */
#include "services/shop/morder/shop_morder_texts.h"

#include "models/shop/order/shop_order.h"

#include <gtest/gtest.h>

namespace zk::test {

TEST(ShopMOrderTextsTest, StateAndBuyerTexts) {
    const auto card = [](const char* json) { return ShopOrderCard::fromJson(Json::parse(json)); };
    // A known sub decides the text. An unknown one falls back to the state, so 20 with "lost"
    // gives shopm_ord_state_20, and a state without a text of its own, such as 25, gives the
    // general key.
    EXPECT_EQ(shopMStateText(card(R"({"state": 20, "sub": "shipped"})")), "shopm_ord_sub_shipped");
    EXPECT_EQ(shopMStateText(card(R"({"state": 20, "sub": "lost"})")), "shopm_ord_state_20");
    EXPECT_EQ(shopMStateText(card(R"({"state": 25})")), "shopm_ord_state_other");
    // Without a translator the keys come back as they are: the parameters are not shown.
    EXPECT_EQ(shopMBuyerText(card(R"({"buyer": {"sn": "61000002", "nick": "Aminah"}})")), "shopm_ord_buyer");
    EXPECT_EQ(shopMBuyerText(card(R"({"buyer": {"sn": "61000002"}})")), "shopm_ord_buyer_sn");
    // A buyer that is not an object parses without a nick, so the serial number text is used.
    EXPECT_EQ(shopMBuyerText(card(R"({"buyer": "x"})")), "shopm_ord_buyer_sn");
}

TEST(ShopMOrderTextsTest, PayKindsOfTheMethodCodes) {
    struct Case {
        qint64 method;
        int qrKind;
        const char* symbol;
        PayMethodKind want;
    };
    // For method 3 the symbol decides: empty means wallet, USDT means crypto. Method 1 ignores the
    // symbol, and 7 ends up as balance too.
    const Case cases[] = {
        {2, 0, "", PayMethodKind::points()},
        {3, 0, "", PayMethodKind::wallet()},
        {3, 0, "USDT", PayMethodKind::crypto("USDT", std::nullopt, false)},
        {4, 0, "", PayMethodKind::offline()},
        {5, 7, "", PayMethodKind::qr(7)},
        {1, 0, "USDT", PayMethodKind::balance("")},
        {7, 0, "", PayMethodKind::balance("")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shopMPayKind(c.method, c.qrKind, c.symbol).text(), c.want.text()) << c.method;
    EXPECT_EQ(shopMActLabel("ship"), "shopm_ord_act_ship");
}

}  // namespace zk::test
