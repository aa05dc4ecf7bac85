// The wallet home's offer to adopt the wallet made at sign-in: whether one
// waits for the account (shown on an empty home only), resuming it behind its
// password (the home reads again once it joined) and giving it up after a
// confirmation. One action at a time; nothing changes after close.
#pragma once

#include "core/rx.h"
#include "services/account/step_up/wallet_ports.h"

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

// A resumed adoption of the wallet made at sign-in: its outcome (none when the
// password check never ran to an end) and whether the staged wallet is gone.
struct WalletAdoptAnswer {
    bool gone = false;
    std::optional<AdoptOutcome> outcome;
};

struct WalletHomeAdoptDeps {
    // Whether a staged wallet waits for the account; none: no adoption is offered.
    std::function<QCoro::Task<bool>(QString sn)> adoptPending;
    // Resumes it behind its password; none when cancelled.
    std::function<QCoro::Task<std::optional<WalletAdoptAnswer>>(QString sn)> resumeAdopt;
    // Gives it up after a confirmation; true when dropped.
    std::function<QCoro::Task<bool>(QString sn)> abandonAdopt;
    // Reads the home again.
    std::function<void()> reload;
};

class WalletHomeAdopt : public QObject {
    Q_OBJECT
public:
    explicit WalletHomeAdopt(WalletHomeAdoptDeps deps, QObject* parent = nullptr);

    // --- state
    const Rx<bool>& pending() const { return m_pending; }
    const Rx<bool>& busy() const { return m_busy; }

    // --- intents
    // Asks whether a wallet waits; the answer counts only while current() holds, and
    // shows only on an empty home.
    QCoro::Task<> check(QString sn, std::function<bool()> current, std::function<bool()> emptyHome);
    void hide() { m_pending.set(false); }
    QCoro::Task<> resume(QString sn);
    QCoro::Task<> abandon(QString sn);
    void close() { m_closed = true; }

private:
    WalletHomeAdoptDeps m_deps;
    Rx<bool> m_pending{false};
    Rx<bool> m_busy{false};
    bool m_closed = false;
};

}  // namespace zk
