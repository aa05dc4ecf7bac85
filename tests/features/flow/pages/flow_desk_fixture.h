// The flow pages' tests over the test peer's FlowPeer without a network: a
// FlowRepository whose posts the peer answers in process, as a staff account,
// each reply held back on the paths the test names until it lets it go. The
// step-up paths answer without a verification plan.
#pragma once

#include "core/kv_box.h"
#include "peer/admin_peer.h"
#include "peer/flow_peer.h"
#include "repositories/flow/common/flow_repository.h"
#include "services/flow/engine/flow_registries.h"
#include "services/flow/engine/flow_zones.h"
#include "support/test_util.h"

#include <QDateTime>
#include <QFuture>
#include <QPromise>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <qcoro/qcorofuture.h>

#include <memory>

namespace zk::test {

class PeerFlowRepository : public FlowRepository {
public:
    struct Held {
        QString path;
        Json body;
        std::shared_ptr<QPromise<bool>> gate;
    };

    PeerFlowRepository(peer::FlowPeer* flow, QString sn) : FlowRepository(nullptr), m_flow(flow) { m_session.sn = sn; }

    QCoro::Task<Result> post(QString path, std::optional<Json> data, bool, QList<QByteArray>) override {
        Json body = Json::object();
        if (data && data->is_object()) body = *data;
        // Answered as the request is made; handed back when let go.
        const Json map = m_flow->answer(path, body, m_session).map;
        if (hold.contains(path)) {
            auto gate = std::make_shared<QPromise<bool>>();
            gate->start();
            held.append({path, body, gate});
            const QFuture<bool> future = gate->future();
            co_await future;
        }
        co_return Result::fromMap(map);
    }

    // Lets the held reply at index i go.
    void release(int i) {
        const Held h = held.takeAt(i);
        h.gate->addResult(true);
        h.gate->finish();
    }

    QSet<QString> hold;
    QList<Held> held;

private:
    peer::FlowPeer* m_flow;
    peer::PeerSession m_session;
};

class FlowDeskFixture : public ::testing::Test {
protected:
    static constexpr const char* kStaff = "10001";
    // A colleague files what kStaff reviews.
    static constexpr const char* kFiler = "10003";

    void SetUp() override {
        KvBox::closeAll();
        KvBox::setDirectory(dir.path());
        admin.setStaff(QString::fromLatin1(kStaff), {});
        flow.seedCatalogue();
    }
    void TearDown() override {
        while (!repo.held.isEmpty()) repo.release(0);
        KvBox::closeAll();
    }

    int calls(const char* path) const { return flow.bodies.value(QString::fromLatin1(path)).size(); }

    QTemporaryDir dir;
    peer::AdminPeer admin;
    // No verification plans here: step-up paths answer as the plain ones.
    peer::FlowPeer flow{&admin, nullptr, [] { return QDateTime::currentMSecsSinceEpoch(); }};
    PeerFlowRepository repo{&flow, QString::fromLatin1(kStaff)};
    FlowZoneNames names;
    FlowRegistries registries;
};

}  // namespace zk::test
