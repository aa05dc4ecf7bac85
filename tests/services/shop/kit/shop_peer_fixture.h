// The shop's clients over the test peer's ShopPeer without a network: a sender
// that hands each body (with the host's platform, as the shop's poster adds it)
// to the peer in process and answers its reply, each reply held back while the
// test holds them; and a resident cache on a manual clock.
#pragma once

#include "core/cache/resident_cache.h"
#include "core/json.h"
#include "core/result.h"
#include "peer/shop_peer.h"
#include "platform/host_facts.h"
#include "services/shop/browse/shop_browse_api.h"
#include "support/manual_time.h"
#include "support/test_util.h"

#include <QFuture>
#include <QPromise>

#include <qcoro/qcorofuture.h>

#include <gtest/gtest.h>

#include <memory>

namespace zk::test {

class ShopPeerFixture : public ::testing::Test {
protected:
    struct Sent {
        QString path;
        Json body;
    };

    QCoro::Task<Result> post(QString path, Json body) {
        body = withHostPlatform(body);
        sent.append({path, body});
        peer::SealedCall call;
        call.body = body;
        call.request.path = QStringLiteral("/api/v1") + path;
        call.request.headers.append(qMakePair(QByteArrayLiteral("lang"), lang.toUtf8()));
        const Json map = shop.answer(path, call).map;
        if (holding) {
            auto gate = std::make_shared<QPromise<bool>>();
            gate->start();
            held.append(gate);
            const QFuture<bool> future = gate->future();
            co_await future;
        }
        co_return Result::fromMap(map);
    }
    ShopSender sender() {
        return [this](QString path, Json body) { return post(std::move(path), std::move(body)); };
    }
    // Lets every held reply go, oldest first.
    void releaseAll() {
        holding = false;
        while (!held.isEmpty()) {
            auto gate = held.takeFirst();
            gate->addResult(true);
            gate->finish();
        }
    }
    void TearDown() override { releaseAll(); }

    int sentTo(const QString& path) const {
        return static_cast<int>(std::count_if(sent.begin(), sent.end(), [&](const Sent& s) { return s.path == path; }));
    }

    peer::ShopPeer shop;
    QString lang = QStringLiteral("en_US");
    QList<Sent> sent;
    bool holding = false;
    QList<std::shared_ptr<QPromise<bool>>> held;
    ManualTime time;
    ResidentCache cache{&time.clock};
    ShopBrowseApi api{sender()};
};

}  // namespace zk::test
