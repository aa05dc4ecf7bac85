// What the approval and QR login pages draw alike: the page swap, the loading
// body and the outcome panel (failed, approved, rejected).
#pragma once

#include <QString>

class QStackedWidget;
class QWidget;

namespace zk {

class BaseController;

// The stack the page swaps its bodies in, filling view inside the view scope
// of controller (a language change translates the kept failure text again).
QStackedWidget* approvalStack(QWidget* view, BaseController* controller);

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

// Shows the loading body while loading, else the outcome panel after a
// failure (outcome.error) or once done; false when neither, so the request
// itself is due.
bool approvalShowPhase(QStackedWidget* stack, bool loading, bool done, const ApprovalOutcome& outcome);

// Runs again on every change of what both pages show alike.
template <typename Controller, typename Again>
void approvalWatch(Controller& controller, QWidget* view, const Again& again) {
    controller.loading().changes(view, again);
    controller.error().changes(view, again);
    controller.done().changes(view, again);
    controller.busy().changes(view, again);
}

}  // namespace zk
