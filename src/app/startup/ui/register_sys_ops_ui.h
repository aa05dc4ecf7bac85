// The sysadmin operations pages of the window phase: the balance circuit
// breaker over the session's transport, the staff step-up and the staff
// balance asset list.
#pragma once

namespace zk {

class HttpProvider;
class SysadminRepository;
struct StepUpParts;

struct SysOpsUiDeps {
    HttpProvider* http = nullptr;
    SysadminRepository* sysadmin = nullptr;
    const StepUpParts* stepUp = nullptr;  // its verifier, read when a page opens (it comes later)
};

// Before the route tree is first read.
void registerSysOpsUi(SysOpsUiDeps deps);

}  // namespace zk
