// The wallet's readers of server replies and of stored records: configuration,
// balances, prices, prepare replies of every family (and the sign requests
// built from them), sign requests between devices, history pages, token
// previews, token library pages, pending transactions, relay records and tombstones, and the
// signed transactions' raw-form checks.
#include "core/json.h"
#include "fuzz_util.h"
#include "models/wallet/common/wallet_amount.h"
#include "models/wallet/common/wallet_config.h"
#include "models/wallet/common/wallet_exception.h"
#include "models/wallet/common/wallet_history.h"
#include "models/wallet/common/wallet_library.h"
#include "models/wallet/common/wallet_pending.h"
#include "models/wallet/common/wallet_prepared.h"
#include "models/wallet/common/wallet_read.h"
#include "models/wallet/common/wallet_records.h"
#include "models/wallet/common/wallet_relay_request.h"
#include "models/wallet/common/wallet_sign_request.h"
#include "models/wallet/common/wallet_signed_tx.h"

namespace {

// Runs one reader and accepts its two ways of refusing. Any other exception passes through and
// ends the run, and so does any exception from a reader called without this wrapper.
template <typename F>
void refusedOrRead(F&& read) {
    try {
        read();
    } catch (const zk::WalletFormatError&) {
    } catch (const zk::WalletException&) {
    }
}

// Hands one value to each object reader in turn, whatever its shape, so a reader also meets
// records meant for the others. A refusal ends only its own wrapped block, and the next reader
// still runs.
void readRecord(const zk::Json& value) {
    using namespace zk;
    refusedOrRead([&] {
        const WalletConfig c = WalletConfig::fromJson(value);
        const WalletChainTree tree(c.networks);
        for (const WalletNetwork& n : c.networks) {
            // A network is either its own root, or the tree must list children under the parent it
            // names.
            ZK_FUZZ_CHECK(tree.rootOf(n).key == n.key || !tree.childrenOf(n.parent).isEmpty());
            n.tokenOf(n.key);
        }
        tree.pick(c.network, c.networks);
    });
    refusedOrRead([&] { WalletBalance::listFromJson(value); });
    // Prices are read without the wrapper: a malformed reply has to give a result, not an
    // exception. Whatever prices remain must be non-negative with a scale of zero or more.
    const WalletPrices prices = WalletPrices::fromJson(value);
    for (const auto& byFiat : prices.prices) {
        for (const WalletDecimal& d : byFiat) ZK_FUZZ_CHECK(!d.negative() && d.scale >= 0);
    }
    refusedOrRead([&] { WalletAddressInfo::listFromJson(value); });
    // The wrapper sits inside the loop, so a refusal by one family does not keep the value from
    // the next.
    for (const char* family : {"evm", "tron", "btc", "sol"}) {
        refusedOrRead([&] {
            const WalletPreparedPtr prepared = WalletPrepared::fromJson(QString::fromLatin1(family), value);
            // The draft is the same bare one for each family, with a mere address prefix as
            // sender. The builders may refuse it, and that refusal is accepted like one from the
            // reader.
            WalletTransferDraft draft;
            draft.network = QStringLiteral("n");
            draft.from = QStringLiteral("bc1q");
            draft.amount = QStringLiteral("1");
            prepared->toSignRequest(draft)->toChannel();
        });
    }
    // Comparing a request with itself checks that the intent comparison holds for whatever was
    // read.
    if (const auto request = WalletRelayRequest::fromJson(value)) {
        ZK_FUZZ_CHECK(walletFits(request->fromDevice, 128) && request->sameIntent(*request));
    }
    WalletRelayRequest::listFromJson(value);
    refusedOrRead([&] { WalletHistoryPage::merge({}, WalletHistoryPage::fromJson(value)); });
    refusedOrRead([&] { WalletTokenPreview::fromJson(value).token(); });
    for (const WalletLibToken& t : WalletLibPage::fromJson(value).items) {
        ZK_FUZZ_CHECK(t.tokenId > 0 && !t.symbol.isEmpty() && !t.contract.isEmpty());
        // Flipping the shown state must flip what is read back, from either starting value.
        ZK_FUZZ_CHECK(t.withShown(!t.shown()).shown() != t.shown());
        t.token();
    }
    if (const auto tx = WalletPendingTx::fromJson(value)) {
        // This asks only that a written record can be read again; the fields are not compared.
        ZK_FUZZ_CHECK(WalletPendingTx::fromJson(tx->toJson()).has_value());
        walletNetworkOfKey(tx->key());
    }
    if (const auto done = WalletRelayDone::fromJson(value)) ZK_FUZZ_CHECK(WalletRelayDone::fromJson(done->toJson()).has_value());
    if (const auto stone = WalletTombstone::fromJson(value)) {
        ZK_FUZZ_CHECK(WalletTombstone::fromJson(stone->toJson()).has_value());
        // A tombstone also turns into a pending transaction, which must survive its own trip
        // through JSON.
        ZK_FUZZ_CHECK(WalletPendingTx::fromJson(stone->toPending().toJson()).has_value());
    }
    // Raw transactions and amounts are plain texts, so only a JSON string reaches these readers.
    // The two number parsers run unwrapped and must not throw on any text.
    if (value.is_string()) {
        const QString raw = toQString(value.get<std::string>());
        for (const char* family : {"evm", "tron", "btc", "sol"}) {
            refusedOrRead([&] { WalletSignedTx::checked(QStringLiteral("n"), QString::fromLatin1(family), raw).payload(); });
        }
        WalletAmount::parse(raw, 18);
        WalletDecimal::parse(raw);
    }
}

}  // namespace

// Input that is not JSON is dropped early. Otherwise the whole value is read first, then its
// direct children: {"a":[1,2]} is read as the object and as [1,2], but 1 and 2 are not read alone.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zk;
    const std::optional<Json> json = parseJson(fuzz::bytesOf(data, size));
    if (!json) return 0;
    readRecord(*json);
    // Records come alone, in lists and under the keys of a map.
    if (json->is_array() || json->is_object()) {
        for (const Json& item : *json) readRecord(item);
    }
    return 0;
}
