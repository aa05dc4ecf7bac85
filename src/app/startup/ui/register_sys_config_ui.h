// The server configuration pages of the window phase: their calls over the
// sysadmin repository, the staff step-up, the window's questions, and the
// staff consoles' point that opens the editor by name.
#pragma once

namespace zk {

class SysadminRepository;
struct StepUpParts;
struct StaffConsolePoints;

struct SysConfigUiDeps {
    SysadminRepository* sysadmin = nullptr;
    const StepUpParts* stepUp = nullptr;  // its verifier, read when an editor opens (it comes later)
    StaffConsolePoints* points = nullptr;  // sysConfigOpener is filled here
};

// Before the route tree is first read.
void registerSysConfigUi(SysConfigUiDeps deps);

}  // namespace zk
