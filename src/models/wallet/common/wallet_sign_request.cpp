/*
 * Builds the map the vault is asked to sign for each chain family. The Tron, Bitcoin and Solana
 * versions of toChannel check fields before they build the map and throw at the first bad one. A
 * Bitcoin request can pass through twice: withPlan takes the vault's plan and returns a copy whose
 * toChannel also carries the expected fee, change and amount, and withFeeRate drops them again.
 * Amounts travel as digit texts, and sums use BigInt so that they cannot overflow.
 */
#include "models/wallet/common/wallet_sign_request.h"

#include "core/json.h"
#include "core/text/big_int.h"
#include "models/wallet/common/wallet_exception.h"
#include "models/wallet/common/wallet_read.h"

#include <QRegularExpression>
#include <QSet>

#include <limits>

namespace zk {

namespace wallet_sign_request_detail {

const QRegularExpression& upTo19Digits() {
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{1,19}")));
    return re;
}
const QRegularExpression& txid() {
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("[0-9a-fA-F]{64}")));
    return re;
}

[[noreturn]] void refuse(const QString& key) {
    throw WalletException(WalletError::failed, QStringLiteral("request.") + key);
}

// 1 to 19 digits and at most the largest signed 64-bit integer.
bool fitsInt64(const QString& text) {
    // The pattern bounds the length but not the value: 9999999999999999999 has 19 digits and still
    // exceeds 9223372036854775807, so the BigInt comparison decides. Leading zeros and 0 itself
    // pass.
    if (!upTo19Digits().match(text).hasMatch()) return false;
    const std::optional<BigInt> v = parseBigInt(text);
    return v && *v <= BigInt(std::numeric_limits<qint64>::max());
}

void checkAmount(const QString& text, const QString& key) {
    if (!fitsInt64(text)) refuse(key);
}

Json textOrNull(const std::optional<QString>& text) { return text ? Json(toStd(*text)) : Json(nullptr); }

// The pair names one output. The txid is compared as text, so the same digits in another letter
// case make another id.
QString utxoId(const QString& txid, qint64 vout) { return txid + QLatin1Char(':') + QString::number(vout); }

[[noreturn]] void planMismatch() { throw WalletException(WalletError::failed, QStringLiteral("plan.mismatch")); }

}  // namespace wallet_sign_request_detail

Json EvmTransferRequest::toChannel() const {
    return Json{{"family", "evm"},
                {"network", toStd(networkKey)},
                {"chain_id", chainId},
                {"nonce", nonce},
                {"gas_limit", gasLimit},
                {"max_fee_per_gas", toStd(maxFeePerGas)},
                {"max_priority_fee_per_gas", toStd(maxPriorityFeePerGas)},
                {"from", toStd(from)},
                {"to", toStd(to)},
                {"amount", toStd(amount)},
                {"contract", wallet_sign_request_detail::textOrNull(contract)},
                {"symbol", toStd(symbol)},
                {"decimals", decimals}};
}

Json TronTransferRequest::toChannel() const {
    namespace d = wallet_sign_request_detail;
    // Must come before toLongLong below, which gives 0 for a text it cannot read. The fee limit is
    // sent as a number, while the amount stays text.
    if (!d::fitsInt64(feeLimit)) d::refuse(QStringLiteral("fee_limit"));
    const Json header{{"number", number},
                      {"timestamp", timestamp},
                      {"tx_trie_root", toStd(txTrieRoot)},
                      {"parent_hash", toStd(parentHash)},
                      {"witness_address", toStd(witnessAddress)},
                      {"version", version}};
    return Json{{"family", "tron"},
                {"from", toStd(from)},
                {"to", toStd(to)},
                {"amount", toStd(amount)},
                {"contract", d::textOrNull(contract)},
                {"fee_limit", feeLimit.toLongLong()},
                {"block_header", header},
                {"symbol", toStd(symbol)},
                {"decimals", decimals}};
}

Json BitcoinTransferRequest::toChannel() const {
    namespace d = wallet_sign_request_detail;
    d::checkAmount(amount, QStringLiteral("amount"));
    if (feeRate < 1 || feeRate > 5000) d::refuse(QStringLiteral("fee_rate"));
    if (utxos.isEmpty()) d::refuse(QStringLiteral("utxos"));
    Json list = Json::array();
    for (const BitcoinUtxo& u : utxos) {
        if (!d::txid().match(u.txid).hasMatch()) d::refuse(QStringLiteral("utxos.txid"));
        if (u.vout < 0 || u.vout > 4294967295LL) d::refuse(QStringLiteral("utxos.vout"));
        d::checkAmount(u.value, QStringLiteral("utxos.value"));
        list.push_back(Json{{"txid", toStd(u.txid)}, {"vout", u.vout}, {"value", toStd(u.value)}});
    }
    if (dust < 0) d::refuse(QStringLiteral("dust"));
    if (expectedFee) d::checkAmount(*expectedFee, QStringLiteral("expected_fee"));
    if (expectedChange) d::checkAmount(*expectedChange, QStringLiteral("expected_change"));
    if (expectedAmount) d::checkAmount(*expectedAmount, QStringLiteral("expected_amount"));
    Json out{{"family", "btc"},
             {"network", toStd(networkKey)},
             {"testnet", testnet},
             {"from", toStd(from)},
             {"to", toStd(to)},
             {"amount", toStd(amount)},
             {"send_max", sendMax},
             {"fee_rate", feeRate},
             {"fee_tier", d::textOrNull(feeTier)},
             {"utxos", list},
             {"dust", dust}};
    // Before a plan is accepted these keys are left out altogether, unlike fee_tier, which is sent
    // as null.
    if (expectedFee) out["expected_fee"] = toStd(*expectedFee);
    if (expectedChange) out["expected_change"] = toStd(*expectedChange);
    if (expectedAmount) out["expected_amount"] = toStd(*expectedAmount);
    out["symbol"] = toStd(symbol);
    out["decimals"] = decimals;
    return out;
}

BitcoinTransferRequest BitcoinTransferRequest::withFeeRate(qint64 rate, std::optional<QString> tier) const {
    BitcoinTransferRequest copy = *this;
    copy.feeRate = rate;
    copy.feeTier = std::move(tier);
    // The planned values belong to the old rate; kept, they would state a fee and change worked
    // out for another rate. The copy needs a new plan through withPlan.
    copy.expectedFee.reset();
    copy.expectedChange.reset();
    copy.expectedAmount.reset();
    return copy;
}

BitcoinTransferRequest BitcoinTransferRequest::withPlan(const WalletTxPlan& plan) const {
    namespace d = wallet_sign_request_detail;
    // With sendMax the plan decides the amount. Otherwise the texts must be identical, so "0100"
    // does not match "100".
    if (!sendMax && plan.sendAmount != amount) {
        throw WalletException(WalletError::failed, QStringLiteral("plan.send_amount"));
    }
    QSet<QString> offered;
    for (const BitcoinUtxo& u : utxos) offered.insert(d::utxoId(u.txid, u.vout));
    BigInt inputs = 0;
    for (const BitcoinUtxo& u : plan.utxos) {
        // Each chosen input must be among the offered ones. The digit test also guards the
        // dereference of parseBigInt below, which needs a readable text.
        if (!offered.contains(d::utxoId(u.txid, u.vout)) || !d::upTo19Digits().match(u.value).hasMatch()) {
            d::planMismatch();
        }
        inputs += *parseBigInt(u.value);
    }
    const auto digits = [](const QString& text) { return wallet_sign_request_detail::upTo19Digits().match(text).hasMatch(); };
    // A plan without inputs is refused even if its amounts are all zero, for 0 = 0 + 0 + 0 would
    // pass the balance test below.
    if (plan.utxos.isEmpty() || !digits(plan.sendAmount) || !digits(plan.fee) || !digits(plan.change)) {
        d::planMismatch();
    }
    // Inputs must be fully accounted for: 100000 in, with 90000 sent, a fee of 1000 and 9000
    // change, passes; a change of 8999 fails.
    if (inputs != *parseBigInt(plan.sendAmount) + *parseBigInt(plan.fee) + *parseBigInt(plan.change)) d::planMismatch();
    // The copy keeps the full list of offered outputs; the plan's own selection is not stored.
    BitcoinTransferRequest copy = *this;
    copy.expectedFee = plan.fee;
    copy.expectedChange = plan.change;
    copy.expectedAmount = plan.sendAmount;
    return copy;
}

Json SolanaTransferRequest::toChannel() const {
    namespace d = wallet_sign_request_detail;
    d::checkAmount(amount, QStringLiteral("amount"));
    if (!wallet_read::isBase58Text(recentBlockhash)) d::refuse(QStringLiteral("recent_blockhash"));
    if (cuLimit < 1 || cuLimit > 1400000) d::refuse(QStringLiteral("cu_limit"));
    d::checkAmount(cuPrice, QStringLiteral("cu_price"));
    if (decimals < 0 || decimals > 255) d::refuse(QStringLiteral("decimals"));
    if (mint && !wallet_read::isBase58Text(*mint)) d::refuse(QStringLiteral("mint"));
    if (createAta && !mint) d::refuse(QStringLiteral("create_ata"));
    if (fromAta && !wallet_read::isBase58Text(*fromAta)) d::refuse(QStringLiteral("from_ata"));
    if (toAta && !wallet_read::isBase58Text(*toAta)) d::refuse(QStringLiteral("to_ata"));
    Json out{{"family", "sol"}, {"network", toStd(networkKey)}, {"from", toStd(from)}, {"to", toStd(to)},
             {"amount", toStd(amount)}};
    // Optional fields without a value are left out here, where the EVM and Tron maps send a null
    // contract.
    if (mint) out["mint"] = toStd(*mint);
    out["symbol"] = toStd(symbol);
    out["decimals"] = decimals;
    out["recent_blockhash"] = toStd(recentBlockhash);
    out["cu_limit"] = cuLimit;
    out["cu_price"] = toStd(cuPrice);
    out["create_ata"] = createAta;
    if (fromAta) out["from_ata"] = toStd(*fromAta);
    if (toAta) out["to_ata"] = toStd(*toAta);
    return out;
}

std::optional<QString> walletSolRequestFee(const SolanaTransferRequest& request) {
    const std::optional<BigInt> price = parseBigInt(request.cuPrice);
    if (!price || *price < 0 || request.cuLimit < 0 || request.cuPrice.trimmed() != request.cuPrice) return std::nullopt;
    // Adding 999999 before dividing rounds the price part up. A limit of 200000 at price 1000
    // gives 200, so 5200 in all; a limit of 1 at price 1 gives 1, so 5001; a price of 0 leaves
    // 5000. BigInt keeps the product from overflowing. ataRent is not included.
    const BigInt fee = 5000 + (BigInt(request.cuLimit) * *price + 999999) / 1000000;
    return toQString(fee.str());
}

}  // namespace zk
