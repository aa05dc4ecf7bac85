// The server's answers to the checkout payment calls, as any reply may carry
// them: reading never fails, chain amounts stay digit texts of at most 78
// digits, and a quote is only ever one that can be paid as it is.
#include "core/json.h"
#include "fuzz_util.h"
#include "models/shop/order/shop_pay_records.h"

#include <algorithm>

namespace {

bool digits(const QString& text, int max) {
    return !text.isEmpty() && text.size() <= max &&
           std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

void checkRow(const zk::ShopPayRow& row) {
    ZK_FUZZ_CHECK(row.received.isEmpty() || digits(row.received, 78));
    ZK_FUZZ_CHECK(row.need.isEmpty() || digits(row.need, 78));
    ZK_FUZZ_CHECK(digits(row.tokenid, 19));
    ZK_FUZZ_CHECK(row.decimals >= -1 && row.decimals <= 30);
    ZK_FUZZ_CHECK(row.kind != 0 && row.state != 0);
    ZK_FUZZ_CHECK(row.payTo == row.payTo.trimmed());
    if (row.claim) {
        ZK_FUZZ_CHECK(row.claim->n >= 0 && row.claim->n <= 99);
        for (qint64 t : row.claim->timesMs) ZK_FUZZ_CHECK(t >= 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zk;
    const std::optional<Json> value = parseJson(fuzz::bytesOf(data, size));
    if (!value) return 0;
    const ShopPayCheckout checkout = ShopPayCheckout::fromJson(*value);
    for (const ShopPayOrder& order : checkout.orders) {
        ZK_FUZZ_CHECK(!order.locationid.isEmpty());
        for (const ShopPayRow& row : order.rows) checkRow(row);
    }
    (void)checkout.hasPoints();
    checkRow(ShopPayRow::fromJson(*value));
    if (const std::optional<ShopCryptoQuote> quote = ShopCryptoQuote::fromJson(*value)) {
        ZK_FUZZ_CHECK(digits(quote->amount, 78) && !quote->amount.startsWith(u'0'));
        ZK_FUZZ_CHECK(quote->decimals >= 0 && quote->decimals <= 30);
        ZK_FUZZ_CHECK(!quote->intentid.isEmpty() && !quote->payTo.isEmpty());
        ZK_FUZZ_CHECK(quote->value() > 0);
    }
    const ShopCryptoSubmitRes res = ShopCryptoSubmitRes::fromJson(*value);
    ZK_FUZZ_CHECK(digits(res.received, 78) && digits(res.need, 78));
    const ShopQrView qr = ShopQrView::fromJson(*value);
    ZK_FUZZ_CHECK(!qr.amount.isEmpty() && qr.money().amount == qr.amount);
    return 0;
}
