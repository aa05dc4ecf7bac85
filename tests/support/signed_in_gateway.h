// The app's session as a signed-in account, for composed-app tests that show
// pages of a signed-in user without a sign-in: the pages' guards and the home
// bar ask the registered gateway; everything else goes to the real session.
#pragma once

#include "core/net/session_gateway.h"

#include <QString>

namespace zk::test {

class SignedInGateway : public SessionGateway {
public:
    explicit SignedInGateway(SessionGateway& real, QString sn = QStringLiteral("1001"))
        : m_real(real), m_sn(std::move(sn)) {}
    quint64 sessionEpoch() const override { return m_real.sessionEpoch(); }
    bool isLoggedIn() const override { return true; }
    QString sn() const override { return m_sn; }
    QString token() const override { return m_real.token(); }
    QByteArray sessionKey() const override { return m_real.sessionKey(); }
    int cryptoAlgoId() const override { return m_real.cryptoAlgoId(); }
    void wipeSession() override { m_real.wipeSession(); }
    void setToken(const QString& t) override { m_real.setToken(t); }
    QCoro::Task<KexOutcome> keyExchange() override { return m_real.keyExchange(); }
    QCoro::Task<> logout(std::optional<ResponseCode> code) override { return m_real.logout(code); }
    QCoro::Task<> reencryptSafe() override { return m_real.reencryptSafe(); }
    void requireSetup() override { m_real.requireSetup(); }

private:
    SessionGateway& m_real;
    QString m_sn;
};

}  // namespace zk::test
