// The admin console's start-up: its routes over the staff's admin repository.
#pragma once

namespace zk {

class AdminRepository;

// Before the route tree is first read.
void registerAdminConsoleUi(AdminRepository* repository);

}  // namespace zk
