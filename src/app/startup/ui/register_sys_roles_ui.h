// The roles and allow-lists pages of the window phase: the role list over the sysadmin
// repository, the session's roles for the lock-out guard, and saves through the staff step-up.
#pragma once

namespace zk {

class AuthService;
class SysadminRepository;
struct StepUpParts;

struct SysRolesUiDeps {
    SysadminRepository* sysadmin = nullptr;
    const StepUpParts* stepUp = nullptr;  // its verifier, read when a page opens (it comes later)
    AuthService* auth = nullptr;          // the session's roles
};

// Before the route tree is first read.
void registerSysRolesUi(SysRolesUiDeps deps);

}  // namespace zk
