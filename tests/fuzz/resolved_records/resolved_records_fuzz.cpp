// The readers of a scanned code's resolve and of the collect and crypto
// confirm answers: each reads a record or refuses it with a "balance." error.
#include "core/json.h"
#include "fuzz_util.h"
#include "models/money/balance/balance_resolved_records.h"
#include "models/money/balance/balance_values.h"

namespace {

template <typename F>
void refusedOrRead(F&& read) {
    try {
        read();
    } catch (const zk::BalanceFormatError& e) {
        ZK_FUZZ_CHECK(e.message().startsWith(QStringLiteral("balance.")));
    }
}

void readRecord(const zk::Json& value) {
    using namespace zk;
    refusedOrRead([&] {
        const BalanceResolved r = balanceResolvedFromJson(value);
        if (const auto* receive = std::get_if<BalanceResolvedReceive>(&r)) ZK_FUZZ_CHECK(!receive->rh.isEmpty());
        if (const auto* pay = std::get_if<BalanceResolvedPaycode>(&r)) ZK_FUZZ_CHECK(!pay->ch.isEmpty());
    });
    refusedOrRead([&] {
        const BalanceCollect c = BalanceCollect::fromJson(value);
        ZK_FUZZ_CHECK(!c.pendid.isEmpty() && c.pendid != QLatin1String("0"));
    });
    refusedOrRead([&] { BalanceCryptoConfirm::fromJson(value); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zk;
    const std::optional<Json> json = parseJson(fuzz::bytesOf(data, size));
    if (!json) return 0;
    readRecord(*json);
    if (json->is_array() || json->is_object()) {
        for (const Json& item : *json) readRecord(item);
    }
    return 0;
}
