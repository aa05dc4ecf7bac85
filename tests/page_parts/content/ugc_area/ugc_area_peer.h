// The test peer's user content in process, seeded as zemko-peer seeds it,
// with a client per account that can hold its next answer until released.
#pragma once

#include "core/async_util.h"
#include "core/keep_captures.h"
#include "peer/test_peer.h"
#include "peer/ugc_peer.h"
#include "repositories/content/ugc/ugc_repository.h"

#include <qcoro/qcorosignal.h>

#include <memory>
#include <stdexcept>

namespace zk::test {

inline const QString kAreaStore = QStringLiteral("1001");
inline const QString kAreaOwner = QStringLiteral("77009");
inline const QString kAreaReader = QStringLiteral("5001");

struct UgcAreaPeer {
    UgcAreaPeer() {
        ugc.install(api);
        ugc.nowMs = [this] { return nowMs; };
        ugc.ownerOf = [](int type, const QString& target) {
            return type == peer::UgcPeer::kStoreType && target == kAreaStore ? kAreaOwner : QString();
        };
        ugc.seedDemo(kAreaStore, {QStringLiteral("p1")}, {QStringLiteral("1")});
    }

    // The client of an account. While hold is set, each call waits for release().
    UgcRepository as(const QString& sn) {
        return UgcRepository(keepCaptures([this, sn](QString path, Json body, bool) -> QCoro::Task<Result> {
            calls << path;
            if (hold) {
                const std::shared_ptr<FlightSignal> gate = release;
                co_await qCoro(gate.get(), &FlightSignal::done);
            }
            if (throwOdd) throw std::runtime_error("odd reply");
            peer::SealedCall call;
            call.body = std::move(body);
            call.session.sn = sn;
            call.request.path = QStringLiteral("/api/v1") + path;
            const peer::SealedCallHandler handler = api.sealedHandlerOf(call.request.path);
            const Json reply = handler ? handler(call).map : Json{{"state", -1}, {"key", "no.handler"}};
            ++answered;
            co_return Result::fromMap(reply);
        }));
    }

    // Lets every held call go on.
    void open() {
        const std::shared_ptr<FlightSignal> gate = release;
        release = std::make_shared<FlightSignal>();
        Q_EMIT gate->done();
    }

    peer::TestPeer api;
    peer::UgcPeer ugc;
    qint64 nowMs = 1'767'000'000'000;
    bool hold = false;
    bool throwOdd = false;
    std::shared_ptr<FlightSignal> release = std::make_shared<FlightSignal>();
    QStringList calls;
    int answered = 0;  // calls the peer answered
};

}  // namespace zk::test
