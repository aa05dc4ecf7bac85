// The file service against the test peer: the real transport and key exchange
// on the API port, the peer's file area and its object store on a second
// loopback port, and time that moves only when the test moves it.
#pragma once

#include "../../peer/tests/kex_backed_session.h"

#include "core/media_cache/download_cancel.h"
#include "core/net/app_build.h"
#include "core/net/constants.h"
#include "core/net/http_provider.h"
#include "core/net/network_util.h"
#include "core/registry.h"
#include "core/snackbar_util.h"
#include "crypto/crypto_body_sealer.h"
#include "crypto/crypto_util.h"
#include "peer/file_peer.h"
#include "peer/kex_peer.h"
#include "peer/object_store.h"
#include "peer/test_peer.h"
#include "repositories/files/file_repository.h"
#include "services/files/fetch_job.h"
#include "services/files/file_service.h"
#include "support/manual_time.h"
#include "support/snackbar_recorder.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

#include <memory>

namespace zk::test {

namespace file_peer_fixture_detail {
// Checks handshake signatures against the test peer's own key, which lets the client accept this
// peer. The arguments are taken by value so that the coroutine's frame owns them.
inline QCoro::Task<bool> verifyWithPeerKey(QByteArray signedPart, QString signature) {
    auto task = CryptoUtil::verifyForHandshakeWith(std::move(signedPart), std::move(signature), peer::KexPeer::verifyKey());
    const bool ok = co_await task;
    co_return ok;
}
inline QCoro::Task<DeviceInfo> testDevice() {
    DeviceInfo d;
    d.deviceId = QStringLiteral("dev-files");
    co_return d;
}
inline QCoro::Task<bool> online() { co_return true; }
}  // namespace file_peer_fixture_detail

// A part file that keeps what it is given and fails or holds back on request.
class ScriptedPart : public MediaPartFile {
public:
    void add(const QByteArray& bytes) override {
        ++adds;
        // The count is raised first, so failAfterAdds = 2 lets two adds pass and flags the third.
        // The bytes are kept even then, nothing in this class clears the flag, and a negative
        // limit switches the failure off.
        if (failAfterAdds >= 0 && adds > failAfterAdds) error = true;
        written += bytes;
        queued += bytes.size();
        maxQueued = std::max(maxQueued, queued);
    }
    QCoro::Task<qint64> close() override {
        // Thrown inside the coroutine, so the error reaches whoever awaits the close, and closed
        // stays false.
        if (failClose) throw std::runtime_error("disk full");
        closed = true;
        co_return written.size();
    }
    QCoro::Task<qint64> commit() override { co_return written.size(); }
    QCoro::Task<> discard() override {
        ++discards;
        written.clear();
        co_return;
    }
    QCoro::Task<QByteArray> readAll() override { co_return written; }
    qint64 queuedBytes() const override { return queued; }
    QCoro::Task<> drained() override {
        ++drainWaits;
        if (holdDrain) {
            // Set before suspending, so a test can spin until it is true and then emit release; a
            // signal emitted before the wait begins would be missed. The queue drops to zero only
            // after the release, while maxQueued keeps its peak.
            waiting = true;
            co_await qCoro(&release, &FlightSignal::done);
        }
        queued = 0;
    }
    bool hasError() const override { return error; }

    QByteArray written;
    qint64 queued = 0;
    qint64 maxQueued = 0;
    int adds = 0;
    int failAfterAdds = -1;
    bool error = false;
    bool failClose = false;
    bool closed = false;
    int discards = 0;
    bool holdDrain = false;
    bool waiting = false;  // a drain waits for release
    int drainWaits = 0;
    FlightSignal release;
};

class FilePeerFixture : public ::testing::Test {
protected:
    // Both peers must listen before baseUrl() is read, since port 0 lets the system pick the port.
    // If an ASSERT fails here, gtest skips the test body but still runs TearDown, where resetting
    // an empty pointer does nothing.
    void SetUp() override {
        peer.attachKexPeer(&kex);
        ASSERT_TRUE(peer.listen(0));
        ASSERT_TRUE(store.listen(0));
        kex.setSessionSn(QStringLiteral("sn-me"));
        Constants::overrideServer(peer.baseUrl());
        NetworkUtil::setProbe([] { return QList<NetworkUtil::ConnKind>{NetworkUtil::ConnKind::ethernet}; });
        AppBuild::setBuild(217);
        test::onToast([this](const QString& text, int kind) { toasts << QStringLiteral("%1|%2").arg(kind).arg(text); });
        KexHooks hooks;
        hooks.verify = file_peer_fixture_detail::verifyWithPeerKey;
        hooks.deviceInfo = file_peer_fixture_detail::testDevice;
        hooks.hasNetwork = file_peer_fixture_detail::online;
        // Handshake failures are listed as bare text and toasts as "kind|text", so a test can tell
        // them apart.
        hooks.showFailure = [this](const QString& text) { toasts << text; };
        hooks.timeout = test::kTransportWait;
        hooks.closeWait = std::chrono::milliseconds(8000);
        session.client().setHooks(hooks);
        provider = std::make_unique<HttpProvider>(HttpProvider::Collaborators{&session, &sealer});
        provider->setTimeouts(test::kTransportWait, test::kTransportWait);
        repository = std::make_unique<FileRepository>(provider.get());
        service = std::make_unique<FileService>(repository.get(), time.source());
    }
    void TearDown() override {
        // Taken down from the top, because each layer was handed a plain pointer to the one below
        // it. The process-wide overrides are cleared afterwards for the next test.
        service.reset();
        repository.reset();
        provider.reset();
        NetworkUtil::setProbe({});
        Constants::overrideServer({});
        AppBuild::setBuild(0);
    }

    // Store requests of a method, in order.
    QList<peer::PeerRequest> storeRequests(const QByteArray& method) const {
        QList<peer::PeerRequest> out;
        for (const auto& r : store.http().requests())
            if (r.method == method) out.append(r);
        return out;
    }
    static QByteArray pattern(qsizetype n) {
        QByteArray b(n, Qt::Uninitialized);
        // The first three bytes are 7, 138 and 13, and the sequence repeats every 256 bytes. A
        // shorter pattern is therefore a prefix of a longer one.
        for (qsizetype i = 0; i < n; ++i) b[i] = char((i * 131 + 7) & 0xFF);
        return b;
    }

    // Declaration order matters: files takes references to peer and store, so they come first, and
    // kex outlives the peer it is attached to because members are destroyed in reverse.
    ManualTime time;
    peer::KexPeer kex;
    peer::TestPeer peer;
    peer::ObjectStore store;
    peer::FilePeer files{peer, store};
    KexBackedSession session;
    CryptoBodySealer sealer;
    std::unique_ptr<HttpProvider> provider;
    std::unique_ptr<FileRepository> repository;
    std::unique_ptr<FileService> service;
    QStringList toasts;
};

}  // namespace zk::test
