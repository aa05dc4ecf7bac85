/*
 * Puts the device's key vault behind the wallet channel and builds the objects that use it. A
 * request from the step-up vault, the wallet password or the clean-up goes to the host object,
 * which passes it to the channel, whose native side is the vault host registered here. The order
 * of registration matters: the native side, the channel, the link between host and channel, then
 * the users, so that the reverse teardown ends each user before what it relies on.
 */
#include "app/startup/register_wallet_vault.h"

#include "core/clock.h"
#include "core/registry.h"
#include "platform/channels/native_channel.h"
#include "platform/platform_pc.h"
#include "platform/wallet_core/wallet_vault_host.h"
#include "services/wallet/state/wallet_cleanup_vault.h"
#include "services/wallet/state/wallet_local_cleanup.h"
#include "services/wallet/state/wallet_password.h"

#include <QPointer>
#include <QStandardPaths>

#include <stdexcept>

namespace zk {

namespace register_wallet_vault_detail {

// The native side stays registered for as long as the registry holds this.
class VaultHostRegistration {
public:
    // The handler is taken from the member, because the parameter has already been moved from.
    explicit VaultHostRegistration(wallet::WalletVaultHost host) : m_host(std::move(host)) {
        NativeChannel::registerNativeSide(QString::fromLatin1(wallet::kWalletChannelName), m_host.channelHandler());
    }
    ~VaultHostRegistration() { NativeChannel::unregisterNativeSide(QString::fromLatin1(wallet::kWalletChannelName)); }
    // No copies: the destructor of a copy would unregister the channel's name while the first
    // object still serves it.
    VaultHostRegistration(const VaultHostRegistration&) = delete;
    VaultHostRegistration& operator=(const VaultHostRegistration&) = delete;

private:
    wallet::WalletVaultHost m_host;
};

// Takes the channel back from the host object before the channel goes (the
// registry tears down in reverse order, and the host outlives the channel).
class HostSignerLink {
public:
    HostSignerLink(PlatformPC& host, IWalletSigner& signer) : m_host(&host) { host.setWalletSigner(&signer); }
    ~HostSignerLink() {
        if (m_host) m_host->setWalletSigner(nullptr);
    }
    HostSignerLink(const HostSignerLink&) = delete;
    HostSignerLink& operator=(const HostSignerLink&) = delete;

private:
    // Turns null by itself if the host object is destroyed first, and the destructor then leaves
    // it alone.
    QPointer<PlatformPC> m_host;
};

}  // namespace register_wallet_vault_detail

// Only notFound becomes an empty address, so an empty result means that there is no wallet. Other
// errors reach the caller and cannot be mistaken for that.
QCoro::Task<QString> WalletStepUpVault::evmAddress(QString sn) {
    try {
        auto reading = m_channel.walletAddresses(sn);
        wallet::WalletAddresses addresses = co_await reading;
        co_return std::move(addresses.evm);
    } catch (const WalletException& e) {
        if (e.error() != WalletError::notFound) throw;
    }
    co_return QString();
}

QCoro::Task<QString> WalletStepUpVault::signDigest(QString sn, QString family, QString digestHex, WalletUnlock unlock) {
    WalletKeyUnlock key = unlock.kind == WalletUnlock::Kind::biometric ? WalletKeyUnlock::byBiometrics()
                                                                         : WalletKeyUnlock::password(unlock.key);
    auto signing = m_channel.walletSignDigest(sn, family, digestHex, std::move(key));
    co_return co_await signing;
}

// The remaining wait is worked out against the clock at the time of the call, and locked follows
// from it: 1500 ms left gives locked, 0 gives not locked. The result is a snapshot and does not
// count down.
QCoro::Task<WalletVaultStatus> WalletStepUpVault::status(QString sn) {
    auto reading = m_channel.walletVaultStatus(sn);
    const WalletVaultState state = co_await reading;
    WalletVaultStatus out;
    out.waitMs = state.waitMsAt(m_clock.nowMs());
    out.locked = out.waitMs > 0;
    co_return out;
}

// Not a coroutine itself: it hands back the password service's own task, so the caller awaits that
// one directly.
QCoro::Task<QByteArray> WalletStepUpVault::derivePasswordKey(QString sn, QString password) {
    return m_password.derive(std::move(sn), std::move(password));
}

WalletVaultServices registerWalletVault(Registry& reg, WalletVaultDeps deps) {
    namespace d = register_wallet_vault_detail;
    // The legacy salts and the folder are left out of this check, since both have a meaning when
    // empty.
    if (!deps.ports || !deps.cleanupPoints || !deps.clock || !deps.host)
        throw std::logic_error("the wallet vault needs its ports, a clock and the host object");
    QString folder = deps.folder;
    if (folder.isEmpty()) folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/wallet");
    reg.put(std::make_unique<d::VaultHostRegistration>(wallet::WalletVaultHost({folder, {}})), {}, true);

    WalletVaultServices out;
    out.channel = reg.put(std::make_unique<WalletChannel>(), {}, true);
    reg.put(std::make_unique<d::HostSignerLink>(*deps.host, *out.channel), {}, true);
    // The users below get the host object and not the channel, so the link above has to be in
    // place before one of them makes a call.
    out.signer = deps.host;
    WalletPassword::Deps password;
    password.vault = out.signer;
    password.legacy = deps.legacySalts;
    out.password = reg.put(std::make_unique<WalletPassword>(std::move(password)), {}, true);

    // Holds plain references to the signer, the password and the clock. The password is registered
    // before it for that reason, and the host and the clock must outlive the registry's entry.
    deps.ports->vault = reg.put(std::make_unique<WalletStepUpVault>(*out.signer, *out.password, *deps.clock), {}, true);
    deps.cleanupPoints->vault = reg.put(std::make_unique<WalletCleanupVault>(*out.signer, *out.password), {}, true);
    return out;
}

}  // namespace zk
