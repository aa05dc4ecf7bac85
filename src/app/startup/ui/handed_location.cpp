#include "app/startup/ui/handed_location.h"

#include "core/router/router.h"
#include "features/account/screen_unlock/unlock_controller.h"
#include "routing/boot_state.h"
#include "routing/guards.h"
#include "routing/startup_plan.h"
#include "services/account/app_lock/app_lock_service.h"
#include "services/account/auth/auth_service.h"

#include <QPointer>

namespace zk {

namespace handed_location_detail {

constexpr const char* kHeldName = "handed_location_held";

// Whether the lock screen now showing restores the session when it opens (the
// start-up lock, or a new lock being set): its landing then takes the link.
bool landingFollows(const HandOverTargets& t) {
    UnlockController* open = t.lockScreen ? t.lockScreen->controller() : nullptr;
    if (open && open->current().get()) return open->current().get()->operation() != UnlockOperat::verify;
    // Not built yet: only the start-up lock shows before anyone is signed in.
    return !t.auth->loggedIn().get();
}

// One held location at a time: a later hand-over replaces it.
void holdUntilUnlocked(const QString& route, Router& router, AuthService& auth) {
    delete router.findChild<QObject*>(QString::fromLatin1(kHeldName), Qt::FindDirectChildrenOnly);
    auto* held = new QObject(&router);
    held->setObjectName(QString::fromLatin1(kHeldName));
    QPointer<Router> r(&router);
    QPointer<AuthService> a(&auth);
    auth.unlocking().changes(held, [held, route, r, a](bool unlocking) {
        if (unlocking) return;
        held->deleteLater();
        if (!r || !a) return;
        // Closed without opening the lock (a wipe, a logout): nothing opens.
        if (AppLockService* lock = a->appLock(); lock && !lock->isKeyOpen()) return;
        r->open(route);
    });
}

}  // namespace handed_location_detail

HandOverOutcome handOverLocation(const QString& route, const HandOverTargets& t) {
    namespace d = handed_location_detail;
    // The start-up link's rule: payments, transfers and anything else with an
    // effect of its own never open without a tap.
    if (route.isEmpty()) return HandOverOutcome::refused;
    if (!StartupPlan::autoOpenable(route))
        return refuseStaffLink(route) ? HandOverOutcome::explained : HandOverOutcome::refused;
    if (t.boot && !t.boot->bootGateReleased) {
        // The start-up decision has not run yet; it takes the latest link.
        t.boot->bootDeepLink = route;
        return HandOverOutcome::atStart;
    }
    if (!t.router) return HandOverOutcome::refused;
    if (t.auth) {
        const bool showing = t.auth->unlocking().get() || (t.lockScreen && t.lockScreen->dialogIsOpen().get());
        AppLockService* lock = t.auth->appLock();
        // Closed and not put off by a guest start: the start-up lock is on its way.
        const bool closed = lock && !lock->isKeyOpen() && !t.auth->routes().lockDeferred;
        if (showing && !d::landingFollows(t)) {
            d::holdUntilUnlocked(route, *t.router, *t.auth);
            return HandOverOutcome::afterUnlock;
        }
        if (showing || closed) {
            t.auth->routes().pendingDeepLink = route;
            return HandOverOutcome::atLanding;
        }
    }
    t.router->open(route);
    return HandOverOutcome::opened;
}

}  // namespace zk
