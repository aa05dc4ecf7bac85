// Send-all fills the amount with the most the selected asset's balance can
// send. A token sends its whole balance (the fee is paid in the native coin); a
// native coin leaves the fee a prepare reply names, for the local wallet through
// "/wallet/prepare", for an external payer through the external payer's fill.
#include "features/wallet/send/wallet_send_form.h"

#include "core/json.h"
#include "core/text/amount_format.h"
#include "core/text/big_int.h"
#include "core/text/count_text.h"
#include "core/translator.h"
#include "core/util/int_range.h"
#include "features/wallet/send/wallet_send_presets.h"
#include "features/wallet/send/wallet_send_recalc.h"
#include "models/wallet/common/wallet_amount.h"
#include "models/wallet/common/wallet_exception.h"
#include "models/wallet/common/wallet_read.h"
#include "platform/wallet_core/wallet_address.h"
#include "platform/wallet_signer.h"
#include "repositories/wallet/common/wallet_repository.h"

#include <QPointer>

namespace zk {

namespace wallet_send_form_detail {

// An empty contract finds the native coin's row. No result means the balance is unknown, either
// because no row matches or because its amount does not parse, and fillAll reports that
// differently from a balance of zero.
std::optional<BigInt> balanceOf(const QList<WalletBalance>& balances, const QString& contract) {
    for (const WalletBalance& b : balances)
        if (b.contract.compare(contract, Qt::CaseInsensitive) == 0) return parseBigInt(b.amount);
    return std::nullopt;
}

// The server's own message wins; the translated key is used only when the reply carries none.
QString messageOr(const Result& r, const QString& key) { return r.message().isEmpty() ? zk::tr(key) : r.message(); }

// Clears the flag when the send-all ends, whichever way.
struct Filling {
    // Guarded because the form can be destroyed while fillAll is suspended. The clear callback
    // captures the form, so it must not run once the form is gone.
    QPointer<WalletSendForm> owner;
    const std::function<void()> clear;
    ~Filling() {
        if (owner) clear();
    }
};

}  // namespace wallet_send_form_detail

WalletSendForm::WalletSendForm(WalletSendContext& context) : m_context(context), m_scan(context.deps().pickScan) {}

// Refused while a payment is being prepared or confirmed, and for an asset outside the current
// list, so the asset cannot change under a running payment. A typed amount is kept unless a lock
// replaces it.
bool WalletSendForm::select(const WalletSendAsset& asset) {
    if (m_context.preparing().get() || m_context.confirming().get()) return false;
    bool known = false;
    for (const WalletSendAsset& a : m_assets.get()) known = known || a == asset;
    if (!known) return false;
    m_asset = asset;
    m_formError = QString();
    m_note = QString();
    // Text written as send-all for the previous asset must not make input() report send-max for
    // the new one.
    m_sendMaxText.reset();
    m_sendMax = false;
    applyLocks(asset);
    return true;
}

// Skips select's checks and leaves the note, the error and the send-max state as they are. The
// caller answers for the asset being a valid choice.
void WalletSendForm::choose(const WalletSendAsset& asset) {
    m_asset = asset;
    applyLocks(asset);
}

// The first lock that applies wins: a relay request, then a merchant target, then a locked
// address. The fields are written directly because setAddress and setAmount return early when
// their field is locked.
void WalletSendForm::applyLocks(const WalletSendAsset& asset) {
    if (const std::optional<WalletRelayRequest>& request = m_context.relayRequest()) {
        m_address = request->to;
        m_amount = AmountFormat::trimmed(request->amount, saturatedInt(request->decimals));
    } else if (const WalletMerchantPay* target = m_context.merchant()) {
        m_address = target->payTo;
        // The target's amount is in minor units, so "1500000" with 6 decimals is shown as 1.5. An
        // amount that does not parse becomes zero, which parsedAmount refuses.
        m_amount = amountTrimmed(parseBigInt(target->amount).value_or(0), target->decimals);
    } else if (m_context.addressLocked()) {
        // A family with no peer address yields an empty address, so one left over from the
        // previous asset does not stay in the field.
        m_address = m_peerAddresses.value(asset.network.family);
    }
}

void WalletSendForm::setAmount(const QString& text) {
    if (m_context.amountLocked()) return;
    m_amount = text;
    m_formError = QString();
    // fillAll writes its answer through this method, sometimes after setting a note about it.
    // While its flag is up the note stays; a later edit by the user clears it.
    if (!m_note.get().isEmpty() && !m_fillingAll.get()) m_note = QString();
    // Any other text ends the send-all. After "0.5" was written, " 0.5 " still counts because it
    // is trimmed, while "0.50" does not, although the value is the same.
    if (m_sendMaxText && text.trimmed() != *m_sendMaxText) m_sendMaxText.reset();
}

void WalletSendForm::setAddress(const QString& text) {
    if (m_context.addressLocked()) return;
    m_address = text;
    m_formError = QString();
}

// Only the btc family has this switch; for another asset, or none, it ends up off. Turning it off
// leaves the amount as it is.
void WalletSendForm::toggleSendMax(bool on) {
    if (m_context.amountLocked()) return;
    const bool btc = m_asset.get() && m_asset.get()->network.family == QLatin1String("btc");
    m_sendMax = on && btc;
    if (!m_sendMax.get()) return;
    // The whole balance; the vault's plan says what is left after the fee.
    const auto balances = m_balances.get().value(m_asset.get()->network.key);
    // With no readable native balance the switch stays on and the amount is left alone.
    if (const std::optional<QString> native = walletNativeBalanceOf(balances)) {
        const std::optional<BigInt> v = parseBigInt(*native);
        if (v) {
            const QString text = amountTrimmed(*v, int(m_asset.get()->token.decimals));
            m_sendMaxText = text;
            m_amount = text;
        }
    }
}

// Both values are set together because input() treats a Bitcoin amount as send-max only while the
// trimmed field equals this text. The text must therefore come without surrounding spaces.
void WalletSendForm::showSendMax(const QString& text) {
    m_sendMaxText = text;
    m_amount = text;
}

// Splits scanned text into an address and perhaps an amount, fits both to the selected asset and
// returns the address now in the field. With a locked address the scan is dropped and the current
// address comes back.
QString WalletSendForm::applyScanned(const QString& text) {
    if (m_context.addressLocked()) return m_address.get();
    wallet::WalletScanned scanned = wallet::walletParseScanned(text);
    const std::optional<WalletSendAsset> asset = m_asset.get();
    std::optional<QString> fill;
    bool tokenMismatch = false;
    if (asset && asset->network.family == QLatin1String("sol")) {
        const std::optional<QString> mint = asset->token.contract.isEmpty() ? std::nullopt : std::optional(asset->token.contract);
        scanned = scanned.forSolanaMint(mint);
        tokenMismatch = scanned.mintMismatch;
        if (scanned.amount) {
            const std::optional<QString> units = WalletAmount::parse(*scanned.amount, saturatedInt(asset->token.decimals));
            // The amount must parse with this token's decimals and be above zero; otherwise it is
            // not filled and the note below says it was ignored. The scanned text itself is filled
            // in, not the minor units.
            if (units && parseBigInt(*units).value_or(0) > 0) fill = *scanned.amount;
        }
    } else if (asset && asset->network.family == QLatin1String("evm")) {
        // A token link fills the recipient of that token only.
        scanned = scanned.forEvmToken(asset->token.contract.isEmpty() ? std::nullopt : std::optional(asset->token.contract));
        // No amount is filled for this family. One found in the link ends in the ignored note,
        // unless the token mismatch note comes first.
        tokenMismatch = scanned.mintMismatch;
    } else if (asset && asset->network.family == QLatin1String("btc") && asset->token.contract.isEmpty() && scanned.sats &&
               *scanned.sats > 0) {
        // The link's amount is in satoshis, so 150000 with 8 decimals fills in 0.0015.
        fill = amountTrimmed(BigInt(*scanned.sats), saturatedInt(asset->token.decimals));
    }
    m_address = scanned.address;
    m_formError = QString();
    if (fill) {
        // Must come before the note is set, since setAmount clears a note that is already there.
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

QCoro::Task<std::optional<QString>> WalletSendForm::scan() {
    auto scanning = m_scan.scan([this] { return canScan(); }, [this] { return m_context.closed(); },
                                [this](const QString& text) { return applyScanned(text); });
    const std::optional<QString> applied = co_await scanning;
    co_return applied;
}

QStringList WalletSendForm::presetAmounts() const {
    const std::optional<WalletSendAsset> asset = m_asset.get();
    const std::optional<WalletSendPreset>& preset = m_context.preset();
    if (!asset || !preset || !preset->amountPresets || m_context.amountLocked()) return {};
    return walletPresetAmounts(asset->token);
}

// Gives the amount in minor units: "1.5" with 6 decimals is "1500000". Empty, unreadable, zero and
// negative amounts all give no value, so callers need no check of their own for zero.
std::optional<QString> WalletSendForm::parsedAmount() const {
    const std::optional<WalletSendAsset> asset = m_asset.get();
    if (!asset) return std::nullopt;
    const std::optional<QString> units = WalletAmount::parse(m_amount.get().trimmed(), saturatedInt(asset->token.decimals));
    if (!units || parseBigInt(*units).value_or(0) <= 0) return std::nullopt;
    return units;
}

bool WalletSendForm::valid() const {
    const std::optional<WalletSendAsset> asset = m_asset.get();
    if (!asset || !m_context.config().get()) return false;
    const QString& family = asset->network.family;
    // The check answers with a fault, so a result that tests true means the address is refused.
    if (wallet::WalletAddressCheck::check(family, m_address.get().trimmed(), asset->token.contract, m_context.fromOf(family),
                                          m_context.testnet()))
        return false;
    return parsedAmount().has_value();
}

// Tests the address only and blames the amount for everything else. Call it after valid() has
// refused the form, since a form without faults would also be told that its amount is bad.
void WalletSendForm::showInvalid() {
    const std::optional<WalletSendAsset> asset = m_asset.get();
    if (!asset || !m_context.config().get() || m_context.phase().get() != WalletSendPhase::form) return;
    if (wallet::WalletAddressCheck::check(asset->network.family, m_address.get().trimmed(), asset->token.contract,
                                          m_context.fromOf(asset->network.family), m_context.testnet()))
        m_formError = zk::tr(QStringLiteral("wallet_send_bad_address"));
    else
        m_formError = zk::tr(QStringLiteral("wallet_send_bad_amount"));
}

std::optional<WalletSendInput> WalletSendForm::input() const {
    if (!valid()) return std::nullopt;
    const WalletSendAsset asset = *m_asset.get();
    WalletSendInput input;
    input.asset = asset;
    input.from = m_context.fromOf(asset.network.family);
    input.to = wallet::WalletAddressCheck::canonical(asset.network.family, m_address.get().trimmed());
    // valid() has already established that the amount parses, so there is a value to take here.
    input.amount = *parsedAmount();
    // Send-max: the switch, or Bitcoin's send-all while the field still holds what it wrote.
    const bool btcCoin = asset.network.family == QLatin1String("btc") && asset.token.contract.isEmpty();
    // If send-all wrote "0.0123" and the field still holds it, the transfer goes out as send-max;
    // after an edit to "0.01" it goes out as a plain amount. The coin test keeps text that
    // showSendMax wrote for another asset from counting.
    input.sendMax = m_sendMax.get() || (btcCoin && m_sendMaxText && m_amount.get().trimmed() == *m_sendMaxText);
    return input;
}

void WalletSendForm::clearBalances() {
    m_balances = QMap<QString, QList<WalletBalance>>{};
    m_balanceErrors = QMap<QString, QString>{};
}

// Reads the networks one after another and publishes each reply as it arrives. A network that
// fails gets an error text and keeps its previous balances; a later success removes the error.
QCoro::Task<> WalletSendForm::refreshBalances(quint64 ticket) {
    QPointer<WalletSendForm> self(this);
    if (!m_context.config().get()) co_return;
    // A copy, because the context's payer can change while a reply is awaited. Its key is compared
    // after each reply to notice that.
    const WalletSource payer = m_context.payer().get();
    const QString payerKey = payer.key();
    const WalletSource* external = walletExternalOf(payer);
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
        for (const WalletNetwork& n : m_context.config().get()->networks)
            if (m_context.own().contains(n.family)) networks << n;
    }
    // An external payer is read on mainnet whatever net the page shows, and by its explicit
    // address. For the local wallet the address is left empty.
    const WalletNet viewNet = external ? WalletNet::mainnet : m_context.net();
    const QString address = external ? external->address : QString();
    for (const WalletNetwork& n : networks) {
        auto reading = m_context.deps().repository->balance(n.key, viewNet, address);
        const Reply<QList<WalletBalance>> reply = co_await reading;
        // Checked after every wait and before any member is touched: the form may be gone, a newer
        // load may have started, or the payer may have changed. Balances of the old payer must not
        // land in the new payer's map.
        if (!self || m_context.stale(ticket) || m_context.payer().get().key() != payerKey) co_return;
        if (reply.value) {
            m_balances.update([&](auto& map) { map.insert(n.key, *reply.value); });
            m_balanceErrors.update([&](auto& map) { map.remove(n.key); });
        } else {
            const QString text = walletSendReplyText(reply.result);
            m_balanceErrors.update([&](auto& map) { map.insert(n.key, text); });
        }
    }
}

// Asks for the peer's addresses and narrows the assets to those the peer can receive. Needs a
// preset and a loaded config. No result means either that the page was put into failure with a
// text or that the load went stale, in which case nothing is reported.
QCoro::Task<std::optional<QList<WalletSendAsset>>> WalletSendForm::applyPeer(quint64 ticket, QList<WalletSendAsset> assets) {
    QPointer<WalletSendForm> self(this);
    const WalletSendPreset& preset = *m_context.preset();
    const WalletNet viewNet = m_context.net();
    auto asking = m_context.deps().repository->addressOf(preset.peer, viewNet);
    const Result reply = co_await asking;
    if (!self || m_context.stale(ticket)) co_return std::nullopt;
    const WalletConfig& config = *m_context.config().get();
    const QMap<QString, QString>& own = m_context.own();
    const QString unavailable = preset.source == QLatin1String("news") ? zk::tr(QStringLiteral("wallet_send_peer_unavailable_news"))
                                                                       : zk::tr(QStringLiteral("wallet_send_peer_unavailable_chat"));
    if (!reply.isSuccess()) {
        m_context.fail(reply.key() == QLatin1String("wallet.address_unavailable") && reply.message().isEmpty()
                           ? unavailable
                           : walletSendReplyText(reply));
        co_return std::nullopt;
    }
    m_peerAddresses.clear();
    const std::optional<Json>& value = reply.value();
    const Json* list = nullptr;
    // The reply may be a bare array or an object holding the array under "addresses"; anything
    // else counts as malformed.
    if (value && value->is_array()) list = &*value;
    if (value && value->is_object() && value->contains("addresses") && (*value)["addresses"].is_array())
        list = &(*value)["addresses"];
    bool malformed = !list;
    if (list) {
        for (const Json& e : *list) {
            if (!e.is_object() || !e.contains("chain") || !e["chain"].is_string() || !e.contains("address") ||
                !e["address"].is_string() || e["chain"].get<std::string>().empty() || e["address"].get<std::string>().empty()) {
                // One broken entry discards the whole list. The map is emptied below, no asset
                // survives, and the page fails as unavailable instead of paying from a partly read
                // reply.
                malformed = true;
                break;
            }
            const QString chain = toQString(e["chain"].get<std::string>());
            const QString address = toQString(e["address"].get<std::string>());
            // Families the user has no address for are skipped. An address that fails the check is
            // left out as well, without making the reply malformed.
            if (!own.contains(chain)) continue;
            if (!wallet::WalletAddressCheck::check(chain, address, {}, own.value(chain), config.isTestnet()))
                m_peerAddresses.insert(chain, wallet::WalletAddressCheck::canonical(chain, address));
        }
    }
    if (malformed) m_peerAddresses.clear();
    if (const std::optional<WalletLockTo>& lock = preset.lock) {
        // A payment code's address counts only when the payee registered exactly it.
        const QString registered = m_peerAddresses.value(lock->family);
        // The registered address was copied out first, so the map can be emptied and given back
        // only the family the code names, and only if the addresses agree.
        m_peerAddresses.clear();
        if (!registered.isEmpty() && wallet::WalletAddressCheck::sameAddress(lock->family, registered, lock->address))
            m_peerAddresses.insert(lock->family, registered);
    }
    QList<WalletSendAsset> kept;
    for (const WalletSendAsset& a : assets)
        if (m_peerAddresses.contains(a.network.family) && walletLockAllows(preset.lock, a.network, a.token)) kept << a;
    if (kept.isEmpty()) {
        m_context.fail(unavailable);
        co_return std::nullopt;
    }
    co_return kept;
}

// Narrows the assets to the one the merchant asks for, or fails the page and gives no result.
// Needs a merchant target and a loaded config. When several conditions fail at once, expiry
// decides the text.
std::optional<QList<WalletSendAsset>> WalletSendForm::applyMerchant(const QList<WalletSendAsset>& assets) {
    const WalletMerchantPay& target = *m_context.merchant();
    const WalletConfig& config = *m_context.config().get();
    const bool expired = m_context.merchantExpired();
    if (!target.valid() || config.isTestnet() || expired) {
        m_context.fail(zk::tr(expired ? QStringLiteral("wallet_merchant_expired") : QStringLiteral("wallet_merchant_mismatch")));
        return std::nullopt;
    }
    for (const WalletSendAsset& a : assets) {
        // Decimals must agree too, because the target's amount is in minor units: "1500000" is 1.5
        // with 6 decimals but 0.015 with 8.
        if (a.network.key != target.network || !walletSameContract(a.network.family, a.token.contract, target.contract) ||
            a.token.symbol != target.symbol || a.token.decimals != target.decimals)
            continue;
        const QString& family = a.network.family;
        if (wallet::WalletAddressCheck::check(family, target.payTo, a.token.contract, m_context.fromOf(family),
                                              config.isTestnet()))
            break;
        return QList<WalletSendAsset>{a};
    }
    const std::optional<WalletNetwork> network = config.byKey(target.network);
    const bool unregistered = network && !m_context.own().contains(network->family);
    m_context.fail(zk::tr(target.topUp && unregistered ? QStringLiteral("wallet_merchant_topup_unregistered")
                                                       : QStringLiteral("wallet_merchant_mismatch")));
    return std::nullopt;
}

// Works out the largest sendable amount, writes it into the field and returns it. No result means
// nothing was written; the reason is then in the note, unless the call was refused at the start,
// the form moved on, or the external fill gave none.
QCoro::Task<std::optional<QString>> WalletSendForm::fillAll(ExternalFill external) {
    namespace d = wallet_send_form_detail;
    QPointer<WalletSendForm> self(this);
    const std::optional<WalletSendAsset> picked = m_asset.get();
    const std::optional<WalletSendPreset>& preset = m_context.preset();
    const bool locked = m_context.amountLocked() || (preset && preset->merchant);
    if (m_fillingAll.get() || m_context.preparing().get() || locked || !picked || m_context.closed()) co_return std::nullopt;
    const WalletSendAsset asset = *picked;
    m_fillingAll = true;
    m_note = QString();
    // Created only after the checks above, so a second call refused because a fill is running does
    // not clear the first call's flag.
    const d::Filling filling{self, [this] { m_fillingAll = false; }};
    // The answer goes into the amount while the flag still keeps the note.
    const auto answer = [&](const QString& text) -> std::optional<QString> {
        setAmount(text);
        return text;
    };
    const std::optional<BigInt> balance = d::balanceOf(m_balances.get().value(asset.network.key), asset.token.contract);
    if (!balance) {
        m_note = zk::tr(QStringLiteral("wallet_send_balance_unknown"));
        co_return std::nullopt;
    }
    const int decimals = saturatedInt(asset.token.decimals);
    if (!asset.token.contract.isEmpty()) co_return answer(amountTrimmed(*balance, decimals));

    const QString& family = asset.network.family;
    // A native coin needs a recipient first, because the fee comes from preparing a real transfer
    // to that address.
    if (wallet::WalletAddressCheck::check(family, m_address.get().trimmed(), asset.token.contract, m_context.fromOf(family),
                                          m_context.testnet())) {
        m_note = zk::tr(QStringLiteral("wallet_send_all_need_address"));
        co_return std::nullopt;
    }
    const QString to = wallet::WalletAddressCheck::canonical(family, m_address.get().trimmed());
    // Tested after each wait. The destroyed form comes first in the condition, since the other
    // parts read its members; a different asset makes the computed amount meaningless.
    const auto moved = [&] { return !self || m_context.closed() || !m_asset.get() || m_asset.get()->id() != asset.id(); };

    if (external) {
        auto filling = external(asset, to, toQString(balance->str()));
        const std::optional<QString> text = co_await filling;
        if (moved() || !text) co_return std::nullopt;
        co_return answer(*text);
    }
    if (family == QLatin1String("btc")) {
        auto filling = fillAllBtc(asset, to, toQString(balance->str()));
        const std::optional<QString> text = co_await filling;
        if (moved() || !text) co_return std::nullopt;
        co_return answer(*text);
    }

    WalletRepository* repository = m_context.deps().repository;
    const WalletNet net = m_context.net();
    // Prepares a transfer of one minor unit just to learn the fee; this amount never reaches the
    // field.
    auto preparing = repository->prepare(family, asset.network.key, to, QString(), QStringLiteral("1"), net);
    Reply<WalletPreparedPtr> reply = co_await preparing;
    if (moved()) co_return std::nullopt;
    const BigInt rentFloor(5000);
    // With a balance of 1000000 lamports the second request asks for 995000. At 5000 or less
    // nothing would remain to ask for, so the first failure is reported.
    if (family == QLatin1String("sol") && reply.result.isFailure() &&
        reply.result.key() == QLatin1String("wallet.rent_required") && *balance > rentFloor) {
        // A new account needs more than one lamport: ask again with all but the base fee.
        auto again = repository->prepare(family, asset.network.key, to, QString(),
                                         toQString(BigInt(*balance - rentFloor).str()), net);
        reply = co_await again;
        if (moved()) co_return std::nullopt;
    }
    if (reply.result.isFailure()) {
        m_note = d::messageOr(reply.result, QStringLiteral("wallet_load_failed"));
        co_return std::nullopt;
    }
    const std::optional<QString> fee = reply.value && *reply.value ? walletAllFee(**reply.value) : std::nullopt;
    const std::optional<BigInt> reserve = fee ? parseBigInt(*fee) : std::nullopt;
    // A reply without a prepared transfer, without a fee or with an unreadable fee all end here,
    // so the balance is never offered with no fee taken off.
    if (!reserve) {
        m_note = zk::tr(QStringLiteral("wallet_send_bad_reply"));
        co_return std::nullopt;
    }
    const BigInt left = *balance - *reserve;
    // A balance of 1000 against a fee of 1200 leaves -200. The field then gets "0", which
    // parsedAmount refuses, and the note explaining it survives because the fill flag is still up.
    if (left <= BigInt(0)) {
        m_note = zk::tr(QStringLiteral("wallet_send_all_not_enough"));
        co_return answer(QStringLiteral("0"));
    }
    co_return answer(amountTrimmed(left, decimals));
}

// Bitcoin: what is left after the fee depends on the coins the vault picks, so
// the vault plans a send-max transfer over the outputs a dust-sized prepare offers.
QCoro::Task<std::optional<QString>> WalletSendForm::fillAllBtc(WalletSendAsset asset, QString to, QString balanceText) {
    namespace d = wallet_send_form_detail;
    const BigInt balance = parseBigInt(balanceText).value_or(BigInt(0));
    QPointer<WalletSendForm> self(this);
    const auto moved = [&] { return !self || m_context.closed() || !m_asset.get() || m_asset.get()->id() != asset.id(); };
    const QString dust = QStringLiteral("546");
    WalletRepository* repository = m_context.deps().repository;
    const WalletNet net = m_context.net();
    auto preparing = repository->prepare(asset.network.family, asset.network.key, to, QString(), dust, net);
    Reply<WalletPreparedPtr> reply = co_await preparing;
    if (moved()) co_return std::nullopt;
    // If even the dust amount is refused as too small, the whole balance is tried once. A balance
    // that did not parse was read as zero and skips this.
    if (reply.result.isFailure() && reply.result.key() == QLatin1String("wallet.amount_too_small") && balance > BigInt(0)) {
        auto again = repository->prepare(asset.network.family, asset.network.key, to, QString(),
                                         toQString(balance.str()), net);
        reply = co_await again;
        if (moved()) co_return std::nullopt;
    }
    const auto* prepared = reply.value && *reply.value ? dynamic_cast<const BitcoinPrepared*>(reply.value->get()) : nullptr;
    if (!prepared) {
        m_note = reply.result.isFailure() ? d::messageOr(reply.result, QStringLiteral("wallet_load_failed"))
                                          : zk::tr(QStringLiteral("wallet_send_bad_reply"));
        co_return std::nullopt;
    }
    // Keeps the prepared reply alive during the wait for the vault, because the pointer taken from
    // it is read again at the end.
    const WalletPreparedPtr keep = *reply.value;
    const int decimals = saturatedInt(asset.token.decimals);
    const WalletTransferDraft draft{asset.network.key, m_context.fromOf(QStringLiteral("btc")), to, QString(), dust,
                                    asset.token.symbol, decimals, true};
    wallet::WalletTxPlan plan;
    try {
        const wallet::WalletSignRequest request = walletSendRequestOf(*keep, draft);
        const auto* btc = std::get_if<wallet::BitcoinTransferRequest>(&request);
        // Thrown to reach the handler below, so a request of the wrong family is reported like any
        // other bad reply.
        if (!btc) throw WalletFormatError(QStringLiteral("wallet.family"));
        auto planning = m_context.deps().channel->walletPlanTx(m_context.sn(), *btc);
        plan = co_await planning;
    } catch (const WalletFormatError&) {
        if (!moved()) m_note = zk::tr(QStringLiteral("wallet_send_bad_reply"));
        co_return std::nullopt;
    } catch (const WalletException& e) {
        if (moved()) co_return std::nullopt;
        // The vault's shortage of coins is recognised by its message text, in any letter case;
        // every other failure is shown as a failed plan.
        const bool shortOfCoins = e.error() == WalletError::failed &&
                                  e.message().value_or(QString()).toLower().contains(QLatin1String("not_enough"));
        m_note = zk::tr(shortOfCoins ? QStringLiteral("wallet_send_all_not_enough") : QStringLiteral("wallet_send_plan_failed"));
        co_return std::nullopt;
    }
    if (moved()) co_return std::nullopt;
    const std::optional<BigInt> amount = parseBigInt(plan.sendAmount);
    // Unlike the other native coins, nothing is returned here, so the amount field keeps what it
    // held.
    if (!amount || *amount <= BigInt(0)) {
        m_note = zk::tr(QStringLiteral("wallet_send_all_not_enough"));
        co_return std::nullopt;
    }
    const QString text = amountTrimmed(*amount, decimals);
    // Set before fillAll passes the same text to setAmount, which finds the two equal and keeps
    // it. input() then reports send-max for as long as the field is unchanged.
    m_sendMaxText = text;
    if (prepared->utxoTruncated)
        m_note = zk::trCount(QStringLiteral("wallet_send_btc_all_truncated"), prepared->utxos.size());
    co_return text;
}

}  // namespace zk
