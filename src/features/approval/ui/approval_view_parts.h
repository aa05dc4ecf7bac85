// What the approval and QR login pages draw alike: the page swap, the loading
// body and the outcome panel (failed, approved, rejected).
#pragma once

#include <QString>

class QStackedWidget;
class QWidget;

namespace zk {

// Puts page in place of what stack shows (the old page goes later).
void approvalShow(QStackedWidget* stack, QWidget* page);
// The busy logo captioned "loading", centred.
QWidget* approvalLoadingBody();

struct ApprovalOutcome {
    QString error;           // not empty: the failure panel with this text
    bool approved = false;   // else the rejected panel
    QString failedTitleKey;  // "approval_failed_title" / "qrlogin_failed_title"
    QString approvedDescKey;
    QString rejectedTitleKey;
    QString valueKey;        // the panel's object name
};
// The outcome panel alone in a scrolling form body.
QWidget* approvalOutcomeBody(const ApprovalOutcome& outcome);

}  // namespace zk
