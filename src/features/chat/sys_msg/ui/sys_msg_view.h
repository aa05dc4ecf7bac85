// The system messages page: the approval in focus (its countdown, the
// transaction summary, slide to approve, reject), then the protected codes and
// the settled approvals, newest first, in a list pulled down to load again;
// the trust notice while codes cannot be revealed, the empty state, and the
// busy logo until the first load.
//
// Object names: "sysmsg_loading", "sysmsg_empty", "sysmsg_need_trusted",
// "sysmsg_pending_<id>" with "sysmsg_remaining", "approval_slide",
// "sysmsg_approval_reject"; message rows "sysmsg_msg_<id>" with
// "sysmsg_reveal_<id>" or, revealed, the chevron "sysmsg_code_<id>" that (like
// a tap on the row) opens the code's sheet "sysmsg_code_sheet_body" with its
// display "sysmsg_code_sheet"; history rows
// "sysmsg_history_<id>" with "sysmsg_approval_state"; the list's pull to
// refresh "sysmsg_pull".
#pragma once

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

class QLabel;
class QVBoxLayout;

namespace zk {

class SysMsgController;
struct ApprovalEvent;
struct RevealedCode;
struct SysMsgInfo;

// The bottom sheet of one revealed code, counting down on now (epoch ms), until closed.
QCoro::Task<> showSysMsgCodeSheet(SysMsgInfo msg, RevealedCode code, std::function<qint64()> now);

class SysMsgView : public QWidget {
    Q_OBJECT
public:
    explicit SysMsgView(SysMsgController& controller, QWidget* parent = nullptr);

private:
    void rebuild();
    QWidget* pendingRow(const ApprovalEvent& a);
    QWidget* messageRow(const SysMsgInfo& m);
    QWidget* historyRow(const ApprovalEvent& a);

    SysMsgController& m_controller;
    QVBoxLayout* m_box;
    QWidget* m_content = nullptr;
    QPointer<QLabel> m_remaining;
};

}  // namespace zk
