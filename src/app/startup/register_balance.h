// Start-up of the balance ledger: its repository, the keys of transfers whose
// answer was lost (sealed with the app lock), and the removal of an account's
// balance choices among the session's clean-up steps.
#pragma once

#include <functional>

namespace zk {

class AppLockCipher;
class BalanceRepository;
class BalanceUncertainKeys;
class HttpProvider;
class Registry;
class SessionHooks;
struct BalancePoints;

struct BalanceDeps {
    HttpProvider* http = nullptr;
    SessionHooks* session = nullptr;
    BalancePoints* points = nullptr;
    // The app lock while it exists; its key seals the stored transfer keys.
    std::function<AppLockCipher*()> appLock;
};

struct BalanceServices {
    BalanceRepository* repository = nullptr;
    BalanceUncertainKeys* uncertain = nullptr;
};

// After the transport and the session's hooks.
BalanceServices registerBalance(Registry& reg, BalanceDeps deps);

}  // namespace zk
