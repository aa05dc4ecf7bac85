// The IM engine's parts of the "/im" shell: the tabs' counts now, the chat
// title's avatar and title once the chat pages bring them.
#pragma once

namespace zk {

struct ImCounts;
struct ShellParts;

struct ImShellDeps {
    const ImCounts* counts = nullptr;  // none: the tabs show no counts
};

void fillImShellParts(ShellParts& parts, ImShellDeps deps);

}  // namespace zk
