/*
 * Keeps the first max ids: three chosen with max 2 give two and cut.
 */
#include "page_parts/content/ugc/ugc_tag_choice.h"

namespace zk {

UgcTagChoice ugcTagChoice(const QStringList& chosen, int max) {
    const int keep = max > 0 ? max : 0;
    if (chosen.size() <= keep) return {chosen, false};
    return {chosen.mid(0, keep), true};
}

}  // namespace zk
