/*
 * Takes a pushed request id to the confirm sheet. open() fixes the account at the start and loops:
 * it waits for the unlock, then once() reads the request, offers it to a live page and, if that
 * declines, matches it against the issued codes and shows a sheet. Should the app lock again
 * before the sheet opens, once() answers relocked and the round starts over with a fresh reading.
 */
#include "features/money/balance/code/pending_push.h"

#include "core/translator.h"

#include <QRegularExpression>

namespace zk {

// The whole string must match: 1 to 20 digits without a leading zero, so "7" passes while "0",
// "007" and a 21-digit number do not.
bool pendingPushIdOk(const QString& pendid) {
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("[1-9][0-9]{0,19}")));
    return re.match(pendid).hasMatch();
}

PendingPushOpener::PendingPushOpener(PendingPushDeps deps) : m_deps(std::move(deps)) {}

void PendingPushOpener::log(const QString& where, const std::exception& e) const {
    if (dynamic_cast<const BalanceApiError*>(&e) || !m_deps.logLine) return;
    m_deps.logLine(where + QStringLiteral(": ") + QString::fromUtf8(e.what()));
}

QCoro::Task<> PendingPushOpener::open(QString pendid) {
    if (!pendingPushIdOk(pendid) || m_opening || !m_deps.api) co_return;
    const QString who = account();
    if (who.isEmpty()) co_return;
    m_opening = pendid;
    // Frees the opener on each way out of the coroutine, an exception included; a mark left
    // standing would drop the pushes that follow. It points into this object, which must therefore
    // outlive the coroutine.
    struct Clear {
        std::optional<QString>* mark;
        ~Clear() { mark->reset(); }
    } clear{&m_opening};
    for (;;) {
        const bool unlocked = co_await waitScreenUnlocked(locked(), m_deps.time);
        if (!unlocked || account() != who) co_return;
        Attempt attempt = Attempt::done;
        try {
            attempt = co_await once(pendid, who);
        } catch (const std::exception& e) {
            log(QStringLiteral("balance.pending.push"), e);
            co_return;
        }
        if (attempt == Attempt::done) co_return;
    }
}

QCoro::Task<PendingPushOpener::Attempt> PendingPushOpener::once(QString pendid, QString who) {
    const BalanceApi api = m_deps.api();
    BalancePending request;
    try {
        auto reading = api.pendingStatus(pendid);
        request = co_await std::move(reading);
    } catch (const BalanceApiError& e) {
        if (m_deps.failToast) m_deps.failToast(e.result());
        co_return Attempt::done;
    } catch (const std::exception& e) {
        if (m_deps.logLine) m_deps.logLine(QStringLiteral("balance.pending.push.status: ") + QString::fromUtf8(e.what()));
        if (m_deps.toast) m_deps.toast(zk::tr(QStringLiteral("msg_load_failed")), MessageType::fail);
        co_return Attempt::done;
    }
    // The user can have signed out or switched account during the reading, and the request belongs
    // to the account the push came for.
    if (account() != who || request.pendid != pendid) co_return Attempt::done;
    if (request.state != 1) {
        if (m_deps.toast) m_deps.toast(zk::tr(paycodeStateKey(request.state)), MessageType::info);
        co_return Attempt::done;
    }
    if (PaycodeController* page = m_deps.livePage ? m_deps.livePage() : nullptr) {
        if (page->offerPending(request)) co_return Attempt::done;
    }
    const QList<PaycodeIssued> issued = m_deps.issued ? m_deps.issued->recent(who) : QList<PaycodeIssued>{};
    if (!paycodePendingMatches(request, issued, who)) {
        if (m_deps.toast) m_deps.toast(zk::tr(QStringLiteral("balance_pending_mismatch")), MessageType::warn);
        co_return Attempt::done;
    }
    std::optional<BalanceAsset> asset;
    // A balance request cannot be confirmed without its asset, which gives the decimals, so a
    // failed load ends here with a toast. A coin request carries its own token and skips this.
    if (!request.crypto()) {
        try {
            auto loading = api.home();
            const BalanceHome home = co_await std::move(loading);
            asset = home.assetOf(request.asset);
        } catch (const std::exception& e) {
            if (!dynamic_cast<const BalanceApiError*>(&e) && m_deps.logLine)
                m_deps.logLine(QStringLiteral("balance.pending.push.home: ") + QString::fromUtf8(e.what()));
        }
        if (account() != who) co_return Attempt::done;
        if (!asset) {
            if (m_deps.toast) m_deps.toast(zk::tr(QStringLiteral("msg_load_failed")), MessageType::fail);
            co_return Attempt::done;
        }
    }
    // Tested after the last wait before the sheet, because the lock can have come back during the
    // readings above.
    if (const Rx<bool>* flag = locked(); flag && flag->get()) co_return Attempt::relocked;
    if (!m_deps.showSheet) co_return Attempt::done;
    PendingSheetDeps sheet = m_deps.sheetBase ? m_deps.sheetBase() : PendingSheetDeps{api};
    sheet.api = api;
    sheet.asset = asset;
    sheet.request = request;
    sheet.sources = {};  // no switching from here
    auto showing = m_deps.showSheet(std::move(sheet));
    const std::optional<PendingSheetOutcome> outcome = co_await std::move(showing);
    if (outcome && outcome->result && !outcome->result->txnid.isEmpty() && account() == who && m_deps.open)
        m_deps.open(RouteId::balanceTxn, outcome->result->txnid);
    co_return Attempt::done;
}

}  // namespace zk
