/*
 * Works out which open payments and alerts of external wallets the home shows, from the account's
 * pending store. refresh() does the reading, and dismiss() and sweep() each change the stored
 * state first and then end in a refresh(). Account, source and net can change while a read is
 * awaited, so they are compared again before the results are published.
 */
#include "features/wallet/home/wallet_home_ext_pending.h"

#include "services/wallet/state/wallet_store.h"
#include "services/wallet/ext/ext_pending_store.h"
#include "services/wallet/ext/ext_wallet_service.h"

#include <QPointer>

namespace zk {

WalletHomeExtPending::WalletHomeExtPending(WalletHomeExtPendingDeps deps, QObject* parent)
    : QObject(parent), m_deps(std::move(deps)) {}

QCoro::Task<> WalletHomeExtPending::dismiss(ExtAlert alert) {
    QPointer<WalletHomeExtPending> guard = this;
    ExtWalletService* ext = m_deps.ext;
    const QString sn = m_deps.account();
    if (!ext || sn.isEmpty()) co_return;
    try {
        auto dismissing = ext->pendingStore(sn).dismissAlert(alert.seq);
        co_await dismissing;
    } catch (...) {
        // The list follows the next refresh.
    }
    if (!guard || m_closed) co_return;
    auto refreshing = refresh();
    co_await refreshing;
}

QCoro::Task<> WalletHomeExtPending::refresh() {
    QPointer<WalletHomeExtPending> guard = this;
    ExtWalletService* ext = m_deps.ext;
    const WalletSource shown = m_deps.shown();
    const QString sn = m_deps.account();
    // Without a service, an account or a pending box there is nothing to read, so what an earlier
    // account left is cleared.
    if (!ext || sn.isEmpty() || !ext->pendingBox()) {
        m_pending.set(false);
        m_orphan.set({});
        m_alerts.set({});
        co_return;
    }
    ExtPendingStore store = ext->pendingStore(sn);
    QList<ExtPendingTx> records;
    bool corrupt = false;
    try {
        auto reading = store.pending();
        records = co_await reading;
    } catch (const ExtStoreCorrupt&) {
        // Unreadable records count as an open payment further down, whereas other read errors
        // leave the shown state as it was.
        corrupt = true;
    } catch (...) {
        co_return;
    }
    if (!guard) co_return;
    QList<ExtAlert> alerts;
    try {
        auto reading = store.alerts();
        alerts = co_await reading;
    } catch (...) {
        alerts.clear();
    }
    if (!guard || m_closed || m_deps.account() != sn) co_return;
    const std::optional<QString> net = m_deps.net();
    QList<ExtAlert> shownAlerts;
    // The separator is part of the match, so a net "main" would not take a key that starts with
    // "mainnet|".
    for (const ExtAlert& a : std::as_const(alerts))
        if (!net || a.key.startsWith(*net + QLatin1Char('|'))) shownAlerts << a;
    m_alerts.set(shownAlerts);
    QList<ExtPendingTx> kept;
    for (const ExtPendingTx& r : std::as_const(records))
        if (!net || r.net == *net) kept << r;
    QString orphan;
    // With a list that is still loading or has failed, bound payments would look orphaned, so
    // orphans are sought only in a good list.
    if (ext->listState().get() == ExtListState::ok) {
        for (const ExtPendingTx& r : std::as_const(kept)) {
            bool bound = false;
            for (const ExtAddress& b : ext->bound().get())
                if (b.address.compare(r.from, Qt::CaseInsensitive) == 0) bound = true;
            if (!bound) {
                orphan = r.key;
                break;
            }
        }
    }
    m_orphan.set(orphan);
    if (!shown.isExternal()) {
        m_pending.set(false);
        co_return;
    }
    // The source changed during the reads, and records matched to the old address must not set the
    // flag for the new one.
    if (shown.key() != m_deps.shown().key()) co_return;
    const ExtPendingTx* mine = nullptr;
    for (const ExtPendingTx& r : std::as_const(kept))
        if (r.from == shown.address) {
            mine = &r;
            break;
        }
    // Set before m_pending, so that a listener on the flag reads the network and key that belong
    // to it. Both are empty when the flag is due to corrupt records alone.
    m_pendingNetwork = mine ? mine->network : QString();
    m_pendingKey = mine ? mine->key : QString();
    m_pending.set(corrupt || mine);
}

QCoro::Task<> WalletHomeExtPending::sweep() {
    QPointer<WalletHomeExtPending> guard = this;
    const QString sn = m_deps.account();
    if (!m_deps.ext || !m_deps.extSweep || sn.isEmpty() || m_closed) co_return;
    const WalletStores* stores = m_deps.stores;
    // A payment seen settled makes its recipient one the account has sent to.
    auto sweeping = m_deps.extSweep(sn, [stores, sn](const ExtPendingTx& record) {
        if (stores) stores->of(sn).addSentTo(QStringLiteral("evm"), record.to, record.net);
    });
    try {
        co_await sweeping;
    } catch (...) {
        // The next load sweeps again.
    }
    if (!guard || m_closed) co_return;
    auto refreshing = refresh();
    co_await refreshing;
}

}  // namespace zk
