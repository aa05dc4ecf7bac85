// External-wallet failures as translation keys, and keys as the texts shown.
// Failures come from the wallet (a JSON-RPC error code), from the app's
// WalletConnect client (closed, relay unreachable) and from the server (a
// failed Result with a dotted key).
#pragma once

#include "core/result.h"

#include <QMap>
#include <QString>

#include <exception>
#include <optional>
#include <stdexcept>

namespace zk {

enum class ExtPhase { connect, sign, tx };

// A JSON-RPC error the wallet answered (the WalletConnect binding raises it).
class ExtWalletRpcError : public std::runtime_error {
public:
    ExtWalletRpcError(std::optional<int> code, const QString& message)
        : std::runtime_error(message.toStdString()), m_code(code), m_message(message) {}
    std::optional<int> code() const { return m_code; }
    const QString& message() const { return m_message; }

private:
    std::optional<int> m_code;
    QString m_message;
};

// The app's WalletConnect client was closed while a request waited.
class ExtClientClosed : public std::runtime_error {
public:
    ExtClientClosed() : std::runtime_error("wc: client closed") {}
};

QString extErrorKey(int code, ExtPhase phase);
QString extErrorKeyOf(std::exception_ptr error, ExtPhase phase);
QString extErrorKeyOf(const Result& result, ExtPhase phase);

struct ExtTextArgs {
    QMap<QString, QString> params;
    QString message;
    bool connect = false;
};
// The text of a key: the caller's message when not empty, else the key's translation.
QString extText(const QString& key, const ExtTextArgs& args = {});

}  // namespace zk
