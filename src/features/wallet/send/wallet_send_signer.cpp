/*
 * Turns the form's input into a plan and a stored plan into a signed transfer, in coroutines that
 * may suspend at each co_await. Preparing stores the plan next to the input it was made from under
 * a new serial, switching the fee tier replaces it under another, and signing takes only the
 * serial stored at that moment. Signing refuses while preparing, tier switching or another
 * confirmation is under way. Failures before a plan exists go to the form's error, later ones to
 * m_confirmError. The password and the derived key are handled inside a callback passed to the
 * context's ask function.
 */
#include "features/wallet/send/wallet_send_signer.h"

#include "core/keep_captures.h"
#include "core/text/big_int.h"
#include "core/translator.h"
#include "core/util/int_range.h"
#include "features/wallet/send/wallet_send_form.h"
#include "features/wallet/send/wallet_send_relay.h"
#include "models/wallet/common/wallet_exception.h"
#include "models/wallet/common/wallet_signed_tx.h"
#include "platform/wallet_core/wallet_address.h"
#include "platform/wallet_signer.h"
#include "repositories/wallet/common/wallet_repository.h"
#include "services/account/step_up/wallet_ports.h"
#include "services/wallet/state/wallet_store.h"
#include "services/wallet/state/wallet_vault_errors.h"

#include <QPointer>

namespace zk {

namespace wallet_send_signer_detail {

// Recognises this case by its message text, since the error code alone is the general failed one.
// The text must stay equal to what the vault reports; otherwise the case falls through to the
// ordinary signing failure.
bool isFromMismatch(const WalletException& error) {
    return error.error() == WalletError::failed &&
           error.message().value_or(QString()).contains(QLatin1String("request.from is not this wallet"));
}

// Looks at the message only, whatever the error code; an exception without a message counts as no
// match.
bool notEnough(const WalletException& error) {
    return error.message().value_or(QString()).contains(QLatin1String("not_enough"));
}

// The vault's own text of a failure, else the fallback.
QString vaultText(const WalletException& error, const QString& fallback) {
    // The key lookup takes an exception_ptr, so the caught exception is wrapped again here.
    const std::optional<QString> key = walletVaultErrorKey(std::make_exception_ptr(error));
    return key ? zk::tr(*key) : fallback;
}

}  // namespace wallet_send_signer_detail

// The context, form and relay are kept by reference and used after every wait, so they have to
// outlive this object.
WalletSendSigner::WalletSendSigner(WalletSendContext& context, WalletSendForm& form, WalletSendRelay& relay)
    : m_context(context), m_form(form), m_relay(relay) {}

// m_planSerial is left as it is: numbers are not reused, so a serial held from a dropped plan
// cannot match a later one.
void WalletSendSigner::clear() {
    m_input.reset();
    m_plan = std::nullopt;
}

// Each early exit leaves no stored plan, because the old plan and input are dropped before the
// first wait and the new pair is stored only at the very end.
QCoro::Task<std::optional<WalletSendPlan>> WalletSendSigner::prepare(WalletSendInput input,
                                                                     std::function<QCoro::Task<bool>(WalletSendAsset)> mayGo) {
    // The object can be destroyed while a co_await is pending. Self is therefore tested first
    // after each wait, and only then m_context, which is reached through this object.
    QPointer<WalletSendSigner> self(this);
    const WalletSendAsset asset = input.asset;
    m_context.setPreparing(true);
    m_form.setFormError(QString());
    m_plan = std::nullopt;
    m_input.reset();
    // Ends the preparing state on the exits where the page is still open; without it the flag
    // would stay set and sign would keep refusing.
    const auto finish = [&](std::optional<WalletSendPlan> plan) {
        if (self) m_context.setPreparing(false);
        return plan;
    };

    auto checking = mayGo(asset);
    const bool go = co_await checking;
    if (!self || m_context.closed()) co_return std::nullopt;
    // A refusal adds no error text here; the form error stays as it was cleared above unless mayGo
    // sets one.
    if (!go) co_return finish(std::nullopt);

    auto preparing = m_context.deps().repository->prepare(asset.network.family, asset.network.key, input.to,
                                                          asset.token.contract, input.amount, m_context.net());
    const Reply<WalletPreparedPtr> reply = co_await preparing;
    if (!self || m_context.closed()) co_return std::nullopt;
    if (!reply.result.isSuccess()) {
        m_form.setFormError(walletSendReplyText(reply.result));
        co_return finish(std::nullopt);
    }
    // A successful reply can still lack a value or hold a null pointer, so both layers are tested
    // before the dereference below.
    if (!reply.value || !*reply.value) {
        m_form.setFormError(zk::tr(QStringLiteral("wallet_send_bad_reply")));
        co_return finish(std::nullopt);
    }
    const WalletPreparedPtr prepared = *reply.value;
    WalletTransferDraft draft{asset.network.key, input.from,  input.to,          asset.token.contract,
                              input.amount,      asset.token.symbol, saturatedInt(asset.token.decimals), input.sendMax};
    std::optional<wallet::WalletSignRequest> request;
    // Building the request can throw on unusable reply data. The detail goes to the log and the
    // form shows a general text.
    try {
        request = walletSendRequestOf(*prepared, draft);
    } catch (const std::exception& e) {
        m_context.log(QStringLiteral("wallet send: the prepared reply gives no request: ") + QString::fromUtf8(e.what()));
        m_form.setFormError(zk::tr(QStringLiteral("wallet_send_bad_reply")));
        co_return finish(std::nullopt);
    }
    // The request is built partly from the server's reply, so it is compared with the user's input
    // before any plan is made from it.
    if (!walletSendMatches(*request, *prepared, input, m_context.config().get())) {
        m_form.setFormError(zk::tr(QStringLiteral("wallet_send_mismatch")));
        co_return finish(std::nullopt);
    }
    // An absent balance is not treated as zero: the shortfall below could not be told from it, so
    // preparing stops with its own message.
    const std::optional<QString> native = walletNativeBalanceOf(m_form.balances().get().value(asset.network.key));
    if (!native) {
        m_form.setFormError(zk::tr(QStringLiteral("wallet_send_balance_unknown")));
        co_return finish(std::nullopt);
    }

    WalletSendPlan plan;
    plan.network = asset.network;
    plan.prepared = prepared;
    plan.nativeBalance = *native;
    if (auto* btc = std::get_if<wallet::BitcoinTransferRequest>(&*request)) {
        const auto* p = dynamic_cast<const BitcoinPrepared*>(prepared.get());
        // The minimum applies to a typed amount, not to send-max. With minSend 1000, an amount of
        // 999 is refused and the message names the minimum in the coin's unit, while 1000 goes on.
        const std::optional<BigInt> minimum = p ? parseBigInt(p->minSend) : std::nullopt;
        if (!input.sendMax && minimum && parseBigInt(input.amount).value_or(0) < *minimum) {
            m_form.setFormError(zk::tr(QStringLiteral("wallet_send_btc_min"),
                                       {{QStringLiteral("amount"), amountTrimmed(*minimum, saturatedInt(asset.token.decimals)) +
                                                                       QLatin1Char(' ') + asset.token.symbol}}));
            co_return finish(std::nullopt);
        }
        plan.request = *btc;
        // planTiers works on a copy of the plan and returns the completed one. When it returns
        // none it has already set the form's error, so nothing is added here.
        std::optional<WalletSendPlan> tiered = co_await planTiers(plan, *btc);
        if (!self || m_context.closed()) co_return std::nullopt;
        if (!tiered) co_return finish(std::nullopt);
        plan = std::move(*tiered);
        // The request now carries a fee rate and the vault's plan, so the comparison made before
        // planning no longer covers it and is repeated.
        if (!walletSendMatches(plan.request, *prepared, input, m_context.config().get())) {
            m_form.setFormError(zk::tr(QStringLiteral("wallet_send_mismatch")));
            co_return finish(std::nullopt);
        }
        const auto& planned = std::get<wallet::BitcoinTransferRequest>(plan.request);
        // With send-max the vault's plan decides what is left after the fee. If the input says
        // 50000 and the plan says 49200, the form is given 49200 with a note and no plan is
        // returned, so the user sees the new amount before confirming it.
        if (input.sendMax && planned.expectedAmount && *planned.expectedAmount != input.amount) {
            const QString text = amountTrimmed(parseBigInt(*planned.expectedAmount).value_or(0), saturatedInt(asset.token.decimals));
            m_form.showSendMax(text);
            m_form.setFormError(QString());
            m_form.setNote(zk::tr(QStringLiteral("wallet_send_btc_max_changed")));
            co_return finish(std::nullopt);
        }
    } else {
        plan.request = *request;
    }
    plan.firstTime = !m_context.store().hasSentTo(asset.network.family, input.to, walletNetText(m_context.net()));
    plan.shortfall = walletSendShortfall(plan.request, *prepared, *native);
    // No wait lies between taking the serial and storing input and plan, so other code never meets
    // a new plan with an old input.
    plan.serial = ++m_planSerial;
    m_input = input;
    m_plan = plan;
    m_confirmError = QString();
    co_return finish(plan);
}

// Asks the vault for a plan per tier and keeps each one that succeeds; a failing tier is skipped
// rather than ending the loop. Only when none succeeds is an error shown, and one not_enough among
// the failures is enough to select that message.
QCoro::Task<std::optional<WalletSendPlan>> WalletSendSigner::planTiers(WalletSendPlan plan, wallet::BitcoinTransferRequest request) {
    namespace d = wallet_send_signer_detail;
    QPointer<WalletSendSigner> self(this);
    const auto* prepared = dynamic_cast<const BitcoinPrepared*>(plan.prepared.get());
    if (!prepared) co_return std::nullopt;
    QMap<QString, wallet::WalletTxPlan> tiers;
    std::optional<wallet::BitcoinTransferRequest> chosen;
    QString chosenTier;
    bool notEnough = false;
    // The order is the preference, as the first success becomes the chosen request. If normal
    // fails and slow succeeds, slow is chosen and tierFallback is set; fast is still tried
    // afterwards so that it can be offered.
    for (const QString& tier : {QStringLiteral("normal"), QStringLiteral("slow"), QStringLiteral("fast")}) {
        const wallet::BitcoinTransferRequest asked = request.withFeeRate(prepared->feeRateOf(tier), tier);
        try {
            auto planning = m_context.deps().channel->walletPlanTx(m_context.sn(), asked);
            const wallet::WalletTxPlan vaultPlan = co_await planning;
            if (!self || m_context.closed()) co_return std::nullopt;
            const wallet::BitcoinTransferRequest planned = asked.withPlan(vaultPlan);
            tiers.insert(tier, vaultPlan);
            if (!chosen) {
                chosen = planned;
                chosenTier = tier;
            }
        } catch (const WalletException& e) {
            if (!self || m_context.closed()) co_return std::nullopt;
            notEnough = notEnough || d::notEnough(e);
        }
    }
    if (!chosen) {
        m_form.setFormError(notEnough ? zk::tr(QStringLiteral("wallet_send_btc_not_enough"))
                                      : zk::tr(QStringLiteral("wallet_send_plan_failed")));
        co_return std::nullopt;
    }
    plan.request = *chosen;
    plan.tiers = tiers;
    plan.tierFallback = chosenTier == QLatin1String("slow");
    co_return plan;
}

// Plans the current request again at the other tier's rate. The stored plan stays untouched until
// the result has passed its checks, so a failure leaves the earlier tier in place.
QCoro::Task<> WalletSendSigner::switchTier(QString tier) {
    namespace d = wallet_send_signer_detail;
    QPointer<WalletSendSigner> self(this);
    const std::optional<WalletSendPlan> current = m_plan.get();
    if (!current || !m_input || m_switchingTier.get() || m_context.confirming().get()) co_return;
    const auto* request = std::get_if<wallet::BitcoinTransferRequest>(&current->request);
    const auto* prepared = dynamic_cast<const BitcoinPrepared*>(current->prepared.get());
    // Only a tier that was planned successfully during preparing can be picked, and picking the
    // current one does nothing.
    if (!request || !prepared || !current->tiers || !current->tiers->contains(tier) || request->feeTier == tier) co_return;
    m_switchingTier = true;
    m_confirmError = QString();
    const wallet::BitcoinTransferRequest asked = request->withFeeRate(prepared->feeRateOf(tier), tier);
    const int serial = current->serial;
    try {
        auto planning = m_context.deps().channel->walletPlanTx(m_context.sn(), asked);
        const wallet::WalletTxPlan vaultPlan = co_await planning;
        if (!self || m_context.closed()) co_return;
        const wallet::BitcoinTransferRequest planned = asked.withPlan(vaultPlan);
        // The plan may have been cancelled or replaced during the wait. A result for another
        // serial is dropped without a message.
        if (!m_plan.get() || m_plan.get()->serial != serial || !m_input) {
            m_switchingTier = false;
            co_return;
        }
        if (walletSendMatches(planned, *prepared, *m_input, m_context.config().get())) {
            // Starts from the current plan, so the prepared data, first-time mark and other tiers
            // carry over. The new serial means that a sign or cancel call still holding the
            // previous one has no effect.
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
        if (!self || m_context.closed()) co_return;
        if (m_plan.get() && m_plan.get()->serial == serial)
            m_confirmError = d::notEnough(e) ? zk::tr(QStringLiteral("wallet_send_btc_not_enough"))
                                             : zk::tr(QStringLiteral("wallet_send_plan_failed"));
    }
    m_switchingTier = false;
}

// A stale serial is ignored, so a late call from an earlier confirm sheet cannot drop a newer
// plan.
void WalletSendSigner::cancel(int planSerial) {
    if (m_context.confirming().get() || !m_plan.get() || m_plan.get()->serial != planSerial) return;
    clear();
}

// Runs the cheap checks first, then those that wait, then the vault, and hands out a transfer only
// after the signed bytes have been checked too. The plan is copied at the start, so all steps work
// on the same one even if m_plan changes.
QCoro::Task<std::optional<WalletSignedTransfer>> WalletSendSigner::sign(int planSerial,
                                                                         std::function<void(const WalletSignedTransfer&)> take) {
    QPointer<WalletSendSigner> self(this);
    const std::optional<WalletSendPlan> plan = m_plan.get();
    if (m_context.confirming().get() || m_switchingTier.get() || m_context.preparing().get()) co_return std::nullopt;
    // A plan with a shortfall can be shown but not signed. This exit, like the one above, sets no
    // text.
    if (!plan || plan->serial != planSerial || plan->shortfall || !m_input) co_return std::nullopt;
    // Taken before confirming starts, so a busy relay leaves the confirming flag untouched.
    if (!m_relay.lock()) {
        m_confirmError = zk::tr(QStringLiteral("wallet_relay_busy"));
        co_return std::nullopt;
    }
    m_context.setConfirming(true);
    m_confirmError = QString();
    // The common exit once the lock is held: it ends confirming and releases the lock. An empty
    // text keeps whatever m_confirmError already says, which is how a message set by unlockAndSign
    // survives.
    const auto failWith = [&](const QString& text) -> std::optional<WalletSignedTransfer> {
        if (!self) return std::nullopt;
        if (!text.isEmpty()) m_confirmError = text;
        m_context.setConfirming(false);
        m_relay.unlock();
        return std::nullopt;
    };
    // The configuration is read afresh here, so a plan that matched while preparing is refused if
    // it no longer fits the current one.
    if (!walletSendMatches(plan->request, *plan->prepared, *m_input, m_context.config().get()))
        co_return failWith(zk::tr(QStringLiteral("wallet_send_mismatch")));
    // Copied because m_input can be reset during the waits below, while the sender is still needed
    // for the last check.
    const WalletSendInput input = *m_input;
    const std::optional<WalletRelayRequest>& relay = m_context.relayRequest();

    if (relay) {
        const WalletRelayResume resume = m_relay.resumeNow();
        if (resume != WalletRelayResume::canSign) co_return failWith(WalletSendRelay::blockedText(resume));
    }
    if (!m_context.peerSn().isEmpty()) {
        auto checking = m_relay.peerStillIs(plan->family(), plan->recipient());
        const bool same = co_await checking;
        if (!self || m_context.closed()) co_return failWith({});
        if (!same) co_return failWith(zk::tr(QStringLiteral("wallet_relay_peer_changed")));
    }
    // Checked after the peer lookup, so time spent waiting there counts, and before the claim and
    // the password prompt.
    if (m_context.merchantExpired()) co_return failWith(zk::tr(QStringLiteral("wallet_merchant_expired")));
    // The claim comes after the other checks, so a transfer they refuse never claims the request.
    if (relay) {
        auto claiming = m_relay.claim();
        const std::optional<QString> refused = co_await claiming;
        if (!self || m_context.closed()) co_return failWith({});
        if (refused) co_return failWith(*refused);
    }

    // None covers both the user leaving and a failure whose text is already set, so no text is
    // added.
    std::optional<QString> raw = co_await unlockAndSign(plan->request);
    if (!self || m_context.closed() || !raw) co_return failWith({});

    std::optional<WalletSignedTx> signedTx;
    try {
        signedTx = WalletSignedTx::checked(plan->network.key, plan->family(), *raw);
    } catch (const std::exception& e) {
        m_context.log(QStringLiteral("wallet send: the signer's output is malformed: ") + QString::fromUtf8(e.what()));
        co_return failWith(zk::tr(QStringLiteral("wallet_send_sign_failed")));
    }
    // The output was well formed above; this compares its content with the request. On a
    // difference the bytes are dropped here and only the reason is logged.
    if (const std::optional<QString> reason = walletSignedMismatch(plan->request, *raw)) {
        m_context.log(QStringLiteral("wallet send: the signed transaction does not match the request (") + *reason +
                      QStringLiteral("), not broadcast"));
        co_return failWith(zk::tr(QStringLiteral("wallet_send_tx_mismatch")));
    }
    // Reads the address from the vault again rather than relying on the sender in the request,
    // which came from the form.
    const bool signer = co_await signerIs(plan->family(), input.from);
    if (!self || m_context.closed()) co_return failWith({});
    if (!signer) co_return failWith(zk::tr(QStringLiteral("wallet_send_signer_mismatch")));

    WalletSignedTransfer out{plan->network.key, plan->family(), *raw,
                             walletPendingOf(*plan, *raw, relay ? relay->reqid : QString(), m_context.net(), m_context.now())};
    // Called while confirming is still set, so cancel and a second sign are refused until take has
    // returned. The relay lock is not released on this path.
    if (take) take(out);
    m_context.setConfirming(false);
    co_return out;
}

// The signed bytes leave the password callback through shared strings, since its return value
// carries only an error text. Both strings are shared so that they stay valid for whichever side
// finishes last.
QCoro::Task<std::optional<QString>> WalletSendSigner::unlockAndSign(const wallet::WalletSignRequest& request) {
    namespace d = wallet_send_signer_detail;
    QPointer<WalletSendSigner> self(this);
    const WalletSendDeps& deps = m_context.deps();
    if (!deps.ask || !deps.derive) {
        m_confirmError = zk::tr(QStringLiteral("wallet_send_sign_failed"));
        co_return std::nullopt;
    }
    auto raw = std::make_shared<QString>();
    auto mismatch = std::make_shared<QString>();
    const QString sn = m_context.sn();
    IWalletSigner* channel = deps.channel;
    auto derive = deps.derive;
    const wallet::WalletSignRequest held = request;
    // A coroutine lambda reads its captures from the closure object, not from its own frame, so
    // the closure has to live until the last wait inside it ends. The request is captured as a
    // copy because the parameter is only a reference.
    WalletSendDeps::Check check = keepCaptures([self, sn, channel, derive, held, raw, mismatch](QString password) -> QCoro::Task<std::optional<QString>> {
        if (!self || self->m_context.closed()) co_return std::nullopt;
        QByteArray key;
        try {
            auto deriving = derive(sn, password);
            key = co_await deriving;
        } catch (const WalletException& e) {
            co_return d::vaultText(e, zk::tr(QStringLiteral("wallet_unlock_failed")));
        } catch (...) {
            co_return zk::tr(QStringLiteral("wallet_unlock_failed"));
        }
        // The page may have closed while the key was derived; the key is then wiped here, as the
        // wipe further down is not reached.
        if (!self || self->m_context.closed()) {
            wipeWalletKey(key);
            co_return std::nullopt;
        }
        std::optional<QString> shown;
        try {
            auto signing = channel->walletSignTx(sn, held, WalletKeyUnlock::password(key));
            *raw = co_await signing;
        } catch (const WalletException& e) {
            // A wrong password and other failures are returned as text to the prompt. A sender
            // mismatch cannot be cured by another password, so it returns no text and is reported
            // through m_confirmError after the prompt ends.
            if (e.error() == WalletError::wrongPassword)
                shown = zk::tr(QStringLiteral("wallet_password_wrong"));
            else if (d::isFromMismatch(e))
                *mismatch = zk::tr(QStringLiteral("wallet_send_signer_mismatch"));
            else
                shown = d::vaultText(e, zk::tr(QStringLiteral("wallet_send_sign_failed")));
        } catch (...) {
            shown = zk::tr(QStringLiteral("wallet_send_sign_failed"));
        }
        // Placed after the try block so that success and every caught failure pass through it.
        wipeWalletKey(key);
        co_return shown;
    });
    auto asking = deps.ask(sn, std::move(check));
    const bool accepted = co_await asking;
    if (!self || m_context.closed()) co_return std::nullopt;
    if (!accepted) co_return std::nullopt;
    if (!mismatch->isEmpty()) {
        m_confirmError = *mismatch;
        co_return std::nullopt;
    }
    // The prompt can be accepted without a signature, for instance when the callback stopped
    // early, so an empty result counts as none.
    if (raw->isEmpty()) co_return std::nullopt;
    std::optional<QString> out = *raw;
    co_return out;
}

// False also means that the address could not be read, so a failing vault call blocks the transfer
// instead of letting it pass.
QCoro::Task<bool> WalletSendSigner::signerIs(QString family, QString from) {
    QPointer<WalletSendSigner> self(this);
    try {
        auto reading = m_context.deps().channel->walletAddresses(m_context.sn());
        const wallet::WalletAddresses addresses = co_await reading;
        // The page may have gone while the vault answered: its configuration with it.
        if (!self) co_return false;
        const QString mine = addresses.of(family, m_context.testnet());
        // An empty address means the vault gave none for this family and network, and it must not
        // count as a match.
        co_return !mine.isEmpty() && wallet::WalletAddressCheck::sameAddress(family, mine, from);
    } catch (...) {
        co_return false;
    }
}

}  // namespace zk
