// The wallet core's failures. WalletException is what the vault and the checks
// of a request raise (its kind and a short English detail); WalletFormatError
// is a record or raw transaction of the wrong form ("wallet.tx", "btc tx: ...").
#pragma once

#include <QString>

#include <optional>
#include <stdexcept>

namespace zk::wallet {

// In this order: the index is what other code stores and compares.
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

// The value's name ("wrongPassword"), which is also its code on the vault channel.
QString walletErrorName(WalletError error);
// The kind whose name is the code exactly; failed for any other code.
WalletError walletErrorOf(const QString& code);

class WalletException : public std::runtime_error {
public:
    explicit WalletException(WalletError error, std::optional<QString> message = std::nullopt);
    WalletError error() const { return m_error; }
    const std::optional<QString>& message() const { return m_message; }
    // "WalletException(failed): plan.mismatch", or without ": ..." when there is no detail.
    QString toString() const;

private:
    WalletError m_error;
    std::optional<QString> m_message;
};

// message is the key ("wallet.tx", "btc tx: truncated"); source the value that failed.
class WalletFormatError : public std::runtime_error {
public:
    explicit WalletFormatError(const QString& message, QString source = {});
    const QString& message() const { return m_message; }
    const QString& source() const { return m_source; }

private:
    QString m_message;
    QString m_source;
};

}  // namespace zk::wallet
