/*
 * Loads what the more sign-in options sheet shows, as two independent detached tasks, one for the
 * providers and one for the wallets. Each result stays none while loading and then gets a value
 * even when the fetch throws or brings nothing, so the sheet can tell "still loading" from
 * "nothing offered". The wallet load may also move the tab, unless the user has picked one.
 */
#include "features/account/guide_auth/more_login_state.h"

#include "core/uncaught_error.h"

#include <QPointer>

namespace zk {

// Skips ids without a display name, repeated ids and those whose effective mode is none. For
// example, known ids a, b, a with b at none give just a.
QStringList providersToOffer(const OAuthInfo& info) {
    QStringList out;
    for (const QString& id : info.providers) {
        if (oauthDisplayName(id).isEmpty() || out.contains(id)) continue;
        if (oauthEffectiveMode(info, id) != OAuthMode::none) out << id;
    }
    return out;
}

MoreLoginState::MoreLoginState(MoreLoginPorts ports, QObject* parent) : QObject(parent), m_ports(std::move(ports)) {
    m_cryptoOn = m_ports.featureOn && m_ports.featureOn(QStringLiteral("wallet_login"));
    // loadCrypto is not started in this case, so the empty answer is set here; otherwise the
    // wallets would look as if they were loading forever.
    if (!m_cryptoOn) m_crypto.set(CryptoEntries{});
}

void MoreLoginState::start() {
    runDetached(loadProviders(), QStringLiteral("more sign-in providers"));
    if (m_cryptoOn) runDetached(loadCrypto(), QStringLiteral("more sign-in wallets"));
}

QCoro::Task<> MoreLoginState::loadProviders() {
    QPointer<MoreLoginState> self(this);
    QStringList offered;
    if (m_ports.providers) {
        try {
            auto fetching = m_ports.providers();
            const Reply<OAuthInfo> reply = co_await fetching;
            if (reply.value) offered = providersToOffer(*reply.value);
        } catch (const std::exception&) {
            offered.clear();
        }
    }
    if (self) m_providers.set(offered);
}

QCoro::Task<> MoreLoginState::loadCrypto() {
    QPointer<MoreLoginState> self(this);
    CryptoEntries entries;
    try {
        if (m_ports.walletConfig) {
            auto fetching = m_ports.walletConfig();
            const Reply<WalletLoginConfig> reply = co_await fetching;
            if (!self) co_return;
            if (reply.value && reply.value->enable) {
                if (m_ports.walletCapabilityReady) {
                    auto knowing = m_ports.walletCapabilityReady();
                    co_await knowing;
                    if (!self) co_return;
                }
                // Read after the wait above, as the capability is not settled before it.
                entries.local = m_ports.walletCapable && m_ports.walletCapable() && m_ports.featureOn &&
                                m_ports.featureOn(QStringLiteral("wallet"));
                entries.external = reply.value->external.has_value();
            }
        }
    } catch (const std::exception&) {
        // A throw midway drops a half-filled answer, so neither wallet is offered.
        entries = {};
    }
    if (!self) co_return;
    m_crypto.set(entries);
    if (!m_touched && entries.any()) m_tab.set(kCryptoTab);
}

void MoreLoginState::primeProvider(const QString& provider) const {
    if (m_ports.prime) m_ports.prime(provider);
}

void MoreLoginState::selectTab(int index) {
    // Set even when the index is the one already shown: picking the current tab also stops the
    // automatic move.
    m_touched = true;
    m_tab.set(index);
}

}  // namespace zk
