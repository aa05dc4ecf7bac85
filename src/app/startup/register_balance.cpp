/*
 * Registers the balance repository and the store of uncertain transfer keys, then adds one
 * account-removal step covering that store and the balance choices. The lock is looked up only
 * when a key is sealed or opened, so it may appear or close after start-up. A receive-choice
 * cleaner already set in the points is kept; the default fills an empty slot only.
 */
#include "app/startup/register_balance.h"

#include "core/registry.h"
#include "platform/keys/admin_key_ports.h"
#include "repositories/money/balance/balance_repository.h"
#include "services/account/auth/session_hooks.h"
#include "services/money/balance/balance_points.h"
#include "services/money/balance/balance_prefs.h"
#include "services/money/balance/balance_uncertain_keys.h"
#include "services/money/balance/receive_prefs.h"

#include <stdexcept>

namespace zk {

BalanceServices registerBalance(Registry& reg, BalanceDeps deps) {
    // A missing app lock is not refused here: it shows up later, as a failure to seal or open.
    if (!deps.http || !deps.session || !deps.points) {
        throw std::logic_error("the balance needs the transport, the session's hooks and its points");
    }
    BalanceServices out;
    out.repository = reg.put(std::make_unique<BalanceRepository>(deps.http), {}, true);
    // Sealed while the app lock's key is open; otherwise the keys stay in memory.
    BalanceUncertainKeys::Sealing sealing;
    // Sealing and opening both pass through this check, so an absent lock and a closed one end in
    // the same exception, before any cipher call.
    auto openLock = [appLock = deps.appLock]() -> AppLockCipher* {
        AppLockCipher* lock = appLock ? appLock() : nullptr;
        if (!lock || !lock->isKeyOpen()) throw std::runtime_error("the app lock is closed");
        return lock;
    };
    sealing.seal = [openLock](QString plain) { return openLock()->encrypt(std::move(plain)); };
    sealing.open = [openLock](QString sealed) { return openLock()->decrypt(std::move(sealed)); };
    out.uncertain = reg.put(std::make_unique<BalanceUncertainKeys>(std::move(sealing)), {}, true);
    // Removal only: signing out and switching accounts keep the choices.
    BalancePoints* points = deps.points;
    // The receive page's stored choice goes with the account's other balance keys.
    if (!points->receivePrefsClear) points->receivePrefsClear = [](QString sn) { return ReceivePrefs::clearAccount(std::move(sn)); };
    BalanceUncertainKeys* uncertain = out.uncertain;
    // The uncertain keys go first, while sn is still intact; the last call moves it away. Both
    // captured pointers have to stay valid as long as the hook can run.
    deps.session->addClearAccount(QStringLiteral("balance"), [points, uncertain](QString sn) {
        uncertain->clearAccount(sn);
        std::function<QCoro::Task<>(QString)> receive;
        // Read when the removal runs, so a cleaner replaced after start-up is the one used. With
        // none set, an empty function is passed on.
        if (points->receivePrefsClear) receive = points->receivePrefsClear.function();
        return BalancePrefs::clearAccount(std::move(sn), std::move(receive));
    });
    return out;
}

}  // namespace zk
