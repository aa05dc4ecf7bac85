// The price breakdown of a quote or a simulation, as any reply may carry it:
// it reads without failing, and the rows it is shown in always hold the base,
// the quantity and the line, one row per applied rule and addition.
#include "core/json.h"
#include "fuzz_util.h"
#include "models/shop/cart/shop_price_breakdown.h"
#include "services/shop/price/shop_price_break_rows.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zk;
    const std::optional<Json> value = parseJson(fuzz::bytesOf(data, size));
    if (!value) return 0;
    const ShopPriceBreakdown b = ShopPriceBreakdown::fromJson(*value);
    ZK_FUZZ_CHECK(!b.qty.isEmpty() && !b.baseSrc.isEmpty());
    ZK_FUZZ_CHECK(b.pointsLine.has_value() == b.pointsPerUnit.has_value());
    const QList<ShopBreakRow> rows = shopBreakRows(b);
    qsizetype rules = 0, adds = 0, lines = 0;
    for (const ShopBreakRow& r : rows) {
        rules += r.key.startsWith(QLatin1String("shopr_break_rule_"));
        adds += r.key.startsWith(QLatin1String("shopr_break_add_"));
        lines += r.strong;
    }
    ZK_FUZZ_CHECK(rules == b.rules.size() && adds == b.adds.size() && lines == 1);
    ZK_FUZZ_CHECK(rows.first().key == QLatin1String("shopr_break_base"));
    return 0;
}
