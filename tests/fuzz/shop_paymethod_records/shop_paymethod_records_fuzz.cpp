// A store's pay method replies as any reply may carry them: the list, the
// store record, the locations and the QR candidates read without failing,
// every save body has its thirteen keys and reads back to the same row, and
// the note checks run on whatever texts came.
#include "core/json.h"
#include "fuzz_util.h"
#include "models/shop/common/shop_pay_method.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zk;
    const std::optional<Json> value = parseJson(fuzz::bytesOf(data, size));
    if (!value) return 0;
    const qint64 now = 1'700'000'000'000;
    const ShopPayList list = ShopPayList::fromJson(*value, now);
    for (const ShopPayMethod& m : list.methods) {
        ZK_FUZZ_CHECK(m.liveAt == 0 || m.liveAt > now);
        ZK_FUZZ_CHECK(!m.locationid.isEmpty() && !m.refPmid.isEmpty() && !m.tokenid.isEmpty());
        const Json body = m.saveBody(QStringLiteral("1"));
        ZK_FUZZ_CHECK(body.size() == 13);
        ZK_FUZZ_CHECK(body["note"].size() == 3);
        const ShopPayMethod again = ShopPayMethod::fromJson(body, now);
        ZK_FUZZ_CHECK(again.saveBody(QStringLiteral("1")) == body);
        (void)m.title();
        (void)shopPayUnavailableText(m.unavailableReason);
        (void)shopPayNoteErrors(m.note, QStringLiteral("en"), true);
    }
    (void)ShopPayMethod::listOf(*value, now);
    (void)shopKycSufficient(list.kyc);
    const ShopPayStore store = ShopPayStore::fromJson(QStringLiteral("1"), *value);
    ZK_FUZZ_CHECK(!store.lang.isEmpty());
    for (const ShopPayLocation& l : shopPayLocationsOf(*value, store.lang, QStringLiteral("en"))) (void)l.name;
    for (const ShopQrCandidate& c : shopQrCandidatesOf(*value))
        ZK_FUZZ_CHECK(!c.balPmid.isEmpty() && c.balPmid != QLatin1String("0"));
    return 0;
}
