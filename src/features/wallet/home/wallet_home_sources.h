// The wallet home's payer sources: the local wallet and the external addresses
// bound to the account (mainnet view only), the one shown and the stored pick,
// and the external-wallet service's list, connections and account switches it
// follows. The page hears when the shown source became another. Nothing
// changes after close.
#pragma once

#include "core/rx.h"
#include "models/wallet/common/wallet_config.h"
#include "models/wallet/common/wallet_source.h"

#include <QList>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

class ExtWalletService;
class WalletStores;

// The networks an external source may pay on: the configured EVM networks with a chain id that
// the WalletConnect configuration lists, only its verified chain for a one-chain address.
QList<WalletNetwork> walletExtNetworks(const WalletConfig& config, const QStringList& wcNetworks, const WalletSource& source);
// The first configured EVM network's name for the chain, else "eip155:" and the id.
QString walletExtChainName(const std::optional<WalletConfig>& config, qint64 chainId);
// The source the home shows: the local one while setting it up on an empty home, else the
// stored pick when listed, else the local one when it exists, else the first listed one.
WalletSource walletChooseSource(const QList<WalletSource>& sources, const QString& stored, bool localSetupOnEmpty,
                                bool hasLocal);

struct WalletHomeSourcesDeps {
    ExtWalletService* ext = nullptr;       // none: the local wallet is the only source
    const WalletStores* stores = nullptr;  // required: the stored pick
    std::function<QString()> sn;           // the page's account; "" none
    // The home shows the local wallet as a source; the home is empty; the mainnet is viewed.
    std::function<bool()> hasLocal;
    std::function<bool()> emptyHome;
    std::function<bool()> mainnetViewed;
    // The viewed net's configuration, for the networks an external source pays on.
    std::function<const std::optional<WalletConfig>&()> config;
    // The shown source became another; refresh: read what it shows.
    std::function<void(bool refresh)> switched;
    // The service's bound list, list state or payments changed: the pending payments are stale.
    std::function<void()> pendingStale;
    // A payment of the page's account changed (the other net's count is stale too).
    std::function<void()> paymentsChanged;
};

class WalletHomeSources : public QObject {
    Q_OBJECT
public:
    explicit WalletHomeSources(WalletHomeSourcesDeps deps, QObject* parent = nullptr);
    ~WalletHomeSources() override;

    // --- state
    const Rx<WalletSource>& source() const { return m_source; }
    const Rx<bool>& localSetup() const { return m_localSetup; }
    // An address the external wallet switched to that is not bound yet; "" none.
    const Rx<QString>& changedAddress() const { return m_changedAddress; }
    // Moves on whenever the service's list, list state or connections change.
    const Rx<int>& revision() const { return m_revision; }

    QList<WalletSource> list() const;
    bool extAvailable() const;
    bool tappable() const { return list().size() >= 2 || extAvailable(); }
    std::optional<WalletSource> extSource() const;
    bool listFailed() const;
    bool showListError() const;
    QList<WalletNetwork> extNetworks(const WalletSource& source) const;
    // The curated wallet's logo of an external source; "" none.
    QString assetOf(const WalletSource& source) const;

    // --- intents
    void bind();
    void unbind();
    // Chooses the shown source again (the stored pick, the setup, what is listed).
    void resolve(bool refresh = true);
    // Stores the pick and shows it.
    void select(const WalletSource& source);
    // Shows the local wallet's setup (on an empty home).
    void startLocalSetup();
    void close();

private:
    QString walletIdOf(const QString& address) const;
    void onAccountChanged(const QString& address, bool bound);

    WalletHomeSourcesDeps m_deps;
    Rx<WalletSource> m_source;
    Rx<bool> m_localSetup{false};
    Rx<QString> m_changedAddress;
    Rx<int> m_revision{0};
    QList<QMetaObject::Connection> m_subs;
    bool m_closed = false;
};

}  // namespace zk
