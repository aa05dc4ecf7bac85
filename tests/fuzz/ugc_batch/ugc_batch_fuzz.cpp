// A batch answer and a reviewed state as any reply may carry them: one slot
// per item whatever the reply says, at most one failure per slot in order,
// every empty slot failed, and merging keeps each reference once.
#include "core/json.h"
#include "fuzz_util.h"
#include "models/content/ugc/ugc_batch.h"

#include <QSet>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zk;
    const std::optional<Json> value = parseJson(fuzz::bytesOf(data, size));
    if (!value) return 0;
    for (const int count : {0, 1, 3, 60}) {
        const UgcBatchResult r = UgcBatchResult::fromJson(*value, count);
        ZK_FUZZ_CHECK(r.postids.size() == count);
        int last = -1;
        for (const UgcBatchFailed& f : r.failed) {
            ZK_FUZZ_CHECK(f.index > last && f.index < count && !f.key.isEmpty());
            last = f.index;
        }
        for (int i = 0; i < count; ++i)
            ZK_FUZZ_CHECK(!r.postids[i].isEmpty() || (!r.saved(i) && !r.failureKey(i).isEmpty()));
        ZK_FUZZ_CHECK(!r.saved(count) && !r.saved(-1));
    }
    const UgcReviewedResult a = UgcReviewedResult::fromJson(*value);
    for (auto it = a.items.cbegin(); it != a.items.cend(); ++it)
        for (const UgcReviewedItem& item : *it) ZK_FUZZ_CHECK(!item.target.isEmpty());
    const UgcReviewedResult m = a.merge(a);
    ZK_FUZZ_CHECK(QSet<QString>(m.reviewed.cbegin(), m.reviewed.cend()).size() == m.reviewed.size());
    ZK_FUZZ_CHECK(m.reviewed == a.reviewed && m.pending.has_value() == a.pending.has_value());
    return 0;
}
