// The readers of the staff balance console's replies: reconciliation pages,
// run details and the account query. A refusal names its field under one of
// the console's three prefixes; a row that reads keeps its derived states sane.
#include "core/json.h"
#include "fuzz_util.h"
#include "models/money/balance/admin_balance_records.h"

namespace {

bool prefixed(const QString& m) {
    return m.startsWith(QStringLiteral("admin_balance.")) || m.startsWith(QStringLiteral("admin.")) ||
           m.startsWith(QStringLiteral("balance."));
}

template <typename F>
void refusedOrRead(F&& read) {
    try {
        read();
    } catch (const zk::BalanceFormatError& e) {
        ZK_FUZZ_CHECK(prefixed(e.message()));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zk;
    const std::optional<Json> value = parseJson(fuzz::bytesOf(data, size));
    if (!value) return 0;
    refusedOrRead([&] {
        const AdminReconPage page = AdminReconPage::fromJson(*value);
        for (const AdminReconItem& item : page.items) {
            ZK_FUZZ_CHECK(!item.runid.isEmpty());
            if (item.sum()) ZK_FUZZ_CHECK(!item.failed() && !item.incomplete() && !item.open());
            item.identity();
            item.skipReason();
        }
        ZK_FUZZ_CHECK(page.next != QStringLiteral("0"));
    });
    refusedOrRead([&] { AdminReconDetail::fromJson(*value); });
    refusedOrRead([&] { AdminAccountView::fromJson(*value); });
    return 0;
}
