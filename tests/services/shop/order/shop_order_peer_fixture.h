// The buyer order client over the test peer's ShopPeer in process: each body
// (with the host's platform, as the poster adds it) goes to the checkout or
// order peer under the signed-in account and its reply comes back, a dropped
// one as a failure without a key; replies wait while the test holds them.
// checkoutOf() makes a checkout of demo products as the checkout page would.
#pragma once

#include "core/json.h"
#include "core/result.h"
#include "peer/shop_peer.h"
#include "platform/host_facts.h"
#include "services/shop/order/shop_order_api.h"
#include "support/test_util.h"

#include <QFuture>
#include <QPromise>

#include <qcoro/qcorofuture.h>

#include <gtest/gtest.h>

#include <memory>

namespace zk::test {

class ShopOrderPeerFixture : public ::testing::Test {
protected:
    struct Sent {
        QString path;
        Json body;
        bool quiet = false;
    };

    QCoro::Task<Result> post(QString path, Json body, bool quiet) {
        body = withHostPlatform(body);
        sent.append({path, body, quiet});
        peer::SealedCall call;
        call.body = body;
        call.request.path = QStringLiteral("/api/v1") + path;
        call.session.sn = sn;
        const peer::SealedReply reply = path.startsWith(QLatin1String("/shop/checkout/")) ? shop.checkout.answer(path, call)
                                                                                         : shop.orders.answer(path, call);
        if (holding) {
            auto gate = std::make_shared<QPromise<bool>>();
            gate->start();
            held.append(gate);
            const QFuture<bool> future = gate->future();
            co_await future;
        }
        if (reply.dropConnection) co_return Result::fromMap(Json{{"state", -1}, {"key", ""}, {"message", "network"}});
        co_return Result::fromMap(reply.map);
    }
    // Lets the held reply at index go.
    void release(qsizetype index) {
        auto gate = held.at(index);
        gate->addResult(true);
        gate->finish();
    }
    void releaseAll() {
        holding = false;
        for (auto& gate : held)
            if (!gate->future().isFinished()) {
                gate->addResult(true);
                gate->finish();
            }
        held.clear();
    }
    void TearDown() override { releaseAll(); }

    // A checkout of one piece of each product ("merchantid:productid"), each
    // store paying by method (1 balance, 3 crypto, 5 QR) with delivery 1.
    QString checkoutOf(const QStringList& products, int method = 1, int delivery = 1, bool points = false) {
        Json items = Json::array();
        Json perStore = Json::array();
        QStringList stores;
        for (const QString& ref : products) {
            const QString merchantid = ref.section(QLatin1Char(':'), 0, 0);
            const QString productid = ref.section(QLatin1Char(':'), 1, 1);
            const peer::ShopPeer::Product* p = shop.product(merchantid, productid);
            EXPECT_TRUE(p) << ref.toStdString();
            if (!p) return {};
            const QString itemid = QString::number(8800 + shop.merges.carts[sn].size() + 1);
            shop.merges.carts[sn].append({itemid, Json{{"merchantid", toStd(merchantid)}, {"locationid", "0"},
                                                       {"productid", toStd(productid)},
                                                       {"skuid", p->skus.isEmpty() ? "0" : toStd(p->skus.first().skuid)},
                                                       {"qty", "1"}}});
            items.push_back(toStd(itemid));
            if (!stores.contains(merchantid)) {
                stores << merchantid;
                perStore.push_back(Json{{"merchantid", toStd(merchantid)}, {"locationid", "0"}, {"delivery", delivery},
                                        {"method", method}});
            }
        }
        shop.checkout.autoPoints = points;
        Json body{{"items", items}, {"per_store", perStore}, {"addressid", "3001"}};
        peer::SealedCall call;
        call.session.sn = sn;
        call.body = body;
        const Json preview = shop.checkout.answer(QStringLiteral("/shop/checkout/preview"), call).map["value"];
        Json submit = body;
        submit["idem"] = toStd(QString(32, QLatin1Char('a' + char(shop.checkout.checkouts() % 26))));
        submit["sign"] = preview.value("sign", "");
        call.body = submit;
        const Json made = shop.checkout.answer(QStringLiteral("/shop/checkout/submit"), call).map["value"];
        return QString::fromStdString(made.value("checkoutid", ""));
    }
    // The first product of the n-th demo store.
    QString productOfStore(int n) const {
        const QString merchantid = shop.stores().at(n).merchantid;
        for (const peer::ShopPeer::Product& p : shop.products())
            if (p.merchantid == merchantid && p.currency != QLatin1String("PTS")) return merchantid + QLatin1Char(':') + p.productid;
        return {};
    }

    peer::ShopPeer shop;
    QString sn = QStringLiteral("1001");
    QList<Sent> sent;
    bool holding = false;
    QList<std::shared_ptr<QPromise<bool>>> held;
    ShopOrderApi api{[this](QString path, Json body, bool quiet) { return post(std::move(path), std::move(body), quiet); }};
};

}  // namespace zk::test
