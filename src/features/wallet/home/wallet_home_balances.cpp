/*
 * Loads the balances and prices the wallet home shows and turns them into rows on demand.
 * refresh() lets one run through at a time and hands it to fetch(), which asks every network and
 * publishes the answers together. loadPrices() works beside it and shares no busy flag with it. A
 * change of balances or prices drops the cached rows, so the next rows() call builds them from the
 * new values.
 */
#include "features/wallet/home/wallet_home_balances.h"

#include "core/caught.h"

#include <QPointer>

#include <exception>
#include <vector>

namespace zk {

WalletHomeBalances::WalletHomeBalances(WalletHomeBalancesDeps deps, QObject* parent)
    : QObject(parent), m_deps(std::move(deps)) {
    for (RxNotifier* n : {m_balances.notifier(), m_prices.notifier()})
        connect(n, &RxNotifier::changed, this, [this] { m_rows.reset(); });
}

WalletHomeBalances::~WalletHomeBalances() = default;

// The cache is checked against unpriced alone: after a change of networks, fiat or showZero the
// caller has to call forgetRows() first, or it gets the earlier rows back.
const WalletHomeRows& WalletHomeBalances::rows(const QList<WalletNetwork>& networks, const QString& fiat, bool unpriced,
                                               bool showZero) const {
    // A page reads them several times per change; the lists are shared, not rebuilt.
    if (!m_rows || m_rowsUnpriced != unpriced) {
        m_rows = m_rowsCache.read(networks, m_balances.get(), m_prices.get(), fiat, unpriced, showZero);
        m_rowsUnpriced = unpriced;
    }
    return *m_rows;
}

void WalletHomeBalances::clear() {
    m_balances.set({});
    m_errors.set({});
}

QCoro::Task<> WalletHomeBalances::refresh(WalletBalanceRun run) {
    QPointer<WalletHomeBalances> guard = this;
    if (m_closed) co_return;
    if (m_busy) {
        // A flag and not a count: three refreshes asked during one run lead to a single call of
        // again().
        m_again = true;
        co_return;
    }
    m_busy = true;
    // The exception is held until m_busy is released; thrown straight through, it would leave
    // later refreshes waiting on a run that has ended.
    auto fetching = caught([&] { return fetch(std::move(run)); });
    const Caught<void> fetched = co_await std::move(fetching);
    if (!guard) co_return;
    m_busy = false;
    if (m_again && !m_closed) {
        m_again = false;
        if (m_deps.again) m_deps.again();
    }
    fetched.rethrow();
}

QCoro::Task<> WalletHomeBalances::fetch(WalletBalanceRun run) {
    QPointer<WalletHomeBalances> guard = this;
    std::vector<QCoro::Task<Reply<QList<WalletBalance>>>> requests;
    // QCoro tasks start when called, so the requests are under way together, and awaiting them in
    // order keeps replies[i] matched to run.networks[i].
    for (const WalletNetwork& n : run.networks) requests.push_back(m_deps.balance(n.key, run.net, run.address));
    QList<Reply<QList<WalletBalance>>> replies;
    for (auto& request : requests) {
        Reply<QList<WalletBalance>> reply = co_await request;
        replies.push_back(std::move(reply));
    }
    if (guard && !m_closed && run.current()) {
        QMap<QString, QList<WalletBalance>> balances;
        QMap<QString, QString> errors;
        for (qsizetype i = 0; i < run.networks.size(); ++i) {
            const Reply<QList<WalletBalance>>& reply = replies[i];
            // A network lands in one map or the other, so one failed network leaves the rest
            // shown.
            if (reply.result.isSuccess() && reply.value) balances.insert(run.networks[i].key, *reply.value);
            else errors.insert(run.networks[i].key, m_deps.message ? m_deps.message(reply.result) : QString());
        }
        m_balances.set(balances);
        m_errors.set(errors);
    }
}

QCoro::Task<> WalletHomeBalances::loadPrices(QString fiat, std::function<bool()> current) {
    QPointer<WalletHomeBalances> guard = this;
    if (m_closed) co_return;
    QStringList fiats;
    if (!fiat.isEmpty()) fiats << fiat;
    auto fetching = m_deps.prices(fiats);
    const Reply<WalletPrices> reply = co_await fetching;
    if (!guard || m_closed || !current()) co_return;
    // A failed reply keeps the prices already there.
    if (reply.result.isSuccess() && reply.value) m_prices.set(reply.value);
}

}  // namespace zk
