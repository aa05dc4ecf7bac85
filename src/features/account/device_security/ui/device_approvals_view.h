// Tab 0 of the device page: one card per pending approval (action, payment
// summary, device, IP, location and the countdown, approve and reject), the
// trust notice when this device may not approve, or the empty state.
//
// Object names: cards "device_approval_<id>" with "device_approve_<id>",
// "device_reject_<id>", "approval_expire_<id>"; "device_approval_need_trusted",
// "device_no_approval"; a summary "tx_summary_card", "tx_summary_amount",
// "tx_summary_invalid".
#pragma once

#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;

namespace zk {

class DeviceApprovalsController;
class DeviceTabPage;
struct PendingApproval;

class DeviceApprovalsView : public QWidget {
    Q_OBJECT
public:
    explicit DeviceApprovalsView(DeviceApprovalsController& controller, QWidget* parent = nullptr);

    // The value key of an approval's card.
    static QString approvalCardKey(const QString& id) { return QStringLiteral("device_approval_") + id; }

private:
    void onItems();
    void rebuild();
    void updateExpiries();
    QWidget* card(const PendingApproval& approval);

    DeviceApprovalsController& m_controller;
    DeviceTabPage* m_page;
    QHash<QString, QPointer<QLabel>> m_expiries;
    QStringList m_shown;  // ids of the cards on screen
};

}  // namespace zk
