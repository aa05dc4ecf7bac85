/*
 * Loads the wallet config and the account's own addresses, derives the assets that can be sent,
 * and keeps the form as reactive values that the checks read afresh. load() has to reach the form
 * phase before canSubmit() can hold; submit() then freezes the fields into an intent, passes it
 * through the step-up and ends in the wait page or an error text. After a wait the coroutines test
 * that the controller still exists before they touch a member. m_uncertain ties the form to one
 * client id until a send succeeds or abandon() is confirmed.
 */
#include "features/wallet/send/wallet_relay_create_controller.h"

#include "core/json.h"
#include "core/text/big_int.h"
#include "core/text/count_text.h"
#include "core/translator.h"
#include "core/util/int_range.h"
#include "features/wallet/send/wallet_send_presets.h"
#include "layout/page_chrome.h"
#include "layout/shell_controller.h"
#include "platform/wallet_core/wallet_address.h"
#include "repositories/wallet/common/wallet_repository.h"
#include "services/account/step_up/step_up_rules.h"
#include "services/wallet/state/wallet_store.h"

#include <QPointer>
#include <QRegularExpression>

namespace zk {

namespace wallet_relay_create_detail {

// Gives the generic load text when a result carries no message, so a failure does not leave the
// user with an empty error.
QString replyText(const Result& result) {
    return result.message().isEmpty() ? zk::tr(QStringLiteral("wallet_load_failed")) : result.message();
}

// Counts characters beyond the 16-bit range once: an emoji with a QString size of 2 counts as 1
// here. memoTooLong() relies on this, so 64 emoji pass and 65 do not.
qsizetype codePoints(const QString& text) { return text.toUcs4().size(); }

}  // namespace wallet_relay_create_detail

WalletRelayCreateController::WalletRelayCreateController(WalletRelayDeps deps, std::optional<WalletSendPreset> preset,
                                                         QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)), m_preset(std::move(preset)),
      m_cid(wallet::WalletSignIntent::newCid()) {
    // load() and net() use these two without a null test, so construction refuses to go on without
    // them. The optional ports, such as stepUp, confirm and openWait, are tested where they are
    // used.
    if (!m_deps.repository || !m_deps.stores) throw std::logic_error("the create page needs the wallet repository and stores");
}

WalletRelayCreateController::~WalletRelayCreateController() = default;

void WalletRelayCreateController::onInit() {
    BaseController::onInit();
    (void)net();
    updateTitle(zk::tr(QStringLiteral("wallet_relay_create_title")));
    if (m_deps.shell) m_chrome = m_deps.shell->pageChrome();
    if (m_chrome) {
        m_chrome->enterPage();
        m_chrome->setTitle(zk::tr(QStringLiteral("wallet_relay_create_title")));
    }
    launch(load());
}

// Decides the net once and caches it, the preset's net before the account's view net. onInit()
// calls it first, so a later change of the view net cannot move an open page to another net
// between loading and sending.
WalletNet WalletRelayCreateController::net() const {
    if (!m_net) {
        if (m_preset && m_preset->net)
            m_net = *m_preset->net;
        else
            m_net = m_deps.stores->viewNetOf(m_deps.accountSn ? m_deps.accountSn() : QString());
    }
    return *m_net;
}

// The text is set before the phase, so code that reacts to the phase change already finds the new
// text.
void WalletRelayCreateController::fail(const QString& text) {
    m_error = text;
    m_phase = WalletRelayCreatePhase::error;
}

void WalletRelayCreateController::reload() { launch(load()); }
void WalletRelayCreateController::requestSubmit() { launch(submit()); }
void WalletRelayCreateController::requestAbandon() { launch(abandon()); }

QCoro::Task<> WalletRelayCreateController::load() {
    namespace d = wallet_relay_create_detail;
    // The controller can be destroyed during a wait. This pointer has to be tested before stale(),
    // which itself reads members.
    QPointer<WalletRelayCreateController> self(this);
    // A new ticket makes a load that is still waiting stale: after two quick reload() calls only
    // the second one writes its results.
    const quint64 ticket = m_loads.next();
    m_phase = WalletRelayCreatePhase::loading;
    m_error = QString();
    const WalletNet viewNet = net();
    // Both calls are made before the first wait, and the replies are then taken in a fixed order.
    // The config's error is therefore the one shown when both fail.
    auto configuring = m_deps.repository->config(viewNet);
    auto listing = m_deps.repository->list(viewNet);
    const Reply<WalletConfig> configReply = co_await configuring;
    const Reply<QList<WalletAddressInfo>> listReply = co_await listing;
    if (!self || stale(ticket)) co_return;
    if (!configReply.value) {
        fail(d::replyText(configReply.result));
        co_return;
    }
    if (!configReply.value->servesNet(viewNet)) {
        fail(zk::tr(QStringLiteral("wallet_load_failed")));
        co_return;
    }
    if (!listReply.value) {
        fail(d::replyText(listReply.result));
        co_return;
    }
    m_config = configReply.value;
    // Keyed by chain and looked up by network family below, so one registered address opens all
    // networks of its family. Entries without an address are left out, and their networks then
    // offer nothing.
    m_own.clear();
    for (const WalletAddressInfo& info : *listReply.value)
        if (!info.address.isEmpty()) m_own.insert(info.chain, info.address);
    QList<WalletSendAsset> assets;
    // Each usable network adds its native coin first and then its tokens, so a network with two
    // tokens gives three assets.
    for (const WalletNetwork& n : m_config->networks) {
        if (!m_own.contains(n.family)) continue;
        assets << WalletSendAsset{n, n.native};
        for (const WalletToken& t : n.tokens) assets << WalletSendAsset{n, t};
    }
    if (assets.isEmpty()) {
        fail(zk::tr(QStringLiteral("wallet_send_none")));
        co_return;
    }
    // With a fixed recipient the assets are narrowed in steps: chains with a usable peer address,
    // then the addresses the lock permits, then the lock's token if it names one.
    if (addressLocked()) {
        auto asking = m_deps.repository->addressOf(m_preset->peer, viewNet);
        const Result reply = co_await asking;
        // The second wait needs the same test again, since a reload or a close may have happened
        // during it.
        if (!self || stale(ticket)) co_return;
        const QString unavailable = m_preset->source == QLatin1String("news")
                                        ? zk::tr(QStringLiteral("wallet_send_peer_unavailable_news"))
                                        : zk::tr(QStringLiteral("wallet_send_peer_unavailable_chat"));
        if (!reply.isSuccess()) {
            // Only the address_unavailable key without a server message gets the text for the chat
            // or news peer. Other failures go through replyText().
            fail(reply.key() == QLatin1String("wallet.address_unavailable") && reply.message().isEmpty() ? unavailable
                                                                                                          : d::replyText(reply));
            co_return;
        }
        QMap<QString, QString> checked;
        // The server answers the list itself or an object holding it under "addresses".
        const std::optional<Json>& value = reply.value();
        const Json* list = nullptr;
        if (value && value->is_array()) list = &*value;
        if (value && value->is_object() && value->contains("addresses") && (*value)["addresses"].is_array())
            list = &(*value)["addresses"];
        if (list) {
            for (const Json& e : *list) {
                // A malformed entry is skipped on its own, so the remaining addresses still count.
                if (!e.is_object() || !e.contains("chain") || !e["chain"].is_string() || !e.contains("address") ||
                    !e["address"].is_string())
                    continue;
                const QString chain = toQString(e["chain"].get<std::string>());
                const QString address = toQString(e["address"].get<std::string>());
                // No asset is offered on a chain where the account has no address, so the peer's
                // address there is of no use.
                if (!m_own.contains(chain)) continue;
                // An empty answer from check() means no issue was found. No contract is passed
                // because the addresses are checked per chain, before a token is chosen;
                // addressIssue() checks again with the chosen token's contract.
                if (!wallet::WalletAddressCheck::check(chain, address, {}, m_own.value(chain), m_config->isTestnet()))
                    checked.insert(chain, wallet::WalletAddressCheck::canonical(chain, address));
            }
        }
        // A payment code's address counts only when the payee registered exactly it.
        const std::optional<QMap<QString, QString>> allowed = walletApplyLockTo(m_preset->lock, checked);
        if (!allowed) {
            fail(zk::tr(QStringLiteral("wallet_send_lock_mismatch")));
            co_return;
        }
        m_peerAddresses = *allowed;
        QList<WalletSendAsset> kept;
        for (const WalletSendAsset& a : assets)
            if (m_peerAddresses.contains(a.network.family)) kept << a;
        // This runs before the test for an empty list. A lock that names a token therefore reports
        // the token text even when no peer address was left for any asset.
        if (m_preset->lock && m_preset->lock->locksToken()) {
            QList<WalletSendAsset> token;
            for (const WalletSendAsset& a : kept)
                if (walletLockAllows(m_preset->lock, a.network, a.token)) token << a;
            if (token.isEmpty()) {
                fail(zk::tr(QStringLiteral("wallet_send_lock_token")));
                co_return;
            }
            kept = token;
        }
        if (kept.isEmpty()) {
            fail(unavailable);
            co_return;
        }
        assets = kept;
    }
    m_assets = assets;
    std::optional<WalletSendAsset> chosen;
    // Keeps the user's choice over a reload if it is still offered, taking the entry from the new
    // list. Otherwise the default asset is used.
    if (m_asset.get())
        for (const WalletSendAsset& a : assets)
            if (a == *m_asset.get()) chosen = a;
    if (!chosen) chosen = walletDefaultAsset(assets, m_preset ? m_preset->network : QString(), m_config->networks);
    // The list cannot be empty here, because each path that empties it has already returned with
    // an error.
    if (!chosen) chosen = assets.first();
    m_asset = chosen;
    // A typed recipient is left as it is, so a reload does not wipe the user's input.
    if (addressLocked()) m_to = m_peerAddresses.value(chosen->network.family);
    m_phase = WalletRelayCreatePhase::form;
}

void WalletRelayCreateController::select(const WalletSendAsset& asset) {
    // While a send is running or its outcome is open, the asset must stay the one that was sent; a
    // change would make intent() take a new client id.
    if (m_submitting.get() || m_uncertain.get()) return;
    bool known = false;
    // Only an offered asset is accepted. A choice from a sheet opened before a reload can be
    // missing from the new list and is then ignored.
    for (const WalletSendAsset& a : m_assets.get()) known = known || a == asset;
    if (!known) return;
    m_asset = asset;
    m_submitError = QString();
    // The peer has one address per family, so the fixed recipient has to follow the asset's
    // network.
    if (addressLocked()) m_to = m_peerAddresses.value(asset.network.family);
}

void WalletRelayCreateController::setAddress(const QString& text) {
    // The setters also drop the last submit error, since it was about the values before the edit.
    if (addressLocked() || m_uncertain.get()) return;
    m_to = text;
    m_submitError = QString();
}

void WalletRelayCreateController::setAmount(const QString& text) {
    if (m_uncertain.get()) return;
    m_amount = text;
    m_submitError = QString();
}

void WalletRelayCreateController::setMemo(const QString& text) {
    if (m_uncertain.get()) return;
    m_memo = text;
    m_submitError = QString();
}

QString WalletRelayCreateController::applyScanned(const QString& text) {
    // A refused scan answers the unchanged recipient, so the caller can put the returned text in
    // the field in either case.
    if (addressLocked() || m_uncertain.get()) return m_to.get();
    setAddress(wallet::walletParseScanned(text).address);
    return m_to.get();
}

QCoro::Task<std::optional<QString>> WalletRelayCreateController::scan() {
    auto scanning = m_scan.scan([this] { return canScan(); }, [this] { return isClosed(); },
                                [this](const QString& text) { return applyScanned(text); });
    co_return co_await scanning;
}

void WalletRelayCreateController::requestScan() {
    // The wrapper drops the scanned text to get a plain Task<> for launch(). The scan is passed as
    // a parameter, not captured: parameters move into the coroutine's frame, while captures would
    // end with the temporary lambda.
    launch([](QCoro::Task<std::optional<QString>> scanning) -> QCoro::Task<> { co_await scanning; }(scan()));
}

void WalletRelayCreateController::requestPickAsset() { launch(pickAsset()); }

QCoro::Task<> WalletRelayCreateController::pickAsset() {
    QPointer<WalletRelayCreateController> self(this);
    const QList<WalletSendAsset> assets = m_assets.get();
    if (assets.size() < 2 || submitting().get() || locked() || !m_deps.pickAsset) co_return;
    const std::optional<WalletSendAsset> current = m_asset.get();
    auto picking = m_deps.pickAsset(WalletAssetSheet{assets, current ? current->id() : QString(),
                                                     QStringLiteral("wallet_relay_asset_"), net() == WalletNet::testnet});
    const std::optional<WalletSendAsset> chosen = co_await picking;
    if (!self || isClosed() || !chosen) co_return;
    // select() checks again, because the form may have been locked or reloaded while the sheet was
    // open.
    select(*chosen);
}

QStringList WalletRelayCreateController::presetAmounts() const {
    const std::optional<WalletSendAsset> asset = m_asset.get();
    if (!asset || !m_preset || !m_preset->amountPresets || locked()) return {};
    return walletPresetAmounts(asset->token);
}

bool WalletRelayCreateController::memoTooLong() const { return wallet_relay_create_detail::codePoints(m_memo.get()) > 64; }

// Answers the amount as a plain digit string, or nothing when no asset is chosen or the text does
// not fit the token's decimals.
std::optional<QString> WalletRelayCreateController::parsedAmount() const {
    const std::optional<WalletSendAsset> asset = m_asset.get();
    if (!asset) return std::nullopt;
    const std::optional<QString> units = WalletAmount::parse(m_amount.get().trimmed(), saturatedInt(asset->token.decimals));
    if (!units) return std::nullopt;
    const std::optional<BigInt> value = parseBigInt(*units);
    if (!value) return std::nullopt;
    // Writing the value back from the number gives zero a single form, the "0" that amountError()
    // and canSubmit() compare with.
    const QString digits = toQString(value->str());
    // 78 digits still pass; a longer value counts as unparsed, so amountError() shows the format
    // text for it.
    if (digits.size() > 78) return std::nullopt;
    return digits;
}

std::optional<wallet::WalletAddressIssue> WalletRelayCreateController::addressIssue() const {
    const std::optional<WalletSendAsset> asset = m_asset.get();
    // Without an asset there is no family to check against, so an issue is reported and
    // canSubmit() stays false.
    if (!asset) return wallet::WalletAddressIssue::format;
    const QString& family = asset->network.family;
    return wallet::WalletAddressCheck::check(family, m_to.get().trimmed(), asset->token.contract, m_own.value(family),
                                             m_config && m_config->isTestnet());
}

QString WalletRelayCreateController::addressError() const {
    using I = wallet::WalletAddressIssue;
    const std::optional<I> issue = addressIssue();
    // An empty recipient shows no message, but canSubmit() still refuses it because it asks
    // addressIssue() directly.
    if (!issue || *issue == I::empty) return {};
    switch (*issue) {
    case I::format:
        return zk::tr(QStringLiteral("wallet_send_addr_format"),
                      {{QStringLiteral("network"), m_asset.get() ? m_asset.get()->network.name : QString()}});
    case I::checksum: return zk::tr(QStringLiteral("wallet_send_addr_checksum"));
    case I::self: return zk::tr(QStringLiteral("wallet_send_addr_self"));
    case I::contract: return zk::tr(QStringLiteral("wallet_send_addr_contract"));
    case I::zero: return zk::tr(QStringLiteral("wallet_send_addr_zero"));
    case I::notWallet: return zk::tr(QStringLiteral("wallet_send_addr_not_wallet"));
    case I::network: return zk::tr(QStringLiteral("wallet_send_addr_network"));
    default: return {};
    }
}

QString WalletRelayCreateController::amountError() const {
    const std::optional<WalletSendAsset> asset = m_asset.get();
    if (!asset || m_amount.get().trimmed().isEmpty()) return {};
    const std::optional<QString> units = parsedAmount();
    if (!units)
        return zk::trCount(QStringLiteral("wallet_send_amount_format"), asset->token.decimals);
    if (*units == QLatin1String("0")) return zk::tr(QStringLiteral("wallet_send_amount_zero"));
    return {};
}

bool WalletRelayCreateController::canSubmit() const {
    // m_uncertain is deliberately absent from these conditions: a locked form must still be able
    // to send the same intent again.
    if (m_phase.get() != WalletRelayCreatePhase::form || !m_asset.get() || m_submitting.get()) return false;
    if (addressIssue() || memoTooLong()) return false;
    const std::optional<QString> units = parsedAmount();
    return units && *units != QLatin1String("0");
}

bool WalletRelayCreateController::uncertainFailure(const Result& result) {
    const QString key = result.key();
    // The step-up's own key for a verified post that got no answer.
    if (key.isEmpty() || key == QLatin1String("wallet.upstream_failed") || outcomeNotKnown(result)) return true;
    // These two keys must be tested before the prefix below, which would otherwise count them as
    // uncertain. For example, system.rate_limit ends here with false, while system.busy gives
    // true.
    if (key == QLatin1String("system.domain_closed") || key == QLatin1String("system.rate_limit")) return false;
    return key.startsWith(QLatin1String("system."));
}

// Needs a chosen asset and a valid amount, which canSubmit() has established before submit() calls
// this.
wallet::WalletSignIntent WalletRelayCreateController::intent() {
    const WalletSendAsset asset = *m_asset.get();
    wallet::WalletSignIntent out;
    out.net = walletNetText(net());
    out.network = asset.network.key;
    out.contract = asset.token.contract;
    out.to = wallet::WalletAddressCheck::canonical(asset.network.family, m_to.get().trimmed());
    out.amount = parsedAmount().value_or(QString());
    out.memo = m_memo.get().trimmed();
    out.peer = m_preset ? m_preset->peer : QString();
    out.peerName = m_preset ? m_preset->name : QString();
    // Only chat and news are passed on as the source; other preset sources are sent as wallet.
    out.source = m_preset && (m_preset->source == QLatin1String("chat") || m_preset->source == QLatin1String("news"))
                     ? m_preset->source
                     : QStringLiteral("wallet");
    // The text is taken before the client id is filled in, so the comparison covers only what the
    // user asked for. Sending 5 twice keeps the id, while changing the amount to 6 gives a new
    // one.
    const QString text = toQString(out.toJson().dump());
    if (m_lastIntent && *m_lastIntent != text) m_cid = wallet::WalletSignIntent::newCid();
    m_lastIntent = text;
    out.cid = m_cid;
    return out;
}

QCoro::Task<> WalletRelayCreateController::submit() {
    QPointer<WalletRelayCreateController> self(this);
    if (!canSubmit() || !m_deps.stepUp) co_return;
    m_submitting = true;
    m_submitError = QString();
    const wallet::WalletSignIntent sent = intent();
    // Shared with both callbacks, which hold no pointer to the controller and so can still run
    // after it is gone.
    auto lastRound = std::make_shared<bool>(false);
    auto stepping = m_deps.stepUp(QStringLiteral("/wallet/signreq/create"), sent.toJson(), [lastRound] { *lastRound = true; },
                                  [lastRound] { *lastRound = false; });
    const std::optional<Result> result = co_await stepping;
    if (!self) co_return;
    // Cleared before the closed test, so the flag does not stay set on any path where the
    // controller still exists.
    m_submitting = false;
    if (isClosed()) co_return;
    // The step-up ended without a result. The form locks only if the first callback ran and the
    // second did not reset the flag afterwards.
    if (!result) {
        if (*lastRound) m_uncertain = true;
        co_return;
    }
    if (result->isSuccess()) {
        // The anchored pattern has to match the whole id: exactly 32 lowercase hex digits, so 31
        // digits or an uppercase letter are refused.
        static const QRegularExpression reqidRe(QRegularExpression::anchoredPattern(QStringLiteral("[0-9a-f]{32}")));
        const std::optional<Json>& value = result->value();
        const bool shaped = value && value->is_object() && value->contains("reqid") && (*value)["reqid"].is_string() &&
                            reqidRe.match(toQString((*value)["reqid"].get<std::string>())).hasMatch();
        if (!shaped) {
            m_submitError = zk::tr(QStringLiteral("wallet_send_bad_reply"));
            co_return;
        }
        m_uncertain = false;
        m_busyLocked = false;
        WalletRelayWaitArgs args;
        args.reqid = toQString((*value)["reqid"].get<std::string>());
        // Only an explicit boolean false counts as not pushed; a missing or differently typed
        // value counts as pushed.
        args.pushed = !(value->contains("pushed") && (*value)["pushed"].is_boolean() && !(*value)["pushed"].get<bool>());
        args.preset = m_preset;
        args.state = 1;
        args.net = net();
        if (m_deps.openWait) m_deps.openWait(std::move(args));
        co_return;
    }
    m_submitError = wallet_relay_create_detail::replyText(*result);
    // The flag is only set here, not cleared: a definite refusal of a repeated send says nothing
    // about the outcome of the earlier one.
    if (uncertainFailure(*result)) m_uncertain = true;
    // system.busy also counts as uncertain above, so both flags are set and abandon() refuses.
    // Sending again is then the way on, until a success or the sign request limit lifts this lock.
    if (result->key() == QLatin1String("system.busy")) m_busyLocked = true;
    if (result->key() == QLatin1String("wallet.sign_request_limit")) m_busyLocked = false;
}

QCoro::Task<> WalletRelayCreateController::abandon() {
    QPointer<WalletRelayCreateController> self(this);
    if (!m_uncertain.get() || m_submitting.get() || m_busyLocked.get()) co_return;
    // Stays false without a confirm port, so nothing is abandoned unasked.
    bool confirmed = false;
    if (m_deps.confirm) {
        ConfirmDialogArgs args;
        args.title = zk::tr(QStringLiteral("wallet_relay_abandon"));
        args.content = zk::tr(QStringLiteral("wallet_relay_abandon_desc"));
        args.confirmText = zk::tr(QStringLiteral("wallet_relay_abandon_verb"));
        args.danger = true;
        auto asking = m_deps.confirm(std::move(args));
        confirmed = co_await asking;
    }
    // m_uncertain is read again because it may have been cleared while the dialog was open, and
    // then there is nothing left to abandon.
    if (!self || isClosed() || !confirmed || !m_uncertain.get()) co_return;
    m_uncertain = false;
    m_submitError = QString();
    // The next send must count as a new request even if the fields are unchanged. Resetting the
    // last intent as well lets intent() keep this fresh id, as it has nothing to compare with.
    m_cid = wallet::WalletSignIntent::newCid();
    m_lastIntent.reset();
}

}  // namespace zk
