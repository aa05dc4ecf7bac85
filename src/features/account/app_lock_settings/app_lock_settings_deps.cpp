/*
 * Ties the app lock's settings to the session's lock screen and the snackbar. verifyAppLockPin
 * wraps the caller's step in runVerified and hands it to the lock screen as the request's
 * onVerified; the wrapper raises a shared flag at its end, and that flag is the answer once the
 * screen's task completes.
 */
#include "features/account/app_lock_settings/app_lock_settings_deps.h"

#include <QPointer>

#include <memory>
#include <stdexcept>

namespace zk {

namespace app_lock_settings_deps_detail {

QCoro::Task<bool> showUnlockOf(QPointer<AuthService> auth, UnlockRequestSpec request) {
    if (!auth) throw std::logic_error("no session service to show the lock screen");
    auto shown = auth->showScreenUnlock(std::move(request));
    co_return co_await shown;
}

// Kept out of a capturing lambda: the coroutine holds only its parameters.
QCoro::Task<> runVerified(std::shared_ptr<bool> ran, std::function<QCoro::Task<>()> inner) {
    // An empty step counts as done, so a caller may ask for the secret alone. A step that throws
    // leaves the flag false.
    if (inner) {
        auto step = inner();
        co_await step;
    }
    *ran = true;
}

}  // namespace app_lock_settings_deps_detail

AppLockSettingsDeps appLockSettingsDepsOf(AuthService& auth, AppLockService* lock) {
    AppLockSettingsDeps d;
    d.lock = lock;
    d.showUnlock = [auth = QPointer<AuthService>(&auth)](UnlockRequestSpec request) {
        return app_lock_settings_deps_detail::showUnlockOf(auth, std::move(request));
    };
    return d.withDefaults();
}

// Works on a copy and fills only empty toasts, so calling it again on the result changes nothing.
AppLockSettingsDeps AppLockSettingsDeps::withDefaults() const {
    AppLockSettingsDeps d = *this;
    if (!d.show) d.show = [](const Result& r) { SnackbarUtil::show(r); };
    if (!d.notify) d.notify = [](const QString& text, MessageType type) { SnackbarUtil::say(text, type); };
    return d;
}

QCoro::Task<bool> verifyAppLockPin(AppLockSettingsDeps deps, std::function<QCoro::Task<>()> onVerified) {
    if (!deps.lock || !deps.showUnlock) co_return false;
    auto ran = std::make_shared<bool>(false);
    UnlockRequestSpec request;
    request.mode = UnlockMode::verify;
    request.operation = UnlockOperat::verify;
    request.type = deps.lock->unlockType();
    request.onVerified = [ran, inner = std::move(onVerified)]() {
        return app_lock_settings_deps_detail::runVerified(ran, inner);
    };
    auto shown = deps.showUnlock(std::move(request));
    // The screen's own bool is dropped: a right secret whose step failed must still answer false.
    co_await shown;
    co_return std::as_const(*ran);
}

}  // namespace zk
