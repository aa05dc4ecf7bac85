/*
 * Runs the lock screen's actions on the current request and publishes their state for the widgets.
 * Saving, checking, wiping and the biometric attempt each refuse to start while their busy flag is
 * set, then launch a coroutine that sets the flag, awaits the work and clears the flag if the
 * controller is still there. The request can be replaced meanwhile, so these coroutines work on
 * what they were given at the start. LockScreenState points to the controller from onInit to
 * onClose, which lets a create request be put into the open screen.
 */
#include "features/account/screen_unlock/unlock_controller.h"

#include "core/snackbar_util.h"
#include "core/text/count_text.h"
#include "core/translator.h"

#include <QDebug>
#include <QPointer>

namespace zk {

bool LockScreenState::replaceOpenRequestWithCreate() {
    UnlockController* c = m_controller;
    if (!c) return false;
    const std::shared_ptr<ScreenUnlock>& current = c->current().get();
    // If the controller has no request, the new one starts as a pattern with empty deps.
    const UnlockType type = current ? current->unlockType() : UnlockType::gesture;
    const ScreenUnlockDeps deps = current ? current->deps() : ScreenUnlockDeps{};
    c->replaceRequest(ScreenUnlock::create(deps, UnlockMode::create, UnlockOperat::save, type));
    return true;
}

UnlockController::UnlockController(std::shared_ptr<ScreenUnlock> request, LockScreenState& screen, QObject* parent)
    : BaseController(parent), m_screen(screen) {
    if (!request) request = ScreenUnlock::create({}, UnlockMode::create, UnlockOperat::save, UnlockType::gesture);
    m_isGesture.set(request->unlockType() == UnlockType::gesture);
    // Comes before the move below, which leaves the local pointer empty.
    follow(request);
    m_current.set(std::move(request));
}

UnlockController::~UnlockController() = default;

namespace unlock_controller_detail {

// Logs a failure of the app lock and says what it means to the user.
void reportFailure(const std::exception& e) {
    qWarning() << "lock screen: the app lock failed:" << e.what();
    if (dynamic_cast<const AppLockStoreUnavailable*>(&e)) {
        SnackbarUtil::say(zk::tr(QStringLiteral("app_lock_storage_unavailable")));
    } else {
        SnackbarUtil::say(zk::tr(QStringLiteral("local_component_error"), {{QStringLiteral("code"), QStringLiteral("applock")}}));
    }
}

// The task is a by-value parameter, so it lives in this coroutine's frame until it ends. A
// standard exception becomes a log line and a message instead of leaving the launched task.
QCoro::Task<> reportingErrors(QCoro::Task<> task) {
    try {
        co_await task;
    } catch (const std::exception& e) {
        reportFailure(e);
    }
}
}  // namespace unlock_controller_detail

void UnlockController::follow(const std::shared_ptr<ScreenUnlock>& request) {
    // Does nothing on the first call, when the connection is still empty.
    QObject::disconnect(m_closeRelay);
    // A shared pointer in the lambda would let the request's own connection keep the request
    // alive.
    std::weak_ptr<ScreenUnlock> weak = request;
    // Only the request on screen may close it.
    m_closeRelay = connect(request.get(), &ScreenUnlock::closeRequested, this, [this, weak] {
        const auto r = weak.lock();
        if (r && r == m_current.get()) Q_EMIT closeRequested();
    });
}

void UnlockController::replaceRequest(std::shared_ptr<ScreenUnlock> request) {
    // Null is ignored, so a request once set is never replaced by none. m_isGesture stays as it
    // is, which suits replaceOpenRequestWithCreate, as that keeps the type.
    if (!request || request == m_current.get()) return;
    follow(request);
    m_current.set(std::move(request));
}

void UnlockController::switchEntry(bool gesture) {
    const auto& request = m_current.get();
    if (!request || request->mode() != UnlockMode::create) return;
    // The type is set first, so whoever reacts to isGesture finds the request already matching.
    request->setUnlockType(gesture ? UnlockType::gesture : UnlockType::password);
    m_isGesture.set(gesture);
}

void UnlockController::onInit() {
    BaseController::onInit();
    m_screen.setController(this);
}

void UnlockController::onReady() {
    BaseController::onReady();
    // Must come before the biometric attempt, because stillMine answers false while the dialog is
    // not marked open.
    m_screen.setDialogOpen(true);
    if (!bioOffered()) return;
    QPointer<UnlockController> guard = this;
    afterFrame([guard] {
        if (!guard || guard->isClosed()) return;
        guard->retryBiometric();
    });
}

void UnlockController::onClose() {
    m_screen.setDialogOpen(false);
    // Another controller may have registered by now; its registration must stay.
    if (m_screen.controller() == this) m_screen.setController(nullptr);
    // An attempt still running is told to cancel. The dialog is already marked closed, so
    // stillMine answers false from here on.
    if (m_bioRunning.get()) {
        const std::shared_ptr<ScreenUnlock>& request = m_current.get();
        if (UnlockBiometrics* bio = request ? request->deps().bio : nullptr) bio->cancelBiometric();
    }
    BaseController::onClose();
}

void UnlockController::retryBiometric() { launch(tryBiometric()); }

void UnlockController::finishEntry(EntryOutcome::Kind kind) {
    // Busy ends before the outcome is published, so a listener can start the next attempt from its
    // handler without being refused.
    m_entryBusy.set(false);
    m_entryOutcome.set(EntryOutcome{kind, ++m_attempts});
}

void UnlockController::saveSecret(const QString& secret, UnlockType type) {
    const std::shared_ptr<ScreenUnlock> request = m_current.get();
    if (m_entryBusy.get() || !request || request->mode() != UnlockMode::create) return;
    launch(saveTask(request, secret, type));
}

// Request and secret are taken by value, because references could dangle once the coroutine is
// suspended.
QCoro::Task<> UnlockController::saveTask(std::shared_ptr<ScreenUnlock> request, QString secret, UnlockType type) {
    // The controller may be destroyed during the wait. Then self is null and its members are left
    // alone, while the shared pointer keeps the request usable for setMode.
    QPointer<UnlockController> self = this;
    m_entryBusy.set(true);
    request->setMode(UnlockMode::verify);
    request->setUnlockType(type);
    bool saved = false;
    try {
        auto task = request->save(std::move(secret));
        co_await task;
        saved = true;
    } catch (const std::exception& e) {
        unlock_controller_detail::reportFailure(e);
    }
    // Nothing was stored: the request asks for a new secret again.
    if (!saved) request->setMode(UnlockMode::create);
    if (self) finishEntry(saved ? EntryOutcome::Kind::saved : EntryOutcome::Kind::saveFailed);
}

void UnlockController::verifySecret(const QString& secret) {
    const std::shared_ptr<ScreenUnlock> request = m_current.get();
    if (m_entryBusy.get() || !request || request->busy()) return;
    launch(verifyTask(request, secret));
}

QCoro::Task<> UnlockController::verifyTask(std::shared_ptr<ScreenUnlock> request, QString secret) {
    QPointer<UnlockController> self = this;
    m_entryBusy.set(true);
    // Stays failed if verify throws, which keeps a check that broke down apart from a wrong
    // secret.
    EntryOutcome::Kind kind = EntryOutcome::Kind::failed;
    try {
        auto task = request->verify(std::move(secret));
        const bool right = co_await task;
        kind = right ? EntryOutcome::Kind::right : EntryOutcome::Kind::wrong;
    } catch (const std::exception& e) {
        unlock_controller_detail::reportFailure(e);
    }
    if (self) finishEntry(kind);
}

void UnlockController::retryRecheck() {
    if (const std::shared_ptr<ScreenUnlock> request = m_current.get()) {
        launch(unlock_controller_detail::reportingErrors(request->retryRecheck()));
    }
}

void UnlockController::wipeFromLock() {
    const std::shared_ptr<ScreenUnlock> request = m_current.get();
    if (m_wipeBusy.get() || !request) return;
    launch(wipeTask(request->wipeFromLock()));
}

// Goes straight to the recheck object in the request's deps and does nothing without one. It
// shares m_wipeBusy with wipeFromLock, so a wipe from either place blocks the other.
void UnlockController::wipeAppLock() {
    const std::shared_ptr<ScreenUnlock> request = m_current.get();
    AppLockRecheck* recheck = request ? request->deps().recheck : nullptr;
    if (m_wipeBusy.get() || !recheck) return;
    launch(wipeTask(recheck->wipe()));
}

QCoro::Task<> UnlockController::wipeTask(QCoro::Task<bool> wipe) {
    QPointer<UnlockController> self = this;
    m_wipeBusy.set(true);
    try {
        // The returned bool is not used; just the end of the wipe or an exception matters here.
        co_await wipe;
    } catch (const std::exception& e) {
        unlock_controller_detail::reportFailure(e);
    }
    if (self) m_wipeBusy.set(false);
}

bool UnlockController::bioOffered() {
    const auto& request = m_current.get();
    return request && request->biometricAllowed();
}

BioGate UnlockController::gate() {
    const auto& request = m_current.get();
    return request ? request->gate().get() : BioGate::none;
}

// Tells whether a biometric attempt for this request still counts: the controller and dialog are
// open, the request is the current one, and no other controller has taken over.
bool UnlockController::stillMine(const std::shared_ptr<ScreenUnlock>& request) const {
    return !isClosed() && m_screen.dialogIsOpen().get() && request && request == m_current.get() &&
           m_screen.controller() == this;
}

QCoro::Task<> UnlockController::tryBiometric() {
    const std::shared_ptr<ScreenUnlock> request = m_current.get();
    if (m_bioRunning.get() || !request || !request->biometricAllowed()) co_return;
    QPointer<UnlockController> guard = this;
    m_bioRunning.set(true);
    // The request may call this after the controller or the request itself has gone, so it holds
    // both weakly and then answers false.
    std::function<bool()> stillMineFn = [guard, weak = std::weak_ptr<ScreenUnlock>(request)] {
        const auto r = weak.lock();
        return guard && r && guard->stillMine(r);
    };
    try {
        auto task = request->checkBiometric(stillMineFn);
        const BioUnlockResult result = co_await task;
        // A result for a replaced request or a closed controller shows no message.
        if (guard && !guard->isClosed() && request == guard->m_current.get()) {
            const bool fallback = request->gate().get() == BioGate::fallback;
            QString key;
            switch (result) {
                case BioUnlockResult::changed:
                    key = QStringLiteral("app_lock_bio_changed");
                    break;
                case BioUnlockResult::lockout:
                    key = QStringLiteral("app_lock_bio_lockout");
                    break;
                case BioUnlockResult::unavailable:
                    if (fallback) key = QStringLiteral("app_lock_bio_unavailable_fallback");
                    break;
                case BioUnlockResult::failed:
                    key = fallback ? QStringLiteral("app_lock_bio_too_many") : QStringLiteral("app_lock_bio_failed");
                    break;
                case BioUnlockResult::ok:
                case BioUnlockResult::cancelled:
                    break;
            }
            if (!key.isEmpty()) {
                guard->showSnackBar(zk::trCountOf(key, {{QStringLiteral("n"), QString::number(request->bioFails())},
                                                 {QStringLiteral("max"), QString::number(ScreenUnlock::kBioFailLimit)}}, QStringLiteral("max")));
            }
        }
    } catch (const std::exception& e) {
        // Unlike a failed save, check or wipe, this is only logged; the user gets no message, and
        // the flag is still cleared below.
        qWarning() << "lock screen: biometric attempt failed:" << e.what();
    }
    if (guard && !guard->isClosed()) guard->m_bioRunning.set(false);
}

}  // namespace zk
