// What the user-content module keeps for the life of the app: its one client,
// the record of odd reply shapes, the target type registry, the hosts' hooks,
// the clock its time rules read and the resident cache its drafts, relation
// lists and statistics stay in. The composition root owns it (AppExtensions)
// and registerUgc fills it before any page exists.
#pragma once

#include "core/clock.h"
#include "repositories/content/ugc/ugc_repository.h"
#include "services/content/ugc/ugc_area_openers.h"
#include "services/content/ugc/ugc_hooks.h"
#include "services/content/ugc/ugc_post_actions.h"
#include "services/content/ugc/ugc_shape_diag.h"
#include "services/content/ugc/ugc_types.h"

#include <memory>

namespace zk {

class ResidentCache;
class UgcRowPictures;

struct UgcServices {
    std::unique_ptr<UgcRepository> repository;  // null until registered
    UgcShapeDiag shapeDiag;
    UgcTypes types;
    UgcHooks hooks;
    TimeSource time;  // the registered time source
    ResidentCache* resident = nullptr;
    // The post menu's reach (menu sheet, delete question, clipboard, report hook, toasts), for
    // every list's UgcPostActions; filled with the user-content pages.
    std::shared_ptr<const UgcActionPorts> actionPorts;
    // What every area opens: the comment sheet, the full list and the filter sheet.
    UgcAreaOpeners areaOpeners;
    // The avatars and media previews painted rows draw; filled with the user-content pages (null:
    // initials and placeholders).
    std::shared_ptr<UgcRowPictures> rowPictures;

    // Milliseconds since the epoch, as every edit window and follow-up window reads it.
    qint64 ugcNowMs() const { return time.clock->nowMs(); }
};

}  // namespace zk
