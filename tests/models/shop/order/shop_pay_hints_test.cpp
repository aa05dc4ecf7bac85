// The payment hints the checkout hands the payment page: a head for every
// store of the preview, a coin only for a crypto store whose chosen option
// is priced on a network.
#include "models/shop/order/shop_pay_hints.h"

#include <gtest/gtest.h>

namespace zk::test {

namespace shop_pay_hints_test_detail {

Json option(int method, const char* pmid, Json price = nullptr) {
    Json o = Json{{"method", method}, {"pmid", pmid}, {"available", true}};
    if (!price.is_null()) o["price"] = std::move(price);
    return o;
}

Json store(const char* merchant, const char* location, int method, const char* pmid, Json options) {
    return Json{{"merchantid", merchant}, {"locationid", location}, {"method", method}, {"pmid", pmid},
                {"store", Json{{"name", std::string("S") + merchant + location}}}, {"pay_options", std::move(options)}};
}

}  // namespace shop_pay_hints_test_detail

using namespace shop_pay_hints_test_detail;

TEST(ShopPayHintsTest, HeadsForEveryStoreCoinsForCryptoChoicesOnly) {
    const Json usdt = Json{{"network", "2"}, {"token", "31"}, {"amount", "100"}};
    const Json eth = Json{{"network", "1"}, {"token", ""}, {"amount", "5"}};
    const Json stores = Json::array({
        store("7", "0", 3, "", Json::array({option(1, "1"), option(3, "9", eth), option(3, "10", usdt)})),
        store("7", "12", 3, "10", Json::array({option(3, "9", eth), option(3, "10", usdt)})),
        store("8", "0", 3, "", Json::array({option(3, "1")})),                              // no price
        store("9", "0", 3, "", Json::array({option(3, "1", Json{{"network", ""}, {"amount", "1"}})})),
        store("10", "0", 3, "4", Json::array({option(1, "4", usdt)})),                       // pmid of another method
        store("11", "0", 1, "", Json::array({option(1, "1", usdt)})),                        // balance with a crypto price
    });
    const ShopPayHints hints = ShopPayHints::fromPreview(ShopCheckoutPreview::fromJson(Json{{"stores", stores}}));
    EXPECT_EQ(hints.stores.keys(), (QStringList{"10:0", "11:0", "7:0", "7:12", "8:0", "9:0"}));
    EXPECT_EQ(hints.stores.value("7:12").name, "S712");
    EXPECT_EQ(hints.crypto.keys(), (QStringList{"7:0", "7:12"}));
    EXPECT_EQ(hints.crypto.value("7:0"), (ShopPayHintCoin{"1", "0"})) << "first crypto option, own coin";
    EXPECT_EQ(hints.crypto.value("7:12"), (ShopPayHintCoin{"2", "31"}));

    EXPECT_TRUE(ShopPayHints::fromPreview(ShopCheckoutPreview::fromJson(Json::object())).isEmpty());
}

}  // namespace zk::test
