// The wallet home's balances and prices: one balance run at a time (refreshes
// asked during a run make exactly one more, with the page's inputs of then), a
// run's replies applied only while the run is still current, the latest
// prices, and the sections and totals made from them, kept until an input
// changes. Nothing changes after close.
#pragma once

#include "core/reply.h"
#include "core/rx.h"
#include "models/wallet/common/wallet_amount.h"
#include "models/wallet/common/wallet_net.h"
#include "services/wallet/state/wallet_assets.h"

#include <QMap>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

struct WalletHomeBalancesDeps {
    // One network's balances of the local wallet ("" address) or of an external address.
    std::function<QCoro::Task<Reply<QList<WalletBalance>>>(QString network, WalletNet net, QString address)> balance;
    std::function<QCoro::Task<Reply<WalletPrices>>(QStringList fiats)> prices;
    // A refusal's text for a network's error line.
    std::function<QString(const Result&)> message;
    // Starts the run asked for during the last one, with the page's present inputs.
    std::function<void()> again;
};

// What one balance run reads: the shown networks and whose balances; current()
// tells whether its replies still belong on the page.
struct WalletBalanceRun {
    QList<WalletNetwork> networks;
    WalletNet net = WalletNet::mainnet;
    QString address;
    std::function<bool()> current;
};

class WalletHomeBalances : public QObject {
    Q_OBJECT
public:
    explicit WalletHomeBalances(WalletHomeBalancesDeps deps, QObject* parent = nullptr);
    ~WalletHomeBalances() override;

    // --- state
    const Rx<std::optional<WalletPrices>>& prices() const { return m_prices; }
    const Rx<QMap<QString, QList<WalletBalance>>>& balances() const { return m_balances; }
    const Rx<QMap<QString, QString>>& errors() const { return m_errors; }
    bool busy() const { return m_busy; }
    // The sections and totals of the networks, made again only after forgetRows() or another pricing.
    const WalletHomeRows& rows(const QList<WalletNetwork>& networks, const QString& fiat, bool unpriced,
                               bool showZero) const;

    // --- intents
    QCoro::Task<> refresh(WalletBalanceRun run);
    // The prices in fiat ("" none); the reply counts only while current() holds.
    QCoro::Task<> loadPrices(QString fiat, std::function<bool()> current);
    // The balances and their errors go (another account, source or load).
    void clear();
    void forgetRows() { m_rows.reset(); }
    void close() { m_closed = true; }

private:
    // One request per network; the answers are kept while run is current.
    QCoro::Task<> fetch(WalletBalanceRun run);

    WalletHomeBalancesDeps m_deps;
    Rx<std::optional<WalletPrices>> m_prices;
    Rx<QMap<QString, QList<WalletBalance>>> m_balances;
    Rx<QMap<QString, QString>> m_errors;
    mutable std::optional<WalletHomeRows> m_rows;
    mutable WalletHomeRowsCache m_rowsCache;  // each network's part of them, made again only when it changed
    mutable bool m_rowsUnpriced = false;
    bool m_busy = false;
    bool m_again = false;
    bool m_closed = false;
};

}  // namespace zk
