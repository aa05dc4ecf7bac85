// A page of posts as any reply may carry it: it reads without failing, every
// item is a post of defaults at worst, and a carried area keeps its own rules.
#include "core/json.h"
#include "fuzz_util.h"
#include "models/content/ugc/ugc_post.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zk;
    const std::optional<Json> value = parseJson(fuzz::bytesOf(data, size));
    if (!value) return 0;
    const UgcPage page = UgcPage::fromJson(*value);
    const std::size_t listed =
        value->is_object() && value->contains("items") && (*value)["items"].is_array() ? (*value)["items"].size() : 0;
    ZK_FUZZ_CHECK(static_cast<std::size_t>(page.items.size()) == listed);
    if (page.area) ZK_FUZZ_CHECK(page.area->capsOf(QStringLiteral("nothing")).textMax == 500);
    const UgcRelPage rels = UgcRelPage::fromJson(*value);
    for (const UgcRelItem& r : rels.items)
        ZK_FUZZ_CHECK(r.gone ? r.id().startsWith(QLatin1String("ref:")) : r.id() == r.userid);
    return 0;
}
