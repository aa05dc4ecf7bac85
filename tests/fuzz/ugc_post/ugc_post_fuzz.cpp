// A post as any reply may carry it: it reads without failing, its clamps hold
// at every depth, its media are only the three kinds and their request maps
// never carry the display address, and an edit counts up.
#include "core/json.h"
#include "fuzz_util.h"
#include "models/content/ugc/ugc_post.h"

#include <climits>

namespace {

void checkPost(const zk::UgcPost& p, int depth) {
    ZK_FUZZ_CHECK(p.stars >= 0 && p.stars <= 5);
    ZK_FUZZ_CHECK(p.vote >= -1 && p.vote <= 1);
    ZK_FUZZ_CHECK(p.pinned >= 0 && p.pinned <= 2);
    ZK_FUZZ_CHECK(p.root != QLatin1String("0") && p.replyTo != QLatin1String("0"));
    for (auto it = p.dims.cbegin(); it != p.dims.cend(); ++it) ZK_FUZZ_CHECK(*it >= 0 && *it <= 5);
    for (const zk::UgcMedia& m : p.media) {
        ZK_FUZZ_CHECK(m.isImage() || m.isVideo() || m.isVoice());
        for (int w : m.wave) ZK_FUZZ_CHECK(w >= 0 && w <= 255);
        const zk::Json r = m.toRequest();
        ZK_FUZZ_CHECK(r.contains("kind") && r.contains("key") && !r.contains("url"));
    }
    for (const zk::UgcPost& q : p.preview) checkPost(q, depth + 1);
    if (p.followup) checkPost(*p.followup, depth + 1);
    if (p.ownerReply) checkPost(*p.ownerReply, depth + 1);
    const zk::Json segs = zk::ugcMentionSegments(p.rich);
    for (const zk::Json& s : segs) ZK_FUZZ_CHECK(s.size() == 4 && s["t"] == "mention");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zk;
    const std::optional<Json> value = parseJson(fuzz::bytesOf(data, size));
    if (!value) return 0;
    const UgcPost p = UgcPost::fromJson(*value);
    checkPost(p, 0);
    const UgcPost e = p.edited(p);
    ZK_FUZZ_CHECK(e.editCount == (p.editCount == INT_MAX ? INT_MAX : p.editCount + 1));
    ZK_FUZZ_CHECK(e.postid == p.postid);
    (void)p.createTime();
    (void)UgcAuthor::fromJson(*value);
    (void)UgcRelPage::fromJson(*value);
    (void)UgcHistoryEntry::fromJson(*value);
    (void)UgcMentionCandidate::fromJson(*value);
    const UgcStats s = UgcStats::fromJson(*value);
    for (const UgcStatPoint& pt : s.series) (void)pt.score();
    return 0;
}
