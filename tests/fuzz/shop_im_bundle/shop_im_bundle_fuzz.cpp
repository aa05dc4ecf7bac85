// The chat messages of dispute evidence, as a submission's "im" carries them
// and as stored evidence brings them back under "msgs": whatever arrives reads
// without failing, and what was read writes in its fixed key order and reads
// back to the same record.
#include "core/json.h"
#include "fuzz_util.h"
#include "models/shop/refund/shop_im_records.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zk;
    const std::optional<Json> parsed = parseJson(fuzz::bytesOf(data, size));
    if (!parsed) return 0;
    const Json* list = parsed->is_object() && parsed->contains("msgs") ? &(*parsed)["msgs"] : &*parsed;
    if (!list->is_array()) {
        (void)ShopImMsg::fromJson(*list);
        return 0;
    }
    ShopImBundle b;
    for (const Json& item : *list) {
        const ShopImMsg m = ShopImMsg::fromJson(item);
        const Json one = m.toJson();
        ZK_FUZZ_CHECK(one.size() == 5 && one.begin().key() == "msgid");
        ZK_FUZZ_CHECK(ShopImMsg::fromJson(one) == m);
        b.msgs << m;
    }
    const Json out = b.toJson();
    ZK_FUZZ_CHECK(out.size() == 6 && out.begin().key() == "v" && out["msgs"].size() == size_t(b.msgs.size()));
    return 0;
}
