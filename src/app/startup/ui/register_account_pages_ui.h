// The window's part of the approvals and the saved accounts (area settings):
// the approval and QR login pages, before the route tree is first read.
#pragma once

namespace zk {

class ShellSlot;
struct SessionArea;

// The approval and QR login pages over the session's device repository and
// signing key; their bar goes to mainShell.
void registerApprovalPagesUi(const SessionArea& session, const ShellSlot* mainShell);

}  // namespace zk
