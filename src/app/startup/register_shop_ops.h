// The shop operations console's shared pieces: the access summary, one for the
// process on the app's clock, emptied at every session end.
#pragma once

namespace zk {

class Registry;
class SessionHooks;
struct SessionArea;
class AdminShopOpsAccess;

AdminShopOpsAccess* registerShopOps(Registry& reg, SessionArea& session, SessionHooks& hooks);

}  // namespace zk
