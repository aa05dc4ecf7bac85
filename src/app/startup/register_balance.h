// Start-up of the balance ledger: its repository, and the removal of an
// account's balance choices among the session's clean-up steps.
#pragma once

namespace zk {

class BalanceRepository;
class HttpProvider;
class Registry;
class SessionHooks;
struct BalancePoints;

struct BalanceDeps {
    HttpProvider* http = nullptr;
    SessionHooks* session = nullptr;
    BalancePoints* points = nullptr;
};

struct BalanceServices {
    BalanceRepository* repository = nullptr;
};

// After the transport and the session's hooks.
BalanceServices registerBalance(Registry& reg, BalanceDeps deps);

}  // namespace zk
