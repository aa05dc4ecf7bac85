// The pay methods pages over the test peer in process: the shop's client as
// start-up builds it (writes through a step-up runner over the same poster),
// posts as the demo store's owner or a staff member, answers of chosen paths
// held back until the test lets them go or lost on the way, and a manual clock.
#pragma once

#include "features/shop/pay/shop_pay_method_controller.h"
#include "peer/shop_peer.h"
#include "peer/wallet_peer.h"
#include "platform/host_facts.h"
#include "services/shop/pay/shop_pay_api.h"
#include "support/test_util.h"

#include <QFuture>
#include <QPromise>
#include <QSet>

#include <qcoro/qcorofuture.h>

#include <gtest/gtest.h>

#include <memory>

namespace zk::test {

class ShopPayPeerFixture : public ::testing::Test {
protected:
    static inline const QString kStore = QStringLiteral("1001");

    void SetUp() override {
        shop.install(peer);
        wallet.install(peer);
        sn = shop.merchant.ownerSn;
        shop.storePay.nowMs = [this] { return now; };
    }
    void TearDown() override { releaseAll(); }

    QCoro::Task<Result> post(QString path, Json body, bool silent) {
        Q_UNUSED(silent);
        peer::SealedCall call;
        call.body = withHostPlatform(body);
        call.session.sn = sn;
        call.request.path = QStringLiteral("/api/v1") + path;
        const peer::SealedCallHandler handler = peer.sealedHandlerOf(call.request.path);
        if (lost.contains(path)) {
            if (lost.take(path) && handler) (void)handler(call);
            co_return Result::fromError(QStringLiteral("unable to connect"));
        }
        Json map = handler ? handler(call).map : Json{{"state", -1}, {"key", "no.handler"}};
        if (edit) edit(path, map);
        if (hold.contains(path)) {
            auto gate = std::make_shared<QPromise<bool>>();
            gate->start();
            held.append(gate);
            const QFuture<bool> future = gate->future();
            co_await future;
        }
        co_return Result::fromMap(map);
    }
    ShopPayApi::Post poster() {
        return [this](QString path, Json body, bool silent) { return post(std::move(path), std::move(body), silent); };
    }
    // The oldest held answer goes.
    void releaseOne() {
        if (held.isEmpty()) return;
        auto gate = held.takeFirst();
        gate->addResult(true);
        gate->finish();
    }
    void releaseAll() {
        hold.clear();
        while (!held.isEmpty()) releaseOne();
    }

    // What the page asks of its user, answered from a script; every question recorded.
    QCoro::Task<bool> ask(ConfirmDialogArgs a) {
        asked << a.title;
        co_return answer;
    }

    ShopPayMethodDeps deps() {
        ShopPayMethodDeps d;
        d.api = &api;
        d.confirm = [this](ConfirmDialogArgs a) { return ask(std::move(a)); };
        d.open = [this](RouteId route, RouteQuery query) { opened.append({route, query}); };
        d.featureOn = [this](const QString& flag) { return !off.contains(flag); };
        d.nowMs = [this] { return now; };
        return d;
    }
    std::unique_ptr<ShopPayMethodController> page(const QString& locationid = QStringLiteral("0"),
                                                  const QString& merchantid = kStore) {
        auto c = std::make_unique<ShopPayMethodController>(deps(), merchantid, locationid);
        test::await(c->load());
        return c;
    }
    const QList<Json>& sentTo(const char* path) { return shop.storePay.bodies[QString::fromLatin1(path)]; }
    static QStringList pmids(const QList<ShopPayMethod>& rows) {
        QStringList out;
        for (const ShopPayMethod& m : rows) out << m.pmid;
        return out;
    }

    peer::TestPeer peer;
    peer::ShopPeer shop;
    peer::WalletPeer wallet;
    QString sn;
    qint64 now = 1'700'000'000'000;
    ShopPayApi api{poster(), ShopPayApi::defaultStepUp(poster(), {}), [this] { return now; },
                   [] { return QStringLiteral("en"); }};
    std::function<void(const QString& path, Json& map)> edit;
    // Paths whose next answer is lost: true after the server did the work, false before it saw the request.
    QMap<QString, bool> lost;
    QSet<QString> hold;
    QList<std::shared_ptr<QPromise<bool>>> held;
    bool answer = true;
    QStringList asked;
    QList<std::pair<RouteId, RouteQuery>> opened;
    QSet<QString> off;  // feature flags switched off
};

}  // namespace zk::test
