/*
 * Builds the send page's form for one load. load() takes a ticket, waits for the signer, settles
 * who pays and then hands over to the external part or to loadLocal(), which reads the vault and
 * the repository and fills the form. The page may close or load again during a wait, so the
 * loader's QPointer is tested first and the ticket second before the work goes on. An ended load
 * leaves the page as the step that stopped it set it.
 */
#include "features/wallet/send/wallet_send_loader.h"

#include "core/translator.h"
#include "features/wallet/send/wallet_send_ext.h"
#include "features/wallet/send/wallet_send_form.h"
#include "features/wallet/send/wallet_send_payer.h"
#include "features/wallet/send/wallet_send_relay.h"
#include "features/wallet/send/wallet_send_tracker.h"
#include "models/wallet/common/wallet_exception.h"
#include "platform/wallet_core/wallet_address.h"
#include "platform/wallet_signer.h"
#include "repositories/wallet/common/wallet_repository.h"

#include <QPointer>

namespace zk {

namespace wallet_send_loader_detail {

// The order here is the order of the unregistered list built below. A family not named here lands
// in neither result, so its networks offer no assets.
const QStringList& families() {
    static const QStringList list{QStringLiteral("evm"), QStringLiteral("tron"), QStringLiteral("btc"), QStringLiteral("sol")};
    return list;
}

}  // namespace wallet_send_loader_detail

// Example: the networks use evm and tron, and only evm is registered, with the vault's own
// address. Then own holds evm and unregistered holds tron; btc and sol are skipped because no
// network uses them.
WalletSendOwn walletSendOwnAddresses(const WalletConfig& config, const QMap<QString, QString>& registered,
                                     const std::optional<wallet::WalletAddresses>& vault, bool needsRepair) {
    QStringList used;
    for (const WalletNetwork& n : config.networks)
        if (!used.contains(n.family)) used << n.family;
    WalletSendOwn out;
    for (const QString& family : wallet_send_loader_detail::families()) {
        if (!used.contains(family)) continue;
        const QString address = registered.value(family);
        if (address.isEmpty()) {
            out.unregistered << family;
            continue;
        }
        // The vault has given no addresses in this state, so comparing would put each family among
        // the unregistered ones.
        if (needsRepair) {
            out.own.insert(family, address);
            continue;
        }
        const QString mine = vault ? vault->of(family, config.isTestnet()) : QString();
        if (!mine.isEmpty() && wallet::WalletAddressCheck::sameAddress(family, mine, address))
            out.own.insert(family, address);
        else
            out.unregistered << family;
    }
    return out;
}

WalletSendLoader::WalletSendLoader(WalletSendContext& context, WalletSendForm& form, WalletSendTracker& tracker,
                                   WalletSendRelay& relay, WalletSendPayer& payer)
    : m_context(context), m_form(form), m_tracker(tracker), m_relay(relay), m_payer(payer) {}

QCoro::Task<> WalletSendLoader::load() {
    QPointer<WalletSendLoader> self(this);
    WalletSendContext& c = m_context;
    const quint64 ticket = c.nextLoad();
    c.setPhase(WalletSendPhase::loading);
    c.setError(QString());
    m_tracker.clearUnreadable();
    c.setSn(c.deps().accountSn ? c.deps().accountSn() : QString());
    IWalletSigner* channel = c.deps().channel;
    auto settling = channel->walletCapabilityReady();
    co_await settling;
    if (!self || c.stale(ticket)) co_return;
    if (c.sn().isEmpty()) {
        c.refuse();
        co_return;
    }
    bool local = false;
    if (channel->supportsWalletSigning()) {
        try {
            auto asking = channel->walletExists(c.sn());
            local = co_await asking;
            // Support is read again because it may have changed during the wait.
            if (self) local = local && channel->supportsWalletSigning();
        } catch (...) {
            // A failed query counts as no local wallet, so an external payer can still be picked
            // below.
            local = false;
        }
    }
    if (!self || c.stale(ticket)) co_return;
    m_payer.setLocalAvailable(local);
    // An external payer: a reopened external payment, the preset's or stored choice.
    auto priming = m_payer.ext().prime();
    co_await priming;
    if (!self || c.stale(ticket)) co_return;
    auto reopening = m_payer.ext().loadRecord(ticket);
    const bool reopened = co_await reopening;
    // A reopened payment ends the load here, before pick() and setPayer() could put another payer
    // in its place.
    if (!self || c.stale(ticket) || reopened) co_return;
    const std::optional<WalletSource> payer = m_payer.ext().pick(local);
    if (!payer) {
        c.refuse();
        co_return;
    }
    c.setPayer(*payer);
    if (c.payerIsExternal()) {
        auto loading = m_payer.ext().load(ticket);
        co_await loading;
        co_return;
    }
    if (!local) {
        c.refuse();
        co_return;
    }
    co_await loadLocal(ticket);
}

QCoro::Task<> WalletSendLoader::loadLocal(quint64 ticket) {
    QPointer<WalletSendLoader> self(this);
    WalletSendContext& c = m_context;
    IWalletSigner* channel = c.deps().channel;
    bool needsRepair = false;
    std::optional<wallet::WalletAddresses> vault;
    try {
        auto reading = channel->walletAddresses(c.sn());
        vault = co_await reading;
    } catch (const WalletException& e) {
        if (!self || c.stale(ticket)) co_return;
        // Only this error lets the load go on: vault stays empty and the flag makes
        // walletSendOwnAddresses() take the registered addresses.
        if (e.error() == WalletError::needsRepair) {
            needsRepair = true;
        } else {
            c.fail(zk::tr(QStringLiteral("wallet_addr_failed")));
            co_return;
        }
    }
    if (!self || c.stale(ticket)) co_return;

    // One copy of the net serves both requests and the check of the reply, even if the context's
    // net changes during the waits.
    const WalletNet viewNet = c.net();
    auto configuring = c.deps().repository->config(viewNet);
    auto listing = c.deps().repository->list(viewNet);
    const Reply<WalletConfig> configReply = co_await configuring;
    const Reply<QList<WalletAddressInfo>> listReply = co_await listing;
    if (!self || c.stale(ticket)) co_return;
    if (!configReply.value || !configReply.value->servesNet(viewNet)) {
        c.fail(configReply.value ? zk::tr(QStringLiteral("wallet_load_failed")) : walletSendReplyText(configReply.result));
        co_return;
    }
    c.setConfig(configReply.value);
    if (m_relay.busy()) {
        c.fail(zk::tr(QStringLiteral("wallet_relay_busy")));
        co_return;
    }

    try {
        // When a transfer is restored the load ends and no form is built. This runs before the
        // address list is judged, so a failed list request does not keep a saved transfer from
        // being restored.
        if (m_tracker.restore()) co_return;
    } catch (const std::exception& e) {
        c.log(QStringLiteral("wallet send: reading the pending transfers failed: ") + QString::fromUtf8(e.what()));
        c.fail(zk::tr(QStringLiteral("wallet_load_failed")));
        co_return;
    }
    if (c.relayRequest() && !m_relay.gate()) co_return;

    if (!listReply.value) {
        c.fail(walletSendReplyText(listReply.result));
        co_return;
    }
    QMap<QString, QString> registered;
    // A later entry for the same chain replaces an earlier one, and a chain whose address is empty
    // counts as unregistered.
    for (const WalletAddressInfo& info : *listReply.value)
        if (!info.address.isEmpty()) registered.insert(info.chain, info.address);

    // Copied, because it is still needed after the waits below, when the context may hold another
    // one.
    const WalletConfig config = *c.config().get();
    const WalletSendOwn own = walletSendOwnAddresses(config, registered, vault, needsRepair);
    c.setOwn(own.own);
    m_form.setUnregistered(own.unregistered);

    QList<WalletSendAsset> assets;
    // Each network gives its native coin first and then its tokens, so a network with two tokens
    // adds three assets. firstAsset() relies on this order when it takes the first match.
    for (const WalletNetwork& n : config.networks) {
        if (!own.own.contains(n.family)) continue;
        assets << WalletSendAsset{n, n.native};
        for (const WalletToken& t : n.tokens) assets << WalletSendAsset{n, t};
    }
    if (assets.isEmpty()) {
        const WalletMerchantPay* merchant = c.merchant();
        c.fail(zk::tr(merchant && merchant->topUp ? QStringLiteral("wallet_merchant_topup_unregistered")
                                                  : QStringLiteral("wallet_send_none")));
        co_return;
    }

    const std::optional<WalletSendPreset>& preset = c.preset();
    // At most one of these narrows the list: a sign request goes before a chat peer, and a peer
    // before a shop order. When no list comes back, the load ends without a form.
    if (c.relayRequest()) {
        auto applying = m_relay.applyRelay(ticket, assets);
        const std::optional<QList<WalletSendAsset>> kept = co_await applying;
        if (!self || c.stale(ticket) || !kept) co_return;
        assets = *kept;
    } else if (preset && !preset->peer.isEmpty()) {
        auto applying = m_form.applyPeer(ticket, assets);
        const std::optional<QList<WalletSendAsset>> kept = co_await applying;
        if (!self || c.stale(ticket) || !kept) co_return;
        assets = *kept;
    } else if (c.merchant()) {
        const std::optional<QList<WalletSendAsset>> kept = m_form.applyMerchant(assets);
        if (!kept) co_return;
        assets = *kept;
    }
    m_form.setAssets(assets);
    m_form.choose(firstAsset(assets, config));
    // The form is shown before the balances are asked for, so a slow balance request does not hold
    // it back.
    c.setPhase(WalletSendPhase::form);
    co_await m_form.refreshBalances(ticket);
}

WalletSendAsset WalletSendLoader::firstAsset(const QList<WalletSendAsset>& assets, const WalletConfig& config) const {
    if (const std::optional<WalletSendAsset> current = m_form.asset().get()) {
        std::optional<WalletSendAsset> kept;
        // The entry of the new list is returned rather than the old object, so the form gets this
        // load's network and token data.
        for (const WalletSendAsset& a : assets)
            if (a == *current) kept = a;
        if (kept) return *kept;
    }
    const std::optional<WalletSendPreset>& preset = m_context.preset();
    if (preset && !preset->network.isEmpty()) {
        WalletChainTree tree(config.networks);
        if (const std::optional<WalletNetwork> picked = tree.pick(preset->network, config.networks)) {
            for (const WalletSendAsset& a : assets)
                if (a.network.key == picked->key) return a;
        }
    }
    return assets.first();
}

}  // namespace zk
