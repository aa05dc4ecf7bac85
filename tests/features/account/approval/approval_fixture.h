// The approval and QR login controllers over the real transport and device
// repository, pointed at the test peer, with a stand-in signing key, the
// shell's bar and manual time.
#pragma once

#include "core/net/net_test_doubles.h"
#include "features/account/approval/approval_page_deps.h"
#include "layout/page_chrome.h"
#include "repositories/account/device/device_repository.h"
#include "services/account/device_trust/device_trust_fakes.h"
#include "support/manual_time.h"
#include "support/test_util.h"

#include <memory>

namespace zk::test {

inline Json approvalTx() {
    return Json{{"text", "tx2|transfer|USDT|1500000|12****78|0123456789abcdef"},
                {"op", "transfer"},
                {"asset", "USDT"},
                {"amount", "1500000"},
                {"decimals", 6},
                {"payee", "12****78"},
                {"payee_sn", "12345678"},
                {"symbol", "USDT"}};
}

class ApprovalFixture : public TransportFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(TransportFixture::SetUp());
        provider->setTimeouts(test::kTransportWait, test::kTransportWait);
        peer.setFallback([](const peer::PeerRequest&) {
            return sealedJsonReply(Json{{"state", -1}, {"code", 1000}, {"message", "nope"}});
        });
        repo = std::make_unique<DeviceRepository>(provider.get());
    }
    void TearDown() override {
        QCoreApplication::processEvents();
        repo.reset();
        TransportFixture::TearDown();
    }

    ApprovalPageDeps deps() {
        ApprovalPageDeps d;
        d.devices = repo.get();
        d.signKeys = &keys;
        d.activeSn = [this] { return activeSn; };
        d.time = time.source();
        d.chrome = &chrome;
        return d;
    }

    void answer(const QString& path, const Json& reply) { peer.on(QStringLiteral("/api/v1") + path, sealedJsonReply(reply)); }
    // An answer that comes after delayMs (a decision still on its way meanwhile).
    void answerLate(const QString& path, const Json& reply, int delayMs) {
        peer::PeerReply r = sealedJsonReply(reply);
        r.headerDelayMs = delayMs;
        peer.on(QStringLiteral("/api/v1") + path, r);
    }
    int posts(const QString& path) const { return peer.countFor(QStringLiteral("/api/v1") + path); }
    Json lastBody(const QString& path) const {
        for (auto it = peer.requests().rbegin(); it != peer.requests().rend(); ++it)
            if (it->path == QStringLiteral("/api/v1") + path) return it->body.isEmpty() ? Json() : requestBody(*it);
        return Json();
    }
    static Json ok(const Json& value) { return Json{{"state", 1}, {"value", value}}; }
    static Json refused(const char* message = "refused") { return Json{{"state", -1}, {"code", "4030"}, {"message", message}}; }
    [[nodiscard]] bool settle(const std::function<bool()>& until) { return spinUntil(until, 20000); }

    FakeSignKeys keys;
    QString activeSn = QStringLiteral("10001");
    ShellChrome chrome;
    ManualTime time;
    std::unique_ptr<DeviceRepository> repo;
};

}  // namespace zk::test
