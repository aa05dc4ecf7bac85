/*
 * Runs a wallet send whose payer is an address held in an external wallet. load() fills the form
 * and creates the flow, next() has the flow prepare a payment and keeps the result as the plan,
 * and confirm() hands that plan back to the flow. What the flow then emits comes in through
 * onView(), which turns a view into a page phase, an error text or a reload. Page state is shared
 * with the form, the relay and the tracker through m_context. A coroutine can outlive the page, so
 * after a wait the code looks again at its QPointer, the closed flag or the load ticket.
 */
#include "features/wallet/send/wallet_send_ext.h"

#include "core/json.h"
#include "core/async_util.h"
#include "core/net/app_lifecycle.h"
#include "core/one_shot_timer.h"
#include "core/text/amount_format.h"
#include "core/text/big_int.h"
#include "core/translator.h"
#include "core/uncaught_error.h"
#include "core/util/int_range.h"
#include "features/wallet/send/wallet_send_form.h"
#include "features/wallet/send/wallet_send_relay.h"
#include "features/wallet/send/wallet_send_tracker.h"
#include "features/wallet/send/wallet_sent_reports.h"
#include "platform/wallet_core/wallet_address.h"
#include "repositories/wallet/common/wallet_repository.h"
#include "services/wallet/state/wallet_store.h"
#include "services/wallet/ext/ext_errors.h"

#include <qcoro/qcorosignal.h>

#include <QPointer>

namespace zk {

namespace wallet_send_ext_detail {

// The shown name of an external payer: its label, else the generic external badge.
QString nameOf(const WalletSource& s) {
    // Trimming comes first, so a label made only of blanks also falls back to the badge.
    const QString label = s.label.trimmed();
    return label.isEmpty() ? zk::tr(QStringLiteral("wallet_ext_badge")) : label;
}

// The native coin is found under an empty contract. Contracts are compared without case, because
// the same hex address may be written in mixed or lower case. No matching row gives nullopt, which
// is not the same as a balance of zero: the caller decides what a missing row means.
std::optional<BigInt> balanceOf(const QList<WalletBalance>& balances, const QString& contract) {
    for (const WalletBalance& b : balances)
        if (b.contract.compare(contract, Qt::CaseInsensitive) == 0) return parseBigInt(b.amount);
    return std::nullopt;
}

// A whole number from a reply value (an integer or a text of digits); none otherwise.
std::optional<BigInt> wholeOf(const Json& reply, const char* key) {
    if (!reply.is_object() || !reply.contains(key)) return std::nullopt;
    const Json& v = reply[key];
    // Unsigned is tested before signed because is_number_integer() is true for both, and a value
    // above the qint64 range would be changed if it were read as signed.
    if (v.is_number_unsigned()) return BigInt(v.get<quint64>());
    if (v.is_number_integer()) return v.get<qint64>() >= 0 ? std::optional<BigInt>(BigInt(v.get<qint64>())) : std::nullopt;
    if (v.is_string()) {
        const std::optional<BigInt> n = parseBigInt(toQString(v.get<std::string>()));
        // Text such as "-5" parses but is refused, so a negative value gives none whichever way it
        // is written.
        if (n && *n >= 0) return n;
    }
    // Fractions, booleans, null and nested values end here.
    return std::nullopt;
}

// The message carried by the reply wins; the translated key is used only when that message is
// empty.
QString messageOr(const Result& r, const QString& key) { return r.message().isEmpty() ? zk::tr(key) : r.message(); }

// A missing key or a value that is not a boolean, such as 1 or "true", reads as false, so an odd
// reply does not throw.
bool flagOf(const Json& reply, const char* key) {
    return reply.is_object() && reply.contains(key) && reply[key].is_boolean() && reply[key].get<bool>();
}

QString amt(const BigInt& amount, int decimals, const QString& symbol) {
    return amountTrimmed(amount, decimals) + QLatin1Char(' ') + symbol;
}

// Runs the flow's confirmation; fire is called once it ends, however it ends.
QCoro::Task<> runConfirm(QPointer<ExtSendFlow> flow, ExtSendIntent intent, Json prepared, std::function<void()> fire,
                         std::function<void(const QString&)> log) {
    // The flow can be gone before this starts, in which case nothing is confirmed and the code
    // goes straight to fire. The intent and the prepared reply are held by value in the coroutine,
    // so they last through the wait.
    try {
        if (flow) {
            auto confirming = flow->confirm(std::move(intent), std::move(prepared));
            co_await confirming;
        }
    } catch (const std::exception& e) {
        if (log) log(QStringLiteral("wallet send: the external confirmation failed: ") + QString::fromUtf8(e.what()));
    }
    // Needed even when no view was emitted: confirm() waits for this call or the first view, and
    // without it a confirmation that ended silently would leave the page confirming.
    fire();
}

}  // namespace wallet_send_ext_detail

// Finds the reason to show for a reply marked insufficient, from the most basic to the most
// specific: balance unknown, asset too small, then native coin too small for what has to be paid
// in it.
QString walletExtShortText(const QList<WalletBalance>& balances, const WalletSendAsset& asset, const ExtSendIntent& intent,
                           const Json& reply) {
    namespace d = wallet_send_ext_detail;
    // Comes first because the comparisons below mean nothing when the balance itself is not known.
    if (d::flagOf(reply, "balanceUnknown")) return zk::tr(QStringLiteral("wallet_send_balance_unknown"));
    const BigInt amount = parseBigInt(intent.amount).value_or(BigInt(0));
    // Only a known balance can prove the asset short. With no row for the contract the code goes
    // on to the native coin.
    if (const std::optional<BigInt> have = d::balanceOf(balances, asset.token.contract); have && *have < amount)
        return zk::tr(QStringLiteral("wallet_send_amount_over"));
    // A fee that cannot be read counts as zero, and so does a missing native balance on the next
    // line.
    const BigInt fee = d::wholeOf(reply, "estimated_fee").value_or(BigInt(0));
    const BigInt native = d::balanceOf(balances, QString()).value_or(BigInt(0));
    const bool token = !asset.token.contract.isEmpty();
    // A token payment takes only the fee from the native coin; a native payment takes the amount
    // as well. With amount 100, fee 5 and native balance 102 the check above passes, need is 105
    // and missing is 3, so the text names a shortfall of 3 base units.
    const BigInt need = token ? fee : amount + fee;
    const BigInt missing = need - native;
    // The balances held here cover the need although the reply said otherwise. The general text is
    // used, since a shortfall of zero or less cannot be shown.
    if (missing <= BigInt(0)) return zk::tr(QStringLiteral("wallet_send_amount_over"));
    const WalletToken& coin = asset.network.native;
    return zk::tr(token ? QStringLiteral("wallet_send_fee_short") : QStringLiteral("wallet_send_total_short"),
                  {{QStringLiteral("amount"), d::amt(missing, saturatedInt(coin.decimals), coin.symbol)}});
}

// The family is fixed to evm, which fits canPay(): it lets an external payer pay on no other
// family.
WalletTransferOutcome walletExtOutcome(const ExtPendingTx& r) {
    return WalletTransferOutcome{r.net, QStringLiteral("evm"), r.network, r.symbol, saturatedInt(r.decimals), r.amount, r.contract, r.txid, r.to};
}

// A missing key reads as an empty string. The source and the net are written only when the
// arguments give them, so otherwise the preset keeps its own defaults.
WalletSendPreset walletSendPresetOf(const QVariantMap& args) {
    WalletSendPreset p;
    const auto text = [&args](const char* key) { return args.value(QString::fromLatin1(key)).toString(); };
    p.network = text("network");
    p.payer = text("payer");
    // This is the key of a stored pending payment; loadRecord() uses it to open the page on that
    // payment.
    p.extKey = text("extPending");
    p.peer = text("peer");
    p.name = text("name");
    if (const QString source = text("source"); !source.isEmpty()) p.source = source;
    p.amountPresets = args.value(QStringLiteral("presets")).toBool();
    if (args.contains(QStringLiteral("net"))) p.net = walletNetOf(text("net"));
    return p;
}

WalletSendExt::WalletSendExt(WalletSendExtParts parts)
    : QObject(nullptr), m_context(parts.context), m_form(parts.form), m_tracker(parts.tracker), m_relay(parts.relay),
      m_reload(std::move(parts.reload)), m_canNext(std::move(parts.canNext)) {}

// Goes through dispose() so that the flow is let go and the subscriptions are cut in the same way
// as on an explicit dispose.
WalletSendExt::~WalletSendExt() { dispose(); }

// Read from the dependencies on each call and possibly null, so callers test it, and those that
// use it after a wait ask again.
ExtWalletService* WalletSendExt::service() const { return m_context.deps().ext.data(); }
QString WalletSendExt::sn() const { return m_context.sn(); }
qint64 WalletSendExt::now() const { return m_context.now(); }
void WalletSendExt::log(const QString& line) const { m_context.log(line); }

// --- sources and loading

QCoro::Task<> WalletSendExt::prime() {
    // Warms up the service so that sources() has something to return. It does nothing for a relay
    // request, where pick() does not offer external payers.
    QPointer<WalletSendExt> self(this);
    QPointer<ExtWalletService> s(service());
    if (!s || m_context.relayRequest()) co_return;
    try {
        auto loading = s->curatedWallets();
        co_await loading;
    } catch (...) {
    }
    // Without a config canPay() refuses all networks, so the address list would be of no use.
    if (!self || !s || !s->config()) co_return;
    const ExtListState state = s->listState().get();
    // A list that is ok is left alone, and so is one still loading while the service is available.
    // Only a failed list, or one loading with the service not available, is asked for again.
    if (state == ExtListState::failed || (state == ExtListState::loading && !s->available())) {
        try {
            auto refreshing = s->refreshList();
            co_await refreshing;
        } catch (...) {
        }
    }
}

// Empty until the address list is ok, and empty on testnet. The entries are built anew on each
// call, so they carry the connection state of that moment.
QList<WalletSource> WalletSendExt::sources() const {
    ExtWalletService* s = service();
    if (!s || s->listState().get() != ExtListState::ok || m_context.net() == WalletNet::testnet) return {};
    QList<WalletSource> out;
    for (const ExtAddress& a : s->bound().get()) {
        // The id the service reports for the address wins; the one stored with the binding is used
        // only when that is empty.
        QString id = s->walletIdOf(a.address);
        if (id.isEmpty()) id = a.wallet;
        const std::optional<CuratedWallet> curated = s->curatedOf(id);
        // Kinds 2 and 3 both become extKind 2 and the rest become 1. canPay() relies on this, as
        // it ties extKind 2 to the chain in verifyChain.
        const WalletSource src = WalletSource::external(a.address, curated ? curated->name : a.wallet, a.kind == 2 || a.kind == 3 ? 2 : 1,
                                                        s->connOf(a.address) == ExtConn::connected, a.verifyChain);
        out << src;
    }
    return out;
}

// A source kept elsewhere is a snapshot. This finds the current entry with the same key, and gives
// back the argument itself when it is local or no longer listed.
WalletSource WalletSendExt::live(const WalletSource& source) const {
    if (const WalletSource* e = walletExternalOf(source))
        for (const WalletSource& s : sources())
            if (s.key() == e->key()) return s;
    return source;
}

// A local source is not reported as unconnected; an external one is when the service is gone.
bool WalletSendExt::notConnected(const WalletSource& source) const {
    const WalletSource* e = walletExternalOf(source);
    if (!e) return false;
    ExtWalletService* s = service();
    return !s || s->connOf(e->address) != ExtConn::connected;
}

// The network must be evm with a positive chain id, and must also be listed in the service's own
// config, not just in the wallet's.
bool WalletSendExt::canPay(const WalletSource& source, const WalletNetwork& network) const {
    ExtWalletService* s = service();
    if (!s || !s->config()) return false;
    if (network.family != QLatin1String("evm") || network.chainId <= 0) return false;
    if (!s->config()->networks.contains(network.key)) return false;
    // An extKind 2 source pays only on the chain it was verified for: with verifyChain 10 it
    // passes a network with chainId 10 and fails one with chainId 1.
    return source.extKind != 2 || source.verifyChain == network.chainId;
}

std::optional<QString> WalletSendExt::walletAsset(const WalletSource& source) const {
    const WalletSource* e = walletExternalOf(source);
    ExtWalletService* s = service();
    if (!e || !s) return std::nullopt;
    QString id = s->walletIdOf(e->address);
    // The service may have no wallet id for the address; then the one stored with the binding is
    // tried.
    if (id.isEmpty())
        if (const std::optional<ExtAddress> bound = s->boundOf(e->address)) id = bound->wallet;
    const std::optional<CuratedWallet> curated = s->curatedOf(id);
    // An empty logo is treated like no logo, so a returned value is not empty.
    if (!curated || curated->logo.isEmpty()) return std::nullopt;
    return curated->logo;
}

// Chooses the starting payer. The wish comes from the user's own pick, else from the preset, and
// when that is empty from the view source in the store.
std::optional<WalletSource> WalletSendExt::pick(bool localCanSign) const {
    const QList<WalletSource> candidates = m_context.relayRequest() ? QList<WalletSource>{} : sources();
    QString wanted;
    if (m_userPicked)
        wanted = m_context.payer().get().key();
    else if (m_context.preset())
        wanted = m_context.preset()->payer;
    if (wanted.isEmpty() && !sn().isEmpty()) wanted = m_context.store().viewSrc();
    // Only an external wish is searched for. A different key, or an external one that is no longer
    // offered, falls to the defaults: the local wallet if it can sign, else the first external
    // source, else none.
    if (wanted.startsWith(QLatin1String("ext:"))) {
        for (const WalletSource& c : candidates)
            if (c.key().compare(wanted, Qt::CaseInsensitive) == 0) return c;
    }
    if (localCanSign) return WalletSource::local();
    if (!candidates.isEmpty()) return candidates.first();
    return std::nullopt;
}

// Tries to open the page on the single stored payment named by the preset. True means the page is
// taken care of here; false leaves the caller free to do an ordinary load.
QCoro::Task<bool> WalletSendExt::loadRecord(quint64 ticket) {
    QPointer<WalletSendExt> self(this);
    ExtWalletService* s = service();
    const QString key = m_context.preset() ? m_context.preset()->extKey : QString();
    // A pick made by the user ends this path, so the preset's record does not come back after the
    // payer was changed.
    if (key.isEmpty() || !s || m_context.relayRequest() || m_userPicked || sn().isEmpty()) co_return false;
    std::optional<ExtPendingTx> record;
    try {
        auto reading = s->pendingStore(sn()).get(key);
        record = co_await reading;
    } catch (...) {
        co_return false;
    }
    if (!self || m_context.stale(ticket) || !record) co_return false;
    // The record's own net decides which config is asked for, since the record may belong to
    // another net than the page.
    const WalletNet net = extNetOf(record->net);
    auto configuring = m_context.deps().repository->config(net);
    const Reply<WalletConfig> reply = co_await configuring;
    if (!self || m_context.stale(ticket)) co_return false;
    // A config that does not serve the net is not stored; networkOf() below then works with what
    // the context already has.
    if (reply.value && reply.value->servesNet(net)) m_context.setConfig(reply.value);
    if (const std::optional<WalletNetwork> network = m_context.networkOf(record->network)) {
        // When the payer is still offered and can pay on that network, the ordinary load can
        // resume the payment and show the form too, so this path steps aside.
        for (const WalletSource& src : sources())
            if (src.address.toLower() == record->from.toLower() && canPay(src, *network)) co_return false;
    }
    // The payer is no longer one of the account's: the page shows only this payment.
    m_recordKey = key;
    // The record key and the cleared ready flag must be in place before the resume, because
    // onView() can run during it: an idle view then closes the page, and a back view fails it in
    // place of showing a form.
    m_ready = false;
    m_corrupt = false;
    // Asked for again because the service may have gone during the waits above.
    s = service();
    if (!s) co_return false;
    ExtSendFlow* flow = ensureFlow(s);
    auto resuming = flow->resume(key);
    co_await resuming;
    // True although the page is gone, so that no ordinary load is started for it.
    if (!self) co_return true;
    const std::optional<ExtSendView>& shown = m_view.get();
    // Still loading with no view or an idle one: the resume found nothing to show. The key is
    // dropped so that a later idle view does not close the page.
    if (!m_context.stale(ticket) && m_context.phase().get() == WalletSendPhase::loading &&
        (!shown || shown->kind == ExtSendView::Kind::idle)) {
        m_recordKey.reset();
        co_return false;
    }
    co_return true;
}

// Loads the page for an external payer: config, payable assets, a pending payment if there is one,
// and only then the form. The ticket is tested after the waits, so an outdated load stops before
// it writes over newer state.
QCoro::Task<> WalletSendExt::load(quint64 ticket) {
    QPointer<WalletSendExt> self(this);
    ExtWalletService* s = service();
    const WalletSource* payerPtr = walletExternalOf(m_context.payer().get());
    if (!s || !payerPtr) {
        m_context.refuse();
        co_return;
    }
    // Copied because the pointer refers into the context's payer, which can change while this
    // coroutine waits.
    const WalletSource payer = *payerPtr;
    m_ready = false;
    m_corrupt = false;
    auto configuring = m_context.deps().repository->config(WalletNet::mainnet);
    const Reply<WalletConfig> reply = co_await configuring;
    if (!self || m_context.stale(ticket)) co_return;
    if (!reply.value || !reply.value->servesNet(WalletNet::mainnet)) {
        // The reply's own message is shown only when there is no value. A config that arrived but
        // does not serve mainnet gets the general text.
        m_context.fail(reply.value || reply.result.message().isEmpty() ? zk::tr(QStringLiteral("wallet_load_failed")) : reply.result.message());
        co_return;
    }
    m_context.setConfig(reply.value);
    const WalletConfig config = *reply.value;
    m_context.setOwn({{QStringLiteral("evm"), payer.address}});
    m_form.setUnregistered(QStringList{});
    m_tracker.forgetEarlier();
    QList<WalletSendAsset> assets;
    // The native coin is put ahead of the tokens of its network. initialAsset below takes the
    // first asset of a network, so its default is the native coin.
    for (const WalletNetwork& n : config.networks) {
        if (!canPay(payer, n)) continue;
        assets << WalletSendAsset{n, n.native};
        for (const WalletToken& t : n.tokens) assets << WalletSendAsset{n, t};
    }
    m_form.setAssets(assets);
    m_unavailable = s->config().has_value() && !s->available();
    ExtSendFlow* flow = ensureFlow(s);
    const QString presetNetwork = m_context.preset() ? m_context.preset()->network : QString();
    // Keeps the asset already chosen while it is still offered, else takes the first asset of the
    // picked network. It is called twice, since the peer or merchant step may shorten the list in
    // between. The reference to config is good because the lambda is used only inside this
    // coroutine, which holds config.
    const auto initialAsset = [this, &config](const QString& key) -> std::optional<WalletSendAsset> {
        const QList<WalletSendAsset>& list = m_form.assets().get();
        if (const std::optional<WalletSendAsset>& current = m_form.asset().get())
            for (const WalletSendAsset& a : list)
                if (a == *current) return a;
        QList<WalletNetwork> networks;
        QStringList seen;
        // Collects the networks once each, in order of first appearance: native and token on A,
        // then native on B, give A, B.
        for (const WalletSendAsset& a : list)
            if (!seen.contains(a.network.key)) {
                seen << a.network.key;
                networks << a.network;
            }
        if (networks.isEmpty()) return std::nullopt;
        const std::optional<WalletNetwork> picked = WalletChainTree(networks).pick(key, config.networks);
        if (!picked) return std::nullopt;
        for (const WalletSendAsset& a : list)
            if (a.network.key == picked->key) return a;
        return std::nullopt;
    };
    const std::optional<WalletSendAsset> initial = initialAsset(presetNetwork);
    std::optional<QString> resumeKey;
    try {
        auto reading = s->pendingStore(sn()).pending();
        const QList<ExtPendingTx> records = co_await reading;
        if (!self) co_return;
        if (initial) {
            // The key is made of the config's network, the chosen network and the payer, without
            // the token, so a pending payment in any asset of that network is found.
            const QString key = ExtPendingTx::keyOf(config.network, initial->network.key, payer.address);
            for (const ExtPendingTx& r : records)
                if (r.key == key) resumeKey = key;
        }
    } catch (const ExtStoreCorrupt&) {
        // Passed to onView() as if the flow had emitted it. That marks the store corrupt and fails
        // the page, and recover() can then repair it through the flow that already exists.
        if (self && !m_context.stale(ticket)) onView(ExtSendView::of(ExtSendView::Kind::corrupt));
        co_return;
    } catch (...) {
        if (self && !m_context.stale(ticket)) {
            log(QStringLiteral("wallet send: the external pending store cannot be read"));
            m_context.fail(zk::tr(QStringLiteral("wallet_ext_store_unavailable")));
        }
        co_return;
    }
    if (m_context.stale(ticket)) co_return;
    QPointer<ExtSendFlow> guard(flow);
    auto resuming = flow->resume(resumeKey);
    co_await resuming;
    // The resume may have moved the page on through onView(), for instance to a result. Only a
    // page that is still loading goes on to the form.
    if (!self || m_context.stale(ticket) || m_context.phase().get() != WalletSendPhase::loading) co_return;
    // Tested after the resume, so a pending payment is still shown when the payer has no payable
    // asset left.
    if (m_form.assets().get().isEmpty()) {
        m_context.fail(zk::tr(QStringLiteral("wallet_send_none")));
        co_return;
    }
    if (m_context.preset() && !m_context.preset()->peer.isEmpty()) {
        auto applying = m_form.applyPeer(ticket, m_form.assets().get());
        // The peer can narrow the assets. No value ends the load without showing the form.
        const std::optional<QList<WalletSendAsset>> kept = co_await applying;
        if (!self || m_context.stale(ticket) || !kept) co_return;
        m_form.setAssets(*kept);
    } else if (m_context.merchant()) {
        // A shop order is paid only in its own asset, as from the local wallet.
        const std::optional<QList<WalletSendAsset>> kept = m_form.applyMerchant(m_form.assets().get());
        if (!kept) co_return;
        m_form.setAssets(*kept);
    }
    // Chosen again from the final list, as the first choice may have been taken out.
    std::optional<WalletSendAsset> chosen = initialAsset(presetNetwork);
    if (!chosen) chosen = m_form.assets().get().first();
    m_form.choose(*chosen);
    // From here on onView() answers idle, back and unavailable views by returning to the form, not
    // by reloading or failing. It is set before the phase so that the two agree.
    m_ready = true;
    m_context.setPhase(WalletSendPhase::form);
    // Balances come last, so the form is shown without waiting for them.
    auto refreshing = m_form.refreshBalances(ticket);
    co_await refreshing;
}

// Works out the most that can be sent in the native coin. No value means that nothing should be
// filled in, with a note set unless the page or the asset changed; "0" means the balance does not
// cover the fee.
QCoro::Task<std::optional<QString>> WalletSendExt::fillAllNative(WalletSendAsset asset, QString to, QString balanceText) {
    namespace d = wallet_send_ext_detail;
    QPointer<WalletSendExt> self(this);
    const BigInt balance = parseBigInt(balanceText).value_or(BigInt(0));
    const std::optional<ExtAddress> payer = payerAddress();
    if (!payer) {
        m_form.setNote(zk::tr(QStringLiteral("wallet_ext_gone")));
        co_return std::nullopt;
    }
    // A trial preparation with an empty contract, meaning the native coin, and amount 1. Only its
    // fee estimate is used.
    auto asking = m_context.deps().repository->extPrepare(asset.network.key, payer->address, to, QString(), QStringLiteral("1"),
                                                        WalletNet::mainnet);
    const Result reply = co_await asking;
    // If the user picked another asset during the wait, the reply no longer fits the form, so
    // neither an amount nor a note is written.
    if (!self || m_context.closed() || !m_form.asset().get() || m_form.asset().get()->id() != asset.id())
        co_return std::nullopt;
    std::optional<BigInt> fee;
    if (reply.isSuccess() && reply.value() && reply.value()->is_object()) {
        const Json& v = *reply.value();
        // The fee counts only as text holding a whole number that is not negative. Otherwise it
        // stays empty and a note is shown, because a fee taken as zero would offer the entire
        // balance.
        if (v.contains("estimated_fee") && v["estimated_fee"].is_string()) {
            fee = parseBigInt(toQString(v["estimated_fee"].get<std::string>()));
            if (fee && *fee < BigInt(0)) fee.reset();
        }
    }
    if (!fee) {
        m_form.setNote(reply.isFailure() ? d::messageOr(reply, QStringLiteral("wallet_load_failed"))
                                           : zk::tr(QStringLiteral("wallet_send_bad_reply")));
        co_return std::nullopt;
    }
    // The wallet may price the gas above the estimate: a quarter more is kept back, rounded up.
    const BigInt left = balance - (*fee * 5 + 3) / 4;
    if (left <= BigInt(0)) {
        m_form.setNote(zk::tr(QStringLiteral("wallet_send_all_not_enough")));
        co_return QStringLiteral("0");
    }
    co_return amountTrimmed(left, saturatedInt(asset.token.decimals));
}

// After a change of asset, looks for a stored payment by the same payer on the new network. Before
// load() has made the flow and the config there is nothing to resume, so it returns.
void WalletSendExt::onSelect(const WalletSendAsset& asset) {
    ExtWalletService* s = service();
    const WalletSource* payer = walletExternalOf(m_context.payer().get());
    if (!m_flow || !s || !payer || !m_context.config().get()) return;
    const QString key = ExtPendingTx::keyOf(m_context.config().get()->network, asset.network.key, payer->address);
    m_context.launch(resumeOnSelect(asset, key));
}

QCoro::Task<> WalletSendExt::resumeOnSelect(WalletSendAsset asset, QString key) {
    QPointer<WalletSendExt> self(this);
    ExtWalletService* s = service();
    if (!s) co_return;
    std::optional<ExtPendingTx> record;
    try {
        auto reading = s->pendingStore(sn()).get(key);
        record = co_await reading;
    } catch (...) {
        // A failed read is passed over: the form stays usable with the asset just picked.
        co_return;
    }
    if (!self || !record || m_context.closed() || !m_flow) co_return;
    // The read takes time. If another asset was picked or the form has been left, resuming now
    // would replace a page the user has moved on to.
    if (m_form.asset().get() != std::optional<WalletSendAsset>(asset) || m_context.phase().get() != WalletSendPhase::form) co_return;
    auto resuming = m_flow->resume(key);
    co_await resuming;
}

void WalletSendExt::openConnect(const QString& address) {
    // An empty address stands for the current payer.
    QString target = address;
    if (target.isEmpty())
        if (const WalletSource* payer = walletExternalOf(m_context.payer().get())) target = payer->address;
    if (target.isEmpty() || !m_context.deps().openConnect) return;
    m_context.deps().openConnect(target);
}

// --- prepare, flow and alerts

std::optional<ExtAddress> WalletSendExt::payerAddress() const {
    ExtWalletService* s = service();
    const WalletSource* payer = walletExternalOf(m_context.payer().get());
    if (!s || !payer) return std::nullopt;
    // Asks for the binding as it is now, not the snapshot in the payer. No value means the address
    // is no longer bound, which next() and fillAllNative() report as gone.
    return s->boundOf(payer->address);
}

// Turns the form into a plan for confirm(). True is returned only when a new plan has been stored;
// otherwise the user stays on the form.
QCoro::Task<bool> WalletSendExt::next() {
    namespace d = wallet_send_ext_detail;
    QPointer<WalletSendExt> self(this);
    const std::optional<WalletSendAsset> asset = m_form.asset().get();
    const std::optional<QString> amount = m_form.parsedAmount();
    const WalletSource* payer = walletExternalOf(m_context.payer().get());
    // The two flags keep a second press from starting another preparation while one runs or a
    // confirmation is under way.
    if (m_context.preparing().get() || m_context.confirming().get() || !m_canNext() || !m_flow || !service() || !payer || !asset || !amount ||
        !m_context.config().get())
        co_return false;
    // One spelling of the address serves the merchant check, the intent, the repeat key and the
    // first-time lookup.
    const QString to = wallet::WalletAddressCheck::canonical(QStringLiteral("evm"), m_form.address().get().trimmed());
    if (m_context.merchantMismatch(*asset, to, *amount)) {
        m_form.setFormError(zk::tr(QStringLiteral("wallet_send_mismatch")));
        co_return false;
    }
    if (m_context.merchantExpired()) {
        m_form.setFormError(zk::tr(QStringLiteral("wallet_merchant_expired")));
        co_return false;
    }
    const std::optional<ExtAddress> bound = payerAddress();
    if (!bound) {
        m_form.setFormError(zk::tr(QStringLiteral("wallet_ext_gone")));
        co_return false;
    }
    ExtSendIntent intent;
    intent.net = m_context.config().get()->network;
    intent.network = asset->network.key;
    intent.symbol = asset->token.symbol;
    intent.contract = asset->token.contract;
    intent.amount = *amount;
    intent.to = to;
    const QString source = m_context.preset() ? m_context.preset()->source : QString();
    // Only chat and news are passed on as they are; any other source, an empty one included,
    // becomes wallet.
    intent.source = source == QLatin1String("chat") || source == QLatin1String("news") ? source : QStringLiteral("wallet");
    intent.peer = m_context.preset() ? m_context.preset()->peer : QString();
    intent.chainId = asset->network.chainId;
    intent.decimals = saturatedInt(asset->token.decimals);
    intent.payer = *bound;
    intent.networkName = asset->network.name;
    m_context.setPreparing(true);
    m_form.setFormError(QString());
    // The old plan is dropped before the wait, so confirm() cannot send a plan that no longer
    // matches the form.
    m_plan = std::nullopt;
    std::optional<Json> reply;
    try {
        auto preparing = m_flow->prepare(intent);
        reply = co_await preparing;
    } catch (...) {
        // If the flag stayed set after a failure, the guard at the top would refuse later presses
        // of Next.
        if (!m_context.closed()) m_context.setPreparing(false);
        throw;
    }
    if (!self) co_return false;
    if (!m_context.closed()) m_context.setPreparing(false);
    if (!reply || m_context.closed()) co_return false;
    if (d::flagOf(*reply, "insufficient")) {
        m_form.setFormError(shortText(*asset, intent, *reply));
        co_return false;
    }
    // Identifies the payment by network, contract, recipient and amount, so a change to one of
    // them counts as a new payment.
    const QString intentKey = intent.network + QLatin1Char('|') + intent.contract + QLatin1Char('|') + intent.to +
                              QLatin1Char('|') + intent.amount;
    const qint64 sameAt = extLenientInt(reply->value("sameRecentAt", Json()));
    // A second Next with the same key passes, as m_lastSameKey then matches. If the amount goes
    // from 5 to 6 the key differs, and the warning is given again.
    if (sameAt > 0 && m_lastSameKey != intentKey) {
        // The first Next only warns of the same payment made a moment ago.
        m_sameRecentAt = sameAt;
        m_lastSameKey = intentKey;
        co_return false;
    }
    if (sameAt <= 0) m_sameRecentAt = 0;
    WalletExtPlan plan;
    plan.intent = intent;
    plan.prepared = *reply;
    plan.network = asset->network;
    plan.token = asset->token;
    // An estimate that is missing or unreadable is stored as 0.
    plan.estimatedFee = toQString(d::wholeOf(*reply, "estimated_fee").value_or(BigInt(0)).str());
    plan.feeWarnOnly = d::flagOf(*reply, "feeWarnOnly");
    // Depends on the recipients that markSent() records in the store.
    plan.firstTime = !m_context.store().hasSentTo(QStringLiteral("evm"), intent.to, intent.net);
    // Takes the name from the current list entry, as the wallet may have been relabelled since the
    // payer was picked.
    const WalletSource fresh = live(m_context.payer().get());
    plan.walletName = walletExternalOf(fresh) ? d::nameOf(*walletExternalOf(fresh)) : QString();
    m_plan = plan;
    co_return true;
}

QString WalletSendExt::shortText(const WalletSendAsset& asset, const ExtSendIntent& intent, const Json& reply) const {
    // Uses the balances the form holds for this asset's network. If there are none the list is
    // empty, and the native balance then counts as zero.
    return walletExtShortText(m_form.balances().get().value(asset.network.key), asset, intent, reply);
}

ExtSendFlow* WalletSendExt::ensureFlow(ExtWalletService* s) {
    // One flow serves the page until reset() lets it go, so a repeated load resumes the same one.
    if (m_flow) return m_flow.get();
    const WalletSendDeps& deps = m_context.deps();
    ExtSendFlow::Deps d;
    d.service = s;
    d.repo = deps.repository;
    d.sn = sn();
    // Uses the tracking state handed in when there is one, else this object's own.
    d.tracking = deps.extTracking ? deps.extTracking : &m_ownTracking;
    // The callbacks below can be called after this object is gone, so they hold a guarded pointer
    // and do nothing then.
    QPointer<WalletSendExt> self(this);
    d.onSent = [self](const ExtSentOutcome& o) {
        if (self) self->onSent(o);
    };
    // From the hash on the caller waits beside the pages, so a sighting after this page went
    // (the wallet pages' sweep) still reaches it, once; also for a hash that came after it went.
    if (WalletSentReports* reports = deps.sentReports; reports && m_context.preset() && m_context.preset()->onSent) {
        // Holds the report list and the callback themselves and not this object, which is what
        // lets it work after the page went. Without a hash there is no key to wait on.
        d.onHash = [reports, onSent = m_context.preset()->onSent](const ExtPendingTx& r) {
            if (!r.txid.isEmpty()) reports->watch(WalletSentReports::keyOf(r.network, r.txid), onSent);
        };
    }
    if (deps.extHistory) {
        auto history = deps.extHistory;
        // Fixed when the flow is made, so the history is asked for the same account that the flow
        // was given.
        const QString account = sn();
        d.history = [history, account](QList<qint64> ids) { return history(account, std::move(ids)); };
    }
    d.time = deps.time;
    d.log = [self](const QString& line) {
        if (self) self->log(line);
    };
    m_flow = std::make_unique<ExtSendFlow>(std::move(d));
    // Kept apart from m_subs because it belongs to this one flow: reset() cuts it, while the
    // others stay until dispose().
    m_viewSub = connect(m_flow.get(), &ExtSendFlow::view, this, [this](const ExtSendView& v) { onView(v); });
    // These subscriptions outlive a reset(). Without the flag, a flow made after a reset would
    // connect them again and each event would be handled twice.
    if (!m_subscribed) {
        m_subscribed = true;
        if (ExtPendingChanges* changes = s->pendingChanges())
            m_subs << connect(changes, &ExtPendingChanges::changed, this, [this](const QString& account, const QString&) {
                // Changes in another account's store are ignored.
                if (account == sn() && !m_context.closed()) m_context.launch(loadAlerts());
            });
        m_context.launch(loadAlerts());
        m_subs << connect(s, &ExtWalletService::accountChanged, this, [this](const QString& address, bool bound) {
            if (!bound && !m_context.closed()) m_unboundAddress = address;
        });
        if (AppLifecycle* lifecycle = deps.lifecycle)
            m_subs << connect(lifecycle, &AppLifecycle::stateChanged, this, [this](AppLifecycle::State state) {
                if (!m_flow) return;
                // States not named here leave the flow's visibility as it was.
                if (state == AppLifecycle::State::resumed) m_flow->setVisible(true);
                else if (state == AppLifecycle::State::hidden || state == AppLifecycle::State::paused ||
                         state == AppLifecycle::State::detached)
                    m_flow->setVisible(false);
            });
    }
    return m_flow.get();
}

void WalletSendExt::onSent(const ExtSentOutcome& o) {
    // With callers kept beside the pages, the view of the sighting reports it (reportSent).
    if (!m_context.deps().sentReports && m_context.preset() && m_context.preset()->onSent) {
        const WalletTransferOutcome outcome{o.net, o.family, o.network, o.symbol, o.decimals, o.amount, o.contract, o.txid, o.to};
        // An exception from the caller's callback is logged here, so the home refresh below still
        // runs.
        try {
            m_context.preset()->onSent(outcome);
        } catch (const std::exception& e) {
            log(QStringLiteral("wallet send: the sent callback failed: ") + QString::fromUtf8(e.what()));
        }
    }
    if (m_context.deps().refreshHome) m_context.deps().refreshHome();
}

// The one entry for views, from the flow and from load(). The stored view, the timer, the
// recipient record and the report are dealt with before the phase changes, so a page drawn for the
// new phase finds them up to date.
void WalletSendExt::onView(const ExtSendView& v) {
    if (m_context.closed()) return;
    m_view = v;
    m_checking = m_flow ? m_flow->checking() : false;
    armClearTimer(v);
    markSent(v);
    reportSent(v);
    switch (v.kind) {
    case ExtSendView::Kind::corrupt:
        m_plan = std::nullopt;
        m_corrupt = true;
        m_context.fail(zk::tr(QStringLiteral("wallet_ext_pending_corrupt")));
        break;
    case ExtSendView::Kind::idle:
        m_plan = std::nullopt;
        m_form.setFormError(QString());
        // An idle view has three meanings. A page opened for one record has nothing left to show
        // and closes; a loaded page returns to its form; a page that did not finish loading is
        // loaded again.
        if (m_recordKey) {
            m_recordKey.reset();
            m_relay.closeSelf();
        } else if (m_ready) {
            m_context.setPhase(WalletSendPhase::form);
        } else {
            m_context.launch(m_reload());
        }
        break;
    case ExtSendView::Kind::unavailable:
        m_unavailable = true;
        m_plan = std::nullopt;
        // Before the form is ready the phase is left alone, and load() goes on to decide it.
        if (m_ready) m_context.setPhase(WalletSendPhase::form);
        break;
    case ExtSendView::Kind::back: {
        ExtTextArgs args;
        args.params = v.params;
        args.message = v.message;
        const QString text = extText(v.key, args);
        m_plan = std::nullopt;
        // With a form to return to, the reason is shown on it; without one the page fails with the
        // same text.
        if (m_ready) {
            m_form.setFormError(text);
            m_context.setPhase(WalletSendPhase::form);
        } else {
            m_context.fail(text);
        }
        break;
    }
    case ExtSendView::Kind::done:
    // Both kinds share one phase; the page tells them apart by the stored view.
    case ExtSendView::Kind::result:
        m_context.setPhase(WalletSendPhase::extResult);
        break;
    case ExtSendView::Kind::awaitWallet:
        m_awaitWallet = v.walletName;
        m_awaitReopen = false;  // no wallet app can be brought forward from the desktop
        m_form.setFormError(QString());
        m_context.setPhase(WalletSendPhase::awaitingWallet);
        break;
    }
}

// Records the recipient as paid once the payment is confirmed, or has been submitted and sighted.
// next() reads this to decide whether a recipient is new.
void WalletSendExt::markSent(const ExtSendView& v) {
    if (!v.record) return;
    const ExtPendingTx& r = *v.record;
    const bool confirmed = v.kind == ExtSendView::Kind::done && v.outcome == QLatin1String("confirmed");
    // A submitted payment with seenAt 0 has not been sighted yet, so it does not count.
    const bool seen = v.kind == ExtSendView::Kind::result && r.state == ExtPendingState::submitted && r.seenAt >= 1;
    if (!(confirmed || seen) || r.txid.isEmpty() || m_markedTx.contains(r.txid)) return;
    // Views for the same hash can come repeatedly. The hash is noted before the store is written,
    // so a failed write is logged once and not tried again by this object.
    m_markedTx.insert(r.txid);
    if (sn().isEmpty()) return;
    try {
        m_context.store().addSentTo(QStringLiteral("evm"), r.to, r.net);
    } catch (const std::exception& e) {
        log(QStringLiteral("wallet send: recording the recipient failed: ") + QString::fromUtf8(e.what()));
    }
}

// Reports a sighting to the caller waiting in the report list. It uses the same two conditions as
// markSent() but keeps no list of hashes, so it calls sighted() for each view that qualifies.
void WalletSendExt::reportSent(const ExtSendView& v) {
    WalletSentReports* reports = m_context.deps().sentReports;
    if (!reports || !v.record || v.record->txid.isEmpty()) return;
    const ExtPendingTx& r = *v.record;
    // Built in the same way as in the onHash callback of ensureFlow(); otherwise the sighting
    // would not find the caller waiting there.
    const QString key = WalletSentReports::keyOf(r.network, r.txid);
    // The caller left beside the pages at the hash (ensureFlow) hears of the first sighting.
    const bool confirmed = v.kind == ExtSendView::Kind::done && v.outcome == QLatin1String("confirmed");
    const bool seen = v.kind == ExtSendView::Kind::result && r.state == ExtPendingState::submitted && r.seenAt >= 1;
    if (!confirmed && !seen) return;
    try {
        reports->sighted(key, walletExtOutcome(r));
    } catch (const std::exception& e) {
        log(QStringLiteral("wallet send: the sent callback failed: ") + QString::fromUtf8(e.what()));
    }
}

void WalletSendExt::armClearTimer(const ExtSendView& v) {
    // The old timer goes first, even when no new one follows, so a timer from an earlier view
    // cannot fire for this one.
    m_clearTimer.reset();
    if (v.kind != ExtSendView::Kind::result || !v.record) return;
    const ExtPendingTx& r = *v.record;
    qint64 base = 0;
    // Where the network is gone, a submitted payment may also be cleared, counted from the later
    // of sending and hash. In other cases only an unknown payment that has been looked for
    // qualifies, counted from sending.
    if (v.blocked == QLatin1String("network_gone") &&
        (r.state == ExtPendingState::unknown || r.state == ExtPendingState::submitted))
        base = std::max(r.sentAt, r.hashAt);
    else if (r.state == ExtPendingState::unknown && r.looked)
        base = r.sentAt;
    else
        return;
    // The time has already passed, so no later wake-up is needed.
    if (base + kExtUnknownAfterMs <= now()) return;
    // Clearing becomes possible once ten minutes have passed, without any other event.
    QPointer<WalletSendExt> self(this);
    // Waits for the rest of the time plus one millisecond, to land just past the limit. With base
    // 1000000, now 1400000 and a limit of 600000 the delay is 200001. The new tick value prompts
    // its readers to ask canClear() again.
    m_clearTimer = m_context.deps().time.oneShot(base - now() + kExtUnknownAfterMs + 1, [self] {
        if (self && !self->m_context.closed()) self->m_tick = self->m_tick.get() + 1;
    });
}

QCoro::Task<> WalletSendExt::loadAlerts() {
    QPointer<WalletSendExt> self(this);
    ExtWalletService* s = service();
    if (!s || sn().isEmpty()) co_return;
    QList<ExtAlert> all;
    try {
        auto reading = s->pendingStore(sn()).alerts();
        all = co_await reading;
    } catch (...) {
        co_return;
    }
    if (!self || m_context.closed()) co_return;
    const std::optional<WalletConfig>& config = m_context.config().get();
    QList<ExtAlert> kept;
    // The separator is part of the prefix, so a network named "a" does not take in keys that start
    // with "ab|". Until a config is known, all alerts are kept.
    for (const ExtAlert& a : all)
        if (!config || a.key.startsWith(config->network + QLatin1Char('|'))) kept << a;
    m_alerts = kept;
}

void WalletSendExt::dismissAlert(const ExtAlert& alert) {
    QPointer<WalletSendExt> self(this);
    ExtWalletService* s = service();
    if (!s || sn().isEmpty()) return;
    const qint64 seq = alert.seq;
    ExtPendingStore store = s->pendingStore(sn());
    // The values are passed as arguments and not captured: a coroutine keeps its parameters, but
    // captures die with this temporary lambda while the coroutine is still waiting.
    m_context.launch([](QPointer<WalletSendExt> self, ExtPendingStore store, qint64 seq) -> QCoro::Task<> {
        try {
            auto dismissing = store.dismissAlert(seq);
            co_await dismissing;
        } catch (const std::exception& e) {
            if (self) self->log(QStringLiteral("wallet send: dismissing the alert failed: ") + QString::fromUtf8(e.what()));
        }
        // The list is read again even after a failed dismissal, so it shows what the store really
        // holds.
        if (!self) co_return;
        auto loading = self->loadAlerts();
        co_await loading;
    }(self, store, seq));
}

std::optional<QString> WalletSendExt::txUrl(const QString& network, const QString& txid) const {
    const std::optional<WalletConfig>& config = m_context.config().get();
    if (!config || txid.isEmpty()) return std::nullopt;
    const std::optional<WalletNetwork> n = config->byKey(network);
    if (!n) return std::nullopt;
    return walletTxUrl(*config, *n, txid);
}

QString WalletSendExt::textOf(const QString& key) { return extText(key); }

void WalletSendExt::openTx(const QString& url) const {
    if (!url.isEmpty() && m_context.deps().openUrl) m_context.deps().openUrl(url);
}

// Returns to the state before load(). Subscriptions outside the flow and the noted hashes are
// kept, so the object can be loaded again.
void WalletSendExt::reset() {
    m_clearTimer.reset();
    // Cut before the flow is disposed, so that a view emitted on its way out does not reach
    // onView().
    QObject::disconnect(m_viewSub);
    if (m_flow) {
        ExtSendFlow* flow = m_flow.release();
        flow->dispose();
        flow->deleteLater();  // one of its own coroutines may be what got here
    }
    m_view = std::nullopt;
    m_plan = std::nullopt;
    m_unavailable = false;
    m_corrupt = false;
    m_sameRecentAt = 0;
    m_lastSameKey.reset();
    m_ready = false;
    m_recordKey.reset();
}

// May be called more than once, as the destructor calls it too: the second time there is no flow
// and the list is empty.
void WalletSendExt::dispose() {
    reset();
    for (const QMetaObject::Connection& sub : std::as_const(m_subs)) QObject::disconnect(sub);
    m_subs.clear();
}

// --- stages

QCoro::Task<> WalletSendExt::recover() {
    QPointer<WalletSendExt> self(this);
    // The busy flag is shared with clear(), so only one of the two dialogs can be open.
    if (!m_flow || m_busy) co_return;
    m_busy = true;
    try {
        auto asking = walletAskDanger(m_context.deps().confirm, QStringLiteral("wallet_ext_pending_reset_title"),
                                      QStringLiteral("wallet_ext_pending_reset_desc"), QStringLiteral("wallet_clear_verb"));
        const bool yes = co_await asking;
        // The dialog may stay open for long, so the page, the flow and the answer are all tested
        // before the store is touched.
        if (self && yes && !m_context.closed() && m_flow) {
            m_corrupt = false;
            auto repairing = m_flow->recoverCorrupt();
            co_await repairing;
        }
    } catch (...) {
        // The flag must be lowered before the exception goes on, or recover() and clear() would
        // both stay blocked.
        if (self) m_busy = false;
        throw;
    }
    if (self) m_busy = false;
}

void WalletSendExt::cancelWait() {
    if (m_flow) m_flow->cancelWait();
}

void WalletSendExt::reopen() {
    // The desktop has no wallet app to bring forward: the flow never offers it here.
}

void WalletSendExt::openRebind() {
    // The empty address opens the connect page without a target, whereas openConnect() would put
    // in the current payer.
    if (m_context.deps().openConnect) m_context.deps().openConnect(QString());
}

// False while a dialog or a clearing is under way, whatever the flow says.
bool WalletSendExt::canClear() const { return !m_busy && m_flow && m_flow->canClear(); }

QCoro::Task<> WalletSendExt::clear() {
    QPointer<WalletSendExt> self(this);
    if (m_busy || !m_flow || !m_flow->canClear()) co_return;
    m_busy = true;
    // canClear() has just changed through the busy flag, and the tick tells its readers so.
    m_tick = m_tick.get() + 1;
    const std::optional<ExtSendView>& shown = m_view.get();
    // Decided before the dialog opens, because its text differs when the network is gone and the
    // payment cannot be looked up.
    const bool unverifiable = shown && shown->blocked == QLatin1String("network_gone");
    // Lowers the busy flag and moves the tick on both the normal and the failing path. On a closed
    // page only the flag changes.
    const auto settle = [self] {
        if (!self) return;
        self->m_busy = false;
        if (!self->m_context.closed()) self->m_tick = self->m_tick.get() + 1;
    };
    bool yes = false;
    try {
        auto asking = walletAskDanger(m_context.deps().confirm, QStringLiteral("wallet_ext_clear_title"),
                                      unverifiable ? QStringLiteral("wallet_ext_clear_unverifiable_desc")
                                                   : QStringLiteral("wallet_ext_clear_desc"),
                                      QStringLiteral("wallet_clear_verb"));
        yes = co_await asking;
    } catch (...) {
        settle();
        throw;
    }
    if (!self) co_return;
    // A yes given after the page closed clears nothing.
    if (yes && m_context.closed()) {
        m_busy = false;
        co_return;
    }
    if (yes && m_flow) {
        try {
            auto clearing = m_flow->clearAfterConfirm();
            co_await clearing;
        } catch (const StateError&) {
            // It may no longer be cleared; the flow shows what it is now.
        } catch (...) {
            settle();
            throw;
        }
    }
    settle();
}

QCoro::Task<> WalletSendExt::checkSent() {
    QPointer<WalletSendExt> self(this);
    if (!m_flow) co_return;
    // Guarded apart from this object, because reset() may let the flow go while the check is
    // running.
    QPointer<ExtSendFlow> flow(m_flow.get());
    try {
        auto checking = flow->checkSent();
        co_await checking;
    } catch (...) {
        if (self && !m_context.closed()) m_checking = flow ? flow->checking() : false;
        throw;
    }
    // Read from the flow that was asked, and false if it is gone. The failing path above does the
    // same, so the page does not go on showing a check that has ended.
    if (self && !m_context.closed()) m_checking = flow ? flow->checking() : false;
}

// Hands the plan to the flow. True means that it was handed over, not that the payment was made;
// the outcome arrives later through onView().
QCoro::Task<bool> WalletSendExt::confirm() {
    namespace d = wallet_send_ext_detail;
    QPointer<WalletSendExt> self(this);
    // A copy, because onView() can clear m_plan while the flow is at work.
    const std::optional<WalletExtPlan> plan = m_plan.get();
    if (!plan || !m_flow || m_context.confirming().get() || m_context.closed()) co_return false;
    if (m_context.merchantExpired()) {
        // The sheet shows it; nothing goes to the wallet.
        m_form.setFormError(zk::tr(QStringLiteral("wallet_merchant_expired")));
        co_return false;
    }
    m_context.setConfirming(true);
    // Waits for the flow's first view or the end of its confirmation, not for the whole payment.
    auto gate = std::make_shared<FlightSignal>();
    auto fired = std::make_shared<bool>(false);
    std::function<void()> fire = [gate, fired] {
        // Both the first view and the end of the confirmation call this; only the first call
        // counts.
        if (*fired) return;
        *fired = true;
        Q_EMIT gate->done();
    };
    // Connected before the confirmation starts, so that a view emitted at once is not missed.
    const QMetaObject::Connection first = connect(m_flow.get(), &ExtSendFlow::view, gate.get(), [fire](const ExtSendView&) { fire(); });
    QPointer<WalletSendExt> logger(this);
    runDetached(d::runConfirm(QPointer<ExtSendFlow>(m_flow.get()), plan->intent, plan->prepared, fire,
                              [logger](const QString& line) {
                                  if (logger) logger->log(line);
                              }),
                QStringLiteral("wallet send external confirm"));
    // The confirmation may already have fired during the call above. Waiting for a signal that has
    // been emitted would not end.
    if (!*fired) {
        auto waiting = qCoro(gate.get(), &FlightSignal::done);
        co_await waiting;
    }
    QObject::disconnect(first);
    // The page went during the wait, but the payment had been handed over, so the answer is still
    // true.
    if (!logger) co_return true;
    if (!m_context.closed()) m_context.setConfirming(false);
    co_return true;
}

void WalletSendExt::requestConfirm() {
    // The guarded pointer is passed as an argument, so it stays in the coroutine after this
    // temporary lambda is gone.
    m_context.launch([](QPointer<WalletSendExt> self) -> QCoro::Task<> {
        if (!self) co_return;
        auto confirming = self->confirm();
        co_await confirming;
    }(QPointer<WalletSendExt>(this)));
}
// These three start the coroutine through the context for callers that do not wait for its end.
void WalletSendExt::requestRecover() { m_context.launch(recover()); }
void WalletSendExt::requestClear() { m_context.launch(clear()); }
void WalletSendExt::requestCheckSent() { m_context.launch(checkSent()); }

}  // namespace zk
