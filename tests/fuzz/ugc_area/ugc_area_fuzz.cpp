// An area as any reply may carry it: it reads without failing, a rating's
// distribution always has five counts, absent kinds read as hidden with the
// default capabilities, and a changed copy leaves the original alone.
#include "core/json.h"
#include "fuzz_util.h"
#include "models/content/ugc/ugc_area.h"

#include <limits>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zk;
    const std::optional<Json> value = parseJson(fuzz::bytesOf(data, size));
    if (!value) return 0;
    const UgcAreaData a = UgcAreaData::fromJson(*value);
    if (a.rating) {
        ZK_FUZZ_CHECK(a.rating->dist.size() == 5);
        (void)a.rating->value();
    }
    const QString absent = QStringLiteral("\x01absent");
    ZK_FUZZ_CHECK(a.form(absent).state == UgcAreaState::hidden && !a.form(absent).hasCount);
    ZK_FUZZ_CHECK(a.capsOf(absent).textMax == 500 && a.capsOf(absent).emoji && a.capsOf(absent).isPublic);
    for (auto it = a.forms.cbegin(); it != a.forms.cend(); ++it) {
        // Another count; the largest a reply can carry has no next one.
        const int other = it->count == std::numeric_limits<int>::max() ? std::numeric_limits<int>::min() : it->count + 1;
        const UgcAreaData b = a.withForm(it.key(), it->copyWith(other));
        ZK_FUZZ_CHECK(a.form(it.key()).count == it->count);
        ZK_FUZZ_CHECK(b.form(it.key()).hasCount == it->hasCount);
        (void)a.hotTags(it.key());
        ZK_FUZZ_CHECK(!it->canEnter() || it->state == UgcAreaState::open);
    }
    for (auto it = a.caps.cbegin(); it != a.caps.cend(); ++it) {
        ZK_FUZZ_CHECK(!it->likeLabel.isEmpty());
        ZK_FUZZ_CHECK(it->forFollowup().media == it->followupMedia);
    }
    (void)a.isOwner();
    (void)UgcCaps::fromJson(*value);
    (void)UgcFormArea::fromJson(*value);
    return 0;
}
