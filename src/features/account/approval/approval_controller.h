// The approval page ("/main/approval?id="): one request that waits for this
// device (a sign-in elsewhere, a payment that needs a second device), approved
// with this device's signature over its challenge or rejected without one.
// A payment whose summary does not check can only be rejected.
#pragma once

#include "core/controller/base_controller.h"
#include "features/account/approval/approval_page_deps.h"
#include "models/account/approval/tx_summary.h"

#include <QString>

#include <memory>
#include <optional>

namespace zk {

class ApprovalController : public BaseController {
    Q_OBJECT
public:
    ApprovalController(ApprovalPageDeps deps, QString id, QObject* parent = nullptr);
    ~ApprovalController() override;

    // Sets the title, clears the bar's actions and starts the load.
    void onInit() override;

    const QString& id() const { return m_id; }
    // Not empty: the page shows the failure panel with this text.
    const Rx<QString>& error() const { return m_error; }
    const Rx<QString>& action() const { return m_action; }
    const Rx<QString>& device() const { return m_device; }
    const Rx<QString>& ip() const { return m_ip; }
    const Rx<qint64>& createdAt() const { return m_createdAt; }
    const Rx<std::optional<TxSummary>>& tx() const { return m_tx; }
    // 1 pending, 2 approved, 3 rejected, else expired; 2 or 3 after a decision here.
    const Rx<qint64>& state() const { return m_state; }
    const Rx<bool>& busy() const { return m_busy; }
    // No longer pending: decided here, or already decided or expired when loaded.
    const Rx<bool>& done() const { return m_done; }
    const QString& nonce() const { return m_nonce; }

    // A summary is present and does not check: approving is refused.
    bool txBlocked() const { return TxSummary::blocks(m_tx.get()); }
    QString actionLabel() const;

    // Intents of the page.
    void approve();
    void reject();

    QCoro::Task<> load();
    QCoro::Task<> approveTask();
    QCoro::Task<> resolve(bool approveIt, QString signature);

    // The failure text kept as a key is translated again.
    void retranslate() override;

private:
    // The server's message, or the page's own text when it gives none.
    void failWith(const QString& message);
    void failWithKey(const QString& key);

    ApprovalPageDeps m_deps;
    std::unique_ptr<ShellChrome> m_ownChrome;
    QString m_id;
    QString m_nonce;
    QString m_errorKey;  // the failure's translation key; "" for a server's message
    Rx<QString> m_error;
    Rx<QString> m_action;
    Rx<QString> m_device;
    Rx<QString> m_ip;
    Rx<qint64> m_createdAt{0};
    Rx<std::optional<TxSummary>> m_tx;
    Rx<qint64> m_state{0};
    Rx<bool> m_busy{false};
    Rx<bool> m_done{false};
};

}  // namespace zk
