// What the capability parameter check reads from outside: a pack's parameter
// schema and the values and bounds in it. Every kept entry is a non-empty list,
// every scale lies within 0 to 30, a fixed-point text written back at its scale
// reads as the same integer, comparisons are antisymmetric, and a bound that
// reads at its scale accepts itself.
#include "core/json.h"
#include "core/text/big_int.h"
#include "fuzz_util.h"
#include "services/shop/editing/shop_cap_params.h"
#include "services/shop/editing/shop_param_fixed.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zk;
    const QString text = fuzz::textOf(data, size);
    for (int scale : {0, 2, 9}) {
        if (const std::optional<BigInt> n = shopParamFixed(text, scale)) {
            const QString back = (*n < 0 ? QStringLiteral("-") : QString()) + amountFixed(abs(*n), scale);
            ZK_FUZZ_CHECK(shopParamFixed(back, scale) == n);
        }
    }

    const std::optional<Json> doc = parseJson(fuzz::bytesOf(data, size));
    if (!doc) return 0;
    for (const auto& [code, decls] : ShopParamDecl::schemaFromJson(*doc)) {
        ZK_FUZZ_CHECK(!decls.isEmpty());
        for (const ShopParamDecl& d : decls) {
            ZK_FUZZ_CHECK(d.scale >= 0 && d.scale <= ShopParamDecl::kMaxScale);
            (void)shopParamError(d, d.defaultValue);
            const int scale = d.type == QLatin1String("int") ? 0 : d.scale;
            if (d.min && d.max) {
                const std::optional<int> ab = shopParamCmp(*d.min, *d.max, scale);
                const std::optional<int> ba = shopParamCmp(*d.max, *d.min, scale);
                ZK_FUZZ_CHECK(ab.has_value() == ba.has_value() && (!ab || *ab == -*ba));
            }
            if (d.type == QLatin1String("decimal") && d.min && shopParamFixed(*d.min, d.scale) &&
                (!d.max || shopParamCmp(*d.min, *d.max, d.scale) != 1))
                ZK_FUZZ_CHECK(!shopParamError(d, Json(d.min->toStdString())));
        }
    }
    return 0;
}
