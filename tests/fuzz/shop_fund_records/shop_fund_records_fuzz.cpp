// The funds readers of server replies: the summary with its escrow, bills,
// holds and receipts, statements, settlement pages, export jobs and points
// rules (the statistics have their own target, shop_stats). Whatever arrives reads without failing; ids, amounts,
// asset keys and decimals keep their patterns; every asset block and amount
// finds its unit or none; a points rule writes back what it read.
#include "core/json.h"
#include "fuzz_util.h"
#include "models/shop/common/shop_fund.h"
#include "models/shop/common/shop_points.h"

#include <QRegularExpression>

namespace {

// Reads one JSON document with the funds readers, once whole and once through its "value" member,
// and tests the fields of what they return. The small predicates here hold the allowed patterns,
// and the main function applies them to summaries, statements, settlements and exports. Points
// rules are tested by a round trip instead.
bool amtOk(const QString& amt) {
    static const QRegularExpression re(QStringLiteral("^-?\\d{1,40}$"));
    return re.match(amt).hasMatch();
}

// Empty passes, as for a page without a next id. Otherwise 1 to 19 digits with no leading zero, so
// "0" fails.
bool idOk(const QString& id) {
    static const QRegularExpression re(QStringLiteral("^([1-9]\\d{0,18})?$"));
    return re.match(id).hasMatch();
}

// Empty, a code of 2 to 16 characters such as "USD", or two numbers joined by a colon such as
// "1:0", where only the second may start with zero.
bool assetOk(const QString& asset) {
    static const QRegularExpression re(QStringLiteral("^([A-Z][A-Z0-9_]{1,15}|[1-9]\\d{0,18}:\\d{1,19})?$"));
    return re.match(asset).hasMatch();
}

// -1 passes besides the scales 0 to 30.
bool decOk(int decimals) { return decimals >= -1 && decimals <= 30; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zk;
    const std::optional<Json> parsed = parseJson(fuzz::bytesOf(data, size));
    if (!parsed) return 0;
    const Json& value = *parsed;
    // The contains test must come first, since [] on a const Json does not insert a missing key.
    // Without a "value" member, inner refers to the document itself and the loop reads it twice.
    const Json& inner = value.is_object() && value.contains("value") ? value["value"] : value;
    for (const Json* v : {&value, &inner}) {
        const ShopFundSummary s = ShopFundSummary::fromJson(*v);
        for (const ShopFundAsset& a : s.assets) {
            // assetOk lets an empty key through, so emptiness is tested separately.
            ZK_FUZZ_CHECK(!a.asset.isEmpty() && assetOk(a.asset));
            for (const QString& amt : {a.pending, a.reserve, a.settled, a.inFlight, a.outstanding, a.overdue}) ZK_FUZZ_CHECK(amtOk(amt));
            // Comparing two bools with != demands exactly one: an asset either has a held unit or
            // counts as crypto, never both or neither.
            ZK_FUZZ_CHECK(shopFundHeldUnit(a.asset).has_value() != shopFundCrypto(a.asset));
            a.hasDebt();
            a.hasOverdue();
            a.hasInFlight();
            ZK_FUZZ_CHECK(s.holdsOf(a.asset).size() <= s.holds.size());
        }
        for (const ShopFundHold& h : s.holds) ZK_FUZZ_CHECK(assetOk(h.asset));
        for (const ShopFundOffplat& o : s.offPlatform)
            ZK_FUZZ_CHECK(!o.asset.isEmpty() && assetOk(o.asset) && amtOk(o.received30d) && amtOk(o.refunded30d) && decOk(o.decimals));
        ZK_FUZZ_CHECK(s.tz.size() <= 64);

        const ShopFundStatements st = ShopFundStatements::fromJson(*v);
        for (const ShopFundStatement& l : st.items) {
            ZK_FUZZ_CHECK(assetOk(l.asset) && decOk(l.decimals));
            for (const QString& amt : {l.paid, l.refunded, l.fee, l.subsidy, l.settled, l.reserveIn, l.reserveOut, l.adjusted})
                ZK_FUZZ_CHECK(amtOk(amt));
            ZK_FUZZ_CHECK(l.periodText().size() <= l.period.size());
            shopFundPeriodDate(l.period);
            shopFundAmount(shopFundUnit(l.asset, l.decimals, false, l.symbol), l.paid);
        }
        const auto page = ShopFundPage<ShopFundSettle>::fromJson(*v, &ShopFundSettle::fromJson);
        ZK_FUZZ_CHECK(idOk(page.next));
        for (const ShopFundSettle& x : page.items) {
            ZK_FUZZ_CHECK(idOk(x.settleid) && assetOk(x.asset) && x.failCode.size() <= 32);
            for (const QString& amt : {x.gross, x.fee, x.reserve, x.net, x.deduct}) ZK_FUZZ_CHECK(amtOk(amt));
        }
        for (const ShopFundExport& e : shopFundItems<ShopFundExport>(*v, &ShopFundExport::fromJson)) {
            ZK_FUZZ_CHECK(idOk(e.exportid) && idOk(e.requesterSn));
            // Only state 3 may be downloadable at time argument 0; a job in state 3 may still
            // refuse.
            ZK_FUZZ_CHECK(!e.downloadable(0) || e.state == 3);
            ZK_FUZZ_CHECK(e.requesterName == e.requesterName.trimmed());
        }
        const ShopPointsRules rules = ShopPointsRules::fromJson(*v);
        for (const ShopPointsRule& r : rules.rules) ZK_FUZZ_CHECK(ShopPointsRule::fromJson(r.toJson()) == r);
    }
    return 0;
}
