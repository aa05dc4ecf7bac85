/*
 * Translates exceptions from wallet vault work into message keys. A WalletException is first
 * recovered from the exception pointer, then mapped by its error and, for some errors, its detail
 * text. No key means the caller has to choose its own message, as the last function does with a
 * general fallback.
 */
#include "services/wallet/state/wallet_vault_errors.h"

namespace zk {

namespace wallet_vault_errors_detail {

std::optional<WalletException> vaultError(std::exception_ptr error) {
    if (!error) return std::nullopt;
    try {
        // Rethrowing is how the type inside an exception_ptr can be examined. The result is a
        // copy, so it outlives the handler.
        std::rethrow_exception(error);
    } catch (const WalletException& e) {
        return e;
    } catch (...) {
    }
    return std::nullopt;
}

}  // namespace wallet_vault_errors_detail

std::optional<QString> walletVaultErrorKey(std::exception_ptr error, bool creating) {
    const std::optional<WalletException> e = wallet_vault_errors_detail::vaultError(error);
    if (!e) return std::nullopt;
    const QString detail = e->message().value_or(QString());
    switch (e->error()) {
    case WalletError::cancelled:
        return QStringLiteral("wallet_vault_interrupted");
    case WalletError::locked:
        return QStringLiteral("wallet_locked_short");
    case WalletError::lowMemory:
        return creating ? QStringLiteral("wallet_low_memory_create") : QStringLiteral("wallet_low_memory_unlock");
    case WalletError::storageConflict:
        return QStringLiteral("wallet_storage_conflict");
    case WalletError::storageUnavailable:
        return detail == QStringLiteral("storage.quota") ? QStringLiteral("wallet_storage_full") : QStringLiteral("wallet_storage_unavailable");
    case WalletError::failed:
        if (detail == QStringLiteral("vault.version")) return QStringLiteral("wallet_vault_version");
        if (detail == QStringLiteral("vault.derive_timeout")) {
            return creating ? QStringLiteral("wallet_encrypt_timeout") : QStringLiteral("wallet_unlock_timeout");
        }
        // These two must be tested before the prefix check below, which would report them as a
        // damaged vault.
        if (detail == QStringLiteral("vault.changed") || detail == QStringLiteral("vault.rekey_verify")) return std::nullopt;
        if (detail.startsWith(QStringLiteral("vault."))) return QStringLiteral("wallet_vault_damaged");
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

bool walletStorageUnavailable(const IWalletSigner& vault, std::exception_ptr error) {
    if (const std::optional<WalletException> e = wallet_vault_errors_detail::vaultError(error)) {
        return e->error() == WalletError::storageUnavailable;
    }
    // Without a WalletException the vault itself decides: one that supports signing but is not of
    // the hardware tier counts as unavailable storage.
    return vault.supportsWalletSigning() && vault.walletTier() != WalletTier::hardware;
}

QString walletExistsErrorKey(const IWalletSigner& vault, std::exception_ptr error) {
    // The specific key wins. A failed error with "vault.changed" has none and is not
    // storageUnavailable, so it ends as wallet_load_failed.
    if (std::optional<QString> key = walletVaultErrorKey(error)) return *key;
    return walletStorageUnavailable(vault, error) ? QStringLiteral("wallet_storage_unavailable") : QStringLiteral("wallet_load_failed");
}

}  // namespace zk
