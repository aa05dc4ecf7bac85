// The readers of receiving's server replies: issued and static codes, the pay
// method list, a QR method's picture address and the payee's pay options.
#include "core/json.h"
#include "fuzz_util.h"
#include "models/money/balance/balance_receive_records.h"
#include "models/money/balance/balance_values.h"

namespace {

// Parses the input as JSON and hands each value to five record readers, each in its own guard, so
// one refusal does not keep the others from running. A reader may return a record or throw
// BalanceFormatError. Any other exception passes through the guard and ends the run.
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
        const BalanceCode c = BalanceCode::fromJson(value);
        ZK_FUZZ_CHECK(!c.content.isEmpty() && !c.codeHash.isEmpty());
    });
    refusedOrRead([&] { BalanceStaticCode::fromJson(value); });
    refusedOrRead([&] {
        const BalancePayMethodList l = BalancePayMethodList::fromJson(value);
        for (const BalancePayMethod& m : l.items) ZK_FUZZ_CHECK(!m.pmid.isEmpty());
    });
    refusedOrRead([&] {
        const BalancePmQr q = BalancePmQr::fromJson(value);
        ZK_FUZZ_CHECK(!q.url.isEmpty() && !q.contentKey.isEmpty());
    });
    refusedOrRead([&] { BalancePayOption::fromJson(value); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zk;
    const std::optional<Json> json = parseJson(fuzz::bytesOf(data, size));
    if (!json) return 0;
    readRecord(*json);
    // Goes one level down only. Iterating an object yields its values, so {"a": 1, "b": []} tries
    // 1 and []. A scalar is left out because iterating it would yield the same scalar again.
    if (json->is_array() || json->is_object()) {
        for (const Json& item : *json) readRecord(item);
    }
    return 0;
}
