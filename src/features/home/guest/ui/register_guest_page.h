// The guest shell's page "/guest".
#pragma once

namespace zk {

struct GuestShellParts;

// parts: read when the page is built (filled later in the window phase).
void registerGuestPage(const GuestShellParts* parts = nullptr);

}  // namespace zk
