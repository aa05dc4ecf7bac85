// Signing in with an external wallet: the connect flow's sink that turns the
// wallet's signed sign-in message into the proof the wallet sign-in answers
// its challenge with, instead of binding the address. A challenge carrying
// the binding statement is refused, so a binding challenge can never be
// signed as a sign-in. The first proof wins.
#pragma once

#include "core/json.h"
#include "services/wallet/ext/ext_connect_flow.h"
#include "services/wallet/ext/wc/wc_completer.h"

#include <QString>

#include <optional>

namespace zk {

// The statement of the server's binding challenges.
QString extBindStatement();

// The proof JSON text: kind "siwe", address, message, signature, source 2 and
// the wallet id cut to its first 32 code points.
QString extLoginProof(const QString& address, const QString& message, const QString& signature, const QString& walletId);

class ExtLoginSink : public ExtConnectSink {
public:
    // The sign-in challenge's map, and whether external wallets may answer it.
    ExtLoginSink(Json challenge, bool external) : m_challenge(std::move(challenge)), m_external(external) {}

    QCoro::Task<std::optional<ExtNonce>> nonce() override;
    bool statementOk(const QString& statement) const override;
    QCoro::Task<ExtSinkResult> submit(QString address, QString message, QString signature, QString walletId) override;
    bool binds() const override { return false; }

    bool done() const { return !m_proof.isOpen(); }
    // Completes with the first proof.
    QCoro::Task<QString> proof() const { return m_proof.future(); }

private:
    Json m_challenge;
    bool m_external;
    WcCompleter<QString> m_proof;
};

}  // namespace zk
