// The wallet chain catalogue page of the window phase: its read over the
// session's transport, its writes through the staff step-up, the window's
// confirmation and toasts.
#pragma once

namespace zk {

class FileService;
class HttpProvider;
class SysadminRepository;
struct StepUpParts;

struct SysChainUiDeps {
    HttpProvider* http = nullptr;
    SysadminRepository* sysadmin = nullptr;
    const StepUpParts* stepUp = nullptr;  // its verifier, read when the page opens (it comes later)
    FileService* files = nullptr;         // the token icons' upload; none: no icon pick
};

// Before the route tree is first read.
void registerSysChainUi(SysChainUiDeps deps);

}  // namespace zk
