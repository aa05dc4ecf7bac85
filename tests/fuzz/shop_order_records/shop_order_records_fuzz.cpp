// The buyer order readers of server replies: a list page, an order in full,
// an address. Whatever arrives reads without failing, ids are valid ids or
// empty, track links are https, quantities and codes keep their forms, and
// every code's text key is one of the known forms.
#include "core/json.h"
#include "fuzz_util.h"
#include "models/shop/common/shop_values.h"
#include "models/shop/order/shop_order.h"
#include "models/shop/order/shop_order_text.h"

#include <QRegularExpression>

namespace {

// Checks order cards in two places: the items of a list page and the order inside a full detail.
// checkCard holds the rules common to both and lets the order and merchant ids be empty, because a
// detail read from unrelated JSON still yields a card; the page loop adds that its items have both
// ids. The entry point reads the page once from the whole value, then reads detail and address
// from the whole value and from what lies under "value".
void checkCard(const zk::ShopOrderCard& c) {
    using namespace zk;
    ZK_FUZZ_CHECK(c.orderid.isEmpty() || shopCartIdOk(c.orderid));
    ZK_FUZZ_CHECK(c.merchantid.isEmpty() || shopCartIdOk(c.merchantid));
    // Unlike the two ids above, a location may be "0" but not empty.
    ZK_FUZZ_CHECK(c.locationid == QLatin1String("0") || shopCartIdOk(c.locationid));
    for (const QString& a : c.actions) ZK_FUZZ_CHECK(!a.isEmpty());
    for (const ShopOrderLineBrief& l : c.lines) ZK_FUZZ_CHECK(!l.qty.isEmpty());
    ZK_FUZZ_CHECK(shopOrderStateKey(c.state, c.sub).startsWith(QLatin1String("shopo_")));
    const QString dl = shopDeadlineKey(c.state, c.sub, c.deadlineMs);
    // The test runs both ways: a deadline of 0 or less must give no key, and one of 1 or more must
    // give a key whatever the state.
    ZK_FUZZ_CHECK(dl.isEmpty() == (c.deadlineMs < 1));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zk;
    // Static, so the pattern is compiled once and not for each input. "12" and "12.5" match; "12."
    // and ".5" do not.
    static const QRegularExpression qty(QStringLiteral("^\\d{1,12}(\\.\\d{1,3})?$"));
    // The empty text matches, as a pickup may come without a code; "123" is too short.
    static const QRegularExpression code(QStringLiteral("^(\\d{4,12})?$"));
    const std::optional<Json> parsed = parseJson(fuzz::bytesOf(data, size));
    if (!parsed) return 0;
    const Json& value = *parsed;
    const ShopOrderPage page = ShopOrderPage::fromJson(value);
    for (const ShopOrderCard& c : page.items) {
        ZK_FUZZ_CHECK(!c.orderid.isEmpty() && !c.merchantid.isEmpty());
        checkCard(c);
    }
    for (auto it = page.counts.cbegin(); it != page.counts.cend(); ++it) ZK_FUZZ_CHECK(it.value() >= 0 && it.value() <= 1073741824);

    // The contains test must come first, since indexing a const object by a missing key is
    // undefined. Without a "value" key both pointers name the same JSON and it is simply read
    // twice.
    const Json& inner = value.is_object() && value.contains("value") ? value["value"] : value;
    for (const Json* v : {&value, &inner}) {
        const ShopOrderDetail d = ShopOrderDetail::fromJson(*v);
        checkCard(d.order);
        for (const ShopOrderLine& l : d.lines) ZK_FUZZ_CHECK(!l.qty.isEmpty() && !l.picksView.contains(QString()));
        for (const ShopFulfil& f : d.fulfils) {
            ZK_FUZZ_CHECK(shopFulfilStateKey(f.stateKey).startsWith(QLatin1String("shopo_")));
            for (const ShopParcel& p : f.parcels) {
                ZK_FUZZ_CHECK(p.trackUrl.isEmpty() || p.trackUrl.startsWith(QLatin1String("https:")));
                for (auto it = p.lines.cbegin(); it != p.lines.cend(); ++it)
                    ZK_FUZZ_CHECK(shopCartIdOk(it.key()) && qty.match(it.value()).hasMatch());
            }
            if (f.pickup) {
                ZK_FUZZ_CHECK(code.match(f.pickup->code).hasMatch());
                // The length must stay in range even when the code itself is empty.
                ZK_FUZZ_CHECK(f.pickup->codeLen >= 4 && f.pickup->codeLen <= 12);
            }
        }
        // Only has to return for any state; no form is required of the key.
        for (const ShopPayRow& r : d.payRows) shopPayRowStateKey(r.state);
        for (const ShopOrderStep& s : d.timeline) {
            ZK_FUZZ_CHECK(s.args.is_object());
            ZK_FUZZ_CHECK(shopTimelineKey(s.step).startsWith(QLatin1String("shopo_tl_")));
        }
        if (d.review) {
            ZK_FUZZ_CHECK(!d.review->sourceRef.isEmpty() && !d.review->items.isEmpty());
            // Type 17 stands without a sub-source, type 19 needs one, and no other type may come
            // through.
            for (const ShopOrderReviewItem& i : d.review->items)
                ZK_FUZZ_CHECK(!i.target.isEmpty() && (i.type == 17 || (i.type == 19 && !i.sourceSub.isEmpty())));
        }
        shopCloseReasonKey(d.closeReason);
        shopInvoiceStateKey(d.invoiceState);
        const ShopOrderAddress a = ShopOrderAddress::fromJson(*v);
        // Missing address parts must not leave their separators behind at these ends.
        ZK_FUZZ_CHECK(!a.place().startsWith(QLatin1Char(' ')) && !a.text().endsWith(QLatin1Char('\n')));
    }
    return 0;
}
