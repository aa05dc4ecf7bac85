// The chat evidence bundle as stored evidence brings it back: whatever arrives
// reads without failing, and what was read writes in its fixed key order and
// reads back to the same record.
#include "core/json.h"
#include "fuzz_util.h"
#include "models/shop_refund/shop_im_bundle.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zk;
    const std::optional<Json> parsed = parseJson(fuzz::bytesOf(data, size));
    if (!parsed) return 0;
    const ShopImBundle b = ShopImBundle::fromJson(*parsed);
    const Json out = b.toJson();
    ZK_FUZZ_CHECK(out.is_object() && out.size() == 6 && out.begin().key() == "v");
    ZK_FUZZ_CHECK(ShopImBundle::fromJson(out) == b);
    for (const ShopImMsg& m : b.msgs) {
        const Json one = m.toJson();
        ZK_FUZZ_CHECK(one.size() == 5 && one.begin().key() == "msgid");
        ZK_FUZZ_CHECK(ShopImMsg::fromJson(one) == m);
    }
    (void)shopImSnOk(b.exporterSn);
    return 0;
}
