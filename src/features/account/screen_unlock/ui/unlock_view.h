// The lock screen: a title bar without a back button (and, while a new lock is
// created, a switch between pattern and password), then the body of the
// request's step: the secret entry, the biometric step, the entry under a
// notice (second step, fallback) or the server re-check.
//
// Object names: "unlock_view", "unlock_title", "unlock_switch", "unlock_body",
// "unlock_logo", "unlock_card"; notices "unlock_step2", "unlock_fallback" in
// "unlock_notice_scroll"; biometric step "unlock_bio_step", "unlock_bio_block",
// "unlock_bio_logo", "unlock_bio_retry"; re-check "unlock_recheck",
// "unlock_recheck_retry", "unlock_wipe", "unlock_wipe_hint".
#pragma once

#include "features/account/screen_unlock/unlock_controller.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

class QLabel;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace zk {

class UnlockView : public QWidget {
    Q_OBJECT
public:
    explicit UnlockView(UnlockController& controller, QWidget* parent = nullptr);
    ~UnlockView() override;

    UnlockController& controller() const { return m_controller; }
    // Builds the body now rather than on the next turn (tests and first show).
    void rebuildNow();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void scheduleRebuild();
    void followRequest();
    QString titleKey() const;
    QWidget* secretEntry();
    QWidget* withNotice(QWidget* notice);
    QWidget* bioStep();
    QWidget* recheckStep();
    QWidget* wipeButton();
    void fitNotice();

    UnlockController& m_controller;
    QLabel* m_title = nullptr;
    QToolButton* m_switch = nullptr;
    QVBoxLayout* m_bodyBox = nullptr;
    QPointer<QWidget> m_body;
    QPointer<QScrollArea> m_noticeScroll;
    QPointer<QObject> m_requestScope;  // subscriptions to the request on screen
    bool m_rebuildQueued = false;
};

class OverlayHost;

// Shows the lock screen of controller on host (the window's overlay) until its
// request is done; the barrier and the back action cannot close it. True when
// the request closed it; false when it went otherwise, and at once (with
// nothing shown) when there is no window.
QCoro::Task<bool> showUnlockDialog(OverlayHost* host, UnlockController* controller);

}  // namespace zk
