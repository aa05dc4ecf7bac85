// The balance ledger's readers of server replies: home, account, entry pages,
// transactions, bills, look-ups and payment results, pay codes, pending
// requests and pay options, and the amount typing rule of pasted texts.
#include "core/json.h"
#include "fuzz_util.h"
#include "models/money/balance/balance_pay_records.h"
#include "models/money/balance/balance_records.h"

namespace {

template <typename F>
void refusedOrRead(F&& read) {
    try {
        read();
    } catch (const zk::BalanceFormatError& e) {
        // A refusal has to carry the "balance." prefix, so a BalanceFormatError with another
        // message fails the check. Other exception types are not caught here.
        ZK_FUZZ_CHECK(e.message().startsWith(QStringLiteral("balance.")));
    }
}

void readRecord(const zk::Json& value) {
    using namespace zk;
    // The same value goes to every reader in a separate call, since a value shaped for one is
    // usually refused by others.
    refusedOrRead([&] {
        const BalanceHome h = BalanceHome::fromJson(value);
        for (const BalanceAsset& a : h.visibleAssets()) {
            ZK_FUZZ_CHECK(a.state != 0);
            ZK_FUZZ_CHECK(a.decimals >= 0 && a.decimals <= 18);
        }
        // This walks all accounts, not just those of visible assets, so a negative amount is
        // caught even where the asset is hidden.
        for (const BalanceAccount& a : h.accounts) ZK_FUZZ_CHECK(a.avail >= 0 && a.frozen >= 0);
    });
    refusedOrRead([&] { BalanceAccountResp::fromJson(value); });
    refusedOrRead([&] {
        const BalanceEntriesPage p = BalanceEntriesPage::fromJson(value);
        // Both checks apply to the entries left after balanceShownEntries: step 41 has to be
        // filtered out by then, and a label is demanded only of what remains.
        for (const BalanceEntry& e : balanceShownEntries(p.items)) {
            ZK_FUZZ_CHECK(e.step != 41);
            ZK_FUZZ_CHECK(!balanceTypeLabel(e).isEmpty());
        }
    });
    refusedOrRead([&] {
        const BalanceTxn t = BalanceTxn::fromJson(value);
        balanceShopTxnTitle(t);
    });
    refusedOrRead([&] { BalanceBill::fromJson(value); });
    refusedOrRead([&] { BalancePeerLookup::fromJson(value); });
    refusedOrRead([&] { BalanceSendResult::fromJson(value); });
    refusedOrRead([&] {
        const BalancePending p = BalancePending::fromJson(value);
        // The equality binds both ways: a chain without crypto() fails, and so does crypto() with
        // an empty chain.
        ZK_FUZZ_CHECK(p.crypto() == !p.chain.isEmpty());
        // An absent amount passes and so does 0, while -1 fails.
        if (p.amount) ZK_FUZZ_CHECK(*p.amount >= 0);
    });
    refusedOrRead([&] { BalancePendingConfirm::fromJson(value); });
    refusedOrRead([&] { BalanceCode::fromJson(value); });
    refusedOrRead([&] { BalancePayGroup::fromJson(value); });
    // The type test comes first because get<std::string>() throws on a non-string, and no
    // refusedOrRead surrounds this call.
    if (value.is_string()) balanceCodeMatches(toQString(value.get<std::string>()));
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
