// The merchant order client: the bodies it posts (store keys first, optional
// fields only when set, the platform last), which paths the transport toasts,
// the failures it makes of replies, the screenshot's blob and the reuse warning.
#include "services/shop/morder/shop_morder_api.h"

#include "models/shop/common/shop_query.h"
#include "repositories/shop/morder/shop_morder_repository.h"
#include "platform/host_facts.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk::test {

namespace shop_morder_api_test_detail {

// Blobs travel beside the map, not in it, so a reply can carry a picture with an empty JSON value.
Result ok(const Json& value, ByteSlices blobs = {}) {
    return Result::fromMap(Json{{"state", 1}, {"key", "system.success"}, {"value", value}}, std::move(blobs));
}

ShopOrderCard card() {
    return ShopOrderCard::fromJson(Json{{"orderid", "501"}, {"merchantid", "7"}, {"locationid", "3"}});
}

// Records whether each path went silent, without a transport.
class SilentLog : public ShopMOrderRepository {
public:
    // The base gets a null transport, which is not reached because post is overridden; call() ends
    // up in that override with its own choice of silent.
    SilentLog() : ShopMOrderRepository(nullptr) {}
    QCoro::Task<Result> post(QString path, std::optional<Json>, bool silent, QList<QByteArray>) override {
        if (!silent) toasted << path;
        co_return Result();
    }
    QStringList toasted;
};

}  // namespace shop_morder_api_test_detail

namespace ad = shop_morder_api_test_detail;

class ShopMOrderApiTest : public ::testing::Test {
protected:
    // Logs the request and answers with whatever reply holds at that moment, so a test can swap
    // the answer between calls. Bodies are kept as dumped text, which makes the comparisons check
    // key order as well as content. The parameters are taken by value because a coroutine's
    // reference parameters may dangle once it suspends.
    QCoro::Task<Result> serve(QString path, Json body) {
        paths.append(path);
        bodies.append(toQString(body.dump()));
        co_return reply;
    }
    Result reply = ad::ok(Json::object());
    QStringList paths;
    QStringList bodies;
    // Declared last, so the members its lambda uses are built before it and destroyed after it.
    ShopMOrderApi api{[this](QString p, Json b) { return serve(std::move(p), std::move(b)); }};
};

TEST_F(ShopMOrderApiTest, BodiesCarryOnlyWhatIsSet) {
    const ShopOrderCard o = ad::card();
    // The common tail of the expected bodies, closing brace included; the platform name is asked
    // of the host so that the test does not depend on where it runs.
    const QString p = QStringLiteral(R"("platform":")") + hostPlatformName() + QStringLiteral(R"("})");
    struct Case {
        const char* name;
        std::function<QCoro::Task<>()> run;
        const char* path;
        QString body;
    };
    // Drops a task's result so that calls with different return types fit one table column. The
    // task is a by-value parameter and so lives in this coroutine's frame, and with no captures
    // there is no closure to outlive.
    const auto plain = [](auto task) -> QCoro::Task<> { co_await task; };
    // Blank means absent: a query of three spaces is left out, " M1 " is sent as M1, and a blank
    // phone takes its dialing code 60 with it. A missing location is treated two ways: the list
    // drops the key for "0", while detail sends "0". The pickup code stays text, so 0012 keeps its
    // zeros.
    const Case cases[] = {
        {"list: nothing set", [&] { return plain(api.list("7", "confirm", {}, "   ", ShopMOrderFilter().copyWith(0, "0"))); },
         "/shop/m/order/list", R"({"merchantid":"7","tab":"confirm",)" + p},
        {"list: everything set",
         [&] { return plain(api.list("7", "all", "20", " M1 ", ShopMOrderFilter().copyWith(7, "3", QList<int>{4, 5}))); },
         "/shop/m/order/list",
         R"({"merchantid":"7","locationid":"3","tab":"all","cursor":"20","q":"M1","methods":[4,5],"days":7,)" + p},
        {"detail without a location", [&] { return plain(api.detail("7", "501")); }, "/shop/m/order/detail",
         R"({"merchantid":"7","locationid":"0","orderid":"501",)" + p},
        {"accept", [&] { return api.accept(o); }, "/shop/m/order/accept",
         R"({"merchantid":"7","locationid":"3","orderid":"501",)" + p},
        {"reject: a blank note stays home", [&] { return api.reject(o, 4, "  "); }, "/shop/m/order/reject",
         R"({"merchantid":"7","locationid":"3","orderid":"501","reason":4,)" + p},
        {"reject: the note trimmed", [&] { return api.reject(o, 6, " late "); }, "/shop/m/order/reject",
         R"({"merchantid":"7","locationid":"3","orderid":"501","reason":6,"note":"late",)" + p},
        {"deny", [&] { return api.denyPay(o, "9", "not_received"); }, "/shop/m/pay/deny",
         R"({"merchantid":"7","locationid":"3","orderid":"501","payid":"9","reason":"not_received",)" + p},
        {"local: a blank phone sends neither phone part",
         [&] { return api.shipLocal(o, "41", 1, 1000, "  ", "60"); }, "/shop/m/fulfil/ship",
         R"({"merchantid":"7","locationid":"3","fulfilid":"41","courier_kind":1,"eta_ms":1000,)" + p},
        {"local: a phone without dialing code",
         [&] { return api.shipLocal(o, "41", 2, 1000, " 123 ", "", " LL-9 "); }, "/shop/m/fulfil/ship",
         R"({"merchantid":"7","locationid":"3","fulfilid":"41","courier_kind":2,"phone":"123","third_no":"LL-9","eta_ms":1000,)" + p},
        {"local: both phone parts", [&] { return api.shipLocal(o, "41", 1, 5, "0123", "60"); }, "/shop/m/fulfil/ship",
         R"({"merchantid":"7","locationid":"3","fulfilid":"41","courier_kind":1,"phone_cc":"60","phone":"0123","eta_ms":5,)" + p},
        {"ready", [&] { return api.ready(o, "41"); }, "/shop/m/fulfil/ship",
         R"({"merchantid":"7","locationid":"3","fulfilid":"41","ready":true,)" + p},
        {"pickup: the code as typed", [&] { return api.pickup(o, "41", "0012"); }, "/shop/m/fulfil/pickup",
         R"({"merchantid":"7","locationid":"3","fulfilid":"41","code":"0012",)" + p},
        {"close unpicked", [&] { return api.closeUnpicked(o, "41"); }, "/shop/m/fulfil/close_unpicked",
         R"({"merchantid":"7","locationid":"3","fulfilid":"41",)" + p},
    };
    for (const Case& c : cases) {
        await(c.run());
        EXPECT_EQ(paths.last(), c.path) << c.name;
        EXPECT_EQ(bodies.last(), c.body) << c.name;
    }
    ShopMParcelDraft d;
    d.carrier = "sf";
    d.trackNo = " SF1234 ";
    d.lines = {{"1", "2"}, {"2", "0"}};
    EXPECT_FALSE(await(api.shipExpress(o, "41", {d})));
    EXPECT_EQ(bodies.last(), R"({"merchantid":"7","locationid":"3","fulfilid":"41","parcels":[{"carrier":"sf","track_no":"SF1234","lines":[{"lineid":"1","qty":"2"}]}],)" + p);
}

TEST_F(ShopMOrderApiTest, AnswersFailuresAndTheScreenshot) {
    const ShopOrderCard o = ad::card();
    reply = ad::ok(Json{{"warnings", {"x", "track_reused"}}});
    EXPECT_TRUE(await(api.shipExpress(o, "41", {})));
    // The same word as a bare string is not a list and does not count as a warning.
    reply = ad::ok(Json{{"warnings", "track_reused"}});
    EXPECT_FALSE(await(api.shipExpress(o, "41", {})));

    reply = ad::ok(Json::array({1, 2}));
    const ShopOrderDetail detail = await(api.detail("7", "501"));
    EXPECT_TRUE(detail.order.orderid.isEmpty()) << "a list value reads as an empty map";

    reply = ad::ok(Json::object(), {QByteArray("\x89PNG")});
    EXPECT_EQ(await(api.shot(o, "9")), QByteArray("\x89PNG"));
    // No blob at all and one empty blob are the same failure to the caller, although the reply
    // itself is a success.
    for (const ByteSlices& blobs : {ByteSlices{}, ByteSlices{QByteArray()}}) {
        reply = ad::ok(Json::object(), blobs);
        try {
            await(api.shot(o, "9"));
            ADD_FAILURE() << "no picture";
        } catch (const ShopMOrderFailure& f) {
            EXPECT_EQ(f.key(), "shop.not_found");
            EXPECT_EQ(QString::fromUtf8(f.what()), "ShopMOrderFailure(shop.not_found)");
        }
    }

    // State 1 is what a success carries, so the key has to outrank the state for this to throw.
    reply = Result::fromMap(Json{{"state", 1}, {"key", "feature.off"}});
    EXPECT_THROW(await(api.accept(o)), ShopFeatureOffError) << "whatever the state";
    reply = Result::fromMap(Json{{"state", -1}, {"key", "shop.pickup_locked"}, {"message", "Locked"}, {"value", {{"args", {"5"}}}}});
    try {
        await(api.pickup(o, "41", "123456"));
        ADD_FAILURE() << "refused";
    } catch (const ShopMOrderFailure& f) {
        EXPECT_EQ(f.key(), "shop.pickup_locked");
        EXPECT_EQ(f.message(), "Locked");
        // The argument is a number of minutes: 5 * 60000 = 300000 ms on top of a now of 1000 gives
        // 301000.
        EXPECT_EQ(shopMPickupLockedUntil(f.value(), 1000), 1000 + 5 * 60000);
    }
    // A default Result plays the missing reply. The failure made of it has an empty key and
    // message, so whoever shows it needs wording of its own.
    reply = Result();
    try {
        await(api.reject(o, 3));
        ADD_FAILURE() << "no reply";
    } catch (const ShopMOrderFailure& f) {
        EXPECT_TRUE(f.key().isEmpty() && f.message().isEmpty());
    }
}

TEST_F(ShopMOrderApiTest, TheTransportToastsOnlyTheActionPaths) {
    ad::SilentLog log;
    // Of the twelve paths, list, detail, shot and pickup stay silent. The pickup form puts its
    // failure next to the code field, so a toast would say it twice.
    for (const char* path :
         {"/shop/m/order/list", "/shop/m/order/detail", "/shop/m/order/accept", "/shop/m/order/reject",
          "/shop/m/order/address", "/shop/m/pay/confirm", "/shop/m/pay/deny", "/shop/m/pay/shot", "/shop/m/fulfil/ship",
          "/shop/m/fulfil/pickup", "/shop/m/fulfil/delivered", "/shop/m/fulfil/close_unpicked"})
        await(log.call(QString::fromLatin1(path), Json::object()));
    EXPECT_EQ(log.toasted, (QStringList{"/shop/m/order/accept", "/shop/m/order/reject", "/shop/m/order/address",
                                        "/shop/m/pay/confirm", "/shop/m/pay/deny", "/shop/m/fulfil/ship",
                                        "/shop/m/fulfil/delivered", "/shop/m/fulfil/close_unpicked"}));
}

}  // namespace zk::test
