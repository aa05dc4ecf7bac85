// The IM engine's parts of the "/im" shell: the tabs' counts now, the chat
// title's avatar and title once the chat pages bring them.
#pragma once

namespace zk {

class Registry;
class ShellSlot;
struct ImCounts;
struct ShellParts;

struct ImShellDeps {
    const ImCounts* counts = nullptr;  // none: the tabs show no counts
};

void fillImShellParts(ShellParts& parts, ImShellDeps deps);

// The IM pages of their own inside the "/im" shell (the chat backup), over the
// engine start-up built; a page whose engine parts are missing is not set.
void registerImPages(Registry& reg, const ShellSlot* imShell);

}  // namespace zk
