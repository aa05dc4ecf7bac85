/*
 * Drives the balance home from a single answer that holds assets, accounts, rates and recent
 * entries. Opening the page restores the hidden flag, follows the count of unconfirmed transfers
 * and starts the first load. Each load takes a ticket and applies its result only while that
 * ticket is current. Routes that may change balances are opened so that their return triggers
 * another load. The static helpers derive what is displayed from the answer passed in and keep no
 * state.
 */
#include "features/money/balance/balance_home_controller.h"

#include "core/translator.h"
#include "services/money/balance/balance_prefs.h"
#include "services/money/balance/balance_uncertain_keys.h"

#include <algorithm>

#include <QDebug>
#include <QPointer>

namespace zk {

// m_api is built from m_deps, so m_deps must stay declared before it. The api factory is called
// without a check and has to be set.
BalanceHomeController::BalanceHomeController(BalancePageDeps deps, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)), m_api(m_deps.api()) {}

BalanceHomeController::~BalanceHomeController() = default;

void BalanceHomeController::onInit() {
    BaseController::onInit();
    updateTitle(zk::tr(QStringLiteral("balance")));
    const QString sn = m_deps.selfSn ? m_deps.selfSn() : QString();
    // Without an account there is no stored choice to read, so amounts start visible.
    m_hidden.set(!sn.isEmpty() && BalancePrefs::readHidden(sn));
    if (BalanceUncertainKeys* uncertain = m_deps.uncertain; uncertain && !sn.isEmpty()) {
        // The count known so far shows at once, and the subscription precedes the load so that a
        // revision change made by it is not missed.
        m_unconfirmed.set(uncertain->count(sn));
        uncertain->revision().changes(this, [this, uncertain, sn](int) { m_unconfirmed.set(uncertain->count(sn)); });
        launch(uncertain->load(sn));
    }
    reload();
}

QList<BalanceEntry> BalanceHomeController::recent(const BalanceHome& home) {
    QList<BalanceEntry> out = home.recent;
    std::stable_sort(out.begin(), out.end(), [](const BalanceEntry& a, const BalanceEntry& b) { return a.time > b.time; });
    // Shrinks only: resizing a shorter list to kRecent would pad it with blank entries.
    if (out.size() > kRecent) out.resize(kRecent);
    return out;
}

void BalanceHomeController::onClose() {
    // Makes any load under way stale before the page is torn down.
    m_gen.invalidate();
    BaseController::onClose();
}

void BalanceHomeController::reload() { launch(load()); }

QCoro::Task<> BalanceHomeController::load() {
    const quint64 ticket = m_gen.next();
    // Remembers that the page was disabled, because a reload from there keeps that phase until an
    // answer arrives. The loading phase shows only when there is neither a home nor a disabled
    // notice to leave on screen.
    const bool wasDisabled = m_phase() == BalanceHomePhase::disabled;
    if (!m_home() && !wasDisabled) m_phase.set(BalanceHomePhase::loading);
    QPointer<BalanceHomeController> self = this;
    const QString fiatCode = fiat();
    try {
        auto call = m_api.home(fiatCode);
        BalanceHome answer = co_await call;
        if (!self || isClosed() || !m_gen.isCurrent(ticket)) co_return;
        m_home.set(std::move(answer));
        m_phase.set(BalanceHomePhase::ready);
    } catch (const BalanceApiError& error) {
        if (!self || isClosed() || !m_gen.isCurrent(ticket)) co_return;
        const QString key = error.key();
        // These keys mean the feature is off, not that the request failed. The old home is dropped
        // so its balances no longer show, and no toast appears.
        if (key == QLatin1String("balance.disabled") || key == QLatin1String("system.domain_closed")) {
            m_home.set(std::nullopt);
            m_phase.set(BalanceHomePhase::disabled);
            co_return;
        }
        // A failed refresh leaves the present content in place and only raises a toast. The error
        // phase is for a page that has nothing else to show.
        if (wasDisabled || m_home()) {
            if (m_deps.say) m_deps.say(zk::tr(QStringLiteral("msg_load_failed")));
        } else {
            m_phase.set(BalanceHomePhase::error);
        }
    } catch (const std::exception& error) {
        if (!self || isClosed() || !m_gen.isCurrent(ticket)) co_return;
        qDebug().noquote() << QStringLiteral("balance.home: ") + QString::fromUtf8(error.what());
        if (wasDisabled || m_home()) {
            if (m_deps.say) m_deps.say(zk::tr(QStringLiteral("msg_load_failed")));
        } else {
            m_phase.set(BalanceHomePhase::error);
        }
    }
}

// Signed out, the switch still works for this visit but is not stored.
void BalanceHomeController::toggleHidden() {
    m_hidden.set(!m_hidden());
    const QString sn = m_deps.selfSn ? m_deps.selfSn() : QString();
    if (!sn.isEmpty()) BalancePrefs::writeHidden(sn, m_hidden());
}

QString BalanceHomeController::fiat() const {
    const QString sn = m_deps.selfSn ? m_deps.selfSn() : QString();
    if (sn.isEmpty() || !m_deps.walletFiat) return {};
    return m_deps.walletFiat(sn);
}

QList<BalanceAsset> BalanceHomeController::fiatAssets(const BalanceHome& home) {
    QList<BalanceAsset> out;
    // Takes everything except kind 2, so crypto is listed here too. With pointAssets() it splits
    // the visible assets without overlap or gaps.
    for (const BalanceAsset& a : home.visibleAssets()) {
        if (a.kind != 2) out << a;
    }
    return out;
}

QList<BalanceAsset> BalanceHomeController::pointAssets(const BalanceHome& home) {
    QList<BalanceAsset> out;
    for (const BalanceAsset& a : home.visibleAssets()) {
        if (a.kind == 2) out << a;
    }
    return out;
}

BalanceFiat BalanceHomeController::estimateFiat(const BalanceHome& home) const {
    // The currency named in the answer wins over the wallet's present choice, so rates and label
    // stay matched if the choice changes after the load.
    return BalanceFiat::of(home.fx.fiat.isEmpty() ? fiat() : home.fx.fiat, home);
}

std::optional<BigInt> BalanceHomeController::total(const BalanceHome& home) const {
    return balanceTotal(home, estimateFiat(home));
}

bool BalanceHomeController::totalLeavesOut(const BalanceHome& home) {
    const QList<BalanceAsset> shown = home.visibleAssets();
    return std::any_of(shown.begin(), shown.end(), [&home](const BalanceAsset& a) {
        if (a.kind == 1) return false;
        const auto account = home.accountOf(a.asset);
        // Frozen amounts count as holdings: a points account with avail 0 and frozen 50 gives
        // true. An asset without an account is skipped.
        return account && account->avail + account->frozen != 0;
    });
}

QList<BalanceAction> BalanceHomeController::actions(const BalanceHome& home) const {
    // The action callbacks may outlive the page, hence the guarded pointer instead of a plain
    // this.
    const QPointer<const BalanceHomeController> self = this;
    return balanceHomeActions(home, openThenReload(), [self](QString reason) {
        if (self) self->unavailable(reason);
    });
}

BalanceRouteOpener BalanceHomeController::openThenReload() const {
    // Without a waiting opener the route still opens, but nothing reloads on return. The result
    // may itself be empty, so callers test it before use.
    if (!m_deps.openAndWait) return m_deps.open;
    // The controller is the page's: a const one still launches its own reload.
    const QPointer<BalanceHomeController> self = const_cast<BalanceHomeController*>(this);
    return [self](RouteId route, std::any argument) {
        if (self) self->launch(self->reloadAfter(route, std::move(argument)));
    };
}

void BalanceHomeController::unavailable(const QString& reason) const {
    balanceExplainUnavailable(reason, m_deps.open, m_deps.say);
}

void BalanceHomeController::openAsset(const BalanceAsset& asset) const {
    if (const BalanceRouteOpener open = openThenReload()) open(RouteId::balanceAsset, asset.asset);
}

// Opened without waiting, unlike an asset or the identity check, so coming back does not load the
// home again.
void BalanceHomeController::openEntries() const {
    if (m_deps.open) m_deps.open(RouteId::balanceEntries, {});
}

void BalanceHomeController::openEntry(const BalanceEntry& entry) const {
    if (m_deps.open) m_deps.open(RouteId::balanceTxn, entry.txnid);
}

void BalanceHomeController::openKyc() const {
    if (const BalanceRouteOpener open = openThenReload()) open(RouteId::mainIdentityVerify, {});
}

QCoro::Task<> BalanceHomeController::reloadAfter(RouteId route, std::any argument) {
    QPointer<BalanceHomeController> self = this;
    // A local copy keeps the callable alive while the route is open, even if the controller and
    // its m_deps are destroyed meanwhile.
    const auto openAndWait = m_deps.openAndWait;
    co_await openAndWait(route, std::move(argument));
    if (!self || self->isClosed()) co_return;
    co_await self->load();
}

void BalanceHomeController::leave() const {
    if (m_deps.back) m_deps.back(RouteId::home);
}

}  // namespace zk
