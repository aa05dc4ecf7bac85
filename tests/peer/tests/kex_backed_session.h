// A session whose key and token come from the real key exchange client: the
// transport's view of the session, minus the account and its saved record.
#pragma once

#include "core/net/session_gateway.h"
#include "services/session/key_exchange_client.h"

#include <QList>

namespace zk::test {

class KexBackedSession : public SessionGateway, public KexSessionStore {
public:
    KexBackedSession() : m_client(this) {}

    KeyExchangeClient& client() { return m_client; }

    quint64 sessionEpoch() const override { return m_client.epoch(); }
    bool isLoggedIn() const override { return loggedIn; }
    QString sn() const override { return snValue; }
    QString token() const override { return m_transport.token; }
    QByteArray sessionKey() const override { return m_transport.sessionKey; }
    int cryptoAlgoId() const override { return m_transport.cryptoAlgoId; }
    void wipeSession() override {
        m_transport.wipe();
        m_transport.token.clear();
    }
    void setToken(const QString& token) override { m_transport.token = token; }
    QCoro::Task<KexOutcome> keyExchange() override {
        ++kexCalls;
        auto task = m_client.keyExchange();
        const KexOutcome outcome = co_await task;
        co_return outcome;
    }
    // Records the code and drops the session; the epoch stays, so the caller
    // still receives the reply that ended the session.
    QCoro::Task<> logout(std::optional<ResponseCode> code) override {
        logouts << code;
        wipeSession();
        co_return;
    }
    QCoro::Task<> reencryptSafe() override {
        ++reencrypts;
        co_return;
    }
    void requireSetup() override { ++setups; }

    void adoptTransport(const KexTransport& transport) override {
        m_transport.wipe();
        m_transport = transport;
        m_transport.sessionKey = QByteArray(transport.sessionKey.constData(), transport.sessionKey.size());
    }
    // A session the server never issued.
    void setForeignSession(const QString& token, const QByteArray& key, int cipherId) {
        m_transport.token = token;
        m_transport.sessionKey = key;
        m_transport.cryptoAlgoId = cipherId;
    }

    bool loggedIn = false;
    QString snValue;
    int kexCalls = 0;
    int reencrypts = 0;
    int setups = 0;
    QList<std::optional<ResponseCode>> logouts;

private:
    KexTransport m_transport;
    KeyExchangeClient m_client;
};

}  // namespace zk::test
