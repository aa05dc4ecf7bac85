// The list of sent crypto payments as the device stores it, after it was
// opened: whatever it holds, what is read is complete, recent and at most
// fifty records, and writing it back reads back the same.
#include "core/json.h"
#include "fuzz_util.h"
#include "models/shop/order/shop_crypto_sent_record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zk;
    const std::optional<Json> value = parseJson(fuzz::bytesOf(data, size));
    if (!value) return 0;
    constexpr qint64 kNow = 1'800'000'000'000;
    const QMap<QString, ShopCryptoSent> read = shopCryptoSentRead(*value, kNow);
    for (const ShopCryptoSent& s : read) {
        ZK_FUZZ_CHECK(!s.payid.isEmpty() && !s.m.isEmpty() && !s.o.isEmpty() && !s.i.isEmpty() && !s.tx.isEmpty());
        ZK_FUZZ_CHECK(s.at >= kNow - kShopCryptoSentKeepMs);
        ZK_FUZZ_CHECK(s.st == 6 || s.st == 8);
    }
    const Json written = shopCryptoSentList(read);
    ZK_FUZZ_CHECK(written.is_array() && written.size() <= size_t(kShopCryptoSentMax));
    const QMap<QString, ShopCryptoSent> again = shopCryptoSentRead(written, kNow);
    ZK_FUZZ_CHECK(again.size() == qsizetype(written.size()));
    for (const ShopCryptoSent& s : again) ZK_FUZZ_CHECK(read.value(s.payid) == s);
    return 0;
}
