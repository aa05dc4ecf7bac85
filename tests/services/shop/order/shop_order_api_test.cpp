// The buyer order client: the bodies it posts (the list's tab, cursor and set
// filter fields only; the invoice's trimmed fields), whether the transport may
// toast each path, the failure it makes of a reply (its "why" from "args" or
// the value, "feature.off" whatever the state) and its lenient results.
#include "services/shop/order/shop_order_api.h"

#include "models/shop/common/shop_query.h"
#include "repositories/shop/order/shop_order_repository.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk::test {

namespace shop_order_api_test_detail {

// Calls the order client with a recording poster and checks both what it sends and what it makes
// of a reply. Each post appends path, body and quiet flag to the fixture's lists and then returns
// the reply set beforehand, so last() on a list belongs to the latest call. Bodies are compared as
// dumped text, which makes the order of their fields part of the check. ok() wraps a value as a
// successful reply.
Result ok(const Json& value) { return Result::fromMap(Json{{"state", 1}, {"key", "system.success"}, {"value", value}}); }

}  // namespace shop_order_api_test_detail

class ShopOrderApiTest : public ::testing::Test {
protected:
    // Records before it returns the reply, so a call that ends in an exception has still left its
    // path and body in the lists.
    QCoro::Task<Result> serve(QString path, Json body, bool quiet) {
        paths.append(path);
        bodies.append(body);
        quiets.append(quiet);
        co_return reply;
    }
    Result reply = shop_order_api_test_detail::ok(Json::object());
    QStringList paths;
    QList<Json> bodies;
    QList<bool> quiets;
    ShopOrderApi api{[this](QString p, Json b, bool q) { return serve(std::move(p), std::move(b), q); }};
};

TEST_F(ShopOrderApiTest, TheListSendsItsTabCursorAndOnlyTheSetFilterFields) {
    await(api.list(QStringLiteral("pay"), ShopOrderFilter{}));
    EXPECT_EQ(bodies.last().dump(), R"({"tab":"pay"})");
    // The arguments are start time, method, merchant and search text, whereas the body puts the
    // merchant before the method. The start time is in milliseconds and does not fit in 32 bits.
    const ShopOrderFilter f = ShopOrderFilter{}.copyWith(1700000000000, 3, QStringLiteral("7"), QStringLiteral("tea"));
    await(api.list(QStringLiteral("all"), f, QStringLiteral("20")));
    EXPECT_EQ(bodies.last().dump(), R"({"tab":"all","cursor":"20","from_ms":1700000000000,"merchantid":"7","method":3,"q":"tea"})");
    EXPECT_EQ(paths.last(), "/shop/order/list");
    EXPECT_FALSE(quiets.last());
}

TEST_F(ShopOrderApiTest, TheFilterCountsCopiesAndCompares) {
    const ShopOrderFilter none;
    EXPECT_EQ(none.count(), 0);
    EXPECT_EQ(none.copyWith(std::nullopt, std::nullopt, std::nullopt, QStringLiteral("x")).count(), 0) << "search is no condition";
    // Start time, method and merchant each count as one condition, which makes 3.
    const ShopOrderFilter all = none.copyWith(5, 2, QStringLiteral("7"));
    EXPECT_EQ(all.count(), 3);
    // Zero clears a field while an absent argument keeps it: copyWith(0) drops the start time, so
    // 3 conditions become 2.
    EXPECT_EQ(all.copyWith(0).count(), 2);
    EXPECT_EQ(all.copyWith(std::nullopt, 0).method, 0);
    EXPECT_EQ(all.copyWith().merchantid, "7") << "absent arguments keep their fields";
    // The search text is left out of count() but is part of equality, so two filters with equal
    // counts can still differ.
    EXPECT_NE(none, none.copyWith(std::nullopt, std::nullopt, std::nullopt, QStringLiteral("x")));
    EXPECT_EQ(all, none.copyWith(5, 2, QStringLiteral("7")));
    // Equal filters must hash alike, or a hash container would miss an entry it holds.
    EXPECT_EQ(qHash(all), qHash(none.copyWith(5, 2, QStringLiteral("7"))));
}

TEST_F(ShopOrderApiTest, ActionBodiesAndTheirResults) {
    using shop_order_api_test_detail::ok;
    // The call takes email, tax number and title in that order. The tax number is blank after
    // trimming, so its field is left out instead of being sent empty.
    await(api.invoiceApply("7", "501", "  mei@example.com ", "   ", " Mei Trading "));
    EXPECT_EQ(bodies.last().dump(), R"({"merchantid":"7","orderid":"501","title":"Mei Trading","email":"mei@example.com"})");
    await(api.invoiceApply("7", "501", "m@x", " 123 ", "T"));
    EXPECT_EQ(bodies.last().dump(), R"({"merchantid":"7","orderid":"501","title":"T","tax_no":"123","email":"m@x"})");
    // The three methods share one signature, so a member pointer can run them all against the same
    // expected body.
    for (auto call : {&ShopOrderApi::cancel, &ShopOrderApi::confirmReceipt, &ShopOrderApi::extendReceipt}) {
        await((api.*call)("7", "501"));
        EXPECT_EQ(bodies.last().dump(), R"({"merchantid":"7","orderid":"501"})");
    }
    // The first two paths come from the invoice calls above, so mid(2) leaves just the loop's
    // three.
    EXPECT_EQ(paths.mid(2), QStringList({"/shop/order/cancel", "/shop/order/confirm_receipt", "/shop/order/extend_receipt"}));

    // Counts are read leniently and anything unreadable becomes 0: "2" gives 2 and " 4 " gives 4,
    // while 1.5, "two", "0x2", a missing field and a reply that is no object give 0.
    struct Rebuy {
        Json reply;
        qint64 added, skipped;
    } rebuys[] = {{Json{{"added", 3}, {"skipped", 0}}, 3, 0},  {Json{{"added", "2"}, {"skipped", 1.5}}, 2, 0},
                  {Json{{"skipped", "two"}}, 0, 0},           {Json{{"added", " 4 "}, {"skipped", "0x2"}}, 4, 0},
                  {Json::array(), 0, 0}};
    for (const Rebuy& r : rebuys) {
        reply = ok(r.reply);
        const ShopOrderRebuy got = await(api.rebuy("7", "501"));
        EXPECT_EQ(got.added, r.added) << r.reply.dump();
        EXPECT_EQ(got.skipped, r.skipped) << r.reply.dump();
    }

    // A peer may arrive as a number and is turned into text; a missing name becomes empty. The
    // last peer is one above the largest signed 64-bit value, so it is refused like "0" and the
    // leading zero.
    struct Contact {
        Json reply;
        std::optional<std::pair<const char*, const char*>> want;
    } contacts[] = {{Json{{"name", "Tea House"}, {"peer", "61000001"}}, std::pair{"Tea House", "61000001"}},
                    {Json{{"peer", 61000001}}, std::pair{"", "61000001"}},
                    {Json{{"name", "x"}, {"peer", "0"}}, std::nullopt},
                    {Json{{"name", "x"}, {"peer", "0610"}}, std::nullopt},
                    {Json{{"name", "x"}}, std::nullopt},
                    {Json{{"peer", "9223372036854775808"}}, std::nullopt}};
    for (const Contact& c : contacts) {
        reply = ok(c.reply);
        const std::optional<ShopOrderContact> got = await(api.contact("7", "501"));
        // Must stop the test on a mismatch, because the block below dereferences both optionals.
        ASSERT_EQ(got.has_value(), c.want.has_value()) << c.reply.dump();
        if (got) {
            EXPECT_EQ(got->name, c.want->first);
            EXPECT_EQ(got->peer, c.want->second);
        }
    }
}

TEST_F(ShopOrderApiTest, RepliesBecomeFailuresOrLenientResults) {
    // The reason is taken from "args" inside the value, or else from the value itself. A value
    // that is plain text yields an empty reason, and state 0 fails just as -1 does.
    struct Case {
        Json map;
        const char* key;
        const char* why;
    } cases[] = {
        {Json{{"state", -1}, {"key", "shop.crypto_tx_mismatch"}, {"value", Json{{"args", Json{{"why", "pending"}}}}}},
         "shop.crypto_tx_mismatch", "pending"},
        {Json{{"state", -1}, {"key", "shop.pay_points_failed"}, {"value", Json{{"why", "x"}}}}, "shop.pay_points_failed", "x"},
        {Json{{"state", -1}, {"key", "shop.not_found"}, {"value", "text"}}, "shop.not_found", ""},
        {Json{{"state", 0}, {"key", ""}}, "", ""},
    };
    for (const Case& c : cases) {
        reply = Result::fromMap(c.map);
        try {
            await(api.detail("7", "501"));
            // Reached only when detail() returned normally, which would mean that a failed reply
            // passed as a success.
            ADD_FAILURE() << c.map.dump();
        } catch (const ShopOrderFailure& f) {
            EXPECT_EQ(f.key(), c.key);
            EXPECT_EQ(f.why(), c.why);
        }
    }
    // The key alone decides here: the same exception comes out for a successful state and a failed
    // one.
    for (int state : {1, -1}) {
        reply = Result::fromMap(Json{{"state", state}, {"key", "feature.off"}});
        EXPECT_THROW(await(api.list("all", {})), ShopFeatureOffError) << state;
    }
    // An array and a null are both successes with an unusable value. detail() then gives an order
    // without an id, and cancel() still hands its caller an object.
    for (const Json& value : {Json::array({1}), Json()}) {
        reply = shop_order_api_test_detail::ok(value);
        const ShopOrderDetail d = await(api.detail("7", "501"));
        EXPECT_TRUE(d.order.orderid.isEmpty());
        EXPECT_TRUE(await(api.cancel("7", "501")).is_object());
    }
}

TEST(ShopOrderRepositoryTest, OnlyTheBuyersOwnActionsAndPaymentStepsToast) {
    const QStringList& toast = ShopOrderRepository::toastPaths();
    // The size pins the whole list, so a path added there fails this test even if it is not among
    // the nine looked up below.
    EXPECT_EQ(toast.size(), 10);
    for (const char* path : {"/shop/order/list", "/shop/order/detail", "/shop/order/address", "/shop/checkout/get",
                             "/shop/pay/points"})
        EXPECT_FALSE(toast.contains(QString::fromLatin1(path))) << path;
    for (const char* path : {"/shop/order/cancel", "/shop/order/contact", "/shop/order/invoice/apply", "/shop/pay/claim"})
        EXPECT_TRUE(toast.contains(QString::fromLatin1(path))) << path;
}

}  // namespace zk::test
