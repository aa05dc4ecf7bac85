// Two installations of account 1001 against the peer's "/im/keys/" endpoints:
// the first makes the account identity, the second (its own secure store)
// only a device key, unsigned, as a later install would. Each has its own
// DevicePairing whose confirmation answers as the test says and is recorded.
#pragma once

#include "core/json.h"
#include "core/net/constants.h"
#include "core/net/http_provider.h"
#include "crypto/crypto_body_sealer.h"
#include "peer/im_keys_peer.h"
#include "peer/test_peer.h"
#include "platform/secure_store/secure_store.h"
#include "repositories/chat/im/im_repository.h"
#include "services/chat/im/device_pairing.h"
#include "services/chat/im/im_e2e_keys.h"
#include "services/chat/im/im_service_fixture.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

#include <QFile>

#include <memory>

namespace zk::test {

inline Json pairingFixture() {
    QFile f(dataPath(QStringLiteral("im_e2e/im_e2e_fixtures.json")));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return parseJsonOrThrow(f.readAll())["pairing"];
}

struct Installation {
    std::shared_ptr<MemorySecureStore> store = std::make_shared<MemorySecureStore>();
    std::unique_ptr<ImE2EKeys> keys;
    std::unique_ptr<DevicePairing> pairing;
    bool answer = true;  // the user's answer to the confirmation
    QList<QPair<QString, QString>> asked;  // device id and short key of each confirmation
};

class PairingFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(http.listen());
        keysPeer.install(http);
        Constants::overrideServer(http.baseUrl());
        peer::PeerSession s;
        s.token = QStringLiteral("tok-a");
        s.key = QByteArray(32, 'k');
        s.sn = QStringLiteral("1001");
        http.sessions().record(s);
        session.tokenValue = s.token;
        session.snValue = s.sn;
        provider = std::make_unique<HttpProvider>(HttpProvider::Collaborators{&session, &sealer});
        provider->setTimeouts(test::kTransportWait, test::kTransportWait);
        repo = std::make_unique<ImRepository>(provider.get());
        make(first);
        make(second);
    }
    void TearDown() override { Constants::overrideServer({}); }

    void make(Installation& at) {
        ImE2EKeysDeps deps;
        deps.store = at.store;
        deps.repo = repo.get();
        deps.mySn = [this] { return session.snValue; };
        at.keys = std::make_unique<ImE2EKeys>(std::move(deps));
        DevicePairingDeps pair;
        pair.keys = at.keys.get();
        pair.repo = repo.get();
        pair.mySn = [this] { return session.snValue; };
        pair.confirm = [&at](PairRequest r, QString shortKey) -> QCoro::Task<bool> {
            at.asked.append({r.dev, shortKey});
            const bool yes = at.answer;
            co_return yes;
        };
        at.pairing = std::make_unique<DevicePairing>(std::move(pair));
    }

    // Both installations set up their keys, the first one first.
    void setUpBoth() {
        ASSERT_TRUE(await(first.keys->ensureKeys()));
        ASSERT_TRUE(await(second.keys->ensureKeys()));
        ASSERT_FALSE(second.keys->deviceId().isEmpty());
        ASSERT_NE(second.keys->deviceId(), first.keys->deviceId());
    }
    int signCalls() const { return keysPeer.callsOf(QStringLiteral("/im/keys/sign")).size(); }
    int keyCalls() const { return keysPeer.calls().size(); }

    peer::TestPeer http;
    peer::ImKeysPeer keysPeer;
    PeerTableSession session;
    CryptoBodySealer sealer;
    std::unique_ptr<HttpProvider> provider;
    std::unique_ptr<ImRepository> repo;
    Installation first;
    Installation second;
};

}  // namespace zk::test
