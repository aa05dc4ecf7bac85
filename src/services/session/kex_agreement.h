// The client's half of the session key agreement, kept apart from the socket
// code (see CMakeLists.txt for why).
#pragma once

#include "core/net/net_failure.h"
#include "services/session/hs_frame.h"

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

class Exchanger;

// Makes the key-agreement member for a server id.
using KexExchangerFactory = std::function<std::unique_ptr<Exchanger>(int id)>;

struct KexAgreement {
    QByteArray clientValue;  // what the client sends back: the KEM ciphertext or its public value
    QByteArray sessionKey;   // SHA-256 of the shared secret; the holder zero-fills it
};

// Exchanger::create of the id's decimal text.
std::unique_ptr<Exchanger> defaultKexExchanger(int id);

// Runs the agreement against the server's value. Errors of the exchanger
// (a server value of the wrong length among them) pass through unchanged.
QCoro::Task<KexAgreement> runKexAgreement(KexExchangerFactory factory, int id, QByteArray serverValue);

// Checks the server's signature over the signed part of its KE frame, both in bytes.
using KexSignatureCheck = std::function<QCoro::Task<bool>(QByteArray signedPart, QByteArray signature)>;

struct KexAnswer {
    QByteArray sessionKey;  // its own buffer; the holder zero-fills it
    QByteArray hsFrame;     // the client's HS frame
};

// The client's side of a KE frame, all of it but the socket: the signature
// checked (check, or the compiled-in server key when there is none), the
// agreement, the device proof sealed under the new key and the HS frame.
// None when the signature does not hold. *stage (when given) follows the step
// under way, so a failure is recorded where it happened.
QCoro::Task<std::optional<KexAnswer>> answerKeFrame(KeFrame frame, QByteArray deviceProof, KexSignatureCheck check,
                                                     KexExchangerFactory factory, NetStage* stage = nullptr);

// The server's HS frame under the session key: its payload (when there is one)
// must open, and is wiped at once; answers the token text. Errors of the
// opening pass through.
QString acceptHsFrame(const HsFrame& frame, const QByteArray& sessionKey);

}  // namespace zk
