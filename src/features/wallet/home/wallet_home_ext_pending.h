// The wallet home's view of the account's external payments: whether the
// shown external source has an open payment (and which), a payment whose
// address is no longer bound, and the alerts of the loaded net. The receipt
// sweep runs from here; a payment it sees settled marks its recipient as one
// the account has sent to.
#pragma once

#include "core/rx.h"
#include "models/wallet/common/wallet_source.h"
#include "services/wallet/ext/ext_pending_doc.h"

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

class ExtWalletService;
class WalletStores;

struct WalletHomeExtPendingDeps {
    ExtWalletService* ext = nullptr;          // none: nothing to show
    const WalletStores* stores = nullptr;
    // The receipt sweep of the account's payments no send page follows; none: nothing swept.
    std::function<QCoro::Task<int>(QString sn, std::function<void(const ExtPendingTx&)> onSeen)> extSweep;
    std::function<QString()> account;             // the home's account now; "" when signed out
    std::function<WalletSource()> shown;          // the source the home shows now
    std::function<std::optional<QString>()> net;  // the loaded configuration's net; none before one
};

class WalletHomeExtPending : public QObject {
    Q_OBJECT
public:
    explicit WalletHomeExtPending(WalletHomeExtPendingDeps deps, QObject* parent = nullptr);

    // --- state
    const Rx<bool>& pending() const { return m_pending; }
    const Rx<QString>& orphan() const { return m_orphan; }
    const Rx<QList<ExtAlert>>& alerts() const { return m_alerts; }
    // The shown source's open payment: its network and record key ("" none).
    const QString& pendingNetwork() const { return m_pendingNetwork; }
    const QString& pendingKey() const { return m_pendingKey; }

    // --- intents
    QCoro::Task<> refresh();
    QCoro::Task<> sweep();
    QCoro::Task<> dismiss(ExtAlert alert);
    // The shown source changed: its open payment is read again.
    void hide() { m_pending.set(false); }
    void close() { m_closed = true; }

private:
    WalletHomeExtPendingDeps m_deps;
    Rx<bool> m_pending{false};
    Rx<QString> m_orphan;
    Rx<QList<ExtAlert>> m_alerts;
    QString m_pendingNetwork;
    QString m_pendingKey;
    bool m_closed = false;
};

}  // namespace zk
