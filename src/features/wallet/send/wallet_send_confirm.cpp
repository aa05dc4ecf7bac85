/*
 * Turns a prepared plan into an open sheet, and the sheet's answer into a withdrawal or a new
 * amount. Changes of the signer's plan or of the page's phase lead to offer(), which launches
 * sheet() and keeps m_open set until the sheet is left. confirm() signs through the signer and
 * starts the tracker's broadcast. Once the tracker holds a signed transfer, cancel(),
 * switchTier(), confirm() and recalcAll() leave everything as it is.
 */
#include "features/wallet/send/wallet_send_confirm.h"

#include "core/text/big_int.h"
#include "core/translator.h"
#include "features/wallet/send/wallet_send_ext.h"
#include "features/wallet/send/wallet_send_form.h"
#include "features/wallet/send/wallet_send_payer.h"
#include "features/wallet/send/wallet_send_recalc.h"
#include "features/wallet/send/wallet_send_signer.h"
#include "features/wallet/send/wallet_send_tracker.h"

#include <QPointer>

namespace zk {

WalletSendConfirm::WalletSendConfirm(WalletSendContext& context, WalletSendForm& form, WalletSendSigner& signer,
                                     WalletSendTracker& tracker, WalletSendPayer& payer, Show show)
    : m_context(context), m_form(form), m_signer(signer), m_tracker(tracker), m_payer(payer), m_show(std::move(show)) {
    // Both are watched because the plan and the form phase can arrive in either order; offer()
    // acts only once both are there.
    m_signer.plan().changes(this, [this](const auto&) { offer(); });
    m_context.phase().changes(this, [this](WalletSendPhase) { offer(); });
}

void WalletSendConfirm::offer() {
    if (m_context.closed() || m_open || m_context.phase().get() != WalletSendPhase::form) return;
    const WalletSendDeps& deps = m_context.deps();
    if (m_context.payerIsExternal()) {
        // The prepare step publishes its plan just before it answers ready.
        const WalletSendExt* ext = m_payer.extIfMade();
        if (!ext || !ext->plan().get() || !deps.showExtConfirm) return;
        m_payer.takeExtReady();
        m_open = true;
        m_context.launch(sheet(true));
    } else if (m_signer.plan().get() && deps.showConfirm) {
        // Set before sheet() is called: the coroutine runs at once up to its first wait, and a
        // plan or phase change in that time would otherwise open a second sheet.
        m_open = true;
        m_context.launch(sheet(false));
    }
}

QCoro::Task<> WalletSendConfirm::sheet(bool external) {
    QPointer<WalletSendConfirm> self(this);
    // Copied before the wait, since the signer's plan can be replaced or dropped while the sheet
    // is open.
    const std::optional<WalletSendPlan> shown = m_signer.plan().get();
    auto showing = m_show(external);
    const WalletConfirmResult result = co_await showing;
    if (!self) co_return;
    m_open = false;
    // A sheet left without a confirmation withdraws what it showed.
    if (result != WalletConfirmResult::confirmed) {
        if (external) {
            if (WalletSendExt* ext = m_payer.extIfMade()) ext->clearPlan();
        } else if (const std::optional<WalletSendPlan> now = m_signer.plan().get(); now || shown) {
            // The current plan goes first: a sheet opened on serial 4 whose plan has become serial
            // 5 withdraws 5. Serial 4 is used only when the signer has no plan left.
            cancel(now ? now->serial : shown->serial);
        }
    }
    // The amount field follows the form's amount.
    if (!external && result == WalletConfirmResult::recalc && shown && !m_context.closed()) {
        auto recomputing = recalcAll(*shown);
        co_await recomputing;
    }
}

void WalletSendConfirm::cancel(int planSerial) {
    if (m_tracker.holdsSigned()) return;
    m_signer.cancel(planSerial);
}

QCoro::Task<> WalletSendConfirm::switchTier(QString tier) {
    if (m_tracker.broadcasting() || m_tracker.holdsSigned()) co_return;
    co_await m_signer.switchTier(std::move(tier));
}

QCoro::Task<bool> WalletSendConfirm::confirm(int planSerial) {
    QPointer<WalletSendConfirm> self(this);
    if (m_tracker.broadcasting() || m_tracker.holdsSigned()) co_return false;
    WalletSendTracker* tracker = &m_tracker;
    // The callback holds the tracker rather than this object, so it does not depend on the confirm
    // step still being alive when the signer calls it.
    auto signing = m_signer.sign(planSerial, [tracker](const WalletSignedTransfer& t) { tracker->start(t); });
    const std::optional<WalletSignedTransfer> signedTransfer = co_await signing;
    if (!self || !signedTransfer) co_return false;
    // Launched on the page rather than awaited, so true means that the broadcast was started, not
    // that it succeeded.
    m_context.launch(m_tracker.broadcast());
    co_return true;
}

QCoro::Task<std::optional<QString>> WalletSendConfirm::recalcAll(WalletSendPlan plan) {
    if (!plan.contract().isEmpty() || m_context.confirming().get() || m_tracker.holdsSigned() || m_context.amountLocked())
        co_return std::nullopt;
    cancel(plan.serial);
    // A fee it cannot read leaves nothing to send rather than a guess.
    const std::optional<QString> fee = plan.prepared ? walletAllFee(*plan.prepared) : std::nullopt;
    const BigInt balance = parseBigInt(plan.nativeBalance).value_or(0);
    // A balance of 1000000 and a fee of 21000 leave 979000, which is then written with the plan's
    // decimals. A fee text that does not parse counts as the whole balance and leaves 0; a balance
    // that does not parse counts as 0. Zero or less becomes the amount "0" with the not-enough
    // note.
    const BigInt left = fee ? balance - parseBigInt(*fee).value_or(balance) : BigInt(0);
    const QString text = left > 0 ? amountTrimmed(left, plan.decimals()) : QStringLiteral("0");
    m_form.setAmount(text);
    m_form.setFormError(QString());
    m_form.setNote(zk::tr(left > 0 ? QStringLiteral("wallet_send_recalc_done") : QStringLiteral("wallet_send_all_not_enough")));
    co_return text;
}

}  // namespace zk
