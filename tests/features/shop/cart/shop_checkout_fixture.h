// The checkout page's controller over the test peer's marketplace: the cart
// client posting to the peer's cart and checkout in process for one account,
// replies held back while the test holds them (each released on its own), a
// dropped reply arriving as the transport's failure, and what the page said,
// asked and opened recorded.
#pragma once

#include "features/shop/cart/shop_checkout_controller.h"
#include "peer/shop_peer.h"
#include "platform/host_facts.h"
#include "services/shop/cart/shop_cart_api.h"
#include "services/shop/cart/shop_cart_count.h"
#include "services/shop/cart/shop_checkout_keys.h"
#include "support/manual_time.h"
#include "support/test_util.h"

#include <QFuture>
#include <QPromise>

#include <qcoro/qcorofuture.h>

#include <gtest/gtest.h>

#include <memory>

namespace zk::test {

// Requests run without a network: api calls post(), which finds the handler that shop installed in
// server, runs it at once and hands the reply back through a coroutine. deps() joins the
// controller to the fixture with callbacks that capture this. The outgoing ones append to the
// recording lists, while the questions answer from confirmSheet and pickAnswer, so a test sets
// those before the step that asks. Since sn is read at call time, changing it switches the account
// for the session, the count and the cart alike.
class ShopCheckoutFixture : public ::testing::Test {
protected:
    ShopCheckoutFixture() { shop.install(server); }

    // The handler runs before any hold, so the peer's state and recorded bodies change in the
    // order of the posts; holding delays just the delivery of a reply that is already computed.
    QCoro::Task<Result> post(QString path, Json body) {
        body = withHostPlatform(body);
        peer::SealedCall call;
        call.body = body;
        call.request.path = QStringLiteral("/api/v1") + path;
        call.session.sn = sn;
        const peer::SealedCallHandler handler = server.sealedHandlerOf(call.request.path);
        const peer::SealedReply reply = handler ? handler(call) : peer::SealedReply::failure(
                                                                      ResponseCode::customError, QStringLiteral("404"), {});
        // Read once per call: a reply that is already waiting stays behind its own gate even if
        // holding is cleared, until that gate is finished.
        if (holding) {
            auto gate = std::make_shared<QPromise<bool>>();
            gate->start();
            held.append(gate);
            const QFuture<bool> future = gate->future();
            co_await future;
        }
        // Checked after the handler ran, so whatever it changed at the peer stays changed although
        // the page sees a failure.
        if (reply.dropConnection) co_return Result::fromMap(Json{{"state", -1}, {"key", "net.closed"}});
        co_return Result::fromMap(reply.map);
    }
    // i counts the held posts from 0, oldest first. A released gate stays in the list, so the
    // other indexes don't shift: with two held, release(1) and then release(0) delivers them in
    // reverse.
    void release(int i) {
        held[i]->addResult(true);
        held[i]->finish();
    }
    void releaseAll() {
        // Cleared first, so requests that the resumed coroutines send go straight through instead
        // of being held again.
        holding = false;
        for (auto& gate : held)
            if (!gate->future().isFinished()) {
                gate->addResult(true);
                gate->finish();
            }
        held.clear();
    }
    // Waiting replies are let go before the page is closed, and the page is closed before it is
    // destroyed.
    void TearDown() override {
        releaseAll();
        if (page) page->onClose();
        page.reset();
    }

    // Puts a demo product of the first store into the account's cart.
    QString cartLine(int nth, const char* qty = "2") {
        const peer::ShopPeer::Product& p = shop.products().at(nth);
        const QString id = QString::number(700 + nth);
        // Ids start at 700, so cartLine(0) returns "700". A product without SKUs goes in with
        // skuid "0".
        Json line{{"merchantid", toStd(p.merchantid)}, {"locationid", "0"}, {"productid", toStd(p.productid)},
                  {"skuid", p.skus.isEmpty() ? "0" : toStd(p.skus.first().skuid)}, {"qty", qty}};
        shop.merges.carts[sn].append({id, line});
        return id;
    }

    ShopCheckoutDeps deps() {
        ShopCheckoutDeps d;
        d.api = &api;
        d.count = &count;
        d.slot = slot;
        d.accountSn = [this] { return sn; };
        d.guestLines = [this] { return guest; };
        // Tested when deps() runs, so address must be set before the page is opened; set later,
        // the controller has no defaultAddress callback at all.
        if (address)
            d.defaultAddress = [this]() -> QCoro::Task<std::optional<ShopCheckoutAddr>> { co_return address; };
        d.say = [this](QString text, MessageType type) { said.append({text, type}); };
        d.priceChanged = [this](ShopCheckoutPreview fresh, std::optional<ShopCheckoutPreview> old) -> QCoro::Task<bool> {
            sheets.append({fresh, old});
            co_return confirmSheet;
        };
        d.submitted = [this](ShopCheckoutResult result) -> QCoro::Task<> {
            results.append(result);
            co_return;
        };
        d.open = [this](QString route) { opened.append(route); };
        d.pick = [this](QString, QString keyPrefix, QString current, QList<ShopCheckoutPickRow> rows)
            -> QCoro::Task<std::optional<QString>> {
            picks.append({keyPrefix, current, rows});
            co_return pickAnswer;
        };
        return d;
    }
    // Returns right after onInit() without waiting for a preview; the caller has to spin the event
    // loop before reading one.
    ShopCheckoutController& open(const Json& arguments, const QUrlQuery& query = {}) {
        page = std::make_unique<ShopCheckoutController>(deps(), ShopCheckoutArgs::of(arguments, query));
        page->onInit();
        return *page;
    }
    QStringList saidTexts() const {
        QStringList out;
        for (const auto& s : said) out << s.first;
        return out;
    }
    // Empty until a preview with at least one store has landed.
    QString storeKey() const { return page && page->preview() && !page->preview()->stores.isEmpty() ? page->preview()->stores.first().key() : QString(); }

    struct Sheet {
        ShopCheckoutPreview fresh;
        std::optional<ShopCheckoutPreview> old;
    };

    peer::ShopPeer shop;
    peer::TestPeer server;
    QString sn = QStringLiteral("100");
    QList<ShopGuestCartLine> guest;
    std::optional<ShopCheckoutAddr> address;  // the book's default address; none: no book
    bool holding = false;
    QList<std::shared_ptr<QPromise<bool>>> held;
    ManualTime time;
    // Takes the address of time.clock, so time has to stay declared above it.
    std::shared_ptr<ShopBuyNowSlot> slot = std::make_shared<ShopBuyNowSlot>(&time.clock);
    ShopCartApi api{[this](QString p, Json b, bool) { return post(std::move(p), std::move(b)); }};
    ShopCartCount count{[this] { return sn; }};
    QList<QPair<QString, MessageType>> said;
    QList<Sheet> sheets;
    bool confirmSheet = true;
    QList<ShopCheckoutResult> results;
    QStringList opened;
    struct Pick {
        QString keyPrefix, current;
        QList<ShopCheckoutPickRow> rows;
    };
    QList<Pick> picks;
    // Empty stands for a sheet dismissed without a choice.
    std::optional<QString> pickAnswer;
    // Declared last and so destroyed first: the controller's deps point at api, count and the
    // other members above.
    std::unique_ptr<ShopCheckoutController> page;
};

}  // namespace zk::test
