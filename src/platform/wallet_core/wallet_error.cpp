#include "platform/wallet_core/wallet_error.h"
#include "core/json.h"

#include <array>

namespace zk::wallet {

namespace wallet_error_detail {

constexpr std::array<const char*, 13> kNames = {
    "unsupported", "notFound",  "wrongPassword",   "biometricUnavailable", "biometricChanged",
    "cancelled",   "invalidMnemonic", "needsRepair", "locked",             "lowMemory",
    "storageConflict", "storageUnavailable", "failed",
};

std::string exceptionText(WalletError error, const std::optional<QString>& message) {
    QString text = QStringLiteral("WalletException(") + walletErrorName(error) + QLatin1Char(')');
    if (message) text += QStringLiteral(": ") + *message;
    return text.toStdString();
}

}  // namespace wallet_error_detail

QString walletErrorName(WalletError error) {
    return QString::fromLatin1(wallet_error_detail::kNames[static_cast<size_t>(error)]);
}

WalletError walletErrorOf(const QString& code) {
    for (size_t i = 0; i < wallet_error_detail::kNames.size(); ++i)
        if (code == QLatin1String(wallet_error_detail::kNames[i])) return static_cast<WalletError>(i);
    return WalletError::failed;
}

WalletException::WalletException(WalletError error, std::optional<QString> message)
    : std::runtime_error(wallet_error_detail::exceptionText(error, message)),
      m_error(error),
      m_message(std::move(message)) {}

QString WalletException::toString() const { return toQString(what()); }

WalletFormatError::WalletFormatError(const QString& message, QString source)
    : std::runtime_error(message.toStdString()), m_message(message), m_source(std::move(source)) {}

}  // namespace zk::wallet
