// Stand-ins shared by the device trust tests: the signing keys and a session
// that also has an account name.
#pragma once

#include "core/net/net_test_doubles.h"
#include "services/account/device_trust/sign_key_access.h"

#include <QStringList>

namespace zk::test {

// The plain JSON of a request's sealed body.
inline Json requestBody(const peer::PeerRequest& request) {
    return Json::parse(FakeSealer::open(request.body, FakeSession::kKey).toStdString());
}

class FakeSignKeys : public SignKeyAccess {
public:
    QCoro::Task<SignKeyState> state(QString sn) override {
        calls << QStringLiteral("state:") + sn;
        co_return keyState;
    }
    QCoro::Task<QString> ensureKeyForSn(QString sn) override {
        calls << QStringLiteral("ensure:") + sn;
        co_return std::as_const(publicKey);
    }
    QCoro::Task<SignOutcome> signStringChecked(QString sn, QString text) override {
        calls << QStringLiteral("sign:") + sn;
        signedTexts << text;
        co_return std::as_const(outcome);
    }

    SignKeyState keyState = SignKeyState::software;
    QString publicKey = QStringLiteral("ed25519:UFVC");
    SignOutcome outcome{QStringLiteral("c2ln"), false};
    QStringList calls;
    QStringList signedTexts;
};

class NamedSession : public FakeSession {
public:
    QString accountName() const override { return name; }
    QString name = QStringLiteral("alice");
};

}  // namespace zk::test
