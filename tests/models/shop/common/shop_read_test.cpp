// The shop records' states, kinds, methods and other codes as the server may
// send them past int's range: each reads as an unknown code, never as the
// known one a plain cast wraps it to (4294967298 is not 2, points).
#include "models/shop/common/shop_browse.h"
#include "models/shop/common/shop_cart.h"
#include "models/shop/common/shop_media.h"
#include "models/shop/common/shop_pay_method.h"
#include "models/shop/order/shop_order.h"
#include "models/shop/refund/shop_dispute.h"
#include "models/shop/refund/shop_im_records.h"
#include "models/shop/refund/shop_refund.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace zk {
namespace {

TEST(ShopCodeReads, ACodePastIntIsNoKnownCode) {
    const struct Case {
        const char* name;
        // The record holding value at its code, and the code as read.
        std::function<qint64(const Json& value)> read;
    } cases[] = {
        {"pay option method", [](const Json& v) { return ShopPayOption::fromJson(Json{{"method", v}}).method; }},
        {"order state", [](const Json& v) { return ShopOrderCard::fromJson(Json{{"state", v}}).state; }},
        {"order method", [](const Json& v) { return ShopOrderCard::fromJson(Json{{"method", v}}).method; }},
        {"fulfilment kind", [](const Json& v) { return ShopFulfil::fromJson(Json{{"kind", v}}).kind; }},
        {"refund leg executor", [](const Json& v) { return ShopRefundLeg::fromJson(Json{{"executor", v}}).executor; }},
        {"refund leg state", [](const Json& v) { return ShopRefundLeg::fromJson(Json{{"state", v}}).state; }},
        {"refund kind", [](const Json& v) { return ShopRefund::fromJson(Json{{"refundid", "1"}, {"kind", v}})->kind; }},
        {"refund reason", [](const Json& v) { return ShopRefund::fromJson(Json{{"refundid", "1"}, {"reason", v}})->reason; }},
        {"refund state", [](const Json& v) { return ShopRefund::fromJson(Json{{"refundid", "1"}, {"state", v}})->state; }},
        {"verdict penalty", [](const Json& v) { return ShopVerdict::maybe(Json{{"penalty_code", v}})->penaltyCode; }},
        {"evidence party", [](const Json& v) { return ShopDisputeEv::fromJson(Json{{"party", v}}).party; }},
        {"evidence round", [](const Json& v) { return ShopDisputeEv::fromJson(Json{{"round", v}}).round; }},
        {"evidence kind", [](const Json& v) { return ShopDisputeEv::fromJson(Json{{"kind", v}}).kind; }},
        {"dispute kind", [](const Json& v) { return ShopDispute::fromJson(Json{{"disputeid", "1"}, {"kind", v}})->kind; }},
        {"dispute state", [](const Json& v) { return ShopDispute::fromJson(Json{{"disputeid", "1"}, {"state", v}})->state; }},
        {"queue state", [](const Json& v) { return ShopDisputeQueueItem::fromJson(Json{{"state", v}}).state; }},
        {"penalty kind", [](const Json& v) { return ShopPenalty::fromJson(Json{{"kind", v}}).kind; }},
        {"credit log code", [](const Json& v) { return ShopCreditLog::fromJson(Json{{"code", v}}).code; }},
        {"chat message type", [](const Json& v) { return ShopImMsg::fromJson(Json{{"type", v}}).type; }},
        {"store menu view mode", [](const Json& v) { return ShopStoreMenu::fromJson(Json{{"view_mode", v}}).viewMode; }},
        {"media kind", [](const Json& v) { return ShopMedia::fromJson(Json{{"t", v}}).t; }},
    };
    // Each wraps to a small known code through int: 2 (points, a video), 3 (crypto), 1, -1.
    const struct Sent {
        Json value;
        qint64 read;
    } sent[] = {
        {Json(4294967298LL), std::numeric_limits<int>::max()},
        {Json("4294967299"), std::numeric_limits<int>::max()},
        {Json(-4294967295LL), std::numeric_limits<int>::min()},
        {Json(9223372036854775807LL), std::numeric_limits<int>::max()},
        {Json(-4294967297.5), std::numeric_limits<int>::min()},
    };
    for (const Case& c : cases) {
        for (const Sent& s : sent) {
            SCOPED_TRACE(std::string(c.name) + " " + s.value.dump());
            EXPECT_EQ(c.read(s.value), s.read);
        }
        EXPECT_EQ(c.read(Json(2)), 2) << c.name << ": a code in range reads as it is";
    }
}

// What the app does with such codes: a pay method is neither payable (points) nor without
// escrow (crypto); a review item is none of the store's (17) or a product's (19), so none is asked.
TEST(ShopCodeReads, ACodePastIntActsAsAnUnknownOne) {
    for (const Json& method : {Json(4294967298LL), Json(4294967299LL), Json(4294967301LL)}) {
        const ShopPayOption o = ShopPayOption::fromJson(Json{{"method", method}});
        EXPECT_FALSE(ShopPayKind::payable(o.method)) << method.dump();
        EXPECT_FALSE(o.noEscrow) << method.dump();
    }
    const auto review = [](const Json& type) {
        return ShopOrderReview::maybe(Json{{"source_ref", "r1"},
                                           {"items", Json::array({Json{{"type", type}, {"target", "7"}, {"source_sub", "s"}}})}});
    };
    ASSERT_TRUE(review(Json(17)).has_value());
    ASSERT_TRUE(review(Json(19)).has_value());
    EXPECT_FALSE(review(Json(4294967313LL)).has_value());
    EXPECT_FALSE(review(Json(4294967315LL)).has_value());
}

}  // namespace
}  // namespace zk
