// The lock screen's controller: the request being shown (replaceable while the
// screen is open, for example by a create request once the lock was deleted),
// which entry shows (pattern pad or password form), and the biometric attempt.
//
// The session's lock screen registers one per lock screen (removing any earlier
// one), shows it with showUnlockDialog and removes it when the dialog has closed.
#pragma once

#include "core/controller/base_controller.h"
#include "features/account/screen_unlock/screen_unlock.h"

#include <QMetaObject>
#include <QPointer>

#include <memory>

namespace zk {

class UnlockController;

// What the app knows of its one lock screen: whether it shows, and the
// controller that is open. The session's lock screen owns one and hands it to
// every controller it makes.
class LockScreenState {
public:
    // True from a controller's onReady to its onClose: the life cycle opens no second one.
    const Rx<bool>& dialogIsOpen() const { return m_open; }
    // Marks the lock screen open or closed (the controller and tests).
    void setDialogOpen(bool open) { m_open.set(open); }
    // The open controller (from its start to its close), or null.
    UnlockController* controller() const { return m_controller; }
    void setController(UnlockController* controller) { m_controller = controller; }
    // What deleting the app lock does to an open lock screen: its request is
    // replaced by a create request of the same type. False when none is open.
    bool replaceOpenRequestWithCreate();

private:
    Rx<bool> m_open{false};
    QPointer<UnlockController> m_controller;
};

class UnlockController : public BaseController {
    Q_OBJECT
public:
    // What the last secret entry came to. Every attempt is a new value, so two
    // wrong entries in a row are two changes.
    struct EntryOutcome {
        enum class Kind { none, saved, saveFailed, right, wrong, failed };
        Kind kind = Kind::none;
        quint64 attempt = 0;
        bool operator==(const EntryOutcome&) const = default;
    };

    // screen is not owned and must outlive the controller.
    UnlockController(std::shared_ptr<ScreenUnlock> request, LockScreenState& screen, QObject* parent = nullptr);
    ~UnlockController() override;

    LockScreenState& screen() const { return m_screen; }

    void onInit() override;
    void onReady() override;
    void onClose() override;

    // The pattern pad shows rather than the password form.
    const Rx<bool>& isGesture() const { return m_isGesture; }
    const Rx<std::shared_ptr<ScreenUnlock>>& current() const { return m_current; }
    const Rx<bool>& bioRunning() const { return m_bioRunning; }
    // A check or a save of a typed secret runs.
    const Rx<bool>& entryBusy() const { return m_entryBusy; }
    const Rx<EntryOutcome>& entryOutcome() const { return m_entryOutcome; }
    // A wipe asked from the lock screen runs.
    const Rx<bool>& wipeBusy() const { return m_wipeBusy; }

    void replaceRequest(std::shared_ptr<ScreenUnlock> request);
    // The app-bar switch of a create request: shows the pad (gesture) or the
    // form (password) and records the type on the request.
    void switchEntry(bool gesture);

    // A new secret of a create request, confirmed by the entry: stored, and
    // the request turns into a check; when nothing could be stored it stays a
    // create request.
    void saveSecret(const QString& secret, UnlockType type);
    // A typed secret of a check.
    void verifySecret(const QString& secret);
    void retryBiometric();
    void retryRecheck();
    // The wipe of the re-check step (asks first).
    void wipeFromLock();
    // The wipe button under the entries: deletes the app lock after confirming.
    void wipeAppLock();

    bool bioOffered();
    BioGate gate();
    QCoro::Task<> tryBiometric();
    bool stillMine(const std::shared_ptr<ScreenUnlock>& request) const;

Q_SIGNALS:
    // The current request is done: the dialog closes.
    void closeRequested();

private:
    void follow(const std::shared_ptr<ScreenUnlock>& request);
    void finishEntry(EntryOutcome::Kind kind);
    QCoro::Task<> saveTask(std::shared_ptr<ScreenUnlock> request, QString secret, UnlockType type);
    QCoro::Task<> verifyTask(std::shared_ptr<ScreenUnlock> request, QString secret);
    QCoro::Task<> wipeTask(QCoro::Task<bool> wipe);

    LockScreenState& m_screen;
    Rx<bool> m_isGesture{true};
    Rx<std::shared_ptr<ScreenUnlock>> m_current;
    Rx<bool> m_bioRunning{false};
    Rx<bool> m_entryBusy{false};
    Rx<EntryOutcome> m_entryOutcome;
    Rx<bool> m_wipeBusy{false};
    quint64 m_attempts = 0;
    QMetaObject::Connection m_closeRelay;
};

}  // namespace zk
