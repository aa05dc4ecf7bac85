/*
 * Turns the server's price reply into one ShopPriceBreakdown, with ShopBreakRule and ShopBreakAdd
 * as the element readers for its two lists. The top-level reader takes each key on its own, so one
 * absent part leaves the others readable.
 */
#include "models/shop/cart/shop_price_breakdown.h"

#include "models/shop/common/shop_read.h"

namespace zk {

ShopBreakRule ShopBreakRule::fromJson(const Json& value) {
    namespace rd = shop_read;
    // The braces fill the struct in declaration order. All four members are texts, so swapping
    // before and after would still compile and reverse the change.
    return {rd::str(rd::at(value, "ruleid")), rd::str(rd::at(value, "name")), rd::str(rd::at(value, "before")),
            rd::str(rd::at(value, "after"))};
}

ShopBreakAdd ShopBreakAdd::fromJson(const Json& value) {
    namespace rd = shop_read;
    return {rd::str(rd::at(value, "kind")), rd::str(rd::at(value, "id")), rd::str(rd::at(value, "name")),
            rd::str(rd::at(value, "each")), rd::str(rd::at(value, "n")),  rd::str(rd::at(value, "amount"))};
}

ShopPriceBreakdown ShopPriceBreakdown::fromJson(const Json& value) {
    namespace rd = shop_read;
    ShopPriceBreakdown out;
    // Equality compares raw alone, so it is filled beside the fields; editing a field later would
    // not make two breakdowns differ.
    out.raw = rd::map(value);
    out.line = rd::str(rd::at(value, "line"));
    out.currency = rd::str(rd::at(value, "currency"));
    const Json& base = rd::at(value, "base");
    out.baseSrc = rd::strOrEmpty(base, "src", QStringLiteral("sku"));
    out.basePrice = rd::str(rd::at(base, "price"));
    out.rules = rd::listOf<ShopBreakRule>(rd::at(value, "rules"), &ShopBreakRule::fromJson);
    out.unitPrice = rd::str(rd::at(value, "unit_price"));
    out.adds = rd::listOf<ShopBreakAdd>(rd::at(value, "adds"), &ShopBreakAdd::fromJson);
    out.perUnit = rd::str(rd::at(value, "per_unit"));
    out.qty = rd::strOrEmpty(value, "qty", QStringLiteral("1"));
    out.unit = rd::str(rd::at(value, "unit"));
    const Json& points = rd::at(value, "points");
    // Without a points map both optionals stay unset, which tells "no points price" apart from one
    // with empty texts.
    if (points.is_object()) {
        out.pointsPerUnit = rd::str(rd::at(points, "per_unit"));
        out.pointsLine = rd::str(rd::at(points, "line"));
    }
    if (rd::has(value, "list_price")) out.listPrice = rd::str(rd::at(value, "list_price"));
    out.memberHint = rd::flag(rd::at(value, "member_hint"));
    out.slotN = rd::integer(rd::at(value, "slot_n"));
    return out;
}

}  // namespace zk
