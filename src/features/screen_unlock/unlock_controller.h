// The lock screen's controller: the request being shown (replaceable while the
// screen is open, for example by a create request once the lock was deleted),
// which entry shows (pattern pad or password form), and the biometric attempt.
//
// The session service registers one per lock screen (removing any earlier one),
// shows it with showUnlockDialog and removes it when the dialog has closed.
#pragma once

#include "core/controller/base_controller.h"
#include "features/screen_unlock/screen_unlock.h"

#include <QMetaObject>

#include <memory>

namespace zk {

class UnlockController : public BaseController {
    Q_OBJECT
public:
    explicit UnlockController(std::shared_ptr<ScreenUnlock> request, QObject* parent = nullptr);
    ~UnlockController() override;

    // True from onReady to onClose of a lock screen: the life cycle opens no second one.
    static Rx<bool>& dialogIsOpen();
    // The registered controller, or null while no lock screen is open.
    static UnlockController* registered();
    // What deleting the app lock does to an open lock screen: its request is
    // replaced by a create request of the same type. False when none is open.
    static bool replaceOpenRequestWithCreate();

    void onReady() override;
    void onClose() override;

    // The pattern pad shows rather than the password form.
    Rx<bool>& isGesture() { return m_isGesture; }
    Rx<std::shared_ptr<ScreenUnlock>>& current() { return m_current; }
    Rx<bool>& bioRunning() { return m_bioRunning; }

    void replaceRequest(std::shared_ptr<ScreenUnlock> request);
    // The app-bar switch of a create request: shows the pad (gesture) or the
    // form (password) and records the type on the request.
    void switchEntry(bool gesture);

    bool bioOffered();
    BioGate gate();
    QCoro::Task<> tryBiometric();
    bool stillMine(const std::shared_ptr<ScreenUnlock>& request) const;

Q_SIGNALS:
    // The current request is done: the dialog closes.
    void closeRequested();

private:
    void follow(const std::shared_ptr<ScreenUnlock>& request);

    Rx<bool> m_isGesture{true};
    Rx<std::shared_ptr<ScreenUnlock>> m_current;
    Rx<bool> m_bioRunning{false};
    QMetaObject::Connection m_closeRelay;
};

}  // namespace zk
