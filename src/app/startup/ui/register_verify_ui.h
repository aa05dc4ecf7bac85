// The window's part of verification: the identity pages over the services the
// first phase built (registerVerify), the window's picker, uploads and dialogs.
#pragma once

namespace zk {

class ShellSlot;
struct StartupServices;

// Before the route tree is first read; the bars go to mainShell.
void registerVerifyPages(const StartupServices& app, const ShellSlot* mainShell);

}  // namespace zk
