/*
 * Decides what a chat card may claim by checking it against a cached wallet configuration. A judge
 * asks the cache for the card's net, which may start a load as a side effect, and copies what is
 * usable at that moment; its later answers come from that copy and the card. A load ends by
 * settling the slot, which bumps the revision so bubbles can judge again, or by failing, which
 * leaves the held configuration alone and delays the next try.
 */
#include "services/wallet/state/wallet_card_judge.h"

#include "core/translator.h"
#include "core/uncaught_error.h"
#include "models/wallet/common/wallet_tx_url.h"
#include "platform/wallet_core/wallet_address.h"

namespace zk {

WalletCardConfig::WalletCardConfig(Load load, const Clock* clock, QObject* parent)
    : QObject(parent), m_load(std::move(load)), m_clock(clock ? clock : &Clock::system()) {}

bool WalletCardConfig::expired(const Slot& s) const { return !s.loadedAt || now() - *s.loadedAt >= kFreshMs; }

// Between 10 and 30 minutes of age both things happen: a reload is tried and the held answer is
// still returned. An age of 600,000 ms asks for the reload, 1,800,000 ms is still served, and
// 1,800,001 ms gives an empty Use.
WalletCardConfig::Use WalletCardConfig::use(WalletNet net) {
    if (expired(slot(net))) ensure(net);
    const Slot& s = slot(net);
    // Past 30 minutes the held configuration is not used, although the slot keeps it.
    if (s.loadedAt && now() - *s.loadedAt <= kUsableMs)
        return Use{s.unavailable, s.unavailable ? std::nullopt : s.config};
    return Use{};
}

void WalletCardConfig::ensure(WalletNet net) {
    Slot& s = slot(net);
    if (s.inflight) return;
    if (s.retryAt && now() < *s.retryAt) return;
    s.wanted = true;
    // Set before the task starts, so another card painted meanwhile does not start a second load.
    s.inflight = true;
    runDetached(refresh(net), QStringLiteral("wallet card configuration"));
}

QCoro::Task<> WalletCardConfig::refresh(WalletNet net) {
    QPointer<WalletCardConfig> self(this);
    slot(net).inflight = true;
    std::optional<Reply<WalletConfig>> reply;
    try {
        Reply<WalletConfig> got = co_await m_load(net);
        reply = std::move(got);
    } catch (...) {
        // A thrown step counts as a failed refresh.
    }
    // The cache may have been destroyed during the load, so no member may be touched before this
    // test.
    if (!self) co_return;
    slot(net).inflight = false;
    if (!reply) {
        failed(net);
        co_return;
    }
    const bool testnet = net == WalletNet::testnet;
    if (reply->ok()) {
        const WalletConfig& config = *reply->value;
        if (config.servesNet(net) && (!testnet || config.testnetOpen())) {
            settle(net, config, false);
        } else if (testnet) {
            // Counts as an answer, not a failure: it is held like a configuration, so testnet is
            // asked about again after 10 minutes and no back-off applies.
            settle(net, std::nullopt, true);  // the server offers no testnet
        } else {
            // A reply that does not serve mainnet counts as a failure, so an older configuration
            // stays in use until it passes 30 minutes.
            failed(net);
        }
        co_return;
    }
    if (testnet && reply->result.key() == QLatin1String("wallet.net_unavailable")) {
        settle(net, std::nullopt, true);
        co_return;
    }
    failed(net);
}

void WalletCardConfig::settle(WalletNet net, std::optional<WalletConfig> config, bool unavailable) {
    Slot& s = slot(net);
    s.config = std::move(config);
    s.unavailable = unavailable;
    s.loadedAt = now();
    s.retryAt.reset();
    s.backoff = kFirstBackoffMs;
    // Bumped last, so a repaint reads the finished slot. It moves even when the reloaded
    // configuration equals the old one.
    m_revision.set(m_revision.get() + 1);
}

// The waits run 3, 6, 12, 24, 48, 96, 192 and then 300 s each time, until a load settles and
// resets them.
void WalletCardConfig::failed(WalletNet net) {
    Slot& s = slot(net);
    s.retryAt = now() + s.backoff;
    s.backoff = std::min(kMaxBackoffMs, s.backoff * 2);
}

void WalletCardConfig::foreground() {
    for (const WalletNet net : {WalletNet::mainnet, WalletNet::testnet})
        if (slot(net).wanted && expired(slot(net))) ensure(net);
}

std::optional<WalletNetwork> walletCardLocalNetwork(const std::optional<WalletConfig>& config, const WalletTransferCard& card) {
    if (!config) return std::nullopt;
    std::optional<WalletNetwork> network = config->byKey(card.network);
    if (!network || network->family != card.chain) return std::nullopt;
    return network;
}

std::optional<WalletToken> walletCardLocalToken(const std::optional<WalletConfig>& config, const WalletTransferCard& card) {
    const std::optional<WalletNetwork> network = walletCardLocalNetwork(config, card);
    if (!network) return std::nullopt;
    if (card.contract.isEmpty()) return network->native;
    // EVM hex addresses can differ in letter case alone because of their checksum form; in other
    // families case can be part of the address.
    const bool evm = network->family == QLatin1String("evm");
    for (const WalletToken& t : network->tokens)
        if (evm ? t.contract.compare(card.contract, Qt::CaseInsensitive) == 0 : t.contract == card.contract) return t;
    return std::nullopt;
}

// A card that names a local contract with 6 decimals but claims 18 gives false, not none.
std::optional<bool> walletCardTokenMatches(const std::optional<WalletConfig>& config, const WalletTransferCard& card) {
    if (!walletCardLocalNetwork(config, card)) return std::nullopt;
    const std::optional<WalletToken> token = walletCardLocalToken(config, card);
    return token && token->symbol == card.symbol && token->decimals == card.decimals;
}

bool walletCardExtMine(const WalletTransferCard& card, const std::optional<WalletNetwork>& network,
                       const std::optional<QList<WalletCardExtAddress>>& bound) {
    // The chainId test keeps a network without an id from matching a bound address whose chainId
    // is still the default 0.
    if (card.chain != QLatin1String("evm") || !network || network->chainId <= 0 || !bound) return false;
    for (const WalletCardExtAddress& a : *bound) {
        const bool counts = a.kind == 1 || ((a.kind == 2 || a.kind == 3) && a.chainId == network->chainId);
        if (counts && wallet::WalletAddressCheck::sameAddress(u"evm", a.address, card.to)) return true;
    }
    return false;
}

WalletCardJudge WalletCardJudge::of(const WalletTransferCard& card, bool mine, WalletCardConfig& configs) {
    WalletCardJudge j;
    j.m_card = card;
    j.m_mine = mine;
    j.m_net = walletNetOf(card.net);
    // A net name that walletNetOf does not know returns before the cache is asked, so it starts no
    // load.
    if (!j.m_net) {
        j.m_netMismatch = true;
        return j;
    }
    const WalletCardConfig::Use use = configs.use(*j.m_net);
    j.m_netMismatch = use.unavailable;
    if (!j.m_netMismatch) {
        j.m_config = use.config;
        j.m_network = walletCardLocalNetwork(j.m_config, card);
    }
    return j;
}

QString WalletCardJudge::networkName() const {
    if (m_netMismatch) return zk::tr(QStringLiteral("wallet_card_net_mismatch"));
    return m_network ? m_network->name : zk::tr(QStringLiteral("wallet_card_unknown_network"));
}

std::optional<WalletToken> WalletCardJudge::token() const {
    if (!m_config || m_netMismatch) return std::nullopt;
    return walletCardLocalToken(m_config, m_card);
}

std::optional<bool> WalletCardJudge::tokenMatch() const {
    if (!m_config || m_netMismatch) return std::nullopt;
    return walletCardTokenMatches(m_config, m_card);
}

bool WalletCardJudge::unreviewed() const {
    const std::optional<WalletToken> t = token();
    return t && t->rank() == 3;
}

// tokenMatch is compared with a held true because an optional holding false would also test as
// true.
bool WalletCardJudge::unverified() const {
    return !(m_mine && !m_netMismatch && m_config && tokenMatch() == std::optional<bool>(true) && !unreviewed());
}

bool WalletCardJudge::compareTo() const { return !m_mine && m_config && !m_netMismatch && m_network; }

std::optional<QString> WalletCardJudge::url() const {
    if (!m_config || m_netMismatch || !m_network) return std::nullopt;
    return walletTxUrl(*m_config, *m_network, m_card.txid);
}

}  // namespace zk
