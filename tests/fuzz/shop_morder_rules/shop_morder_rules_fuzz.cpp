// What the merchant's order rules read from outside: a failed pickup's value
// (the lock's minutes), the order list's route input (a link's arguments), and
// quantity texts of replies and typing. The lock lies within a day-count of
// minutes after now or is 0, the route input names a valid store and a known
// tab, and every quantity read writes back to itself.
#include "core/json.h"
#include "fuzz_util.h"
#include "models/shop/common/shop_values.h"
#include "models/shop/morder/shop_morder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zk;
    const QString text = fuzz::textOf(data, size);
    const qint64 milli = shopMilli(text);
    ZK_FUZZ_CHECK(milli >= 0 && milli <= 999'999'999'999'999);
    if (milli > 0) ZK_FUZZ_CHECK(shopMilli(shopMilliText(milli)) == milli);
    (void)shopTrackNoOk(text);
    (void)shopMOrderNoOk(text);

    const std::optional<Json> doc = parseJson(fuzz::bytesOf(data, size));
    if (!doc) return 0;
    const qint64 now = 1'767'225'600'000;
    const qint64 until = shopMPickupLockedUntil(*doc, now);
    ZK_FUZZ_CHECK(until == 0 || (until > now && (until - now) % 60000 == 0));
    const ShopMOrderArgs args = shopMOrderArgs(*doc, {});
    ZK_FUZZ_CHECK(args.merchantid.isEmpty() || shopCartIdOk(args.merchantid));
    ZK_FUZZ_CHECK(shopMOrderTabs().contains(args.tab));
    if (doc->is_array()) {
        ShopMParcelDraft draft;
        draft.carrier = QStringLiteral("sf");
        draft.trackNo = QStringLiteral("SF0001");
        QList<ShopMShipLine> lines;
        int i = 0;
        for (const Json& e : *doc) {
            const QString qty = e.is_string() ? toQString(e.get<std::string>()) : QString();
            draft.setQty(QString::number(++i), qty);
            lines.append({QString::number(i), {}, qty, shopMilli(qty)});
        }
        // Each line carries exactly what is left: never over, and the JSON lists only what is above zero.
        const QString error = shopParcelsError({draft}, lines);
        ZK_FUZZ_CHECK(error.isEmpty() || error == QLatin1String("shopm_ship_err_lines"));
        const Json body = draft.toJson();
        for (const Json& l : body["lines"]) ZK_FUZZ_CHECK(shopMilli(toQString(l["qty"].get<std::string>())) > 0);
    }
    return 0;
}
