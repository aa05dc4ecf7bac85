/*
 * Drives one transfer from the form to the broadcast. load() settles the account, payer, config
 * and sendable assets, next() turns the form into a checked plan, confirm() signs that plan, and
 * broadcast() stores the signed record, sends it and sorts the reply into done, retry, form or
 * error. m_signed and m_pending carry the signed transaction between those steps, and while
 * m_signed is set neither a new plan nor a new signature can start. Because the page can close
 * during a wait, the long coroutines re-check a QPointer before they go on.
 */
#include "features/wallet_send/wallet_send_controller.h"
#include "features/wallet_send/wallet_sent_reports.h"

#include "services/wallet/wallet_auto_lock.h"

#include "core/snackbar_util.h"
#include "layout/page_chrome.h"
#include "layout/shell_controller.h"
#include "core/text/big_int.h"
#include "core/translator.h"
#include "models/wallet/wallet_exception.h"
#include "models/wallet/wallet_signed_tx.h"
#include "platform/wallet_core/wallet_address.h"
#include "repositories/wallet/wallet_repository.h"
#include "services/step_up/wallet_ports.h"
#include "services/wallet/wallet_channel.h"
#include "services/wallet/wallet_store.h"
#include "services/wallet/wallet_time_limit.h"
#include "services/wallet/wallet_vault_errors.h"
#include "features/wallet_send/wallet_relay_nav.h"
#include "features/wallet_send/wallet_send_ext.h"
#include "features/wallet_send/wallet_send_presets.h"

#include <QPointer>

namespace zk {

namespace wallet_send_controller_detail {

// load() walks this list to match own addresses, so a family missing here gets no own address from
// it, and networks of that family offer nothing to send.
const QStringList& families() {
    static const QStringList list{QStringLiteral("evm"), QStringLiteral("tron"), QStringLiteral("btc"), QStringLiteral("sol")};
    return list;
}

// The reply's message, else "wallet_load_failed".
QString replyText(const Result& result) {
    return result.message().isEmpty() ? zk::tr(QStringLiteral("wallet_load_failed")) : result.message();
}

// Matched by text as well as by code. If that wording changed, unlockAndSign() would treat the
// case as an ordinary signing error and return it to the password prompt instead of keeping it for
// the confirm sheet.
bool isFromMismatch(const WalletException& error) {
    return error.error() == WalletError::failed &&
           error.message().value_or(QString()).contains(QLatin1String("request.from is not this wallet"));
}

// The error code is not looked at; a missing message reads as empty and so does not match.
bool notEnough(const WalletException& error) {
    return error.message().value_or(QString()).contains(QLatin1String("not_enough"));
}

// The vault's own text of a failure, else the fallback.
QString vaultText(const WalletException& error, const QString& fallback) {
    const std::optional<QString> key = walletVaultErrorKey(std::make_exception_ptr(error));
    return key ? zk::tr(*key) : fallback;
}

}  // namespace wallet_send_controller_detail

WalletSendController::WalletSendController(WalletSendDeps deps, std::optional<WalletSendPreset> preset, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)), m_preset(std::move(preset)) {
    // These three are dereferenced without a check in the rest of the class, so a page lacking one
    // of them is refused at construction. Optional helpers such as say, closePage or relayNav are
    // tested where they are used.
    if (!m_deps.channel || !m_deps.repository || !m_deps.stores)
        throw std::logic_error("the send page needs the vault, the wallet repository and the stores");
}

// Defined here, where the helper classes are fully included, because deleting an object through a
// unique_ptr needs its complete type.
WalletSendController::~WalletSendController() = default;

// Built on first use. Code that must not create the helper, such as onClose() and payerOptions(),
// tests m_ext directly instead.
WalletSendExt& WalletSendController::ext() {
    if (!m_ext) m_ext = std::make_unique<WalletSendExt>(*this);
    return *m_ext;
}

// Until the helper exists nothing can be connected, so an external payer counts as not connected,
// while the local wallet needs no connection.
bool WalletSendController::payerNotConnected() const {
    return m_ext ? m_ext->notConnected(m_payer.get()) : walletExternalOf(m_payer.get()) != nullptr;
}

// The local wallet comes first if the vault has it, then the external sources that can pay on this
// network; a relay request gets no external choice. A local wallet plus one fitting external
// source makes two entries, the least payerSelectable() asks for.
QList<WalletSource> WalletSendController::payerOptions(const WalletNetwork& network) const {
    QList<WalletSource> out;
    if (m_localAvailable) out << WalletSource::local();
    if (relayRequest() || !m_ext) return out;
    for (const WalletSource& s : m_ext->sources())
        if (m_ext->canPay(s, network)) out << s;
    return out;
}

bool WalletSendController::payerSelectable() const {
    const std::optional<WalletSendAsset> asset = m_asset.get();
    return !relayRequest() && asset && payerOptions(asset->network).size() >= 2;
}

void WalletSendController::requestPickPayer() { launch(pickPayer()); }

QCoro::Task<> WalletSendController::pickPayer() {
    QPointer<WalletSendController> self(this);
    const std::optional<WalletSendAsset> asset = m_asset.get();
    if (!asset || m_preparing.get() || m_confirming.get() || !m_deps.pickSource) co_return;
    // Called before payerOptions(), which reads m_ext without creating it and would otherwise
    // offer the local wallet alone.
    WalletSendExt* ext = &this->ext();
    WalletSourcePick sheet;
    sheet.current = ext->live(m_payer.get());
    sheet.sources = payerOptions(asset->network);
    sheet.title = zk::tr(QStringLiteral("wallet_src_payer_title"));
    QPointer<WalletSendExt> guard(ext);
    // The picker may still call this after the helper is gone, so the lookup goes through a
    // QPointer and then gives an empty label.
    sheet.assetOf = [guard](const WalletSource& s) { return guard ? guard->walletAsset(s).value_or(QString()) : QString(); };
    auto picking = m_deps.pickSource(std::move(sheet));
    const std::optional<WalletSource> chosen = co_await picking;
    if (!self || isClosed() || !chosen) co_return;
    co_await selectPayer(*chosen);
}

// Works on the form only, and picking the current payer again does nothing. The choice is stored
// for the account, everything tied to the old payer is cleared, and load() runs again because
// assets, own addresses and balances depend on who pays.
QCoro::Task<> WalletSendController::selectPayer(WalletSource source) {
    if (isClosed() || m_preparing.get() || m_confirming.get() || m_phase.get() != WalletSendPhase::form) co_return;
    const QString key = source.key();
    if (key == m_payer.get().key()) co_return;
    // Marked before load() runs, since load() asks the helper to pick the payer again.
    ext().setUserPicked();
    m_payer = source;
    if (!m_sn.isEmpty()) {
        try {
            // A failed store loses only the remembered choice; the switch itself goes on.
            store().setViewSrc(key);
        } catch (const std::exception& e) {
            log(QStringLiteral("wallet send: storing the payer failed: ") + QString::fromUtf8(e.what()));
        }
    }
    ext().reset();
    m_formError = QString();
    m_note = QString();
    // The previous payer's balances and form do not carry over.
    m_balances = QMap<QString, QList<WalletBalance>>{};
    m_balanceErrors = QMap<QString, QString>{};
    // The plan and its input name the old payer's address as the sender, so neither may outlive
    // the switch.
    m_plan = std::nullopt;
    m_input.reset();
    co_await load();
}

// The discarded net() result is deliberate: the call caches the network up front, so a later
// change of the account's view network does not move this page to another one.
void WalletSendController::onInit() {
    BaseController::onInit();
    (void)net();
    updateTitle(zk::tr(QStringLiteral("wallet_send")));
    if (m_deps.shell) m_chrome = m_deps.shell->pageChrome();
    if (m_chrome) {
        m_chrome->enterPage();
        m_chrome->setTitle(zk::tr(QStringLiteral("wallet_send")));
    }
    if (m_deps.lifecycle) {
        WalletChannel* vault = m_deps.channel;
        // The callback captures the channel and not the controller, so locking does not depend on
        // the page still being there. onClose() disposes the watcher.
        m_autoLock = std::make_unique<WalletAutoLock>(*m_deps.lifecycle, [vault] { vault->lockNow(); }, m_deps.time.oneShot);
    }
    if (relayRequest() && m_deps.relayNav) {
        QPointer<WalletSendController> self(this);
        QPointer<WalletRelayNav> nav = m_deps.relayNav;
        // Both callbacks check their QPointers, because navigation may hold them longer than the
        // page lives. onClose() has to unregister with the same request id and owner.
        m_deps.relayNav->registerSend(
            relayRequest()->reqid, this, [self, nav] { if (self && nav) nav->bringToFront(self->routeId()); },
            [self]() -> std::optional<int> { return self ? self->routeId() : std::nullopt; });
    }
    launch(load());
}

// A broadcast still waiting for the server works on its own copies of the signed transaction and
// the record, so resetting m_signed here does not disturb it.
void WalletSendController::onClose() {
    if (m_autoLock) m_autoLock->dispose();
    if (m_ext) m_ext->dispose();
    // The notice needs a pending record that is being sent or waits for a retry. It is left out
    // when saving failed, because the transfer was then not stored.
    if ((m_broadcasting || m_phase.get() == WalletSendPhase::retry) && m_pending.get() && !m_saveFailed && m_deps.say)
        m_deps.say(zk::tr(QStringLiteral("wallet_send_leave_saved")), MessageType::info);
    unlockRelay();
    if (relayRequest() && m_deps.relayNav) m_deps.relayNav->unregisterSend(relayRequest()->reqid, this);
    m_signed.reset();
    m_input.reset();
    // The vault is locked whatever phase the page was in when it closed.
    m_deps.channel->lockNow();
    BaseController::onClose();
}

// Decided once and cached, hence the const_cast in a const getter. The network of a relay request
// wins, then the preset's, then the account's stored view network.
WalletNet WalletSendController::net() const {
    if (!m_net) {
        auto* self = const_cast<WalletSendController*>(this);
        if (m_preset && m_preset->request)
            self->m_net = m_preset->request->net;
        else if (m_preset && m_preset->net)
            self->m_net = *m_preset->net;
        else
            self->m_net = m_deps.stores->viewNetOf(m_deps.accountSn ? m_deps.accountSn() : QString());
    }
    return *m_net;
}

void WalletSendController::log(const QString& line) const {
    if (m_deps.log)
        m_deps.log(line);
    else
        qInfo().noquote() << line;
}

WalletStore WalletSendController::store() const { return m_deps.stores->of(m_sn); }

void WalletSendController::fail(const QString& text) {
    m_error = text;
    m_phase = WalletSendPhase::error;
}

// For cases with nothing to pay from: it says so and closes the page, unlike fail(), which keeps
// the page open on the error panel.
void WalletSendController::refuse() {
    if (isClosed()) return;
    if (m_deps.say) m_deps.say(zk::tr(QStringLiteral("wallet_send_unavailable")), MessageType::fail);
    if (m_deps.closePage) m_deps.closePage();
}

// Gives nothing until load() has set the config, so an empty result does not prove that the key is
// unknown.
std::optional<WalletNetwork> WalletSendController::networkOf(const QString& key) const {
    if (!m_config.get()) return std::nullopt;
    return m_config.get()->byKey(key);
}

void WalletSendController::reload() { launch(load()); }

namespace wallet_send_controller_detail {
// Awaits a task and drops its value so that it can go to launch(); the outcome is still visible in
// the controller's plan, phase and error fields.
template <typename T>
QCoro::Task<> dropResult(QCoro::Task<T> task) {
    co_await task;
}
}  // namespace wallet_send_controller_detail

void WalletSendController::requestNext() { launch(wallet_send_controller_detail::dropResult(next())); }
void WalletSendController::requestTier(const QString& tier) { launch(switchFeeTier(tier)); }
void WalletSendController::requestConfirm(int planSerial) {
    launch(wallet_send_controller_detail::dropResult(confirm(planSerial)));
}
void WalletSendController::requestRetry() { launch(retrySend()); }
void WalletSendController::requestClearPending() { launch(clearPendingByUser()); }
void WalletSendController::finish() {
    if (m_deps.closePage) m_deps.closePage();
}

// Starts or restarts the page. Each run takes a ticket and gives up after a wait once that ticket
// is stale, so overlapping runs do not mix their results. The order matters: the payer first, then
// the config, then an unfinished transfer, and the form only if there is none.
QCoro::Task<> WalletSendController::load() {
    namespace d = wallet_send_controller_detail;
    QPointer<WalletSendController> self(this);
    const quint64 ticket = m_loads.next();
    m_phase = WalletSendPhase::loading;
    m_error = QString();
    m_unreadableKey = QString();
    m_sn = m_deps.accountSn ? m_deps.accountSn() : QString();
    auto settling = m_deps.channel->capabilityReady();
    co_await settling;
    if (!self || stale(ticket)) co_return;
    if (m_sn.isEmpty()) {
        refuse();
        co_return;
    }
    bool local = false;
    if (m_deps.channel->supportsWalletSigning()) {
        try {
            auto asking = m_deps.channel->exists(m_sn);
            local = co_await asking;
            // Support is read again because it may have changed while exists() was waiting. An
            // error here counts as having no local wallet, which still leaves room for an external
            // payer.
            if (self) local = local && m_deps.channel->supportsWalletSigning();
        } catch (...) {
            local = false;
        }
    }
    if (!self || stale(ticket)) co_return;
    m_localAvailable = local;
    // An external payer: a reopened external payment, the preset's or stored choice.
    auto priming = ext().prime();
    co_await priming;
    if (!self || stale(ticket)) co_return;
    auto reopening = ext().loadRecord(ticket);
    const bool reopened = co_await reopening;
    // When the helper has reopened a stored payment the page already shows it, and the steps below
    // would overwrite it with a form.
    if (!self || stale(ticket) || reopened) co_return;
    const std::optional<WalletSource> payer = ext().pick(local);
    if (!payer) {
        refuse();
        co_return;
    }
    m_payer = *payer;
    // The helper finishes the load for an external payer, so everything below concerns the local
    // wallet only.
    if (payerIsExternal()) {
        auto loading = ext().load(ticket);
        co_await loading;
        co_return;
    }
    if (!local) {
        refuse();
        co_return;
    }

    m_needsRepair = false;
    std::optional<wallet::WalletAddresses> vault;
    try {
        auto reading = m_deps.channel->addresses(m_sn);
        vault = co_await reading;
    } catch (const WalletException& e) {
        if (!self || stale(ticket)) co_return;
        // A wallet that needs repair does not end the load: the page goes on without vault
        // addresses and takes the registered ones further down. Other wallet errors lead to the
        // error panel.
        if (e.error() == WalletError::needsRepair) {
            m_needsRepair = true;
        } else {
            fail(zk::tr(QStringLiteral("wallet_addr_failed")));
            co_return;
        }
    }
    if (!self || stale(ticket)) co_return;

    const WalletNet viewNet = net();
    // QCoro tasks start when they are called, so both requests are under way before the first one
    // is awaited.
    auto configuring = m_deps.repository->config(viewNet);
    auto listing = m_deps.repository->list(viewNet);
    const Reply<WalletConfig> configReply = co_await configuring;
    const Reply<QList<WalletAddressInfo>> listReply = co_await listing;
    if (!self || stale(ticket)) co_return;
    // A config that does not serve this page's network counts as a failed load, so later steps can
    // rely on m_config fitting net().
    if (!configReply.value || !configReply.value->servesNet(viewNet)) {
        fail(configReply.value ? zk::tr(QStringLiteral("wallet_load_failed")) : d::replyText(configReply.result));
        co_return;
    }
    m_config = configReply.value;
    if (relayBusy()) {
        fail(zk::tr(QStringLiteral("wallet_relay_busy")));
        co_return;
    }

    try {
        // An unfinished transfer takes the page over before any form is built. When this returns
        // true, restorePending() has already set the phase.
        if (restorePending()) co_return;
    } catch (const std::exception& e) {
        log(QStringLiteral("wallet send: reading the pending transfers failed: ") + QString::fromUtf8(e.what()));
        fail(zk::tr(QStringLiteral("wallet_load_failed")));
        co_return;
    }
    if (relayRequest() && !relayGate()) co_return;

    // The address list is judged only now, so that a failed list does not keep an unfinished
    // transfer from being restored above.
    if (!listReply.value) {
        fail(d::replyText(listReply.result));
        co_return;
    }
    QMap<QString, QString> registered;
    // Entries without an address are left out, and if a chain appears twice the later entry
    // replaces the earlier one.
    for (const WalletAddressInfo& info : *listReply.value)
        if (!info.address.isEmpty()) registered.insert(info.chain, info.address);

    const WalletConfig& config = *m_config.get();
    QStringList used;
    // Networks of one family share an address, so two evm networks add "evm" once.
    for (const WalletNetwork& n : config.networks)
        if (!used.contains(n.family)) used << n.family;
    m_own.clear();
    QStringList unregistered;
    // A family becomes usable only if its registered address equals the one the vault gives. If
    // either is missing or they differ, the family goes to the unregistered list and none of its
    // networks are offered. In repair mode there is no vault address to compare, so the registered
    // one is taken as it stands.
    for (const QString& family : d::families()) {
        if (!used.contains(family)) continue;
        const QString address = registered.value(family);
        if (address.isEmpty()) {
            unregistered << family;
            continue;
        }
        if (m_needsRepair) {
            m_own.insert(family, address);
            continue;
        }
        const QString mine = vault ? vault->of(family, config.isTestnet()) : QString();
        if (!mine.isEmpty() && wallet::WalletAddressCheck::sameAddress(family, mine, address))
            m_own.insert(family, address);
        else
            unregistered << family;
    }
    m_unregistered = unregistered;

    QList<WalletSendAsset> assets;
    // Each usable network adds its native coin before its tokens, so without any narrowing below
    // the default choice, assets.first(), is a native coin.
    for (const WalletNetwork& n : config.networks) {
        if (!m_own.contains(n.family)) continue;
        assets << WalletSendAsset{n, n.native};
        for (const WalletToken& t : n.tokens) assets << WalletSendAsset{n, t};
    }
    if (assets.isEmpty()) {
        fail(zk::tr(merchant() && merchant()->topUp ? QStringLiteral("wallet_merchant_topup_unregistered")
                                                    : QStringLiteral("wallet_send_none")));
        co_return;
    }

    // At most one narrowing applies: a relay request first, then a payee from the preset, then a
    // merchant order. applyPeer() and applyMerchant() put up the error panel themselves when
    // nothing fits, so an empty result just ends the load.
    if (relayRequest()) {
        auto applying = applyRelay(ticket, assets);
        const std::optional<QList<WalletSendAsset>> kept = co_await applying;
        if (!self || stale(ticket) || !kept) co_return;
        assets = *kept;
    } else if (m_preset && !m_preset->peer.isEmpty()) {
        auto applying = applyPeer(ticket, assets);
        const std::optional<QList<WalletSendAsset>> kept = co_await applying;
        if (!self || stale(ticket) || !kept) co_return;
        assets = *kept;
    } else if (merchant()) {
        const std::optional<QList<WalletSendAsset>> kept = applyMerchant(assets);
        if (!kept) co_return;
        assets = *kept;
    }
    m_assets = assets;

    // The asset already chosen wins if it is still offered, then the first asset on the preset's
    // network, then the first of all. With A, B and C offered, a held C stays; if C is gone and
    // the preset names B's network, B is taken.
    std::optional<WalletSendAsset> chosen;
    if (m_asset.get()) {
        for (const WalletSendAsset& a : assets)
            if (a == *m_asset.get()) chosen = a;
    }
    if (!chosen && m_preset && !m_preset->network.isEmpty()) {
        WalletChainTree tree(config.networks);
        if (const std::optional<WalletNetwork> picked = tree.pick(m_preset->network, config.networks)) {
            for (const WalletSendAsset& a : assets)
                if (!chosen && a.network.key == picked->key) chosen = a;
        }
    }
    if (!chosen) chosen = assets.first();
    m_asset = chosen;
    applyLocks(*chosen);
    // The form appears before the balances do. Until the asset's network has answered, next() has
    // no native balance and stops with the balance-unknown text.
    m_phase = WalletSendPhase::form;
    co_await refreshBalances(ticket);
}

// Asks for the payee's registered addresses and keeps the assets that can be paid to one of them.
// An empty result means either that this run is stale or that fail() has already shown the reason.
QCoro::Task<std::optional<QList<WalletSendAsset>>> WalletSendController::applyPeer(quint64 ticket, QList<WalletSendAsset> assets) {
    namespace d = wallet_send_controller_detail;
    QPointer<WalletSendController> self(this);
    const WalletNet viewNet = net();
    const WalletConfig& config = *m_config.get();
    auto asking = m_deps.repository->addressOf(m_preset->peer, viewNet);
    const Result reply = co_await asking;
    if (!self || stale(ticket)) co_return std::nullopt;
    const QString unavailable = m_preset->source == QLatin1String("news") ? zk::tr(QStringLiteral("wallet_send_peer_unavailable_news"))
                                                                          : zk::tr(QStringLiteral("wallet_send_peer_unavailable_chat"));
    if (!reply.isSuccess()) {
        // The chat or news wording is used only for this one key and only when the server sent no
        // text of its own.
        fail(reply.key() == QLatin1String("wallet.address_unavailable") && reply.message().isEmpty() ? unavailable
                                                                                                      : d::replyText(reply));
        co_return std::nullopt;
    }
    m_peerAddresses.clear();
    const std::optional<Json>& value = reply.value();
    const Json* list = nullptr;
    // The addresses may come as a bare array or inside an object under "addresses"; any other
    // shape leaves list null and counts as malformed.
    if (value && value->is_array()) list = &*value;
    if (value && value->is_object() && value->contains("addresses") && (*value)["addresses"].is_array())
        list = &(*value)["addresses"];
    bool malformed = !list;
    if (list) {
        for (const Json& e : *list) {
            if (!e.is_object() || !e.contains("chain") || !e["chain"].is_string() || !e.contains("address") ||
                !e["address"].is_string() || e["chain"].get<std::string>().empty() || e["address"].get<std::string>().empty()) {
                // One bad entry empties the whole map after the loop, so no address from a partly
                // readable reply is used.
                malformed = true;
                break;
            }
            const QString chain = QString::fromStdString(e["chain"].get<std::string>());
            const QString address = QString::fromStdString(e["address"].get<std::string>());
            // Chains on which the payer has no address are skipped. An address that check()
            // objects to is left out as well, but does not make the reply malformed.
            if (!m_own.contains(chain)) continue;
            if (!wallet::WalletAddressCheck::check(chain, address, {}, m_own.value(chain), config.isTestnet()))
                m_peerAddresses.insert(chain, wallet::WalletAddressCheck::canonical(chain, address));
        }
    }
    if (malformed) m_peerAddresses.clear();
    if (const std::optional<WalletLockTo>& lock = m_preset->lock) {
        // A payment code's address counts only when the payee registered exactly it.
        const QString registered = m_peerAddresses.value(lock->family);
        // Emptied before the comparison, so a payment code that differs from the registered
        // address leaves no entry and ends in the unavailable text below.
        m_peerAddresses.clear();
        if (!registered.isEmpty() && wallet::WalletAddressCheck::sameAddress(lock->family, registered, lock->address))
            m_peerAddresses.insert(lock->family, registered);
    }
    QList<WalletSendAsset> kept;
    for (const WalletSendAsset& a : assets)
        if (m_peerAddresses.contains(a.network.family) && walletLockAllows(m_preset->lock, a.network, a.token)) kept << a;
    if (kept.isEmpty()) {
        fail(unavailable);
        co_return std::nullopt;
    }
    co_return kept;
}

// Looks for an unfinished transfer on this page's network, sets the page up for it and returns
// true. Unreadable records are checked first and block the form, because one of them may stand for
// a transfer that has already gone out.
bool WalletSendController::restorePending() {
    namespace d = wallet_send_controller_detail;
    WalletStore state = store();
    const QString netText = walletNetText(net());
    for (const QString& key : state.unreadablePending()) {
        // The key starts with the network text and a bar, so the prefix test passes over records
        // of another network. A record whose network is not in the config is passed over too.
        if (!key.startsWith(netText + QLatin1Char('|'))) continue;
        if (!networkOf(walletNetworkOfKey(key))) continue;
        m_unreadableKey = key;
        fail(zk::tr(QStringLiteral("wallet_send_pending_unreadable")));
        return true;
    }
    QList<WalletPendingTx> records = state.pending();
    // Oldest first, so that of several unfinished transfers the one saved earliest is resumed;
    // equal times keep their stored order.
    std::stable_sort(records.begin(), records.end(),
                     [](const WalletPendingTx& a, const WalletPendingTx& b) { return a.savedAt < b.savedAt; });
    listOtherNet(records);
    for (const WalletPendingTx& tx : records) {
        if (tx.net != netText || !networkOf(tx.network)) continue;
        // Such a record holds no transaction that could be sent again, so there is nothing to
        // resume.
        if (tx.raw == QLatin1String("-")) continue;
        m_signed = Signed{tx.network, tx.family, tx.raw};
        m_pending = tx;
        m_restored = true;
        // Counts the earlier page's send as one attempt. The next broadcast is then the second and
        // not a fresh one, so a refusal is not read as proof that nothing went out.
        m_attempts = 1;
        m_saveFailed = false;
        m_sendError = QString();
        m_phase = WalletSendPhase::retry;
        return true;
    }
    return false;
}

// Reads the networks one after another and publishes each reply as it comes. A network that fails
// keeps its old balance and gains an error text, which a later success removes. The loop stops
// once the payer has changed, so two payers' balances do not mix.
QCoro::Task<> WalletSendController::refreshBalances(quint64 ticket) {
    QPointer<WalletSendController> self(this);
    if (!m_config.get()) co_return;
    const QString payerKey = m_payer.get().key();
    const WalletSource* external = walletExternalOf(m_payer.get());
    QList<WalletNetwork> networks;
    if (external) {
        // An external payer's balances are those of its address on the networks it may pay on.
        QStringList seen;
        for (const WalletSendAsset& a : m_assets.get())
            if (!seen.contains(a.network.key)) {
                seen << a.network.key;
                networks << a.network;
            }
    } else {
        for (const WalletNetwork& n : m_config.get()->networks)
            if (m_own.contains(n.family)) networks << n;
    }
    // An external payer is read on mainnet whatever net() says, with its address passed along.
    const WalletNet viewNet = external ? WalletNet::mainnet : net();
    const QString address = external ? external->address : QString();
    for (const WalletNetwork& n : networks) {
        auto reading = m_deps.repository->balance(n.key, viewNet, address);
        const Reply<QList<WalletBalance>> reply = co_await reading;
        if (!self || stale(ticket) || m_payer.get().key() != payerKey) co_return;
        if (reply.value) {
            m_balances.update([&](auto& map) { map.insert(n.key, *reply.value); });
            m_balanceErrors.update([&](auto& map) { map.remove(n.key); });
        } else {
            const QString text = wallet_send_controller_detail::replyText(reply.result);
            m_balanceErrors.update([&](auto& map) { map.insert(n.key, text); });
        }
    }
}

// Only an asset from the current list is taken. The send-max state is cleared because its amount
// belongs to the previous asset, while a typed address and amount stay unless applyLocks()
// replaces them.
void WalletSendController::select(const WalletSendAsset& asset) {
    if (m_preparing.get() || m_confirming.get()) return;
    bool known = false;
    for (const WalletSendAsset& a : m_assets.get()) known = known || a == asset;
    if (!known) return;
    m_asset = asset;
    m_formError = QString();
    m_note = QString();
    m_sendMaxText.reset();
    m_sendMax = false;
    applyLocks(asset);
    if (payerIsExternal()) ext().onSelect(asset);
}

// Fills the fields that a request, an order or a payee fixes. It writes them directly because
// setAddress() and setAmount() ignore locked fields. An order's amount is held in smallest units
// and shown as a decimal: 1500000 with 6 decimals becomes 1.5.
void WalletSendController::applyLocks(const WalletSendAsset& asset) {
    if (relayRequest()) {
        applyRelayLocks();
    } else if (const WalletMerchantPay* target = merchant()) {
        m_address = target->payTo;
        m_amount = amountTrimmed(parseBigInt(target->amount).value_or(0), target->decimals);
    } else if (addressLocked()) {
        m_address = m_peerAddresses.value(asset.network.family);
    }
}

// Narrows the list to the one asset the order names. Network, contract, symbol and decimals must
// all agree; with other decimals the same number of units would be a different sum. An order is
// refused on a testnet and after it has expired.
std::optional<QList<WalletSendAsset>> WalletSendController::applyMerchant(const QList<WalletSendAsset>& assets) {
    const WalletMerchantPay& target = *merchant();
    const WalletConfig& config = *m_config.get();
    const bool expired = merchantExpired();
    if (!target.valid() || config.isTestnet() || expired) {
        fail(zk::tr(expired ? QStringLiteral("wallet_merchant_expired") : QStringLiteral("wallet_merchant_mismatch")));
        return std::nullopt;
    }
    for (const WalletSendAsset& a : assets) {
        if (a.network.key != target.network || !walletSameContract(a.network.family, a.token.contract, target.contract) ||
            a.token.symbol != target.symbol || a.token.decimals != target.decimals)
            continue;
        const QString& family = a.network.family;
        // A payee address that fails the check ends the search, and the code below then reports
        // why nothing is left.
        if (wallet::WalletAddressCheck::check(family, target.payTo, a.token.contract, fromOf(family), config.isTestnet())) break;
        return QList<WalletSendAsset>{a};
    }
    const std::optional<WalletNetwork> network = config.byKey(target.network);
    // The top-up wording needs a known network for which the payer has no own address; in other
    // cases the text speaks of a mismatch.
    const bool unregistered = network && !m_own.contains(network->family);
    fail(zk::tr(target.topUp && unregistered ? QStringLiteral("wallet_merchant_topup_unregistered")
                                             : QStringLiteral("wallet_merchant_mismatch")));
    return std::nullopt;
}

// False when there is no order. next() and confirm() ask again, because an order can run out while
// the form or the sheet is open.
bool WalletSendController::merchantExpired() const {
    const WalletMerchantPay* target = merchant();
    return target && target->expiredAt(now());
}

// Compares the input that is about to be planned with the order. Amounts are compared as text in
// smallest units, so "1500000" matches "1500000" but not "1.5", and the recipient must already be
// in canonical form.
bool WalletSendController::merchantMismatch(const WalletSendAsset& asset, const QString& canonicalTo, const QString& amount) const {
    const WalletMerchantPay* target = merchant();
    if (!target) return false;
    const QString& family = asset.network.family;
    return asset.network.key != target->network || !walletSameContract(family, asset.token.contract, target->contract) ||
           asset.token.decimals != target->decimals ||
           canonicalTo != wallet::WalletAddressCheck::canonical(family, target->payTo) || amount != target->amount;
}

// Empty unless the preset asks for suggestions and the user may still change the amount.
QStringList WalletSendController::presetAmounts() const {
    const std::optional<WalletSendAsset> asset = m_asset.get();
    if (!asset || !m_preset || !m_preset->amountPresets || amountLocked()) return {};
    return walletPresetAmounts(asset->token);
}

// m_scanning makes a second call during an open scan return at once. A scanner error is held back
// until the flag is cleared and only then rethrown, or no later scan could start.
QCoro::Task<std::optional<QString>> WalletSendController::scan() {
    QPointer<WalletSendController> self(this);
    if (m_scanning || !canScan()) co_return std::nullopt;
    m_scanning = true;
    std::optional<QString> value;
    std::exception_ptr error;
    try {
        auto picking = m_deps.pickScan();
        value = co_await picking;
    } catch (...) {
        error = std::current_exception();
    }
    if (!self) co_return std::nullopt;
    m_scanning = false;
    if (error) std::rethrow_exception(error);
    if (isClosed() || !value) co_return std::nullopt;
    co_return applyScanned(*value);
}

void WalletSendController::openTx() {
    if (const std::optional<QString> url = txUrl(); url && m_deps.openUrl) m_deps.openUrl(*url);
}

void WalletSendController::openTombstoneTx() {
    if (const std::optional<QString> url = tombstoneUrl(); url && m_deps.openUrl) m_deps.openUrl(*url);
}

void WalletSendController::setAmount(const QString& text) {
    if (amountLocked()) return;
    m_amount = text;
    m_formError = QString();
    // An edit makes the note outdated, except while m_fillingAll is set.
    if (!m_note.get().isEmpty() && !m_fillingAll.get()) m_note = QString();
    // Send-all holds only while the field has exactly the text it wrote: after 0.5 was written,
    // typing 0.50 ends it although the value is the same.
    if (m_sendMaxText && text.trimmed() != *m_sendMaxText) m_sendMaxText.reset();
}

void WalletSendController::setAddress(const QString& text) {
    if (addressLocked()) return;
    m_address = text;
    m_formError = QString();
}

// Takes effect for the btc family only. The field gets the native balance before any fee, so
// 150000 at 8 decimals shows as 0.0015, and next() may lower it later. If the balance is unknown
// or cannot be parsed, the amount stays as it was.
void WalletSendController::toggleSendMax(bool on) {
    if (amountLocked()) return;
    const bool btc = m_asset.get() && m_asset.get()->network.family == QLatin1String("btc");
    m_sendMax = on && btc;
    if (!m_sendMax.get()) return;
    // The whole balance; the vault's plan says what is left after the fee.
    const auto balances = m_balances.get().value(m_asset.get()->network.key);
    if (const std::optional<QString> native = walletNativeBalanceOf(balances)) {
        const std::optional<BigInt> v = parseBigInt(*native);
        if (v) {
            const QString text = amountTrimmed(*v, int(m_asset.get()->token.decimals));
            m_sendMaxText = text;
            m_amount = text;
        }
    }
}

// Fills the recipient from scanned text, and the amount too if the text carries one that suits the
// selected asset. Returns the address now in the form; with a locked recipient the scan changes
// nothing.
QString WalletSendController::applyScanned(const QString& text) {
    namespace d = wallet_send_controller_detail;
    if (addressLocked()) return m_address.get();
    wallet::WalletScanned scanned = wallet::walletParseScanned(text);
    const std::optional<WalletSendAsset> asset = m_asset.get();
    std::optional<QString> fill;
    bool tokenMismatch = false;
    if (asset && asset->network.family == QLatin1String("sol")) {
        // A token without a contract is the native coin, for which no mint is passed on.
        const std::optional<QString> mint = asset->token.contract.isEmpty() ? std::nullopt : std::optional(asset->token.contract);
        scanned = scanned.forSolanaMint(mint);
        tokenMismatch = scanned.mintMismatch;
        if (scanned.amount) {
            // The amount counts only if it parses with the asset's decimals and is above zero.
            // Otherwise, unless the token mismatched, the note below says it was ignored.
            const std::optional<QString> units = WalletAmount::parse(*scanned.amount, int(asset->token.decimals));
            if (units && parseBigInt(*units).value_or(0) > 0) fill = *scanned.amount;
        }
    } else if (asset && asset->network.family == QLatin1String("evm")) {
        // A token link fills the recipient of that token only.
        scanned = scanned.forEvmToken(asset->token.contract.isEmpty() ? std::nullopt : std::optional(asset->token.contract));
        tokenMismatch = scanned.mintMismatch;
    } else if (asset && asset->network.family == QLatin1String("btc") && asset->token.contract.isEmpty() && scanned.sats &&
               *scanned.sats > 0) {
        // Sats are the coin's smallest unit, so 25000 is written as 0.00025 at 8 decimals.
        fill = amountTrimmed(BigInt(*scanned.sats), int(asset->token.decimals));
    }
    m_address = scanned.address;
    m_formError = QString();
    if (fill) {
        // setAmount() may clear the note, so the new note has to be set after it.
        setAmount(*fill);
        m_note = zk::tr(QStringLiteral("wallet_send_scan_amount_filled"));
    } else if (tokenMismatch) {
        m_note = zk::tr(QStringLiteral("wallet_send_scan_token_mismatch"));
    } else if (scanned.amount || scanned.amountIgnored) {
        m_note = zk::tr(QStringLiteral("wallet_send_scan_amount_ignored"));
    } else {
        m_note = QString();
    }
    return scanned.address;
}

// Turns the typed text into smallest units, so 1.5 with 6 decimals gives "1500000". Text that does
// not parse, zero and a missing asset all give nothing.
std::optional<QString> WalletSendController::parsedAmount() const {
    const std::optional<WalletSendAsset> asset = m_asset.get();
    if (!asset) return std::nullopt;
    const std::optional<QString> units = WalletAmount::parse(m_amount.get().trimmed(), int(asset->token.decimals));
    if (!units || parseBigInt(*units).value_or(0) <= 0) return std::nullopt;
    return units;
}

// check() returns a reason when an address is unusable, so a true value there means no. An
// external payer must also be connected and not marked unavailable.
bool WalletSendController::canNext() const {
    const std::optional<WalletSendAsset> asset = m_asset.get();
    if (m_phase.get() != WalletSendPhase::form || !asset || !m_config.get()) return false;
    if (payerIsExternal() && (payerNotConnected() || (m_ext && m_ext->unavailable().get()))) return false;
    const QString& family = asset->network.family;
    if (wallet::WalletAddressCheck::check(family, m_address.get().trimmed(), asset->token.contract, fromOf(family),
                                          m_config.get()->isTestnet()))
        return false;
    return parsedAmount().has_value();
}

// Turns the form into the plan the confirm sheet shows. The server prepares the transfer, its
// reply becomes a sign request, the request is compared with the input, Bitcoin fees are planned
// in the vault, and the shortfall is worked out last. m_plan is set only at the very end, so a
// half-checked plan does not reach the sheet.
QCoro::Task<std::optional<WalletSendPlan>> WalletSendController::next() {
    namespace d = wallet_send_controller_detail;
    QPointer<WalletSendController> self(this);
    if (m_preparing.get() || m_confirming.get() || m_broadcasting || m_signed || m_relayRejecting.get())
        co_return std::nullopt;
    if (!canNext()) {
        const std::optional<WalletSendAsset> asset = m_asset.get();
        if (asset && m_config.get() && m_phase.get() == WalletSendPhase::form) {
            // The address is tested first, so when both fields are bad the message names the
            // address.
            if (wallet::WalletAddressCheck::check(asset->network.family, m_address.get().trimmed(), asset->token.contract,
                                                  fromOf(asset->network.family), m_config.get()->isTestnet()))
                m_formError = zk::tr(QStringLiteral("wallet_send_bad_address"));
            else
                m_formError = zk::tr(QStringLiteral("wallet_send_bad_amount"));
        }
        co_return std::nullopt;
    }
    // The helper prepares an external payment itself. m_extReady records the result, and the
    // returned plan is empty even on success.
    if (payerIsExternal()) {
        auto preparing = ext().next();
        const bool ready = co_await preparing;
        if (self) m_extReady = ready;
        co_return std::nullopt;
    }
    const WalletSendAsset asset = *m_asset.get();
    WalletSendInput input;
    input.asset = asset;
    input.from = fromOf(asset.network.family);
    // The canonical form is used from here on, so that later comparisons do not fail on spelling
    // alone.
    input.to = wallet::WalletAddressCheck::canonical(asset.network.family, m_address.get().trimmed());
    input.amount = *parsedAmount();
    // Send-max: the switch, or Bitcoin's send-all while the field still holds what it wrote.
    const bool btcCoin = asset.network.family == QLatin1String("btc") && asset.token.contract.isEmpty();
    input.sendMax = m_sendMax.get() || (btcCoin && m_sendMaxText && m_amount.get().trimmed() == *m_sendMaxText);
    if (merchantMismatch(asset, input.to, input.amount)) {
        m_formError = zk::tr(QStringLiteral("wallet_send_mismatch"));
        co_return std::nullopt;
    }
    if (merchantExpired()) {
        m_formError = zk::tr(QStringLiteral("wallet_merchant_expired"));
        co_return std::nullopt;
    }

    m_preparing = true;
    m_formError = QString();
    // The old plan is dropped before the first wait, so it cannot be confirmed while a new one is
    // in the making.
    m_plan = std::nullopt;
    m_input.reset();
    // Frees the form on the ordinary exits. Exits taken because the page is gone or closed do not
    // use it, since there is no form left to free.
    const auto finish = [&](std::optional<WalletSendPlan> plan) {
        if (self) m_preparing = false;
        return plan;
    };

    auto checking = checkTombstone(asset);
    const bool mayGo = co_await checking;
    if (!self || isClosed()) co_return std::nullopt;
    if (!mayGo) co_return finish(std::nullopt);

    auto preparing = m_deps.repository->prepare(asset.network.family, asset.network.key, input.to, asset.token.contract,
                                                input.amount, net());
    const Reply<WalletPreparedPtr> reply = co_await preparing;
    if (!self || isClosed()) co_return std::nullopt;
    if (!reply.result.isSuccess()) {
        m_formError = d::replyText(reply.result);
        co_return finish(std::nullopt);
    }
    if (!reply.value || !*reply.value) {
        m_formError = zk::tr(QStringLiteral("wallet_send_bad_reply"));
        co_return finish(std::nullopt);
    }
    const WalletPreparedPtr prepared = *reply.value;
    WalletTransferDraft draft{asset.network.key, input.from,  input.to,          asset.token.contract,
                              input.amount,      asset.token.symbol, int(asset.token.decimals), input.sendMax};
    std::optional<wallet::WalletSignRequest> request;
    try {
        request = walletSendRequestOf(*prepared, draft);
    } catch (const std::exception& e) {
        log(QStringLiteral("wallet send: the prepared reply gives no request: ") + QString::fromUtf8(e.what()));
        m_formError = zk::tr(QStringLiteral("wallet_send_bad_reply"));
        co_return finish(std::nullopt);
    }
    // The request is built from the server's reply, so it is held against what the user entered
    // before it can be shown. The same test runs again after fee planning, on a tier switch and in
    // confirm().
    if (!walletSendMatches(*request, *prepared, input, m_config.get())) {
        m_formError = zk::tr(QStringLiteral("wallet_send_mismatch"));
        co_return finish(std::nullopt);
    }
    const std::optional<QString> native = walletNativeBalanceOf(m_balances.get().value(asset.network.key));
    // Without the native balance the shortfall cannot be worked out, so no plan is made.
    if (!native) {
        m_formError = zk::tr(QStringLiteral("wallet_send_balance_unknown"));
        co_return finish(std::nullopt);
    }

    WalletSendPlan plan;
    plan.network = asset.network;
    plan.prepared = prepared;
    plan.nativeBalance = *native;
    if (auto* btc = std::get_if<wallet::BitcoinTransferRequest>(&*request)) {
        const auto* p = dynamic_cast<const BitcoinPrepared*>(prepared.get());
        const std::optional<BigInt> minimum = p ? parseBigInt(p->minSend) : std::nullopt;
        // With a minimum of 1000, an amount of 999 is refused and 1000 passes. Send-max skips the
        // test because the vault's plan settles its amount, and a missing minimum means no test.
        if (!input.sendMax && minimum && parseBigInt(input.amount).value_or(0) < *minimum) {
            m_formError = zk::tr(QStringLiteral("wallet_send_btc_min"),
                                 {{QStringLiteral("amount"), amountTrimmed(*minimum, int(asset.token.decimals)) +
                                                                 QLatin1Char(' ') + asset.token.symbol}});
            co_return finish(std::nullopt);
        }
        plan.request = *btc;
        std::optional<WalletSendPlan> tiered = co_await planTiers(plan, *btc);
        if (!self || isClosed()) co_return std::nullopt;
        if (!tiered) co_return finish(std::nullopt);
        plan = std::move(*tiered);
        if (!walletSendMatches(plan.request, *prepared, input, m_config.get())) {
            m_formError = zk::tr(QStringLiteral("wallet_send_mismatch"));
            co_return finish(std::nullopt);
        }
        const auto& planned = std::get<wallet::BitcoinTransferRequest>(plan.request);
        // The vault takes the fee out of a send-max: 100000 held with a fee of 1200 leaves 98800,
        // so the field is rewritten to 0.000988 at 8 decimals. No plan is returned, so the user
        // sees the new sum and has to press next again.
        if (input.sendMax && planned.expectedAmount && *planned.expectedAmount != input.amount) {
            const QString text = amountTrimmed(parseBigInt(*planned.expectedAmount).value_or(0), int(asset.token.decimals));
            m_sendMaxText = text;
            m_amount = text;
            m_formError = QString();
            m_note = zk::tr(QStringLiteral("wallet_send_btc_max_changed"));
            co_return finish(std::nullopt);
        }
    } else {
        plan.request = *request;
    }
    // A recipient counts as new until broadcast() has recorded it through addSentTo().
    plan.firstTime = !store().hasSentTo(asset.network.family, input.to, walletNetText(net()));
    plan.shortfall = walletSendShortfall(plan.request, *prepared, *native);
    // Each published plan gets a new serial. confirm() and cancelPlan() compare it, so a late call
    // from a sheet that shows an older plan does nothing.
    plan.serial = ++m_planSerial;
    m_input = input;
    m_plan = plan;
    m_confirmError = QString();
    co_return finish(plan);
}

// Has the vault plan each fee tier and keeps those that work; a single failing tier is no error.
// The first success becomes the default, so the order of the list matters: if normal costs too
// much but slow fits, slow is chosen and tierFallback is set.
QCoro::Task<std::optional<WalletSendPlan>> WalletSendController::planTiers(WalletSendPlan plan,
                                                                          wallet::BitcoinTransferRequest request) {
    namespace d = wallet_send_controller_detail;
    QPointer<WalletSendController> self(this);
    const auto* prepared = dynamic_cast<const BitcoinPrepared*>(plan.prepared.get());
    if (!prepared) co_return std::nullopt;
    QMap<QString, wallet::WalletTxPlan> tiers;
    std::optional<wallet::BitcoinTransferRequest> chosen;
    QString chosenTier;
    bool notEnough = false;
    for (const QString& tier : {QStringLiteral("normal"), QStringLiteral("slow"), QStringLiteral("fast")}) {
        const wallet::BitcoinTransferRequest asked = request.withFeeRate(prepared->feeRateOf(tier), tier);
        try {
            auto planning = m_deps.channel->planTx(m_sn, asked);
            const wallet::WalletTxPlan vaultPlan = co_await planning;
            if (!self || isClosed()) co_return std::nullopt;
            const wallet::BitcoinTransferRequest planned = asked.withPlan(vaultPlan);
            tiers.insert(tier, vaultPlan);
            if (!chosen) {
                chosen = planned;
                chosenTier = tier;
            }
        } catch (const WalletException& e) {
            if (!self || isClosed()) co_return std::nullopt;
            // Remembered across the tiers, so that if none works the text can name missing funds
            // instead of a general planning failure.
            notEnough = notEnough || d::notEnough(e);
        }
    }
    if (!chosen) {
        m_formError = notEnough ? zk::tr(QStringLiteral("wallet_send_btc_not_enough")) : zk::tr(QStringLiteral("wallet_send_plan_failed"));
        co_return std::nullopt;
    }
    plan.request = *chosen;
    plan.tiers = tiers;
    plan.tierFallback = chosenTier == QLatin1String("slow");
    co_return plan;
}

// Plans the wanted tier afresh in the vault and publishes a copy of the plan with the new request,
// shortfall and serial. Only a tier that planTiers() managed to plan is accepted, and asking for
// the current tier does nothing.
QCoro::Task<> WalletSendController::switchFeeTier(QString tier) {
    namespace d = wallet_send_controller_detail;
    QPointer<WalletSendController> self(this);
    const std::optional<WalletSendPlan> current = m_plan.get();
    if (!current || !m_input || m_switchingTier.get() || m_confirming.get() || m_broadcasting || m_signed) co_return;
    const auto* request = std::get_if<wallet::BitcoinTransferRequest>(&current->request);
    const auto* prepared = dynamic_cast<const BitcoinPrepared*>(current->prepared.get());
    if (!request || !prepared || !current->tiers || !current->tiers->contains(tier) || request->feeTier == tier) co_return;
    m_switchingTier = true;
    m_confirmError = QString();
    const wallet::BitcoinTransferRequest asked = request->withFeeRate(prepared->feeRateOf(tier), tier);
    const int serial = current->serial;
    try {
        auto planning = m_deps.channel->planTx(m_sn, asked);
        const wallet::WalletTxPlan vaultPlan = co_await planning;
        if (!self || isClosed()) co_return;
        const wallet::BitcoinTransferRequest planned = asked.withPlan(vaultPlan);
        // The plan may have been cancelled or replaced while the vault was working. Its answer
        // then belongs to nothing on screen and is dropped.
        if (!m_plan.get() || m_plan.get()->serial != serial || !m_input) {
            m_switchingTier = false;
            co_return;
        }
        if (walletSendMatches(planned, *prepared, *m_input, m_config.get())) {
            WalletSendPlan next = *current;
            next.request = planned;
            next.tiers->insert(tier, vaultPlan);
            next.tierFallback = false;
            next.shortfall = walletSendShortfall(planned, *prepared, current->nativeBalance);
            next.serial = ++m_planSerial;
            m_plan = next;
        } else {
            m_confirmError = zk::tr(QStringLiteral("wallet_send_mismatch"));
        }
    } catch (const WalletException& e) {
        if (!self || isClosed()) co_return;
        if (m_plan.get() && m_plan.get()->serial == serial)
            m_confirmError = d::notEnough(e)
                                 ? zk::tr(QStringLiteral("wallet_send_btc_not_enough"))
                                 : zk::tr(QStringLiteral("wallet_send_plan_failed"));
    }
    m_switchingTier = false;
}

// Ignored while signing runs and once a signed transaction exists, because the plan and its input
// are then in use.
void WalletSendController::cancelPlan(int planSerial) {
    if (m_confirming.get() || m_signed || !m_plan.get() || m_plan.get()->serial != planSerial) return;
    m_plan = std::nullopt;
    m_input.reset();
}

// Signs the plan with this serial and hands it to broadcast(). The relay lock is taken first and
// released by failWith(); after a signature it stays held until broadcast() reaches an outcome
// that settles the transfer. True means signed and handed over, not sent.
QCoro::Task<bool> WalletSendController::confirm(int planSerial) {
    namespace d = wallet_send_controller_detail;
    QPointer<WalletSendController> self(this);
    const std::optional<WalletSendPlan> plan = m_plan.get();
    if (m_confirming.get() || m_switchingTier.get() || m_broadcasting || m_signed || m_preparing.get()) co_return false;
    // A plan with a shortfall can be shown but not signed.
    if (!plan || plan->serial != planSerial || plan->shortfall || !m_input) co_return false;
    if (!lockRelay()) {
        m_confirmError = zk::tr(QStringLiteral("wallet_relay_busy"));
        co_return false;
    }
    m_confirming = true;
    m_confirmError = QString();
    // An empty text leaves m_confirmError alone, which keeps a message set by unlockAndSign(), or
    // shows none when the user simply backed out.
    const auto failWith = [&](const QString& text) {
        if (!self) return false;
        if (!text.isEmpty()) m_confirmError = text;
        m_confirming = false;
        unlockRelay();
        return false;
    };
    if (!walletSendMatches(plan->request, *plan->prepared, *m_input, m_config.get()))
        co_return failWith(zk::tr(QStringLiteral("wallet_send_mismatch")));
    // Copied because onClose() may reset m_input during the waits below.
    const WalletSendInput input = *m_input;

    if (relayRequest()) {
        const WalletRelayResume resume = relayResumeNow();
        if (resume != WalletRelayResume::canSign) co_return failWith(relayBlockedText(resume));
    }
    // Checked again just before signing, because the payee's address may have changed since load()
    // read it.
    if (!peerSn().isEmpty()) {
        auto checking = peerStillIs(plan->family(), plan->recipient());
        const bool same = co_await checking;
        if (!self || isClosed()) co_return failWith({});
        if (!same) co_return failWith(zk::tr(QStringLiteral("wallet_relay_peer_changed")));
    }
    if (merchantExpired()) co_return failWith(zk::tr(QStringLiteral("wallet_merchant_expired")));
    if (relayRequest()) {
        // Claimed after the checks above, so a transfer they refuse claims nothing, and before the
        // password prompt, so a failed claim means nothing is signed.
        auto claiming = m_deps.repository->signClaim(relayRequest()->reqid);
        const Reply<WalletRelayRequest> claimed = co_await claiming;
        if (!self || isClosed()) co_return failWith({});
        if (!claimed.result.isSuccess())
            co_return failWith(claimed.result.message().isEmpty() ? zk::tr(QStringLiteral("wallet_relay_claim_failed"))
                                                                  : claimed.result.message());
    }

    std::optional<QString> raw = co_await unlockAndSign(plan->request);
    if (!self || isClosed() || !raw) co_return failWith({});

    // The signer's output has to pass three tests: it is well formed, it matches the request, and
    // the vault's address is still the sender's. Until all three hold m_signed stays empty, so
    // nothing can reach the broadcast.
    std::optional<WalletSignedTx> signedTx;
    try {
        signedTx = WalletSignedTx::checked(plan->network.key, plan->family(), *raw);
    } catch (const std::exception& e) {
        log(QStringLiteral("wallet send: the signer's output is malformed: ") + QString::fromUtf8(e.what()));
        co_return failWith(zk::tr(QStringLiteral("wallet_send_sign_failed")));
    }
    if (const std::optional<QString> reason = walletSignedMismatch(plan->request, *raw)) {
        log(QStringLiteral("wallet send: the signed transaction does not match the request (") + *reason +
            QStringLiteral("), not broadcast"));
        co_return failWith(zk::tr(QStringLiteral("wallet_send_tx_mismatch")));
    }
    const bool signer = co_await signerIs(plan->family(), input.from);
    if (!self || isClosed()) co_return failWith({});
    if (!signer) co_return failWith(zk::tr(QStringLiteral("wallet_send_signer_mismatch")));

    m_signed = Signed{plan->network.key, plan->family(), *raw};
    // Zero attempts and not restored mark a first send, which lets broadcast() tell a plain
    // refusal from one that may follow an earlier success.
    m_attempts = 0;
    m_restored = false;
    m_pending = walletPendingOf(*plan, *raw, relayRequest() ? relayRequest()->reqid : QString(), net(), now());
    m_saveFailed = false;
    m_confirming = false;
    // Launched and not awaited, so the caller gets its answer now and does not wait for the
    // server.
    launch(broadcast());
    co_return true;
}

// Opens the password prompt with a check that derives the key and signs in one go. The check
// returns the text of an error or nothing, and the signed bytes come back through the shared raw
// string. An empty result means that the user backed out or that m_confirmError says why.
QCoro::Task<std::optional<QString>> WalletSendController::unlockAndSign(const wallet::WalletSignRequest& request) {
    namespace d = wallet_send_controller_detail;
    QPointer<WalletSendController> self(this);
    if (!m_deps.ask || !m_deps.derive) {
        m_confirmError = zk::tr(QStringLiteral("wallet_send_sign_failed"));
        co_return std::nullopt;
    }
    // Shared pointers, because the prompt may hold the check longer than this coroutine lives. The
    // request is copied into the check for the same reason.
    auto raw = std::make_shared<QString>();
    auto mismatch = std::make_shared<QString>();
    const QString sn = m_sn;
    WalletChannel* channel = m_deps.channel;
    auto derive = m_deps.derive;
    const wallet::WalletSignRequest held = request;
    WalletSendDeps::Check check = [self, sn, channel, derive, held, raw, mismatch](QString password) -> QCoro::Task<std::optional<QString>> {
        if (!self || self->isClosed()) co_return std::nullopt;
        QByteArray key;
        try {
            auto deriving = derive(sn, password);
            key = co_await deriving;
        } catch (const WalletException& e) {
            co_return d::vaultText(e, zk::tr(QStringLiteral("wallet_unlock_failed")));
        } catch (...) {
            co_return zk::tr(QStringLiteral("wallet_unlock_failed"));
        }
        if (!self || self->isClosed()) {
            // The key was derived but the page closed before it was used, so it has to be wiped on
            // this exit as well.
            wipeWalletKey(key);
            co_return std::nullopt;
        }
        std::optional<QString> shown;
        try {
            auto signing = channel->signTx(sn, held, WalletKeyUnlock::password(key));
            *raw = co_await signing;
        } catch (const WalletException& e) {
            // A wrong password goes back to the prompt as its error text. Another password would
            // not cure a sender mismatch, so that text is kept aside, the check returns none, and
            // the message appears on the confirm sheet.
            if (e.error() == WalletError::wrongPassword)
                shown = zk::tr(QStringLiteral("wallet_password_wrong"));
            else if (d::isFromMismatch(e))
                *mismatch = zk::tr(QStringLiteral("wallet_send_signer_mismatch"));
            else
                shown = d::vaultText(e, zk::tr(QStringLiteral("wallet_send_sign_failed")));
        } catch (...) {
            shown = zk::tr(QStringLiteral("wallet_send_sign_failed"));
        }
        // Both catch blocks fall through to here, so the key is wiped whether signing worked or
        // not.
        wipeWalletKey(key);
        co_return shown;
    };
    auto asking = m_deps.ask(sn, std::move(check));
    const bool accepted = co_await asking;
    if (!self || isClosed()) co_return std::nullopt;
    if (!accepted) co_return std::nullopt;
    if (!mismatch->isEmpty()) {
        m_confirmError = *mismatch;
        co_return std::nullopt;
    }
    // An accepted prompt without signed bytes counts as no signature.
    if (raw->isEmpty()) co_return std::nullopt;
    std::optional<QString> out = *raw;
    co_return out;
}

// Reads the vault's addresses again after signing and compares the one for this family with the
// sender. An error or a missing address counts as no, so doubt stops the transfer.
QCoro::Task<bool> WalletSendController::signerIs(QString family, QString from) {
    try {
        auto reading = m_deps.channel->addresses(m_sn);
        const wallet::WalletAddresses addresses = co_await reading;
        const bool testnet = m_config.get() && m_config.get()->isTestnet();
        const QString mine = addresses.of(family, testnet);
        co_return !mine.isEmpty() && wallet::WalletAddressCheck::sameAddress(family, mine, from);
    } catch (...) {
        co_return false;
    }
}

// Returns nothing on success, else the text to show. An occupied place gets its own text because
// the record already there belongs to another transaction.
std::optional<QString> WalletSendController::savePending(const WalletPendingTx& record) {
    namespace d = wallet_send_controller_detail;
    try {
        store().setPending(record);
    } catch (const WalletPendingOccupied&) {
        log(QStringLiteral("wallet send: saving the pending transaction failed (the bucket holds another)"));
        return zk::tr(QStringLiteral("wallet_send_save_occupied"));
    } catch (const std::exception& e) {
        log(QStringLiteral("wallet send: saving the pending transaction failed: ") + QString::fromUtf8(e.what()));
        return zk::tr(QStringLiteral("wallet_send_save_failed"));
    }
    return std::nullopt;
}

// Forgets the signed transaction and what it was built from, which lets next() and confirm() run
// again. The stored record is not touched, so callers deal with that first.
void WalletSendController::dropSigned() {
    m_signed.reset();
    m_input.reset();
    m_plan = std::nullopt;
    m_pending = std::nullopt;
}

// Stores the signed record, sends it and acts on the outcome, for the first send and for retries
// alike. A retry sends the same signed bytes, so it repeats one transaction instead of making
// another. The work is done on copies, since the page may go while the server answers.
QCoro::Task<> WalletSendController::broadcast() {
    namespace d = wallet_send_controller_detail;
    QPointer<WalletSendController> self(this);
    if (!m_signed || !m_pending.get() || m_broadcasting) co_return;
    m_broadcasting = true;
    const Signed held = *m_signed;
    const WalletPendingTx record = *m_pending.get();
    WalletStore state = store();
    // relayMayBroadcast() is asked until these bytes have once been handed to the server. After
    // that m_broadcastRaw matches and a retry passes without asking.
    if (!record.reqid.isEmpty() && held.raw != m_broadcastRaw && !relayMayBroadcast(record, held.raw)) {
        m_broadcasting = false;
        co_return;
    }
    m_phase = WalletSendPhase::sending;
    m_sendError = QString();

    // The caller waits beside the page: the transfer is reported once it is seen gone out, wherever.
    WalletSentReports* reports = m_deps.sentReports;
    const QString reportKey = WalletSentReports::keyOf(record.network, record.txid);
    // Left out for a restored transfer, whose caller belonged to an earlier page, and for bytes
    // already reported.
    if (reports && !m_restored.get() && m_preset && m_preset->onSent && held.raw != m_notifiedRaw)
        reports->watch(reportKey, m_preset->onSent);
    // Built while the page is still here, for use below in case it is gone when the server
    // answers.
    const WalletTransferOutcome gone = outcomeOf(record, record.txid);
    // The record reaches the disk before the server sees the transaction.
    std::optional<QString> saveError = savePending(record);
    if (!saveError) {
        try {
            auto flushing = state.flush();
            co_await flushing;
        } catch (const std::exception& e) {
            log(QStringLiteral("wallet send: flushing the pending transaction failed: ") + QString::fromUtf8(e.what()));
            saveError = zk::tr(QStringLiteral("wallet_send_save_failed"));
        }
    }
    if (!self) co_return;
    // Without a stored record the transaction is not sent, because after a crash nothing would be
    // left to resume from. m_signed is kept, so a retry can try to save it again.
    if (saveError) {
        m_broadcasting = false;
        m_saveFailed = true;
        if (!isClosed()) {
            m_sendError = *saveError;
            m_phase = WalletSendPhase::retry;
        }
        co_return;
    }
    m_broadcastRaw = held.raw;
    m_saveFailed = false;
    ++m_attempts;
    // True for the first send on this page: the count goes from 0 to 1. A restored record goes
    // from 1 to 2 and is not fresh, because its earlier send may have reached the chain.
    const bool fresh = m_attempts < 2 && !m_restored.get();

    Result result;
    std::optional<QString> serverId;
    try {
        auto sending = m_deps.repository->broadcast(WalletSignedTx::checked(held.network, held.family, held.raw), net());
        const Reply<QString> reply = co_await sending;
        result = reply.result;
        serverId = reply.value;
    } catch (const std::exception& e) {
        log(QStringLiteral("wallet send: the broadcast call failed: ") + QString::fromUtf8(e.what()));
        // An empty result stands for a missing answer and is sorted by the same function as a real
        // one.
        result = Result();
    }
    const WalletBroadcastOutcome outcome = walletBroadcastOutcomeOf(result, fresh, !record.reqid.isEmpty());
    if (!self) {
        // The page went while the server answered: a transfer it took leaves the pending
        // records as on the page, and is still reported, once.
        if (outcome != WalletBroadcastOutcome::done) co_return;
        // A relay record stays in the store here, because marking it sent goes through
        // markRelaySent(), a member of the page that is gone.
        if (record.reqid.isEmpty()) {
            try {
                state.clearPending(record.key());
                state.addSentTo(record.family, record.to, record.net);
            } catch (const std::exception& e) {
                // log() is a member and cannot be called once the page is gone.
                qInfo().noquote() << "wallet send: clearing the pending transaction failed:" << e.what();
            }
        }
        if (reports) {
            WalletTransferOutcome sent = gone;
            // The id is the one part of the prepared outcome that the server's answer can change.
            sent.txid = walletFinalTxid(record, serverId.value_or(QString()), {});
            try {
                reports->sighted(reportKey, sent);
            } catch (const std::exception& e) {
                qInfo().noquote() << "wallet send: the sent callback failed:" << e.what();
            }
        }
        co_return;
    }
    m_broadcasting = false;
    const QString text = d::replyText(result);
    switch (outcome) {
    case WalletBroadcastOutcome::done: {
        const QString finalId = walletFinalTxid(record, serverId.value_or(QString()), [this](const QString& l) { log(l); });
        bool ok = true;
        if (!record.reqid.isEmpty()) {
            ok = markRelaySent(record, finalId);
            if (ok) flushRelay();
        } else {
            try {
                state.clearPending(record.key());
            } catch (const std::exception& e) {
                log(QStringLiteral("wallet send: clearing the pending transaction failed: ") + QString::fromUtf8(e.what()));
                ok = false;
            }
        }
        unlockRelay();
        try {
            // If this fails the recipient merely looks new next time, so the error does not spoil
            // a finished transfer.
            state.addSentTo(record.family, record.to, record.net);
        } catch (...) {
        }
        if (m_deps.refreshHome) m_deps.refreshHome();
        // Reported once per signed transaction, and only if its record was settled. A restored
        // transfer is reported through sentReports alone, because this page's own callback belongs
        // to a different caller.
        if (ok && (reports || !m_restored.get()) && held.raw != m_notifiedRaw) {
            m_notifiedRaw = held.raw;
            notifySent(record, finalId);
        }
        if (!isClosed()) {
            m_txid = finalId;
            m_phase = WalletSendPhase::done;
        }
        co_return;
    }
    // No earlier send can have gone through, so the record is deleted and the user returns to the
    // form, with the fields as they were and the server's text as the error.
    case WalletBroadcastOutcome::rejectedFresh: {
        if (reports) reports->forget(reportKey);
        try {
            state.clearPending(record.key());
        } catch (const std::exception& e) {
            log(QStringLiteral("wallet send: clearing the pending transaction failed: ") + QString::fromUtf8(e.what()));
        }
        unlockRelay();
        if (isClosed()) co_return;
        dropSigned();
        m_formError = text;
        m_phase = WalletSendPhase::form;
        co_return;
    }
    case WalletBroadcastOutcome::rejectedRelaySent: {
        // An earlier attempt may have reached the chain: never sign this request again here.
        try {
            state.markRelayBroadcast(record.network, record.reqid, record.txid, now(), true);
        } catch (const std::exception& e) {
            log(QStringLiteral("wallet send: recording the refused request failed: ") + QString::fromUtf8(e.what()));
            // The mark could not be stored, so the signed transaction is kept for a retry;
            // dropping it would allow the request to be signed a second time.
            if (!isClosed()) {
                m_sendError = text;
                m_phase = WalletSendPhase::retry;
            }
            co_return;
        }
        unlockRelay();
        dropSigned();
        m_restored = false;
        if (!isClosed()) fail(text + QLatin1Char('\n') + zk::tr(QStringLiteral("wallet_relay_sent_unreported")));
        co_return;
    }
    // The refusal may only mean that an earlier send went through, so the record and the signed
    // bytes stay and the text says as much.
    case WalletBroadcastOutcome::rejectedLikelyDone:
        if (!isClosed()) {
            m_sendError = text + QLatin1Char('\n') + zk::tr(QStringLiteral("wallet_send_likely_done"));
            m_phase = WalletSendPhase::retry;
        }
        co_return;
    // The record is set aside as belonging to an unknown network, and a full load() follows with
    // the attempt count and the restored flag cleared for whatever it finds. If it cannot be
    // moved, the page stays on retry.
    case WalletBroadcastOutcome::networkGone:
        try {
            state.markPendingNetUnknown(record.key());
        } catch (const std::exception& e) {
            log(QStringLiteral("wallet send: moving the pending transaction of another network failed: ") +
                QString::fromUtf8(e.what()));
            if (!isClosed()) {
                m_sendError = text;
                m_phase = WalletSendPhase::retry;
            }
            co_return;
        }
        unlockRelay();
        if (isClosed()) co_return;
        dropSigned();
        m_restored = false;
        m_attempts = 0;
        co_await load();
        co_return;
    // The record is retired and the user goes back to the form to sign anew. For a transfer made
    // on this page the form still holds its values; a restored one had no form, so load() builds
    // it and the record supplies asset, recipient and amount.
    case WalletBroadcastOutcome::expired: {
        try {
            state.retirePending(record, now());
        } catch (const std::exception& e) {
            log(QStringLiteral("wallet send: retiring the pending transaction failed: ") + QString::fromUtf8(e.what()));
        }
        unlockRelay();
        if (isClosed()) co_return;
        // Read now because the flag is cleared a few lines below.
        const bool wasRestored = m_restored.get();
        dropSigned();
        m_restored = false;
        m_attempts = 0;
        if (wasRestored) {
            co_await load();
            if (!self || isClosed()) co_return;
            if (m_phase.get() == WalletSendPhase::form) {
                for (const WalletSendAsset& a : m_assets.get()) {
                    if (a.network.key != record.network || a.token.contract != record.contract) continue;
                    // The asset goes first: select() may rewrite locked fields through
                    // applyLocks(), and setAmount() afterwards needs no correction for another
                    // asset.
                    select(a);
                    setAddress(record.to);
                    setAmount(amountTrimmed(parseBigInt(record.amount).value_or(0), int(record.decimals)));
                    break;
                }
            }
        } else {
            m_phase = WalletSendPhase::form;
        }
        // Set last, because select(), setAddress() and setAmount() each clear m_formError.
        m_formError = zk::tr(QStringLiteral("wallet_send_tx_expired"));
        co_return;
    }
    // Nothing is settled yet, so the record, the relay lock and the signed bytes all stay for a
    // retry.
    case WalletBroadcastOutcome::upstream:
        if (!isClosed()) {
            m_sendError = result.message().isEmpty() ? zk::tr(QStringLiteral("wallet_send_upstream")) : result.message();
            m_phase = WalletSendPhase::retry;
        }
        co_return;
    }
}

// A record without a network text takes this page's network. The id is passed separately because
// the final one may differ from the record's own.
WalletTransferOutcome WalletSendController::outcomeOf(const WalletPendingTx& record, const QString& txid) const {
    return WalletTransferOutcome{record.net.isEmpty() ? walletNetText(net()) : record.net,
                                 record.family,
                                 record.network,
                                 record.symbol,
                                 int(record.decimals),
                                 record.amount,
                                 record.contract,
                                 txid,
                                 record.to};
}

// The report key uses the record's own id, the one broadcast() watched under, while the outcome
// carries the final id. An exception from the callback is only logged, since the transfer itself
// is already done.
void WalletSendController::notifySent(const WalletPendingTx& record, const QString& txid) {
    const WalletTransferOutcome outcome = outcomeOf(record, txid);
    try {
        // A restored page reports to the caller of the page that saved the transfer.
        if (m_deps.sentReports) {
            m_deps.sentReports->sighted(WalletSentReports::keyOf(record.network, record.txid), outcome);
            return;
        }
        if (!m_preset || !m_preset->onSent) return;
        m_preset->onSent(outcome);
    } catch (const std::exception& e) {
        log(QStringLiteral("wallet send: the sent callback failed: ") + QString::fromUtf8(e.what()));
    }
}

// Sends the held bytes again without a password, as they are already signed.
QCoro::Task<> WalletSendController::retrySend() {
    if (m_phase.get() != WalletSendPhase::retry || m_broadcasting || !m_signed) co_return;
    co_await broadcast();
}

// There is no separate expiry query: the same transaction is sent again, and if the answer is that
// it expired, broadcast() retires the record.
QCoro::Task<> WalletSendController::checkExpired() {
    if (!m_pending.get()) co_return;
    co_await retrySend();
}

QCoro::Task<> WalletSendController::clearPendingByUser() {
    QPointer<WalletSendController> self(this);
    const std::optional<WalletPendingTx> record = m_pending.get();
    if (!record || m_broadcasting) co_return;
    // It may be on the chain already: the user says so first, and a tombstone keeps it.
    if (m_deps.confirm) {
        ConfirmDialogArgs args;
        args.title = zk::tr(QStringLiteral("wallet_send_pending_clear_title"));
        args.content = zk::tr(QStringLiteral("wallet_send_pending_clear_desc"));
        args.confirmText = zk::tr(QStringLiteral("wallet_clear_verb"));
        args.danger = true;
        auto asking = m_deps.confirm(std::move(args));
        const bool yes = co_await asking;
        // Checked again after the dialog, because a broadcast may have started or another record
        // taken its place. Only the transfer the user was asked about may be retired.
        if (!self || isClosed() || !yes || m_broadcasting || !m_pending.get() || m_pending.get()->raw != record->raw) co_return;
    }
    try {
        store().retirePending(*record, now());
    } catch (const std::exception& e) {
        log(QStringLiteral("wallet send: retiring the pending transaction failed: ") + QString::fromUtf8(e.what()));
        // The signed transaction and the phase stay as they are, so a transfer that could not be
        // retired is not lost from view.
        m_sendError = zk::tr(QStringLiteral("wallet_send_save_failed"));
        co_return;
    }
    dropSigned();
    m_restored = false;
    m_attempts = 0;
    // Runs in full, so it may bring up the next unfinished transfer instead of the form.
    co_await load();
}

// There is no link before broadcast() has set a final id, nor when the config does not list the
// record's network.
std::optional<QString> WalletSendController::txUrl() const {
    const std::optional<WalletPendingTx> record = m_pending.get();
    if (!m_config.get() || !record || m_txid.get().isEmpty()) return std::nullopt;
    const std::optional<WalletNetwork> network = networkOf(record->network);
    if (!network) return std::nullopt;
    return walletTxUrl(*m_config.get(), *network, m_txid.get());
}

}  // namespace zk
