// The state of the more sign-in options sheet: which providers the server
// offers, whether wallet login is offered (and with which wallets), and the
// shown tab, which moves to the wallets by itself until the user picks one.
#pragma once

#include "core/reply.h"
#include "core/rx.h"
#include "models/account/step_up/step_up_records.h"
#include "repositories/account/oauth/oauth_repository.h"

#include <QObject>
#include <QPair>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

// The known providers of the answer, in the server's order, that may sign in here.
QStringList providersToOffer(const OAuthInfo& info);

struct CryptoEntries {
    bool local = false;
    bool external = false;
    bool any() const { return local || external; }
    bool operator==(const CryptoEntries&) const = default;
};

struct MoreLoginPorts {
    std::function<QCoro::Task<Reply<OAuthInfo>>()> providers;
    std::function<QCoro::Task<Reply<WalletLoginConfig>>()> walletConfig;
    // This host can sign with its own wallet, read once walletCapabilityReady is done (none: at once).
    std::function<bool()> walletCapable;
    std::function<QCoro::Task<>()> walletCapabilityReady;
    std::function<bool(const QString& feature)> featureOn;
    // Opens the loopback receiver of a picked provider ahead of its sign-in.
    std::function<void(const QString& provider)> prime;
};

class MoreLoginState : public QObject {
    Q_OBJECT
public:
    static constexpr int kCryptoTab = 0;
    static constexpr int kProvidersTab = 1;

    explicit MoreLoginState(MoreLoginPorts ports, QObject* parent = nullptr);

    // Starts both loads (the wallet configuration only with "wallet_login" on).
    void start();
    QCoro::Task<> loadProviders();
    QCoro::Task<> loadCrypto();

    bool cryptoOn() const { return m_cryptoOn; }
    const Rx<int>& tab() const { return m_tab; }
    // none while loading.
    const Rx<std::optional<QStringList>>& providers() const { return m_providers; }
    const Rx<std::optional<CryptoEntries>>& crypto() const { return m_crypto; }
    bool touched() const { return m_touched; }
    // A tab the user picked.
    void selectTab(int index);
    // A provider the user picked: its receiver opens now.
    void primeProvider(const QString& provider) const;

private:
    MoreLoginPorts m_ports;
    bool m_cryptoOn = false;
    bool m_touched = false;
    Rx<int> m_tab{kProvidersTab};
    Rx<std::optional<QStringList>> m_providers;
    Rx<std::optional<CryptoEntries>> m_crypto;
};

}  // namespace zk
