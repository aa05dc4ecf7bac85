#include "app/startup/ui/register_im_ui.h"

#include "layout/ui/shell_parts.h"
#include "routing/chat_room.h"

namespace zk {

void fillImShellParts(ShellParts& parts, ImShellDeps deps) {
    if (!deps.counts) return;
    parts.im.unread = &deps.counts->unread;
    parts.im.requests = &deps.counts->requests;
}

}  // namespace zk
