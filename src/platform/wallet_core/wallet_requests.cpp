#include "platform/wallet_core/wallet_requests.h"

#include "core/text/big_int.h"
#include "platform/wallet_core/wallet_btc.h"
#include "platform/wallet_core/wallet_encoding.h"
#include "platform/wallet_core/wallet_error.h"
#include "platform/wallet_core/wallet_sol.h"

#include <sodium.h>

#include <cmath>
#include <limits>
#include <set>

namespace zk::wallet {

namespace wallet_requests_detail {

[[noreturn]] void refuse(const char* key) {
    throw WalletException(WalletError::failed, QStringLiteral("request.") + QLatin1String(key));
}

bool allDigits(QStringView text, qsizetype min, qsizetype max) {
    if (text.size() < min || text.size() > max) return false;
    for (const QChar c : text)
        if (c < u'0' || c > u'9') return false;
    return true;
}

// Decimal text of an unsigned 256-bit number (EVM amounts and fee caps, token amounts).
bool uint256Text(QStringView text) {
    if (!allDigits(text, 1, 78)) return false;
    const std::optional<BigInt> n = parseBigInt(text);
    return n && *n < (BigInt(1) << 256);
}

bool base58Text(QStringView text) {
    if (text.size() < 32 || text.size() > 44) return false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool ok = (u >= '1' && u <= '9') || (u >= 'A' && u <= 'H') || (u >= 'J' && u <= 'N') ||
                        (u >= 'P' && u <= 'Z') || (u >= 'a' && u <= 'k') || (u >= 'm' && u <= 'z');
        if (!ok) return false;
    }
    return true;
}

bool hexText(QStringView text, qsizetype minDigits, qsizetype maxDigits) {
    if (text.size() < minDigits || text.size() > maxDigits || text.size() % 2 != 0) return false;
    return hexDecode(text).has_value() && !text.startsWith(u"0x") && !text.startsWith(u"0X");
}

bool isTxid(QStringView text) { return text.size() == 64 && hexText(text, 64, 64); }

// The map's value as a whole number: integers only (the codec's int types), never text or reals.
std::optional<qint64> intOf(const QVariant& v) {
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Long:
        return v.toLongLong();
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::ULong: {
        const qulonglong u = v.toULongLong();
        if (u > static_cast<qulonglong>(std::numeric_limits<qint64>::max())) return std::nullopt;
        return static_cast<qint64>(u);
    }
    default:
        return std::nullopt;
    }
}

qint64 intAt(const QVariantMap& map, const char* key, qint64 min, qint64 max) {
    const std::optional<qint64> v = intOf(map.value(QLatin1String(key)));
    if (!v || *v < min || *v > max) refuse(key);
    return *v;
}

QString textAt(const QVariantMap& map, const char* key) {
    const QVariant v = map.value(QLatin1String(key));
    if (v.metaType().id() != QMetaType::QString) refuse(key);
    return v.toString();
}

bool boolAt(const QVariantMap& map, const char* key) {
    const QVariant v = map.value(QLatin1String(key));
    if (v.metaType().id() != QMetaType::Bool) refuse(key);
    return v.toBool();
}

// Absent or null gives none; otherwise a text.
std::optional<QString> optTextAt(const QVariantMap& map, const char* key) {
    const QVariant v = map.value(QLatin1String(key));
    if (!v.isValid() || v.isNull()) return std::nullopt;
    if (v.metaType().id() != QMetaType::QString) refuse(key);
    return v.toString();
}

QVariant optText(const std::optional<QString>& text) { return text ? QVariant(*text) : QVariant(); }

constexpr qint64 kMaxSafeInt = 9007199254740991;  // 2^53 - 1

bool safeJsonNumbers(const Json& j) {
    if (j.is_object() || j.is_array()) {
        for (const auto& item : j)
            if (!safeJsonNumbers(item)) return false;
        return true;
    }
    if (j.is_number_integer() && !j.is_number_unsigned()) {
        const qint64 v = j.get<qint64>();
        return v >= -kMaxSafeInt && v <= kMaxSafeInt;
    }
    if (j.is_number_unsigned()) return j.get<quint64>() <= static_cast<quint64>(kMaxSafeInt);
    if (j.is_number_float()) {
        const double v = j.get<double>();
        return std::isfinite(v) && std::trunc(v) == v && std::fabs(v) <= static_cast<double>(kMaxSafeInt);
    }
    return true;
}

void checkTron(const QString& raw) {
    const std::optional<Json> json = parseJson(raw.toUtf8());
    if (!json || !json->is_object()) throw WalletFormatError(QStringLiteral("wallet.tx"), raw);
    if (!safeJsonNumbers(*json)) throw WalletFormatError(QStringLiteral("wallet.tx.number"), raw);
}

void checkSol(const QString& raw) {
    bool ok = !raw.isEmpty() && raw.size() % 4 == 0;
    qsizetype pad = 0;
    for (qsizetype i = 0; ok && i < raw.size(); ++i) {
        const char16_t u = raw[i].unicode();
        if (u == '=') {
            ++pad;
            continue;
        }
        const bool alnum = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9');
        if (pad > 0 || !(alnum || u == '+' || u == '/')) ok = false;
    }
    if (pad > 2 || pad == raw.size()) ok = false;
    if (!ok) throw WalletFormatError(QStringLiteral("wallet.tx"), raw);
    const auto decoded = QByteArray::fromBase64Encoding(raw.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) throw WalletFormatError(QStringLiteral("wallet.tx"), raw);
    if (decoded.decoded.isEmpty() || decoded.decoded.size() > 1232) throw WalletFormatError(QStringLiteral("wallet.tx.size"), raw);
}

bool evmRaw(const QString& raw) {
    return raw.size() >= 4 && raw.startsWith(QLatin1String("0x")) && raw.size() % 2 == 0 && hexDecode(raw).has_value();
}

bool btcRaw(const QString& raw) {
    if (raw.isEmpty() || raw.size() % 2 != 0) return false;
    for (const QChar c : raw)
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'))) return false;
    return true;
}

QVariantMap utxoMap(const BitcoinUtxo& u) {
    return {{QStringLiteral("txid"), u.txid}, {QStringLiteral("vout"), u.vout}, {QStringLiteral("value"), u.value}};
}

void checkTronAddress(const QString& address, const char* key) {
    const std::optional<QByteArray> payload = base58CheckDecode(address);
    if (!address.startsWith(QLatin1Char('T')) || address.size() != 34 || !payload || payload->size() != 21 ||
        static_cast<unsigned char>(payload->at(0)) != 0x41)
        refuse(key);
}

}  // namespace wallet_requests_detail

namespace wrd = wallet_requests_detail;

bool walletAmountText(QStringView text) {
    if (!wrd::allDigits(text, 1, 19)) return false;
    return text.size() < 19 || text <= u"9223372036854775807";
}

// EVM --------------------------------------------------------------------------------------------

QVariantMap EvmTransferRequest::toChannel() const {
    return {
        {QStringLiteral("family"), QStringLiteral("evm")},
        {QStringLiteral("network"), network},
        {QStringLiteral("chain_id"), chainId},
        {QStringLiteral("nonce"), nonce},
        {QStringLiteral("gas_limit"), gasLimit},
        {QStringLiteral("max_fee_per_gas"), maxFeePerGas},
        {QStringLiteral("max_priority_fee_per_gas"), maxPriorityFeePerGas},
        {QStringLiteral("from"), from},
        {QStringLiteral("to"), to},
        {QStringLiteral("amount"), amount},
        {QStringLiteral("contract"), wrd::optText(contract)},
        {QStringLiteral("symbol"), symbol},
        {QStringLiteral("decimals"), decimals},
    };
}

EvmTransferRequest EvmTransferRequest::fromChannel(const QVariantMap& map) {
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    EvmTransferRequest r;
    r.network = wrd::textAt(map, "network");
    if (r.network.isEmpty()) wrd::refuse("network");
    r.chainId = wrd::intAt(map, "chain_id", 1, kMax);
    r.nonce = wrd::intAt(map, "nonce", 0, kMax);
    r.gasLimit = wrd::intAt(map, "gas_limit", 1, kMax);
    r.maxFeePerGas = wrd::textAt(map, "max_fee_per_gas");
    if (!wrd::uint256Text(r.maxFeePerGas)) wrd::refuse("max_fee_per_gas");
    r.maxPriorityFeePerGas = wrd::textAt(map, "max_priority_fee_per_gas");
    if (!wrd::uint256Text(r.maxPriorityFeePerGas)) wrd::refuse("max_priority_fee_per_gas");
    r.from = wrd::textAt(map, "from");
    if (!isEvmAddressText(r.from)) wrd::refuse("from");
    r.to = wrd::textAt(map, "to");
    if (!isEvmAddressText(r.to)) wrd::refuse("to");
    r.amount = wrd::textAt(map, "amount");
    if (!wrd::uint256Text(r.amount)) wrd::refuse("amount");
    r.contract = wrd::optTextAt(map, "contract");
    if (r.contract && !isEvmAddressText(*r.contract)) wrd::refuse("contract");
    r.symbol = wrd::textAt(map, "symbol");
    r.decimals = static_cast<int>(wrd::intAt(map, "decimals", 0, 255));
    return r;
}

// Tron -------------------------------------------------------------------------------------------

QVariantMap TronTransferRequest::toChannel() const {
    if (!walletAmountText(feeLimit)) wrd::refuse("fee_limit");
    const QVariantMap header{
        {QStringLiteral("number"), block.number},
        {QStringLiteral("timestamp"), block.timestamp},
        {QStringLiteral("tx_trie_root"), block.txTrieRoot},
        {QStringLiteral("parent_hash"), block.parentHash},
        {QStringLiteral("witness_address"), block.witnessAddress},
        {QStringLiteral("version"), block.version},
    };
    return {
        {QStringLiteral("family"), QStringLiteral("tron")},
        {QStringLiteral("from"), from},
        {QStringLiteral("to"), to},
        {QStringLiteral("amount"), amount},
        {QStringLiteral("contract"), wrd::optText(contract)},
        {QStringLiteral("fee_limit"), feeLimit.toLongLong()},
        {QStringLiteral("block_header"), header},
        {QStringLiteral("symbol"), symbol},
        {QStringLiteral("decimals"), decimals},
    };
}

TronTransferRequest TronTransferRequest::fromChannel(const QVariantMap& map) {
    TronTransferRequest r;
    r.from = wrd::textAt(map, "from");
    wrd::checkTronAddress(r.from, "from");
    r.to = wrd::textAt(map, "to");
    wrd::checkTronAddress(r.to, "to");
    r.contract = wrd::optTextAt(map, "contract");
    if (r.contract) wrd::checkTronAddress(*r.contract, "contract");
    r.amount = wrd::textAt(map, "amount");
    // A TRX amount is a number of the signed JSON, which must stay a safe integer.
    const bool amountOk = r.contract ? wrd::uint256Text(r.amount)
                                     : (walletAmountText(r.amount) && r.amount.toLongLong() <= wrd::kMaxSafeInt);
    if (!amountOk) wrd::refuse("amount");
    r.feeLimit = QString::number(wrd::intAt(map, "fee_limit", 0, wrd::kMaxSafeInt));
    const QVariant headerValue = map.value(QStringLiteral("block_header"));
    if (headerValue.metaType().id() != QMetaType::QVariantMap) wrd::refuse("block_header");
    const QVariantMap header = headerValue.toMap();
    try {
        r.block.number = wrd::intAt(header, "number", 0, wrd::kMaxSafeInt);
        r.block.timestamp = wrd::intAt(header, "timestamp", 0, wrd::kMaxSafeInt - 600000);
        r.block.txTrieRoot = wrd::textAt(header, "tx_trie_root");
        r.block.parentHash = wrd::textAt(header, "parent_hash");
        r.block.witnessAddress = wrd::textAt(header, "witness_address");
        r.block.version = wrd::intAt(header, "version", 0, std::numeric_limits<qint32>::max());
    } catch (const WalletException&) {
        wrd::refuse("block_header");
    }
    if (!wrd::hexText(r.block.txTrieRoot, 0, 64) || !wrd::hexText(r.block.parentHash, 0, 64) ||
        !wrd::hexText(r.block.witnessAddress, 0, 42))
        wrd::refuse("block_header");
    r.symbol = wrd::textAt(map, "symbol");
    r.decimals = static_cast<int>(wrd::intAt(map, "decimals", 0, 255));
    return r;
}

// Bitcoin ----------------------------------------------------------------------------------------

BitcoinTransferRequest BitcoinTransferRequest::withFeeRate(qint64 rate, std::optional<QString> tier) const {
    BitcoinTransferRequest copy = *this;
    copy.feeRate = rate;
    copy.feeTier = std::move(tier);
    copy.expectedFee.reset();
    copy.expectedChange.reset();
    copy.expectedAmount.reset();
    return copy;
}

BitcoinTransferRequest BitcoinTransferRequest::withPlan(const WalletTxPlan& plan) const {
    const auto mismatch = [] { return WalletException(WalletError::failed, QStringLiteral("plan.mismatch")); };
    if (!sendMax && plan.sendAmount != amount)
        throw WalletException(WalletError::failed, QStringLiteral("plan.send_amount"));
    std::set<QString> offered;
    for (const BitcoinUtxo& u : utxos) offered.insert(u.identity());
    BigInt inputs = 0;
    for (const BitcoinUtxo& in : plan.inputs) {
        if (!offered.count(in.identity()) || !wrd::allDigits(in.value, 1, 19)) throw mismatch();
        inputs += *parseBigInt(in.value);
    }
    if (plan.inputs.isEmpty() || !wrd::allDigits(plan.sendAmount, 1, 19) || !wrd::allDigits(plan.fee, 1, 19) ||
        !wrd::allDigits(plan.change, 1, 19))
        throw mismatch();
    if (inputs != *parseBigInt(plan.sendAmount) + *parseBigInt(plan.fee) + *parseBigInt(plan.change)) throw mismatch();
    BitcoinTransferRequest copy = *this;
    copy.expectedFee = plan.fee;
    copy.expectedChange = plan.change;
    copy.expectedAmount = plan.sendAmount;
    return copy;
}

QVariantMap BitcoinTransferRequest::toChannel() const {
    if (!walletAmountText(amount)) wrd::refuse("amount");
    if (feeRate < 1 || feeRate > 5000) wrd::refuse("fee_rate");
    if (utxos.isEmpty()) wrd::refuse("utxos");
    QVariantList list;
    for (const BitcoinUtxo& u : utxos) {
        if (!wrd::isTxid(u.txid)) wrd::refuse("utxos.txid");
        if (u.vout < 0 || u.vout > 4294967295LL) wrd::refuse("utxos.vout");
        if (!walletAmountText(u.value)) wrd::refuse("utxos.value");
        list.append(wrd::utxoMap(u));
    }
    if (dust < 0) wrd::refuse("dust");
    if (expectedFee && !walletAmountText(*expectedFee)) wrd::refuse("expected_fee");
    if (expectedChange && !walletAmountText(*expectedChange)) wrd::refuse("expected_change");
    if (expectedAmount && !walletAmountText(*expectedAmount)) wrd::refuse("expected_amount");
    QVariantMap map{
        {QStringLiteral("family"), QStringLiteral("btc")},
        {QStringLiteral("network"), network},
        {QStringLiteral("testnet"), testnet},
        {QStringLiteral("from"), from},
        {QStringLiteral("to"), to},
        {QStringLiteral("amount"), amount},
        {QStringLiteral("send_max"), sendMax},
        {QStringLiteral("fee_rate"), feeRate},
        {QStringLiteral("fee_tier"), wrd::optText(feeTier)},
        {QStringLiteral("utxos"), list},
        {QStringLiteral("dust"), dust},
        {QStringLiteral("symbol"), symbol},
        {QStringLiteral("decimals"), decimals},
    };
    if (expectedFee) map.insert(QStringLiteral("expected_fee"), *expectedFee);
    if (expectedChange) map.insert(QStringLiteral("expected_change"), *expectedChange);
    if (expectedAmount) map.insert(QStringLiteral("expected_amount"), *expectedAmount);
    return map;
}

BitcoinTransferRequest BitcoinTransferRequest::fromChannel(const QVariantMap& map) {
    BitcoinTransferRequest r;
    r.network = wrd::textAt(map, "network");
    if (r.network.isEmpty()) wrd::refuse("network");
    r.testnet = wrd::boolAt(map, "testnet");
    r.from = wrd::textAt(map, "from");
    const std::optional<BtcAddress> from = walletParseBtc(r.from, r.testnet);
    if (!from || from->kind != BtcKind::p2wpkh) wrd::refuse("from");
    r.to = wrd::textAt(map, "to");
    if (!walletParseBtc(r.to, r.testnet)) wrd::refuse("to");
    r.amount = wrd::textAt(map, "amount");
    if (!walletAmountText(r.amount)) wrd::refuse("amount");
    r.sendMax = wrd::boolAt(map, "send_max");
    r.feeRate = wrd::intAt(map, "fee_rate", 1, 5000);
    r.feeTier = wrd::optTextAt(map, "fee_tier");
    const QVariant utxos = map.value(QStringLiteral("utxos"));
    if (utxos.metaType().id() != QMetaType::QVariantList || utxos.toList().isEmpty()) wrd::refuse("utxos");
    for (const QVariant& item : utxos.toList()) {
        if (item.metaType().id() != QMetaType::QVariantMap) wrd::refuse("utxos");
        const QVariantMap u = item.toMap();
        BitcoinUtxo utxo;
        const QVariant txid = u.value(QStringLiteral("txid"));
        if (txid.metaType().id() != QMetaType::QString || !wrd::isTxid(txid.toString())) wrd::refuse("utxos.txid");
        utxo.txid = txid.toString();
        const std::optional<qint64> vout = wrd::intOf(u.value(QStringLiteral("vout")));
        if (!vout || *vout < 0 || *vout > 4294967295LL) wrd::refuse("utxos.vout");
        utxo.vout = *vout;
        const QVariant value = u.value(QStringLiteral("value"));
        if (value.metaType().id() != QMetaType::QString || !walletAmountText(value.toString()))
            wrd::refuse("utxos.value");
        utxo.value = value.toString();
        r.utxos.append(utxo);
    }
    r.dust = wrd::intAt(map, "dust", 0, std::numeric_limits<qint64>::max());
    const auto planned = [&map](const char* key) -> std::optional<QString> {
        std::optional<QString> v = wrd::optTextAt(map, key);
        if (v && !walletAmountText(*v)) wrd::refuse(key);
        return v;
    };
    r.expectedFee = planned("expected_fee");
    r.expectedChange = planned("expected_change");
    r.expectedAmount = planned("expected_amount");
    r.symbol = wrd::textAt(map, "symbol");
    r.decimals = static_cast<int>(wrd::intAt(map, "decimals", 0, 255));
    return r;
}

// Solana -----------------------------------------------------------------------------------------

QVariantMap SolanaTransferRequest::toChannel() const {
    if (!walletAmountText(amount)) wrd::refuse("amount");
    if (!wrd::base58Text(recentBlockhash)) wrd::refuse("recent_blockhash");
    if (cuLimit < 1 || cuLimit > 1400000) wrd::refuse("cu_limit");
    if (!walletAmountText(cuPrice)) wrd::refuse("cu_price");
    if (decimals < 0 || decimals > 255) wrd::refuse("decimals");
    if (mint && !wrd::base58Text(*mint)) wrd::refuse("mint");
    if (createAta && !mint) wrd::refuse("create_ata");
    if (fromAta && !wrd::base58Text(*fromAta)) wrd::refuse("from_ata");
    if (toAta && !wrd::base58Text(*toAta)) wrd::refuse("to_ata");
    QVariantMap map{
        {QStringLiteral("family"), QStringLiteral("sol")},
        {QStringLiteral("network"), network},
        {QStringLiteral("from"), from},
        {QStringLiteral("to"), to},
        {QStringLiteral("amount"), amount},
        {QStringLiteral("symbol"), symbol},
        {QStringLiteral("decimals"), decimals},
        {QStringLiteral("recent_blockhash"), recentBlockhash},
        {QStringLiteral("cu_limit"), cuLimit},
        {QStringLiteral("cu_price"), cuPrice},
        {QStringLiteral("create_ata"), createAta},
    };
    if (mint) map.insert(QStringLiteral("mint"), *mint);
    if (fromAta) map.insert(QStringLiteral("from_ata"), *fromAta);
    if (toAta) map.insert(QStringLiteral("to_ata"), *toAta);
    return map;
}

SolanaTransferRequest SolanaTransferRequest::fromChannel(const QVariantMap& map) {
    SolanaTransferRequest r;
    r.network = wrd::textAt(map, "network");
    if (r.network.isEmpty()) wrd::refuse("network");
    r.from = wrd::textAt(map, "from");
    if (!walletSolDecode(r.from)) wrd::refuse("from");
    r.to = wrd::textAt(map, "to");
    if (!walletSolDecode(r.to)) wrd::refuse("to");
    r.amount = wrd::textAt(map, "amount");
    r.symbol = wrd::textAt(map, "symbol");
    r.decimals = static_cast<int>(wrd::intAt(map, "decimals", 0, 255));
    r.recentBlockhash = wrd::textAt(map, "recent_blockhash");
    r.cuLimit = wrd::intAt(map, "cu_limit", 1, 1400000);
    r.cuPrice = wrd::textAt(map, "cu_price");
    r.createAta = wrd::boolAt(map, "create_ata");
    r.mint = wrd::optTextAt(map, "mint");
    r.fromAta = wrd::optTextAt(map, "from_ata");
    r.toAta = wrd::optTextAt(map, "to_ata");
    r.toChannel();  // the same checks as on the way out
    return r;
}

// Dispatch ---------------------------------------------------------------------------------------

QString walletFamilyOf(const WalletSignRequest& request) {
    switch (request.index()) {
    case 0:
        return QStringLiteral("evm");
    case 1:
        return QStringLiteral("tron");
    case 2:
        return QStringLiteral("btc");
    default:
        return QStringLiteral("sol");
    }
}

QVariantMap walletRequestToChannel(const WalletSignRequest& request) {
    return std::visit([](const auto& r) { return r.toChannel(); }, request);
}

WalletSignRequest walletRequestFromChannel(const QVariantMap& map) {
    const QString family = map.value(QStringLiteral("family")).toString();
    if (map.value(QStringLiteral("family")).metaType().id() != QMetaType::QString) wrd::refuse("family");
    if (family == QLatin1String("evm")) return EvmTransferRequest::fromChannel(map);
    if (family == QLatin1String("tron")) return TronTransferRequest::fromChannel(map);
    if (family == QLatin1String("btc")) return BitcoinTransferRequest::fromChannel(map);
    if (family == QLatin1String("sol")) return SolanaTransferRequest::fromChannel(map);
    wrd::refuse("family");
}

QString WalletAddresses::of(QStringView family, bool testnet) const {
    if (family == u"evm") return evm;
    if (family == u"tron") return tron;
    if (family == u"btc") return testnet ? btcTest : btc;
    if (family == u"sol") return sol;
    return {};
}

QVariantMap WalletAddresses::toChannel() const {
    return {{QStringLiteral("evm"), evm},
            {QStringLiteral("tron"), tron},
            {QStringLiteral("btc"), btc},
            {QStringLiteral("btc_test"), btcTest},
            {QStringLiteral("sol"), sol}};
}

WalletAddresses WalletAddresses::fromChannel(const QVariant& answer) {
    const auto bad = [] { return WalletException(WalletError::failed, QStringLiteral("addresses: bad result")); };
    if (answer.metaType().id() != QMetaType::QVariantMap) throw bad();
    const QVariantMap map = answer.toMap();
    const auto text = [&map](const char* key) -> std::optional<QString> {
        const QVariant v = map.value(QLatin1String(key));
        if (v.metaType().id() != QMetaType::QString || v.toString().isEmpty()) return std::nullopt;
        return v.toString();
    };
    WalletAddresses out;
    const std::optional<QString> evm = text("evm"), tron = text("tron");
    if (!evm || !tron) throw bad();
    out.evm = *evm;
    out.tron = *tron;
    for (const char* key : {"btc", "btc_test", "sol"})
        if (!map.contains(QLatin1String(key)))
            throw WalletException(WalletError::needsRepair, QStringLiteral("addresses: missing btc / sol"));
    const std::optional<QString> btc = text("btc"), btcTest = text("btc_test"), sol = text("sol");
    if (!btc || !btcTest || !sol) throw bad();
    out.btc = *btc;
    out.btcTest = *btcTest;
    out.sol = *sol;
    return out;
}

WalletTxPlan walletPlanFromChannel(const QVariant& answer) {
    const auto bad = [] { return WalletException(WalletError::failed, QStringLiteral("planTx: bad result")); };
    if (answer.metaType().id() != QMetaType::QVariantMap) throw bad();
    const QVariantMap map = answer.toMap();
    const std::optional<qint64> vsize = wrd::intOf(map.value(QStringLiteral("vsize")));
    if (!vsize || *vsize <= 0) throw bad();
    const QVariant inputs = map.value(QStringLiteral("inputs"));
    if (inputs.metaType().id() != QMetaType::QVariantList || inputs.toList().isEmpty()) throw bad();
    const auto digits = [&bad](const QVariant& v) {
        if (v.metaType().id() != QMetaType::QString || !wrd::allDigits(v.toString(), 1, 19)) throw bad();
        return v.toString();
    };
    WalletTxPlan plan;
    plan.fee = digits(map.value(QStringLiteral("fee")));
    plan.change = digits(map.value(QStringLiteral("change")));
    plan.sendAmount = digits(map.value(QStringLiteral("send_amount")));
    for (const QVariant& item : inputs.toList()) {
        if (item.metaType().id() != QMetaType::QVariantMap) throw bad();
        const QVariantMap in = item.toMap();
        const QVariant txid = in.value(QStringLiteral("txid"));
        if (txid.metaType().id() != QMetaType::QString || !wrd::isTxid(txid.toString())) throw bad();
        const std::optional<qint64> vout = wrd::intOf(in.value(QStringLiteral("vout")));
        if (!vout || *vout < 0 || *vout > 4294967295LL) throw bad();
        plan.inputs.append({txid.toString(), *vout, digits(in.value(QStringLiteral("value")))});
    }
    return plan;
}

// Signed transactions ----------------------------------------------------------------------------

WalletSignedTx WalletSignedTx::checked(const QString& network, const QString& family, const QString& raw) {
    if (family == QLatin1String("evm")) {
        if (!wrd::evmRaw(raw)) throw WalletFormatError(QStringLiteral("wallet.tx"), raw);
    } else if (family == QLatin1String("tron")) {
        wrd::checkTron(raw);
    } else if (family == QLatin1String("btc")) {
        if (!wrd::btcRaw(raw)) throw WalletFormatError(QStringLiteral("wallet.tx"), raw);
    } else if (family == QLatin1String("sol")) {
        wrd::checkSol(raw);
    } else {
        throw WalletFormatError(QStringLiteral("wallet.family"), family);
    }
    if (network.isEmpty()) throw WalletFormatError(QStringLiteral("wallet.network"), network);
    return WalletSignedTx{network, family, raw};
}

WalletSignedTx WalletSignedTx::fromSigner(const QString& network, const WalletSignRequest& request, const QString& raw) {
    const QString* requestNetwork = nullptr;
    if (const auto* evm = std::get_if<EvmTransferRequest>(&request)) requestNetwork = &evm->network;
    if (const auto* btc = std::get_if<BitcoinTransferRequest>(&request)) requestNetwork = &btc->network;
    if (const auto* sol = std::get_if<SolanaTransferRequest>(&request)) requestNetwork = &sol->network;
    if (requestNetwork && *requestNetwork != network) throw WalletFormatError(QStringLiteral("wallet.network"), network);
    return checked(network, walletFamilyOf(request), raw);
}

Json WalletSignedTx::payload() const {
    if (family == QLatin1String("tron")) {
        if (std::optional<Json> json = parseJson(raw.toUtf8())) return std::move(*json);
    }
    return raw.toStdString();
}

Json WalletSignIntent::toJson() const {
    Json j = Json::object();
    j["cid"] = cid.toStdString();
    j["net"] = net.toStdString();
    j["network"] = network.toStdString();
    j["contract"] = contract.toStdString();
    j["to"] = to.toStdString();
    j["amount"] = amount.toStdString();
    j["memo"] = memo.toStdString();
    j["peer"] = peer.toStdString();
    j["peer_name"] = peerName.toStdString();
    j["source"] = source.toStdString();
    return j;
}

QString WalletSignIntent::newCid() {
    if (sodium_init() < 0) throw std::runtime_error("libsodium unavailable");
    QByteArray bytes(16, '\0');
    randombytes_buf(bytes.data(), static_cast<size_t>(bytes.size()));
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

}  // namespace zk::wallet
