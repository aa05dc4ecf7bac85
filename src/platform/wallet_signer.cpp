/*
 * Works out how long a locked vault still keeps the user waiting, and stands in front of a
 * borrowed signer that may be absent. Each forwarder tests the pointer when called and returns
 * either the signer's own task or one from the helpers, so nothing here awaits. Without a signer,
 * vault work yields a failing task, while plain questions such as walletExists get a fixed
 * default.
 */
#include "platform/wallet_signer.h"

#include "platform/wallet_core/wallet_error.h"

#include <algorithm>

namespace zk {

namespace wallet_signer_detail {

// What a vault call answers on a host with no vault behind it.
template <typename T>
QCoro::Task<T> noVault() {
    // A QCoro task starts running when called and stores what it throws, so the caller meets
    // unsupported on awaiting the task, not at the call.
    throw wallet::WalletException(wallet::WalletError::unsupported);
    // Not reached, but its presence makes the function a coroutine; without it the exception would
    // leave the call itself.
    co_return T{};
}

// A task without a result has no T{} to hand back, so void gets its own body with a plain
// co_return.
template <>
QCoro::Task<> noVault<void>() {
    throw wallet::WalletException(wallet::WalletError::unsupported);
    co_return;
}

QCoro::Task<bool> answer(bool value) { co_return value; }
QCoro::Task<> done() { co_return; }

}  // namespace wallet_signer_detail

qint64 WalletVaultState::waitCapMs() const {
    if (failures <= 4) return 0;
    if (failures == 5) return 30000;
    if (failures == 6) return 60000;
    if (failures == 7) return 300000;
    return 900000;
}

// lockedUntilMs is wall time, so the cap also bounds the result when the clock is set back: 6
// failures with 90000 ms left give 60000. A lock-out already past comes out negative and becomes
// 0. Up to 4 failures the cap is 0 and wins over any lockedUntilMs.
qint64 WalletVaultState::waitMsAt(qint64 nowMs) const {
    if (!lockedUntilMs) return 0;
    return std::max<qint64>(0, std::min(waitCapMs(), *lockedUntilMs - nowMs));
}

bool WalletSignerDelegate::supportsWalletSigning() const {
    return m_walletSigner && m_walletSigner->supportsWalletSigning();
}

// The pointer is read once, here: a signer set later serves later calls and does not redirect a
// task already returned.
QCoro::Task<wallet::WalletAddresses> WalletSignerDelegate::walletAddresses(QString sn) {
    return m_walletSigner ? m_walletSigner->walletAddresses(std::move(sn)) : wallet_signer_detail::noVault<wallet::WalletAddresses>();
}

bool WalletSignerDelegate::walletBackupRequired() const {
    return m_walletSigner && m_walletSigner->walletBackupRequired();
}

QCoro::Task<bool> WalletSignerDelegate::walletBiometricAvailable() {
    return m_walletSigner ? m_walletSigner->walletBiometricAvailable() : wallet_signer_detail::answer(false);
}

// With no signer there is nothing to wait for, so the task completes at once; completion does not
// mean that signing is supported.
QCoro::Task<> WalletSignerDelegate::walletCapabilityReady() {
    return m_walletSigner ? m_walletSigner->walletCapabilityReady() : wallet_signer_detail::done();
}

QCoro::Task<> WalletSignerDelegate::walletChangePassword(QString sn, QByteArray oldKey, QByteArray newKey) {
    return m_walletSigner ? m_walletSigner->walletChangePassword(std::move(sn), std::move(oldKey), std::move(newKey))
                          : wallet_signer_detail::noVault<void>();
}

QCoro::Task<> WalletSignerDelegate::walletCommitCreated(QString sn) {
    return m_walletSigner ? m_walletSigner->walletCommitCreated(std::move(sn)) : wallet_signer_detail::noVault<void>();
}

QCoro::Task<QString> WalletSignerDelegate::walletCreate(QString sn, QByteArray key) {
    return m_walletSigner ? m_walletSigner->walletCreate(std::move(sn), std::move(key)) : wallet_signer_detail::noVault<QString>();
}

QCoro::Task<> WalletSignerDelegate::walletDelete(QString sn) {
    return m_walletSigner ? m_walletSigner->walletDelete(std::move(sn)) : wallet_signer_detail::noVault<void>();
}

QCoro::Task<> WalletSignerDelegate::walletDiscardCreated(QString sn) {
    return m_walletSigner ? m_walletSigner->walletDiscardCreated(std::move(sn)) : wallet_signer_detail::noVault<void>();
}

QCoro::Task<bool> WalletSignerDelegate::walletExists(QString sn) {
    return m_walletSigner ? m_walletSigner->walletExists(std::move(sn)) : wallet_signer_detail::answer(false);
}

QCoro::Task<QString> WalletSignerDelegate::walletExportMnemonic(QString sn, QByteArray key) {
    return m_walletSigner ? m_walletSigner->walletExportMnemonic(std::move(sn), std::move(key)) : wallet_signer_detail::noVault<QString>();
}

QCoro::Task<> WalletSignerDelegate::walletImport(QString sn, QString mnemonic, QByteArray key) {
    return m_walletSigner ? m_walletSigner->walletImport(std::move(sn), std::move(mnemonic), std::move(key))
                          : wallet_signer_detail::noVault<void>();
}

void WalletSignerDelegate::walletLockNow() {
    if (m_walletSigner) m_walletSigner->walletLockNow();
}

WalletPasswordMode WalletSignerDelegate::walletPasswordMode() const {
    return m_walletSigner ? m_walletSigner->walletPasswordMode() : WalletPasswordMode::deviceKey;
}

QCoro::Task<wallet::WalletTxPlan> WalletSignerDelegate::walletPlanTx(QString sn, wallet::BitcoinTransferRequest request) {
    return m_walletSigner ? m_walletSigner->walletPlanTx(std::move(sn), std::move(request)) : wallet_signer_detail::noVault<wallet::WalletTxPlan>();
}

// Fails without a signer instead of giving an empty optional, which would pass for the signer's
// own answer.
QCoro::Task<std::optional<QByteArray>> WalletSignerDelegate::walletSaltGet(QString sn) {
    return m_walletSigner ? m_walletSigner->walletSaltGet(std::move(sn)) : wallet_signer_detail::noVault<std::optional<QByteArray>>();
}

QCoro::Task<QByteArray> WalletSignerDelegate::walletSaltPut(QString sn, QByteArray salt) {
    return m_walletSigner ? m_walletSigner->walletSaltPut(std::move(sn), std::move(salt)) : wallet_signer_detail::noVault<QByteArray>();
}

QCoro::Task<> WalletSignerDelegate::walletSetBiometric(QString sn, bool on, QByteArray key) {
    return m_walletSigner ? m_walletSigner->walletSetBiometric(std::move(sn), on, std::move(key)) : wallet_signer_detail::noVault<void>();
}

QCoro::Task<QString> WalletSignerDelegate::walletSignDigest(QString sn, QString family, QString digest, WalletKeyUnlock unlock,
                                                            bool testnet) {
    // testnet is passed on explicitly; left out, the interface's default of false would replace a
    // caller's true.
    return m_walletSigner ? m_walletSigner->walletSignDigest(std::move(sn), std::move(family), std::move(digest), std::move(unlock),
                                                             testnet)
                          : wallet_signer_detail::noVault<QString>();
}

QCoro::Task<QString> WalletSignerDelegate::walletSignTx(QString sn, wallet::WalletSignRequest request, WalletKeyUnlock unlock) {
    return m_walletSigner ? m_walletSigner->walletSignTx(std::move(sn), std::move(request), std::move(unlock))
                          : wallet_signer_detail::noVault<QString>();
}

WalletTier WalletSignerDelegate::walletTier() const {
    return m_walletSigner ? m_walletSigner->walletTier() : WalletTier::desktop;
}

// A default WalletVaultState would read as no failures and no lock-out, so a missing signer is an
// error here.
QCoro::Task<WalletVaultState> WalletSignerDelegate::walletVaultStatus(QString sn) {
    return m_walletSigner ? m_walletSigner->walletVaultStatus(std::move(sn)) : wallet_signer_detail::noVault<WalletVaultState>();
}

// Without a signer the error is unsupported, not wrongPassword, so callers must not take every
// failure for a mistyped password.
QCoro::Task<> WalletSignerDelegate::walletVerifyPassword(QString sn, QByteArray key) {
    return m_walletSigner ? m_walletSigner->walletVerifyPassword(std::move(sn), std::move(key)) : wallet_signer_detail::noVault<void>();
}

}  // namespace zk
