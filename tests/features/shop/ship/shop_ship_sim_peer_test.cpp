// The simulation page against the test peer's shipping server, in process, as
// the owner of the demo store: a basket priced by a template; every way the
// server refuses a basket shows its own text in the page's failure notice; a
// reply held back while the merchant edits the destination is dropped and
// the next run shows the new answer.
#include "features/shop/ship/shop_ship_sim_controller.h"
#include "features/shop/ship/ui/shop_ship_sim_view.h"

#include "core/translator.h"
#include "peer/shop_peer.h"
#include "peer/test_peer.h"
#include "repositories/shop/common/shop_price_repository.h"
#include "repositories/shop/ship/shop_ship_api.h"
#include "support/kit_fakes.h"
#include "support/test_util.h"

#include <QApplication>
#include <QLabel>

#include <gtest/gtest.h>

#include <memory>

namespace zk::shop_ship_sim_peer_test {

const QString kStore = QStringLiteral("1001");
// The product picked for the basket and the one uses() assigns templates to must be the same id,
// or the basket line would meet no template.
const QString kProduct = QStringLiteral("1001001");

// The value is taken by copy so that it lives in the coroutine frame and outlasts the lambda that
// made it.
template <typename T>
QCoro::Task<T> ready(T v) {
    co_return v;
}

// Amounts are strings in minor units. The default fee is 800 for the first item and 200 for each
// further one, so three items cost 800 + 2 × 200 = 1200, shown as MYR 12.00.
ShopShipTpl express(const char* name) {
    ShopShipTpl t;
    t.name = QString::fromLatin1(name);
    t.dflt = ShopShipFee{QStringLiteral("1"), QStringLiteral("800"), QStringLiteral("1"), QStringLiteral("200")};
    return t;
}

// The single tier ends exactly at the radius, so a distance above the radius, such as 5000 for
// local(3000), is past both.
ShopShipTpl local(qint64 radius) {
    ShopShipTpl t;
    t.name = QStringLiteral("Rider");
    t.kind = 2;
    t.from = QStringLiteral("1");
    t.radiusM = radius;
    t.tiers = {ShopShipTier{radius, QStringLiteral("300")}};
    return t;
}

// Controller and view are built anew for each test and reach the peer only through post(). The
// stubs read qty and amount when they are called, so a test sets them before it adds a line.
class ShopShipSimPeerTest : public ::testing::Test {
public:  // the refusal table arranges the fixture from its rows
    void SetUp() override {
        shop.install(peer);
        ShopShipSimDeps d;
        d.simulate = [this](QString m, int delivery, QList<ShopShipSimLine> lines, Json dest) {
            return ship.simulate(std::move(m), delivery, std::move(lines), std::move(dest));
        };
        d.productSkus = [this](QString m, QString p) { return price.productSkus(std::move(m), std::move(p)); };
        d.pickProduct = [](QString) {
            return ready(
                std::optional<QPair<QString, QString>>(QPair<QString, QString>{kProduct, QStringLiteral("Beans")}));
        };
        // Takes the first SKU on offer without asking, so the controller must pass at least one
        // option.
        d.pickOne = [](QString, QString, AppSelectOptions<QString> options) {
            return ready(std::optional<QString>(options.front().value));
        };
        // Only quantity and amount are replaced. Product and SKU stay as the controller filled
        // them in, which lets a test check where the SKU came from.
        d.lineSheet = [this](ShopShipSimLine l, QString) {
            l.qty = qty;
            l.amount = amount;
            return ready(std::optional<ShopShipSimLine>(l));
        };
        ShopManage store;
        store.merchantid = kStore;
        store.currency = QStringLiteral("MYR");
        store.country = QStringLiteral("MY");
        c = std::make_unique<ShopShipSimController>(std::move(d), store);
        view = std::make_unique<ShopShipSimView>(*c);
        view->resize(420, 1400);
    }
    // A failed ASSERT can leave a test with a call still waiting at the gate. Releasing it here
    // lets the call go on while the fixture's members still exist.
    void TearDown() override { gate.release(); }

    // Both APIs send through here. The call waits at the gate before its handler runs, so a held
    // request has not yet reached the peer. Path and body are values because the coroutine may
    // suspend while it still needs them.
    QCoro::Task<Result> post(QString path, Json body) {
        co_await gate.pass();
        body["platform"] = "linux";
        peer::SealedCall call;
        call.body = std::move(body);
        call.session.sn = QString::fromLatin1(peer::ShopMerchantPeer::kOwnerSn);
        call.request.path = QStringLiteral("/api/v1") + path;
        // Handlers are looked up by the full path, so "/shop/ship/simulate" is found as
        // "/api/v1/shop/ship/simulate". An unknown path becomes an error result instead of a call
        // to an empty handler.
        const peer::SealedCallHandler handler = peer.sealedHandlerOf(call.request.path);
        co_return handler ? Result::fromMap(handler(call).map) : Result::fromError(QStringLiteral("no handler"));
    }
    // Only this template names the product for its delivery.
    void uses(const ShopShipTpl& t) {
        // put() yields the id that assign() needs, so the order is fixed. Kind 2 fills the
        // product's local slot and any other kind its express slot, and the test must choose the
        // matching delivery on the controller.
        const QString id = shop.ships.put(kStore, t.toJson(kStore));
        shop.ships.assign(kStore, {kProduct}, t.kind == 2 ? QStringLiteral("local") : QStringLiteral("express"), id);
    }
    // Events are pumped first so that pending updates of the page are done before it is searched.
    // A missing notice gives a marker text, which a test can compare with or read in a failure
    // message.
    QString notice() {
        for (int i = 0; i < 4; ++i) QApplication::processEvents();
        QWidget* fail = view->findChild<QWidget*>(QStringLiteral("shopship_sim_fail"));
        auto* text = fail ? fail->findChild<QLabel*>(QStringLiteral("app_notice_message")) : nullptr;
        return text ? text->text() : QStringLiteral("<no notice>");
    }

    peer::TestPeer peer;
    peer::ShopPeer shop;
    test::ReplyGate gate;
    ShopShipApi ship{[this](QString path, Json body, bool) { return post(std::move(path), std::move(body)); },
                     [](const Result&) {}};
    ShopPriceApi price{[this](QString path, Json body, bool) { return post(std::move(path), std::move(body)); }};
    QString qty = QStringLiteral("1");
    QString amount = QStringLiteral("1000");
    // Declared last, so these two are destroyed before the APIs, gate and peer they use, and the
    // view goes before the controller it refers to.
    std::unique_ptr<ShopShipSimController> c;
    std::unique_ptr<ShopShipSimView> view;
};

TEST_F(ShopShipSimPeerTest, ABasketIsPricedByTheTemplateItsProductNames) {
    uses(express("Standard post"));
    // Must be set before addLineTask(), where the line sheet stub reads it.
    qty = QStringLiteral("3");
    test::await(c->addLineTask());
    ASSERT_EQ(c->state().get().lines.size(), 1);
    EXPECT_FALSE(c->state().get().lines.first().skuid.isEmpty()) << "the SKU came from the server";
    test::await(c->runTask());
    const auto& r = c->state().get().result;
    ASSERT_TRUE(r.has_value());
    ASSERT_TRUE(r->ok) << r->key.toStdString();
    EXPECT_EQ(c->totalText(), "MYR 12.00") << "RM 8 the first, RM 2 each of the two further";
    ASSERT_EQ(r->groups.size(), 1);
    EXPECT_EQ(c->groupTitle(r->groups.first()), "Standard post");
    EXPECT_EQ(r->groups.first().match, "default");
}

TEST_F(ShopShipSimPeerTest, EveryRefusalOfTheServerShowsItsText) {
    struct Case {
        const char* what;
        // The fixture comes in as an argument because the lambdas capture nothing.
        std::function<void(ShopShipSimPeerTest&)> arrange;
        const char* text;
    };
    const std::vector<Case> cases = {
        {"switched off",
         [](ShopShipSimPeerTest& t) {
             ShopShipTpl off = express("Paused");
             off.state = 0;
             t.uses(off);
         },
         "shopship_why_tpl_off"},
        {"by weight, no weight",
         [](ShopShipSimPeerTest& t) {
             // Charging by weight, while nothing in this test gives the product a weight.
             ShopShipTpl heavy = express("Heavy");
             heavy.calc = 2;
             t.uses(heavy);
         },
         "shopship_why_weight"},
        {"denied country",
         [](ShopShipSimPeerTest& t) {
             // No case sets a country, so this one relies on the destination starting at the
             // store's own, MY.
             ShopShipTpl deny = express("No Malaysia");
             deny.deny = {ShopShipRegion::country("MY")};
             t.uses(deny);
         },
         "shopship_why_deny"},
        {"only its regions",
         [](ShopShipSimPeerTest& t) {
             // With only set, the default fee does not serve places outside the listed regions, so
             // MY is refused although the template has a default.
             ShopShipTpl only = express("Singapore only");
             only.only = true;
             only.regions = {ShopShipRegionRule{{ShopShipRegion::country("SG")}, ShopShipFee{}}};
             t.uses(only);
         },
         "shopship_why_other"},
        {"beyond the radius",
         [](ShopShipSimPeerTest& t) {
             // The distance of 5000 lies beyond the radius of 3000. Delivery 2 is needed for the
             // local template to apply, and the loop sets it back to 1 for the next case.
             t.uses(local(3000));
             t.c->setDelivery(2);
             t.c->distance().setText(QStringLiteral("5000"));
         },
         "shopship_why_radius"},
        {"below the minimum order",
         [](ShopShipSimPeerTest& t) {
             // The basket is one item of 1000, below the minimum of 5000.
             ShopShipTpl min = express("Minimum");
             min.minOrder = QStringLiteral("5000");
             t.uses(min);
         },
         "shopship_why_min_order"},
        {"past the largest amount",
         [](ShopShipSimPeerTest& t) {
             // The further items alone come to 999999998 × 900000000000000, about 9 × 10^23, while
             // a signed 64-bit integer ends near 9.2 × 10^18.
             ShopShipTpl huge = express("Huge");
             huge.dflt.addFee = QStringLiteral("900000000000000");
             t.uses(huge);
             t.qty = QStringLiteral("999999999");
         },
         "shopship_why_overflow"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // All cases share one fixture, so templates, quantity, delivery and basket are put back
        // first. Otherwise an earlier case's template could answer for this one.
        shop.ships.tpls.clear();
        qty = QStringLiteral("1");
        c->setDelivery(1);
        while (!c->state().get().lines.isEmpty()) test::await(c->removeLineTask(0));
        // Comes before the line is added, since a case may change the quantity the line sheet stub
        // hands back.
        k.arrange(*this);
        test::await(c->addLineTask());
        test::await(c->runTask());
        const auto& r = c->state().get().result;
        ASSERT_TRUE(r.has_value()) << c->state().get().error.value_or(QString()).toStdString();
        EXPECT_FALSE(r->ok);
        EXPECT_EQ(notice(), zk::tr(QString::fromLatin1(k.text)))
            << r->key.toStdString() << " " << r->why().toStdString();
        EXPECT_FALSE(c->state().get().error.has_value()) << "a refusal is no error";
    }
}

TEST_F(ShopShipSimPeerTest, AReplyHeldWhileTheDestinationChangesIsDropped) {
    // China is denied and Malaysia is not, so the result tells which destination it was made for.
    ShopShipTpl deny = express("No China");
    deny.deny = {ShopShipRegion::country("CN")};
    uses(deny);
    test::await(c->addLineTask());
    c->setCountry(QStringLiteral("CN"));
    // Held only after the line was added, because the SKU request passes the same gate and
    // awaiting it would never end.
    gate.held = true;
    c->run();
    QApplication::processEvents();
    // Proves the request is under way. Without this the edit might come before the run, and
    // nothing would be left to drop.
    ASSERT_TRUE(c->state().get().running);
    c->setCountry(QStringLiteral("MY"));  // the merchant edits while the server answers for China
    gate.release();
    // Waits until the peer has counted the request, and the pumping after it gives the reply time
    // to reach the controller. Checking sooner would pass merely because no reply had arrived.
    ASSERT_TRUE(test::spinUntil([&] { return shop.ships.posts(QStringLiteral("/shop/ship/simulate")) == 1; }));
    for (int i = 0; i < 4; ++i) QApplication::processEvents();
    EXPECT_FALSE(c->state().get().result.has_value()) << "China's refusal came after the edit";
    EXPECT_EQ(notice(), "<no notice>");

    test::await(c->runTask());
    ASSERT_TRUE(c->state().get().result.has_value());
    EXPECT_TRUE(c->state().get().result->ok) << "Malaysia is delivered to";
}

}  // namespace zk::shop_ship_sim_peer_test
