// The approval page's view: loading, then the outcome panel or the request's
// rows (a payment's summary card first) with approve and reject.
//
// Object names: "approval_view"; buttons "approval_approve", "approval_reject";
// the panel "approval_result"; rows "approval_action", "approval_device",
// "approval_ip", "approval_time".
#pragma once

#include <QWidget>

class QStackedWidget;

namespace zk {

class ApprovalController;

class ApprovalView : public QWidget {
    Q_OBJECT
public:
    explicit ApprovalView(ApprovalController& controller, QWidget* parent = nullptr);

private:
    void rebuild();
    QWidget* content();

    ApprovalController& m_controller;
    QStackedWidget* m_stack;
};

}  // namespace zk
