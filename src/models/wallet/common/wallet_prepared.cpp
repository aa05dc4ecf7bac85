/*
 * Reads the server's prepared data for a transfer and joins it with the user's draft into a
 * request to sign. WalletPrepared::fromJson() picks the reader by family; the reader checks the
 * fields and throws at the first bad one, so no half-read record gets out. toSignRequest() then
 * takes addresses, amount and token from the draft, and fees and chain state from the prepared
 * record. Amounts and most fees stay decimal text throughout, so their size is not bound to a
 * 64-bit integer. Some reply fields are read just to check them and are not kept.
 */
#include "models/wallet/common/wallet_prepared.h"

#include "core/json.h"
#include "core/text/big_int.h"
#include "models/wallet/common/wallet_read.h"
#include "models/wallet/common/wallet_sign_request.h"

#include <QHashFunctions>
#include <QRegularExpression>

#include <algorithm>

namespace zk {

namespace wallet_prepared_detail {

const QRegularExpression& txid() {
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("[0-9a-fA-F]{64}")));
    return re;
}
const QRegularExpression& digits() {
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]+")));
    return re;
}

// The draft marks the native coin with an empty contract, while the requests mark it with none;
// this converts between the two.
std::optional<QString> orNone(const QString& text) {
    if (text.isEmpty()) return std::nullopt;
    return text;
}

// Reads one entry of "utxos". A single bad entry throws and so rejects the whole reply, not just
// that output.
BitcoinUtxo utxoOf(const Json& item) {
    namespace r = wallet_read;
    if (!item.is_object()) r::fail(QStringLiteral("utxos"));
    BitcoinUtxo u;
    const Json& txid = r::at(item, "txid");
    if (!txid.is_string() || !wallet_prepared_detail::txid().match(toQString(txid.get<std::string>())).hasMatch()) {
        r::fail(QStringLiteral("utxos.txid"));
    }
    u.txid = toQString(txid.get<std::string>());
    u.vout = r::integer(r::at(item, "vout"), QStringLiteral("utxos.vout"));
    // An output index is an unsigned 32-bit number in a Bitcoin transaction, so 4294967295 is the
    // highest value it can take.
    if (u.vout < 0 || u.vout > 4294967295LL) r::fail(QStringLiteral("utxos.vout"));
    const Json& value = r::at(item, "value");
    // A text of digits is kept as it is, whatever its length. The rest goes through integer(): the
    // number 1500 becomes "1500", and "-5" parses but fails the sign check.
    if (value.is_string() && digits().match(toQString(value.get<std::string>())).hasMatch()) {
        u.value = toQString(value.get<std::string>());
    } else {
        const qint64 v = r::integer(value, QStringLiteral("utxos.value"));
        if (v < 0) r::fail(QStringLiteral("utxos.value"));
        u.value = QString::number(v);
    }
    return u;
}

}  // namespace wallet_prepared_detail

// Hashes the same three fields that operator== compares, so equal outputs get equal hashes. A
// field added to one must count in the other. The txid is taken as written: the same id in another
// letter case is a different output.
size_t qHash(const BitcoinUtxo& utxo, size_t seed) noexcept { return qHashMulti(seed, utxo.txid, utxo.vout, utxo.value); }

std::shared_ptr<const WalletPrepared> WalletPrepared::fromJson(const QString& family, const Json& value) {
    // A reply that is not an object is treated as an empty one, which leaves the outcome to the
    // field checks of the family's reader.
    const Json object = wallet_read::map(value);
    if (family == QLatin1String("evm")) return std::make_shared<EvmPrepared>(EvmPrepared::fromJson(object));
    if (family == QLatin1String("tron")) return std::make_shared<TronPrepared>(TronPrepared::fromJson(object));
    if (family == QLatin1String("btc")) return std::make_shared<BitcoinPrepared>(BitcoinPrepared::fromJson(object));
    if (family == QLatin1String("sol")) return std::make_shared<SolanaPrepared>(SolanaPrepared::fromJson(object));
    throw WalletFormatError(QStringLiteral("wallet.family"));
}

EvmPrepared EvmPrepared::fromJson(const Json& object) {
    namespace r = wallet_read;
    EvmPrepared p;
    p.chainId = r::integer(r::at(object, "chain_id"), QStringLiteral("chain_id"));
    p.nonce = r::integer(r::at(object, "nonce"), QStringLiteral("nonce"));
    p.gasLimit = r::integer(r::at(object, "gas_limit"), QStringLiteral("gas_limit"));
    // Fees are read as decimal text, so a digit string too long for qint64 is kept in full.
    p.maxFeePerGas = r::decimalText(r::at(object, "max_fee_per_gas"), QStringLiteral("max_fee_per_gas"));
    p.maxPriorityFeePerGas =
        r::decimalText(r::at(object, "max_priority_fee_per_gas"), QStringLiteral("max_priority_fee_per_gas"));
    p.estimatedFee = r::decimalText(r::at(object, "estimated_fee"), QStringLiteral("estimated_fee"));
    return p;
}

// estimatedFee is not handed on; the request carries the gas limit and the two per-gas prices.
WalletSignRequestPtr EvmPrepared::toSignRequest(const WalletTransferDraft& draft) const {
    auto r = std::make_shared<EvmTransferRequest>();
    r->networkKey = draft.network;
    r->chainId = chainId;
    r->nonce = nonce;
    r->gasLimit = gasLimit;
    r->maxFeePerGas = maxFeePerGas;
    r->maxPriorityFeePerGas = maxPriorityFeePerGas;
    r->from = draft.from;
    r->to = draft.to;
    r->amount = draft.amount;
    r->contract = wallet_prepared_detail::orNone(draft.contract);
    r->symbol = draft.symbol;
    r->decimals = draft.decimals;
    return r;
}

TronPrepared TronPrepared::fromJson(const Json& object) {
    namespace r = wallet_read;
    TronPrepared p;
    // The copy has to be a named local, because the reads below take references into it. A block
    // that is not an object becomes an empty one.
    const Json block = r::map(r::at(object, "block"));
    p.number = r::integer(r::at(block, "number"), QStringLiteral("block.number"));
    p.timestamp = r::integer(r::at(block, "timestamp"), QStringLiteral("block.timestamp"));
    p.txTrieRoot = r::str(r::at(block, "tx_trie_root"));
    p.parentHash = r::str(r::at(block, "parent_hash"));
    p.witnessAddress = r::str(r::at(block, "witness_address"));
    p.version = r::integerOrZero(r::at(block, "version"), QStringLiteral("block.version"));
    p.feeLimit = r::decimalText(r::at(object, "fee_limit"), QStringLiteral("fee_limit"));
    p.feeSun = r::decimalText(r::at(object, "fee_sun"), QStringLiteral("fee_sun"));
    const Json& activation = r::at(object, "activation");
    // Anything but a JSON true counts as false here and does not fail, unlike the flags of the
    // Bitcoin and Solana replies.
    p.activation = activation.is_boolean() && activation.get<bool>();
    // The results are dropped on purpose: a null passes, but a malformed value still rejects the
    // reply. The calls are not dead code.
    r::integerOrZero(r::at(object, "energy_needed"), QStringLiteral("energy_needed"));
    r::integerOrZero(r::at(object, "bandwidth_needed"), QStringLiteral("bandwidth_needed"));
    return p;
}

WalletSignRequestPtr TronPrepared::toSignRequest(const WalletTransferDraft& draft) const {
    auto r = std::make_shared<TronTransferRequest>();
    r->from = draft.from;
    r->to = draft.to;
    r->amount = draft.amount;
    r->contract = wallet_prepared_detail::orNone(draft.contract);
    // The request takes the fee limit; the estimate feeSun and the activation flag stay in the
    // prepared record.
    r->feeLimit = feeLimit;
    r->number = number;
    r->timestamp = timestamp;
    r->txTrieRoot = txTrieRoot;
    r->parentHash = parentHash;
    r->witnessAddress = witnessAddress;
    r->version = version;
    r->symbol = draft.symbol;
    r->decimals = draft.decimals;
    return r;
}

BitcoinPrepared BitcoinPrepared::fromJson(const Json& object) {
    namespace r = wallet_read;
    BitcoinPrepared p;
    // An empty list is accepted, so a wallet without spendable outputs still gives a record.
    for (const Json& item : r::array(r::at(object, "utxos"), QStringLiteral("utxos")))
        p.utxos << wallet_prepared_detail::utxoOf(item);
    const Json& rates = r::at(object, "fee_rates");
    if (!rates.is_object()) r::fail(QStringLiteral("fee_rates"));
    p.dust = r::integer(r::at(object, "dust"), QStringLiteral("dust"));
    if (p.dust < 0) r::fail(QStringLiteral("dust"));
    // Must be a real boolean, since toSignRequest() chooses the expected address prefix by it.
    p.testnet = r::boolean(r::at(object, "testnet"), QStringLiteral("testnet"));
    // Checked for form and then dropped; the total is not kept.
    r::decimalText(r::at(object, "utxo_total"), QStringLiteral("utxo_total"));
    p.utxoTruncated = r::boolean(r::at(object, "utxo_truncated"), QStringLiteral("utxo_truncated"));
    const Json& unconfirmed = r::at(object, "unconfirmed");
    p.unconfirmed = unconfirmed.is_null() ? QStringLiteral("0") : r::decimalText(unconfirmed, QStringLiteral("unconfirmed"));
    // Each tier must be at least 1, and the error names the tier, such as "wallet.fee_rates.slow"
    // for a slow rate of 0.
    const auto rate = [&rates](const char* tier) {
        const QString name = QStringLiteral("fee_rates.") + QLatin1String(tier);
        const qint64 v = r::integer(r::at(rates, tier), name);
        if (v < 1) r::fail(name);
        return v;
    };
    p.fast = rate("fast");
    p.normal = rate("normal");
    p.slow = rate("slow");
    // No range check here, as feeRateOf() clamps the value whenever it is used.
    p.maxFeeRate = r::integer(r::at(object, "max_fee_rate"), QStringLiteral("max_fee_rate"));
    p.minSend = r::decimalText(r::at(object, "min_send"), QStringLiteral("min_send"));
    return p;
}

qint64 BitcoinPrepared::feeRateOf(const QString& tier) const {
    const qint64 rate = tier == QLatin1String("fast") ? fast : tier == QLatin1String("slow") ? slow : normal;
    // A fast rate of 8000 with a maximum of 20000 gives a cap of 5000 and so 5000; a maximum of 0
    // gives a cap of 1 and so 1. The cap is never below 1, so neither is the result.
    const qint64 cap = std::clamp<qint64>(maxFeeRate, 1, 5000);
    return rate > 0 ? std::min(rate, cap) : 1;
}

WalletSignRequestPtr BitcoinPrepared::toSignRequest(const WalletTransferDraft& draft) const {
    // Trimmed and lowered just for the prefix test, so "BC1Q..." passes on mainnet. The request
    // gets the address as the draft has it.
    const QString from = draft.from.trimmed().toLower();
    if (!from.startsWith(testnet ? QLatin1String("tb1") : QLatin1String("bc1"))) {
        throw WalletFormatError(QStringLiteral("wallet.testnet"));
    }
    auto r = std::make_shared<BitcoinTransferRequest>();
    r->networkKey = draft.network;
    r->testnet = testnet;
    r->from = draft.from;
    r->to = draft.to;
    r->amount = draft.amount;
    r->sendMax = draft.sendAll;
    // The rate and the tier name below describe the same choice and must be changed together.
    r->feeRate = feeRateOf(QStringLiteral("normal"));
    r->feeTier = QStringLiteral("normal");
    // Every listed output is handed over; no inputs are chosen here.
    r->utxos = utxos;
    r->dust = dust;
    r->symbol = draft.symbol;
    r->decimals = draft.decimals;
    return r;
}

SolanaPrepared SolanaPrepared::fromJson(const Json& object) {
    namespace r = wallet_read;
    SolanaPrepared p;
    p.lastValidBlockHeight = r::integer(r::at(object, "last_valid_block_height"), QStringLiteral("last_valid_block_height"));
    if (p.lastValidBlockHeight < 0) r::fail(QStringLiteral("last_valid_block_height"));
    p.cuLimit = r::integer(r::at(object, "cu_limit"), QStringLiteral("cu_limit"));
    // Zero is refused too, unlike for the block height above, where 0 passes.
    if (p.cuLimit <= 0) r::fail(QStringLiteral("cu_limit"));
    p.blockhash = r::base58Field(r::at(object, "blockhash"), QStringLiteral("blockhash"));
    // fee and priority_fee are checked but not kept; feeLamports() works the fee out from cuLimit
    // and cuPrice.
    r::decimalText(r::at(object, "fee"), QStringLiteral("fee"));
    r::decimalText(r::at(object, "priority_fee"), QStringLiteral("priority_fee"));
    p.cuPrice = r::decimalText(r::at(object, "cu_price"), QStringLiteral("cu_price"));
    p.createAta = r::boolean(r::at(object, "create_ata"), QStringLiteral("create_ata"));
    p.ataRent = r::decimalText(r::at(object, "ata_rent"), QStringLiteral("ata_rent"));
    r::decimalText(r::at(object, "rent_exempt_min"), QStringLiteral("rent_exempt_min"));
    r::decimalText(r::at(object, "estimated_fee"), QStringLiteral("estimated_fee"));
    // Null or an empty text means no token account, which toSignRequest() relies on to tell a
    // native transfer from a token one.
    p.fromAta = r::optBase58(r::at(object, "from_ata"), QStringLiteral("from_ata"));
    p.toAta = r::optBase58(r::at(object, "to_ata"), QStringLiteral("to_ata"));
    r::optBase58(r::at(object, "token_program"), QStringLiteral("token_program"));
    return p;
}

QString SolanaPrepared::feeLamports() const {
    // Adding 999999 before the division rounds up. A limit of 200000 at price 1 gives 1199999 /
    // 1000000 = 1, so the fee is 5001; at price 5000 it gives 1000, so 6000. BigInt keeps the
    // product from overflowing, and a price that does not parse counts as 0.
    const BigInt priority = (BigInt(cuLimit) * parseBigInt(cuPrice).value_or(BigInt(0)) + 999999) / 1000000;
    return toQString((BigInt(5000) + priority).str());
}

WalletSignRequestPtr SolanaPrepared::toSignRequest(const WalletTransferDraft& draft) const {
    const std::optional<QString> mint = wallet_prepared_detail::orNone(draft.contract);
    // The reply must suit the draft: a token needs both token accounts, and a native transfer must
    // have neither and must not ask to create one. A mint with fromAta but no toAta is therefore
    // refused.
    const bool fits = mint ? (fromAta && toAta) : (!createAta && !fromAta && !toAta);
    if (!fits) throw WalletFormatError(QStringLiteral("wallet.sol_token_mismatch"));
    auto r = std::make_shared<SolanaTransferRequest>();
    r->networkKey = draft.network;
    r->from = draft.from;
    r->to = draft.to;
    r->amount = draft.amount;
    r->mint = mint;
    r->symbol = draft.symbol;
    r->decimals = draft.decimals;
    r->recentBlockhash = blockhash;
    r->cuLimit = cuLimit;
    r->cuPrice = cuPrice;
    r->createAta = createAta;
    r->ataRent = ataRent;
    r->fromAta = fromAta;
    r->toAta = toAta;
    return r;
}

}  // namespace zk
