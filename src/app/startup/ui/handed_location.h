// Where a location handed to the running app (a later start, the app-link
// handler) goes. It obeys the rule of a start-up link: only a page that may
// open by itself opens, and never past the lock screen.
#pragma once

#include <QString>

namespace zk {

class AuthService;
class LockScreenState;
class Router;
struct BootState;

// What the hand-over looks at; any of them may be missing while the app comes up.
struct HandOverTargets {
    Router* router = nullptr;
    BootState* boot = nullptr;
    AuthService* auth = nullptr;
    LockScreenState* lockScreen = nullptr;
};

enum class HandOverOutcome {
    refused,      // not a page that opens by itself, or nothing to open it with
    explained,    // a staff console asked for by an account without a staff role: the refusal page says why
    opened,       // opened now
    atStart,      // held by the boot gate for the start-up decision
    atLanding,    // left to the landing that follows the start-up lock screen
    afterUnlock,  // opened once the present lock screen closes with the lock open
};

// route: a route text ("/shop/home?x=1"), as routeOfLocation gives it.
HandOverOutcome handOverLocation(const QString& route, const HandOverTargets& targets);

}  // namespace zk
