/*
 * Converts wallet error kinds to their text names and back through one shared table, and builds
 * the exception text from them. The what() text and toString() come from the same helper, so they
 * agree.
 */
#include "models/wallet/wallet_exception.h"

#include <array>

namespace zk {

namespace wallet_exception_detail {

// Indexed by the numeric value of WalletError, so both must keep the same order and length:
// notFound is 1 and finds the second entry.
constexpr std::array<const char*, 13> kNames = {
    "unsupported",   "notFound",  "wrongPassword", "biometricUnavailable", "biometricChanged",
    "cancelled",     "invalidMnemonic", "needsRepair", "locked", "lowMemory",
    "storageConflict", "storageUnavailable", "failed",
};

QString textOf(WalletError error, const std::optional<QString>& message) {
    QString out = QStringLiteral("WalletException(") + walletErrorName(error) + QLatin1Char(')');
    if (message) out += QStringLiteral(": ") + *message;
    return out;
}

}  // namespace wallet_exception_detail

QString walletErrorName(WalletError error) {
    return QString::fromLatin1(wallet_exception_detail::kNames[static_cast<std::size_t>(error)]);
}

WalletError walletErrorOf(const QString& code) {
    const auto& names = wallet_exception_detail::kNames;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (code == QLatin1String(names[i])) return static_cast<WalletError>(i);
    }
    return WalletError::failed;
}

// The base class is initialised first, so its text is built while message still holds its value;
// only afterwards is it moved into the member.
WalletException::WalletException(WalletError error, std::optional<QString> message)
    : std::runtime_error(wallet_exception_detail::textOf(error, message).toStdString()),
      m_error(error),
      m_message(std::move(message)) {}

QString WalletException::toString() const { return wallet_exception_detail::textOf(m_error, m_message); }

}  // namespace zk
