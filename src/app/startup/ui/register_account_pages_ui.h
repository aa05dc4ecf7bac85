// The window's part of the approvals and the saved accounts (area settings):
// the approval and QR login pages, and the account switching page, before the
// route tree is first read.
#pragma once

namespace zk {

class AvatarCache;
class ShellSlot;
class WalletLocalCleanup;
struct SessionArea;

// The approval and QR login pages over the session's device repository and
// signing key; their bar goes to mainShell.
void registerApprovalPagesUi(const SessionArea& session, const ShellSlot* mainShell);

// The account switching page over the session's saved accounts; wallets asks
// before an account's wallet on this device goes (none: nothing to ask),
// avatars draws the accounts' pictures (none: their letters).
void registerAccountSwitchUi(const SessionArea& session, WalletLocalCleanup* wallets, AvatarCache* avatars,
                             const ShellSlot* mainShell);

}  // namespace zk
