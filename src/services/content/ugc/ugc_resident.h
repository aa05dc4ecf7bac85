// Where user content stays in the resident cache: unsent comment texts per
// target ("ugc_draft", read with peek so a draft outlives the time to live),
// the comments of a target that failed to send ("ugc_unsent", likewise),
// the first page of muted or blocked users ("ugc_rel") and a target's
// statistics per window ("ugc_stats"). The cache clears them all when the
// session, the account or the language changes.
#pragma once

#include "core/cache/resident_cache.h"
#include "models/content/ugc/ugc_post.h"

#include <QString>

namespace zk {

class UgcResident {
public:
    // 300 s, 20 entries.
    static const ResidentZone& draftZone();
    // Comments of a target that failed to send and wait for a retry, under the
    // draft's key; read with peek, so they stay until sent or dropped. 50 targets.
    static const ResidentZone& unsentZone();
    // 300 s, 2 entries: one per relation kind.
    static const ResidentZone& relZone();
    // 300 s, 12 entries.
    static const ResidentZone& statsZone();

    // The type, "|" and the target ("1|88").
    static QString draftKey(int type, const QString& target);
    // "mute" or "block".
    static QString relKey(UgcRelKind kind);
    // The type, the target and the window's days, joined by "|" ("1|901|30").
    static QString statsKey(int type, const QString& target, int days);

    // After a mute or a block: the next read of that list fetches again.
    static void relChanged(ResidentCache& cache, UgcRelKind kind);
};

}  // namespace zk
