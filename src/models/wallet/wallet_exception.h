// The one error type of the wallet vault and of the requests handed to it.
#pragma once

#include <QString>

#include <optional>
#include <stdexcept>

namespace zk {

// In this order; the native side names a kind by its text.
enum class WalletError {
    unsupported,
    notFound,
    wrongPassword,
    biometricUnavailable,
    biometricChanged,
    cancelled,
    invalidMnemonic,
    needsRepair,
    locked,
    lowMemory,
    storageConflict,
    storageUnavailable,
    failed,
};

QString walletErrorName(WalletError error);
// The first kind whose name equals code; failed when none does.
WalletError walletErrorOf(const QString& code);

class WalletException : public std::runtime_error {
public:
    explicit WalletException(WalletError error, std::optional<QString> message = std::nullopt);

    WalletError error() const { return m_error; }
    const std::optional<QString>& message() const { return m_message; }
    // "WalletException(kind)" or "WalletException(kind): detail".
    QString toString() const;

private:
    WalletError m_error;
    std::optional<QString> m_message;
};

}  // namespace zk
