// The error log and the update check against the test peer: the real
// transport (sealed with the fake sealer) and the peer's app endpoints.
#pragma once

#include "core/kv_box.h"
#include "core/net/net_test_doubles.h"
#include "peer/app_peer.h"
#include "repositories/system/app/app_repository.h"

#include <QTemporaryDir>

namespace zk::test {

class DiagFixture : public TransportFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(TransportFixture::SetUp());
        ASSERT_TRUE(m_dir.isValid());
        KvBox::closeAll();
        KvBox::setDirectory(m_dir.path() + QStringLiteral("/boxes"));
        routeSealed(QStringLiteral("/api/v1/app/version"), [this](const Json& b) { return app.answerVersion(b); });
        routeSealed(QStringLiteral("/api/v1/feedback/error"), [this](const Json& b) { return app.answerFeedback(b); });
        repo = std::make_unique<AppRepository>(provider.get());
    }
    void TearDown() override {
        repo.reset();
        KvBox::closeAll();
        TransportFixture::TearDown();
    }

    // A sealed endpoint of the app peer, opened and sealed with the fake sealer.
    void routeSealed(const QString& path, std::function<peer::SealedReply(const Json&)> answer) {
        peer.on(path, [answer](const peer::PeerRequest& r) {
            const Json body = r.body.isEmpty() ? Json() : Json::parse(FakeSealer::open(r.body, FakeSession::kKey).toStdString());
            const peer::SealedReply reply = answer(body);
            return sealedJsonReply(reply.map);
        });
    }

    QString dir() const { return m_dir.path(); }

    peer::AppPeer app;
    std::unique_ptr<AppRepository> repo;

private:
    QTemporaryDir m_dir;
};

}  // namespace zk::test
