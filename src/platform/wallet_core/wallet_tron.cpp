/*
 * Builds the protobuf bytes and JSON of a Tron transfer from a request, signs it with a secp256k1
 * key, and checks that a signed transaction's JSON carries the requested transfer. walletTronBuild
 * derives the block reference from the header in the request, wraps a TRX or token transfer in a
 * contract message, and hashes the raw bytes into the txid. walletTronSignTx calls it first, then
 * compares the key's address with the sender and adds a signature over that txid.
 * walletTronSignedMatches goes the other way, from JSON back to the request's fields. The wire
 * helpers append to a caller's buffer, so the order of the calls is the order of the bytes that
 * get hashed.
 */
#include "platform/wallet_core/wallet_tron.h"

#include "core/json.h"
#include "core/text/big_int.h"
#include "platform/wallet_core/wallet_address.h"
#include "platform/wallet_core/wallet_encoding.h"
#include "platform/wallet_core/wallet_error.h"
#include "platform/wallet_core/wallet_hash.h"
#include "platform/wallet_core/wallet_sign.h"

#include <iterator>
#include <vector>

namespace zk::wallet {

namespace wallet_tron_detail {

constexpr qint64 kExpiryMs = 600000;  // after the reference block

// Protobuf writing: a key is (field << 3 | wire type); 0 varint, 2 length-delimited.
void varint(QByteArray& out, quint64 v) {
    // The loop tests after writing, so 0 still yields one byte. 300 gives AC 02: the low seven
    // bits 2C with the continuation bit, then 2.
    do {
        unsigned char b = v & 0x7f;
        v >>= 7;
        if (v) b |= 0x80;
        out.append(static_cast<char>(b));
    } while (v);
}

// Field numbers above 15 need a two-byte key, which is why the key goes through varint as well:
// field 18 gives 144, written as 90 01.
void intField(QByteArray& out, int field, quint64 v) {
    if (v == 0) return;  // proto3 leaves defaults out
    varint(out, static_cast<quint64>(field) << 3);
    varint(out, v);
}

void bytesField(QByteArray& out, int field, QByteArrayView bytes) {
    if (bytes.isEmpty()) return;
    varint(out, (static_cast<quint64>(field) << 3) | 2);
    varint(out, static_cast<quint64>(bytes.size()));
    out.append(bytes.toByteArray());
}

[[noreturn]] void refuse(const char* key) {
    throw WalletException(WalletError::failed, QStringLiteral("request.") + QLatin1String(key));
}

// Returns the 21 bytes: the prefix 0x41 and the 20-byte account. refuse never returns, so the
// payload is known to be present at the last line; the key names the request field in the error.
QByteArray addressBytes(const QString& address, const char* key) {
    const std::optional<QByteArray> payload = base58CheckDecode(address);
    if (!address.startsWith(QLatin1Char('T')) || !payload || payload->size() != 21 ||
        static_cast<unsigned char>(payload->at(0)) != 0x41)
        refuse(key);
    return *payload;
}

// A header field that does not decode is reported as request.block_header, whichever of them it
// was.
QByteArray hexField(const QString& hex) {
    const std::optional<QByteArray> bytes = hexDecode(hex);
    if (!bytes) refuse("block_header");
    return *bytes;
}

// A 32-byte big-endian word as 64 hex digits. 1,000,000 exports as 0f 42 40, loses its leading
// zero to become f4240 and is padded with 59 zeros; zero exports no bytes and becomes 64 zeros.
QString word(const BigInt& n) {
    std::vector<unsigned char> bytes;
    if (n > 0) boost::multiprecision::export_bits(n, std::back_inserter(bytes), 8, true);
    QString hex = hexEncode(QByteArrayView(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
    if (hex.startsWith(QLatin1Char('0'))) hex = hex.mid(1);
    return hex.rightJustified(64, QLatin1Char('0'));
}

// The address form of a signed transaction: base58 as it is, hex converted.
std::optional<QString> addressForm(const Json& value) {
    if (!value.is_string()) return std::nullopt;
    const QString text = toQString(value.get<std::string>());
    if (text.startsWith(QLatin1Char('T'))) return text;
    return WalletAddressCheck::tronFromHex(text);
}

// Unsigned is tested first because is_number_integer holds for unsigned values too, and reading
// one above 2^63-1 as qint64 would change it. Fractions, strings and null give none.
std::optional<BigInt> jsonInteger(const Json& value) {
    if (value.is_number_unsigned()) return BigInt(value.get<quint64>());
    if (value.is_number_integer()) return BigInt(value.get<qint64>());
    return std::nullopt;
}

// A missing key and an explicit null count as zero, but a value of another kind, such as the
// string "0", does not.
bool absentOrZero(const Json& object, const char* key) {
    if (!object.contains(key) || object[key].is_null()) return true;
    const Json& v = object[key];
    return v.is_number() && v.get<double>() == 0.0;
}

bool lowerHexDigits(QStringView text) {
    for (const QChar c : text)
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'))) return false;
    return true;
}

}  // namespace wallet_tron_detail

namespace wtd = wallet_tron_detail;

// Drops the 0x04 marker, hashes the remaining 64 bytes with Keccak-256 and puts 0x41 before the
// last 20 bytes of the hash. A compressed key is refused, since its hash would give a different
// address.
QString walletTronAddressOfPublicKey(QByteArrayView publicKey) {
    if (publicKey.size() != 65 || publicKey[0] != 0x04)
        throw ArgumentError(QStringLiteral("publicKey"), QStringLiteral("uncompressed public key"));
    QByteArray payload(1, '\x41');
    payload.append(keccak256(publicKey.sliced(1)).right(20));
    return base58CheckEncode(payload);
}

WalletTronTx walletTronBuild(const TronTransferRequest& request) {
    const TronTransferRequest r = TronTransferRequest::fromChannel(request.toChannel());  // the vault's checks
    const QByteArray owner = wtd::addressBytes(r.from, "from");
    const QByteArray to = wtd::addressBytes(r.to, "to");

    // The reference block's id: SHA-256 of its header, the first 8 bytes replaced by its number.
    QByteArray header;
    // The hash covers these exact bytes, so the fields must stay in ascending order and keep their
    // numbers.
    wtd::intField(header, 1, static_cast<quint64>(r.block.timestamp));
    wtd::bytesField(header, 2, wtd::hexField(r.block.txTrieRoot));
    wtd::bytesField(header, 3, wtd::hexField(r.block.parentHash));
    wtd::intField(header, 7, static_cast<quint64>(r.block.number));
    wtd::bytesField(header, 9, wtd::hexField(r.block.witnessAddress));
    wtd::intField(header, 10, static_cast<quint64>(r.block.version));
    const QByteArray blockHash = sha256(header);
    QByteArray number;
    // Big-endian, eight bytes. The last two become the block reference: number 0x12345678 gives 56
    // 78.
    for (int i = 7; i >= 0; --i) number.append(static_cast<char>((static_cast<quint64>(r.block.number) >> (8 * i)) & 0xff));
    const QByteArray refBlockBytes = number.sliced(6, 2);
    // Bytes 8 to 15 lie behind the part the number replaces, so the plain hash can be sliced
    // without patching the number in.
    const QByteArray refBlockHash = blockHash.sliced(8, 8);
    const qint64 expiration = r.block.timestamp + wtd::kExpiryMs;

    QByteArray value;
    Json valueJson = Json::object();
    QString typeName;
    int typeNumber = 0;
    if (!r.contract) {
        wtd::bytesField(value, 1, owner);
        wtd::bytesField(value, 2, to);
        wtd::intField(value, 3, r.amount.toULongLong());
        typeName = QStringLiteral("TransferContract");
        typeNumber = 1;
        valueJson["amount"] = r.amount.toLongLong();
        valueJson["owner_address"] = hexEncode(owner).toStdString();
        valueJson["to_address"] = hexEncode(to).toStdString();
    } else {
        const QByteArray contract = wtd::addressBytes(*r.contract, "contract");
        // 8 digits of selector, 24 zeros, 40 digits of account without its 0x41 prefix and 64 of
        // amount make 136 digits, the length walletTronSignedMatches expects.
        const QString data = QStringLiteral("a9059cbb") + QString(24, QLatin1Char('0')) + hexEncode(to.sliced(1)) +
                             wtd::word(*parseBigInt(r.amount));
        wtd::bytesField(value, 1, owner);
        wtd::bytesField(value, 2, contract);
        wtd::bytesField(value, 4, *hexDecode(data));
        typeName = QStringLiteral("TriggerSmartContract");
        typeNumber = 31;
        valueJson["data"] = data.toStdString();
        valueJson["owner_address"] = hexEncode(owner).toStdString();
        valueJson["contract_address"] = hexEncode(contract).toStdString();
    }
    // The contract is wrapped as a protobuf Any: this URL names the message type and the
    // serialized value follows it.
    const QString typeUrl = QStringLiteral("type.googleapis.com/protocol.") + typeName;
    QByteArray any;
    wtd::bytesField(any, 1, typeUrl.toUtf8());
    wtd::bytesField(any, 2, value);
    QByteArray contract;
    wtd::intField(contract, 1, static_cast<quint64>(typeNumber));
    wtd::bytesField(contract, 2, any);

    QByteArray raw;
    wtd::bytesField(raw, 1, refBlockBytes);
    wtd::bytesField(raw, 4, refBlockHash);
    wtd::intField(raw, 8, static_cast<quint64>(expiration));
    wtd::bytesField(raw, 11, contract);
    // Both times come from the reference block rather than a clock, so signing the same request
    // later gives the same raw bytes and txid.
    wtd::intField(raw, 14, static_cast<quint64>(r.block.timestamp));
    const qint64 feeLimit = r.feeLimit.toLongLong();
    if (r.contract) wtd::intField(raw, 18, static_cast<quint64>(feeLimit));  // a TRX transfer burns no energy

    WalletTronTx tx;
    tx.rawData = raw;
    tx.txid = hexEncode(sha256(raw));
    // The JSON repeats the values serialized above; a change to one must be made in the other, or
    // raw_data and raw_data_hex would describe different transactions.
    Json contractJson = Json::object();
    contractJson["parameter"] = Json{{"value", valueJson}, {"type_url", typeUrl.toStdString()}};
    contractJson["type"] = typeName.toStdString();
    Json rawJson = Json::object();
    rawJson["contract"] = Json::array({contractJson});
    rawJson["ref_block_bytes"] = hexEncode(refBlockBytes).toStdString();
    rawJson["ref_block_hash"] = hexEncode(refBlockHash).toStdString();
    rawJson["expiration"] = expiration;
    if (r.contract) rawJson["fee_limit"] = feeLimit;
    rawJson["timestamp"] = r.block.timestamp;
    tx.json = Json::object();
    // Tells the node that the addresses in this JSON are hex, not base58.
    tx.json["visible"] = false;
    tx.json["txID"] = tx.txid.toStdString();
    tx.json["raw_data"] = rawJson;
    tx.json["raw_data_hex"] = hexEncode(raw).toStdString();
    return tx;
}

QString walletTronSignTx(const TronTransferRequest& request, const SecureBytes& privateKey) {
    WalletTronTx tx = walletTronBuild(request);
    // The uncompressed form is requested because the address function accepts 65 bytes. A key of
    // another account stops here, before anything is signed.
    if (walletTronAddressOfPublicKey(secp256k1PublicKey(privateKey.view(), false)) != request.from)
        throw WalletException(WalletError::failed, QStringLiteral("request.from is not this wallet"));
    QByteArray signature = secp256k1SignRecoverable(*hexDecode(tx.txid), privateKey.view());
    // Shifts the recovery id in the last byte by 27, so 0 becomes 27 and 1 becomes 28.
    signature[64] = static_cast<char>(27 + static_cast<unsigned char>(signature[64]));
    tx.json["signature"] = Json::array({hexEncode(signature).toStdString()});
    return toQString(tx.json.dump());
}

// Descends from raw_data to the value of its contract and compares that with the request. A
// missing object, an unexpected kind or an exception gives false.
bool walletTronSignedMatches(const TronTransferRequest& request, QStringView signedJson) {
    try {
        const std::optional<Json> json = parseJson(signedJson.toUtf8());
        if (!json || !json->is_object() || !json->contains("raw_data") || !(*json)["raw_data"].is_object())
            return false;
        const Json& raw = (*json)["raw_data"];
        // Exactly one contract, so that no second action can ride along with the requested one.
        if (!raw.contains("contract") || !raw["contract"].is_array() || raw["contract"].size() != 1) return false;
        const Json& element = raw["contract"][0];
        if (!element.is_object() || !element.contains("parameter") || !element["parameter"].is_object()) return false;
        const Json& parameter = element["parameter"];
        if (!parameter.contains("value") || !parameter["value"].is_object()) return false;
        const Json& value = parameter["value"];
        // An address that cannot be converted is an empty optional, which never equals the
        // requested string.
        if (!value.contains("owner_address") || wtd::addressForm(value["owner_address"]) != request.from) return false;
        // A missing limit becomes null, which jsonInteger turns into none: the token branch then
        // refuses, while the TRX branch accepts its absence.
        const Json feeLimit = raw.contains("fee_limit") ? raw["fee_limit"] : Json();
        const bool typed = element.contains("type") && !element["type"].is_null();
        const std::optional<BigInt> requestFee = parseBigInt(request.feeLimit);
        if (!request.contract) {
            if (typed && element["type"] != "TransferContract") return false;
            // An unfamiliar key means the transfer carries something the request did not ask for.
            for (auto it = value.begin(); it != value.end(); ++it)
                if (it.key() != "owner_address" && it.key() != "to_address" && it.key() != "amount") return false;
            if (!value.contains("to_address") || wtd::addressForm(value["to_address"]) != request.to) return false;
            const std::optional<BigInt> amount = value.contains("amount") ? wtd::jsonInteger(value["amount"]) : std::nullopt;
            // Presence is tested separately because two empty optionals compare equal, and an
            // unreadable amount on both sides would pass as a match.
            if (!amount || amount != parseBigInt(request.amount)) return false;
            if (!raw.contains("fee_limit")) return true;
            const std::optional<BigInt> fee = wtd::jsonInteger(feeLimit);
            return fee && fee == requestFee;
        }
        if (typed && element["type"] != "TriggerSmartContract") return false;
        // A token transfer must not also send TRX or another token along with the call.
        if (!wtd::absentOrZero(value, "call_value") || !wtd::absentOrZero(value, "call_token_value")) return false;
        const std::optional<BigInt> fee = wtd::jsonInteger(feeLimit);
        if (!fee || fee != requestFee) return false;
        if (!value.contains("contract_address") || wtd::addressForm(value["contract_address"]) != *request.contract)
            return false;
        if (!value.contains("data") || !value["data"].is_string()) return false;
        // Lower-cased first, so upper-case hex is accepted by the selector and digit tests below.
        QString data = toQString(value["data"].get<std::string>()).toLower();
        if (data.startsWith(QLatin1String("0x"))) data = data.mid(2);
        if (data.size() != 136 || !data.startsWith(QLatin1String("a9059cbb"))) return false;
        const QStringView account = QStringView(data).sliced(8, 64);
        // The 12 bytes before the account must be zero; the remaining 40 digits get the 41 prefix
        // back to form a Tron address.
        if (!account.startsWith(QString(24, QLatin1Char('0'))) || !wtd::lowerHexDigits(account.sliced(24))) return false;
        if (WalletAddressCheck::tronFromHex(QStringLiteral("41") + account.sliced(24).toString()) != request.to) return false;
        const QStringView amountWord = QStringView(data).sliced(72, 64);
        // Checked before parsing, because the parsed result is dereferenced directly.
        if (!wtd::lowerHexDigits(amountWord)) return false;
        return *parseBigIntHex(amountWord) == parseBigInt(request.amount);
    } catch (...) {
        return false;
    }
}

}  // namespace zk::wallet
