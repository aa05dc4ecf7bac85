// What this device can say about a chat transfer card: the server's wallet
// configuration of the card's net, kept in a small per-net cache that bubbles
// share (fresh for 10 minutes, used up to 30, refreshed behind a doubling
// back-off after failures), and the verdict on one card against it. Nothing
// here looks at a chain: a peer's card is always unverified.
#pragma once

#include "core/clock.h"
#include "core/reply.h"
#include "core/rx.h"
#include "models/wallet/common/wallet_config.h"
#include "models/wallet/common/wallet_net.h"
#include "services/wallet/state/wallet_transfer_card.h"

#include <QObject>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

class WalletCardConfig : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kFreshMs = 600'000;
    static constexpr qint64 kUsableMs = 1'800'000;
    static constexpr qint64 kFirstBackoffMs = 3'000;
    static constexpr qint64 kMaxBackoffMs = 300'000;

    using Load = std::function<QCoro::Task<Reply<WalletConfig>>(WalletNet net)>;
    WalletCardConfig(Load load, const Clock* clock, QObject* parent = nullptr);

    struct Use {
        bool unavailable = false;
        std::optional<WalletConfig> config;  // none when unavailable or not fresh enough
    };
    // The net's state; starts a refresh when the slot is 10 minutes old or never loaded.
    Use use(WalletNet net);
    // Starts a refresh unless one runs or the back-off holds.
    void ensure(WalletNet net);
    QCoro::Task<> refresh(WalletNet net);
    // The app came back to the front: slots that cards asked for and that are stale load again.
    void foreground();
    // Bumped whenever a slot's configuration or availability changes (bubbles repaint).
    const Rx<int>& revision() const { return m_revision; }

    // For tests and the bench: the slot's times.
    std::optional<qint64> loadedAt(WalletNet net) const { return slot(net).loadedAt; }
    std::optional<qint64> retryAt(WalletNet net) const { return slot(net).retryAt; }
    bool inflight(WalletNet net) const { return slot(net).inflight; }

private:
    struct Slot {
        std::optional<WalletConfig> config;
        bool unavailable = false;
        std::optional<qint64> loadedAt;
        std::optional<qint64> retryAt;
        qint64 backoff = kFirstBackoffMs;
        bool inflight = false;
        bool wanted = false;
    };
    Slot& slot(WalletNet net) { return net == WalletNet::testnet ? m_testnet : m_mainnet; }
    const Slot& slot(WalletNet net) const { return net == WalletNet::testnet ? m_testnet : m_mainnet; }
    bool expired(const Slot& s) const;
    qint64 now() const { return m_clock->nowMs(); }
    void settle(WalletNet net, std::optional<WalletConfig> config, bool unavailable);
    void failed(WalletNet net);

    Load m_load;
    const Clock* m_clock;
    Slot m_mainnet;
    Slot m_testnet;
    Rx<int> m_revision{0};
};

// A bound external wallet's address as the external-wallet service lists it.
struct WalletCardExtAddress {
    int kind = 0;  // 1 counts on every chain; 2 and 3 only on their verified chain
    QString address;
    qint64 chainId = 0;
};

std::optional<WalletNetwork> walletCardLocalNetwork(const std::optional<WalletConfig>& config, const WalletTransferCard& card);
std::optional<WalletToken> walletCardLocalToken(const std::optional<WalletConfig>& config, const WalletTransferCard& card);
// None without a local network; else whether the local token exists with the card's symbol and decimals.
std::optional<bool> walletCardTokenMatches(const std::optional<WalletConfig>& config, const WalletTransferCard& card);
// The recipient is one of the user's bound external EVM wallets (none: the service is absent or not listed).
bool walletCardExtMine(const WalletTransferCard& card, const std::optional<WalletNetwork>& network,
                       const std::optional<QList<WalletCardExtAddress>>& bound);

// The verdict on one card, made anew on every paint of its bubble.
class WalletCardJudge {
public:
    static WalletCardJudge of(const WalletTransferCard& card, bool mine, WalletCardConfig& configs);

    const WalletTransferCard& card() const { return m_card; }
    bool mine() const { return m_mine; }
    std::optional<WalletNet> net() const { return m_net; }
    const std::optional<WalletConfig>& config() const { return m_config; }
    const std::optional<WalletNetwork>& network() const { return m_network; }
    bool netMismatch() const { return m_netMismatch; }

    QString networkName() const;
    std::optional<WalletToken> token() const;
    std::optional<bool> tokenMatch() const;
    bool unreviewed() const;
    bool unverified() const;
    // Only then is the recipient compared with the user's own addresses.
    bool compareTo() const;
    std::optional<QString> url() const;
    bool testnet() const { return !m_netMismatch && m_net == WalletNet::testnet; }

private:
    WalletTransferCard m_card;
    bool m_mine = false;
    std::optional<WalletNet> m_net;
    std::optional<WalletConfig> m_config;
    std::optional<WalletNetwork> m_network;
    bool m_netMismatch = true;
};

}  // namespace zk
