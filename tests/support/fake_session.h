// A session whose only state is the signed-in flag: what the guards read.
#pragma once

#include "core/net/session_gateway.h"

namespace zk::test {

class SignedInFlagSession : public SessionGateway {
public:
    bool loggedIn = false;
    QList<int> roles;
    quint64 sessionEpoch() const override { return 0; }
    bool isLoggedIn() const override { return loggedIn; }
    QList<int> staffRoles() const override { return roles; }
    QString sn() const override { return {}; }
    QString token() const override { return {}; }
    QByteArray sessionKey() const override { return {}; }
    int cryptoAlgoId() const override { return 1; }
    void wipeSession() override {}
    void setToken(const QString&) override {}
    QCoro::Task<KexOutcome> keyExchange() override { co_return KexOutcome{}; }
    QCoro::Task<> logout(std::optional<ResponseCode>) override { co_return; }
    QCoro::Task<> reencryptSafe() override { co_return; }
    void requireSetup() override {}
};

}  // namespace zk::test
