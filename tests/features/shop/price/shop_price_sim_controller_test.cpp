// The price simulation: the body it sends through the pricing client, a
// failed run keeping the breakdown shown before, what drops the breakdown and
// what keeps it, the SKU list of a product no longer chosen, and a sheet
// closed while a call is out.
#include "features/shop/price/shop_price_sim_controller.h"

#include "core/keep_captures.h"
#include "core/waker.h"
#include "repositories/shop/common/shop_price_repository.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

#include <memory>

namespace zk {
namespace shop_price_sim_controller_test {

// The simulate replies in order: a line total, or a failure when "".
struct Server {
    QList<Json> bodies;
    QStringList lines;
    std::shared_ptr<Waker> gate;  // holds a reply while set

    QCoro::Task<Result> answer(QString path, Json body) {
        bodies << body;
        if (gate) co_await gate->next();
        if (path != QLatin1String("/shop/price/simulate")) co_return Result::fromErrorCode("system.not_found", "");
        const QString line = lines.isEmpty() ? QString() : lines.takeFirst();
        if (line.isEmpty()) co_return Result::fromErrorCode("shop.busy", "Busy");
        co_return Result::fromMap(
            Json{{"state", 1}, {"value", {{"price", {{"currency", "MYR"}, {"line", line.toStdString()}}}}}});
    }
};

struct Sheet {
    Sheet() : api([this](QString path, Json body, bool) { return server.answer(std::move(path), std::move(body)); }) {}

    std::unique_ptr<ShopPriceSimController> make(QList<QPair<QString, QString>> skus = {{"71", "M"}}) {
        ShopPriceSimDeps d;
        d.simulate = [this](QString m, ShopSimQuery q) { return api.simulate(std::move(m), std::move(q)); };
        d.locations = [](QString) -> QCoro::Task<QList<ShopLocation>> {
            ShopLocation on, off;
            on.locationid = "2";
            off.locationid = "3";
            off.state = 0;
            co_return QList<ShopLocation>{on, off};
        };
        d.productSkus = keepCaptures([this, skus](QString, QString productid) -> QCoro::Task<QList<QPair<QString, QString>>> {
            if (skuGate && productid == "7") co_await skuGate->next();
            if (productid == "0") throw std::runtime_error("gone");
            co_return productid == "8" ? QList<QPair<QString, QString>>{{"81", ""}, {"82", "L"}} : skus;
        });
        d.pickProduct = [](QString) -> QCoro::Task<std::optional<QPair<QString, QString>>> {
            co_return QPair<QString, QString>{"7", "Kopi"};
        };
        d.pickTime = []() -> QCoro::Task<std::optional<qint64>> { co_return 1780000000000; };
        d.toastError = [this](const QString& text) { toasts << text; };
        ShopManage store;
        store.merchantid = "1001";
        return std::make_unique<ShopPriceSimController>(std::move(d), store);
    }

    Server server;
    ShopPriceApi api;
    std::shared_ptr<Waker> skuGate;
    QStringList toasts;
};

TEST(ShopPriceSimControllerTest, TheBodySentAndAFailedRunKeepsTheBreakdownShownBefore) {
    Sheet s;
    auto c = s.make();
    test::await(c->load());
    ASSERT_EQ(c->state().get().locations.size(), 1);  // the one in use
    EXPECT_FALSE(c->canRun());
    test::await(c->choose());
    EXPECT_EQ(c->state().get().title, "Kopi");
    EXPECT_EQ(c->state().get().skuid, "71");  // the only SKU is chosen
    ASSERT_TRUE(c->canRun());
    c->qty().setText("  ");
    c->setLocation("2");
    c->setRank(3);
    c->setGuest(true);  // type, rank and pro stay and go with the guest flag
    test::await(c->pickTime());
    s.server.lines = {"2250", ""};
    test::await(c->run());
    ASSERT_EQ(s.server.bodies.size(), 1);
    const Json& body = s.server.bodies[0];
    QStringList keys;
    for (auto it = body.begin(); it != body.end(); ++it) keys << QString::fromStdString(it.key());
    EXPECT_EQ(keys, (QStringList{"merchantid", "productid", "skuid", "locationid", "qty", "options", "combo", "inputs",
                                 "channel", "as", "at_ms", "use_date"}));
    EXPECT_EQ(body["productid"], "7");
    EXPECT_EQ(body["skuid"], "71");
    EXPECT_EQ(body["locationid"], "2");
    EXPECT_EQ(body["qty"], "1");  // blank goes as 1
    EXPECT_EQ(body["as"].dump(), R"({"guest":true,"type":1,"rank":3,"pro":false})");
    EXPECT_EQ(body["at_ms"], 1780000000000);
    ASSERT_TRUE(c->state().get().result);
    EXPECT_EQ(c->state().get().result->line, "2250");

    c->qty().setText("3");
    c->setLocation("");  // another location keeps the breakdown on screen
    test::await(c->run());
    EXPECT_EQ(s.server.bodies.last()["qty"], "3");
    EXPECT_FALSE(c->state().get().busy);
    ASSERT_TRUE(c->state().get().result);
    EXPECT_EQ(c->state().get().result->line, "2250");  // the failure kept it

    c->clearTime();
    s.server.lines = {"3375"};
    test::await(c->run());
    EXPECT_EQ(s.server.bodies.last()["at_ms"], 0);
    EXPECT_EQ(c->state().get().result->line, "3375");
}

TEST(ShopPriceSimControllerTest, ANewProductOrSkuDropsTheBreakdownAndALateSkuListIsDropped) {
    Sheet s;
    auto c = s.make();
    test::await(c->pickProduct("8"));
    EXPECT_EQ(c->state().get().skus.size(), 2);
    EXPECT_FALSE(c->state().get().skuid);  // several: the merchant chooses
    EXPECT_FALSE(c->canRun());
    c->setSku("82");
    s.server.lines = {"900"};
    test::await(c->run());
    ASSERT_TRUE(c->state().get().result);
    c->setSku("81");
    EXPECT_FALSE(c->state().get().result);

    test::await(c->run());
    s.skuGate = std::make_shared<Waker>();
    c->launch(c->pickProduct("7"));  // its SKUs wait
    EXPECT_FALSE(c->state().get().result);
    test::await(c->pickProduct("8"));
    s.skuGate->notify();
    QCoreApplication::processEvents();
    EXPECT_EQ(c->state().get().productid, "8");
    EXPECT_EQ(c->state().get().skus.size(), 2);  // the list of "7" came late and was dropped

    test::await(c->pickProduct("0"));
    EXPECT_EQ(s.toasts, QStringList{"sys_load_failed"});
    EXPECT_TRUE(c->state().get().skus.isEmpty());
    EXPECT_FALSE(c->canRun());

    auto none = s.make({});
    test::await(none->pickProduct("5"));
    EXPECT_FALSE(none->canRun());  // a product without SKUs
}

TEST(ShopPriceSimControllerTest, OneRunAtATimeItsAnswerOnlyForTheSkuAskedAndAClosedSheetIsLeftAlone) {
    Sheet s;
    auto c = s.make();
    test::await(c->pickProduct("7"));
    s.server.gate = std::make_shared<Waker>();
    s.server.lines = {"100", "200"};
    c->runNow();
    ASSERT_TRUE(test::spinUntil([&] { return s.server.bodies.size() == 1; }));
    EXPECT_TRUE(c->state().get().busy);
    EXPECT_FALSE(c->canRun());
    c->runNow();  // refused while busy
    c->launch(c->pickProduct("8"));
    s.server.gate->notify();
    ASSERT_TRUE(test::spinUntil([&] { return !c->state().get().busy; }));
    EXPECT_EQ(s.server.bodies.size(), 1);
    EXPECT_FALSE(c->state().get().result) << "the price of the product chosen before";

    c->setSku("81");
    c->runNow();
    ASSERT_TRUE(test::spinUntil([&] { return s.server.bodies.size() == 2; }));
    c.reset();  // the sheet closes with the call out
    s.server.gate->notify();
    QCoreApplication::processEvents();
    EXPECT_EQ(s.server.bodies.size(), 2);
}

}  // namespace shop_price_sim_controller_test
}  // namespace zk
