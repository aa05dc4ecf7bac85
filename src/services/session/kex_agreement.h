// The client's half of the session key agreement, kept apart from the socket
// code (see CMakeLists.txt for why).
#pragma once

#include <QByteArray>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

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

}  // namespace zk
