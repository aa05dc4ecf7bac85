// Shipping templates, template lists and simulation replies as any reply may
// carry them: they read without failing, the save body is a fixed point of
// writing and reading again, every region read has a form and an id, and the
// checks and rebase run on whatever came.
#include "core/json.h"
#include "fuzz_util.h"
#include "models/shop/ship/shop_ship_sim.h"
#include "models/shop/ship/shop_ship_tpl.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zk;
    const std::optional<Json> value = parseJson(fuzz::bytesOf(data, size));
    if (!value) return 0;
    const ShopShipTpl t = ShopShipTpl::fromJson(*value);
    const Json written = t.toJson(QStringLiteral("1"));
    ZK_FUZZ_CHECK(written.size() == 11);
    ZK_FUZZ_CHECK(ShopShipTpl::fromJson(written).toJson(QStringLiteral("1")) == written);
    ZK_FUZZ_CHECK(t.kind == 2 ? written["rules"].contains("tiers") : written["rules"].contains("default"));
    for (const ShopShipRegion& r : t.deny) ZK_FUZZ_CHECK(int(r.isNode()) + int(r.isZip()) + int(r.isCountry()) == 1);
    (void)t.issue([](const QString& id) { return id.size() % 2 == 0; });
    (void)t.issue();
    const ShopShipTpl rebased = shopShipRebase(ShopShipTpl{}, t, ShopShipTpl{});
    ZK_FUZZ_CHECK(rebased.version == QStringLiteral("0"));
    for (const ShopShipRegion& r : t.deny) (void)shopZipError(r.zipFrom, r.zipTo);

    const ShopShipTplList list = ShopShipTplList::fromJson(*value);
    for (const ShopShipTpl& each : list.tpls) (void)each.issue();
    const ShopShipSimResult sim = ShopShipSimResult::fromJson(*value);
    ZK_FUZZ_CHECK(sim.args.is_object());
    for (const ShopShipGroup& g : sim.groups) ZK_FUZZ_CHECK(!g.fee.isEmpty() && !g.items.isEmpty());
    (void)sim.why();
    return 0;
}
