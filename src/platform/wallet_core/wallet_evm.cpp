/*
 * Builds, signs and checks EIP-1559 transfers, and turns secp256k1 public keys and signatures into
 * EVM addresses. Signing encodes nine fields, hashes them behind the type byte 0x02, then appends
 * parity, r and s and encodes all twelve. Checking runs the other way: it decodes the twelve
 * fields, compares them with the request, rebuilds the nine-field hash and recovers the signer
 * from it. A change to field order or number padding therefore has to be made in both directions.
 */
#include "platform/wallet_core/wallet_evm.h"

#include "core/json.h"
#include "core/text/big_int.h"
#include "platform/wallet_core/wallet_encoding.h"
#include "platform/wallet_core/wallet_error.h"
#include "platform/wallet_core/wallet_hash.h"
#include "platform/wallet_core/wallet_rlp.h"
#include "platform/wallet_core/wallet_sign.h"

#include <iterator>
#include <vector>

namespace zk::wallet {

namespace wallet_evm_detail {

const BigInt& groupOrder() {
    static const BigInt n = *parseBigIntHex(u"fffffffffffffffffffffffffffffffebaaedce6af48a03bbfd25e8cd0364141");
    return n;
}

// Reads an RLP integer in its shortest form: zero is the empty string, so a lone 0x00 byte, or 5
// written as 00 05, is refused. The 32-byte limit keeps the value within 256 bits. The name
// becomes part of the reason that walletEvmSignedMatches returns.
BigInt rlpInt(const RlpItem& item, const char* name) {
    if (item.isList || item.bytes.size() > 32 || (!item.bytes.isEmpty() && item.bytes[0] == 0))
        throw RlpError(std::string("rlp int ") + name);
    BigInt n = 0;
    if (!item.bytes.isEmpty()) {
        const auto* b = reinterpret_cast<const unsigned char*>(item.bytes.constData());
        boost::multiprecision::import_bits(n, b, b + item.bytes.size(), 8, true);
    }
    return n;
}

QString rlpAddress(const RlpItem& item) {
    if (item.isList || item.bytes.size() != 20) throw RlpError("rlp address to");
    return QStringLiteral("0x") + hexEncode(item.bytes);
}

QByteArray bigEndian(const BigInt& n) {
    std::vector<unsigned char> bytes;
    // Zero is skipped and gives an empty array, matching how rlpInt reads the integer 0.
    if (n > 0) boost::multiprecision::export_bits(n, std::back_inserter(bytes), 8, true);
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

// 64 lower-case hex digits (more for a number past 256 bits, which then matches nothing).
QString word(const BigInt& n) {
    // Ten is "0a", becomes "a" and is padded back to 64 digits; zero starts as an empty string and
    // ends as 64 zeros. rightJustified does not cut a longer text.
    QString hex = hexEncode(bigEndian(n));
    if (hex.startsWith(QLatin1Char('0'))) hex = hex.mid(1);
    return hex.rightJustified(64, QLatin1Char('0'));
}

BigInt decimal(const QString& text) {
    const std::optional<BigInt> n = parseBigInt(text);
    // In walletEvmSignedMatches this exception ends as the reason "decode".
    if (!n || *n < 0) throw std::invalid_argument("not a decimal");
    return *n;
}

// Call data of 68 bytes: a 4-byte selector, 12 zero bytes, the 20-byte recipient and the 32-byte
// amount. recipientHex must be 40 digits without "0x", because the pieces are joined as text
// before decoding.
QByteArray transferData(const QString& recipientHex, const BigInt& amount) {
    return *hexDecode(QStringLiteral("a9059cbb") + QString(24, QLatin1Char('0')) + recipientHex + word(amount));
}

}  // namespace wallet_evm_detail

namespace wev = wallet_evm_detail;

QByteArray eip191Digest(QByteArrayView message) {
    // The literal is split after \x19 because a hex escape takes every hex digit that follows, and
    // the E of "Ethereum" would be read as one.
    QByteArray data("\x19" "Ethereum Signed Message:\n");
    data.append(QByteArray::number(message.size()));
    data.append(message.toByteArray());
    return keccak256(data);
}

QString walletEvmAddressOfPublicKey(QByteArrayView publicKey) {
    if (publicKey.size() != 65 || publicKey[0] != 0x04)
        throw ArgumentError(QStringLiteral("publicKey"), QStringLiteral("uncompressed public key"));
    // The 0x04 prefix is not hashed: the input is the 64 bytes of x and y, and the last 20 of the
    // 32 digest bytes are the address.
    return walletEip55(keccak256(publicKey.sliced(1)).right(20));
}

std::optional<QString> recoverEvmAddress(QByteArrayView digest, QByteArrayView signature) {
    const std::optional<QByteArray> key = recoverUncompressedPubkey(digest, signature);
    if (!key) return std::nullopt;
    return walletEvmAddressOfPublicKey(*key);
}

std::optional<QString> walletEvmSignedMatches(const EvmTransferRequest& request, QStringView raw) {
    try {
        const std::optional<QByteArray> bytes = hexDecode(raw);
        if (!bytes || bytes->size() < 2) return QStringLiteral("hex");
        if (static_cast<unsigned char>(bytes->at(0)) != 0x02) return QStringLiteral("type");
        // Decoding starts after the type byte, and end must equal the input size, so no bytes can
        // follow the list.
        const auto [tx, end] = rlpDecode(*bytes, 1);
        if (end != bytes->size()) return QStringLiteral("trailing");
        if (!tx.isList || tx.items.size() != 12) return QStringLiteral("fields");
        // Index 8 is the access list, the one field that must be a list. The data field depends on
        // this check, since its bytes are read below without rlpInt or rlpAddress.
        for (int i = 0; i < 12; ++i)
            if (i != 8 && tx.items[i].isList) return QStringLiteral("field ") + QString::number(i);
        const QList<RlpItem>& f = tx.items;
        if (wev::rlpInt(f[0], "chain_id") != request.chainId) return QStringLiteral("chain_id");
        if (wev::rlpInt(f[1], "nonce") != request.nonce) return QStringLiteral("nonce");
        if (wev::rlpInt(f[2], "max_priority") != wev::decimal(request.maxPriorityFeePerGas))
            return QStringLiteral("max_priority_fee_per_gas");
        if (wev::rlpInt(f[3], "max_fee") != wev::decimal(request.maxFeePerGas)) return QStringLiteral("max_fee_per_gas");
        if (wev::rlpInt(f[4], "gas_limit") != request.gasLimit) return QStringLiteral("gas_limit");
        // An empty recipient, which would mean contract creation, throws here because the address
        // must have 20 bytes.
        const QString to = wev::rlpAddress(f[5]);
        const BigInt value = wev::rlpInt(f[6], "value");
        const QByteArray& data = f[7].bytes;
        const BigInt amount = wev::decimal(request.amount);
        if (!request.contract) {
            if (to != request.to.toLower()) return QStringLiteral("to");
            if (value != amount) return QStringLiteral("value");
            if (!data.isEmpty()) return QStringLiteral("data");
        } else {
            // In a token transfer the transaction goes to the contract with no native value; the
            // recipient and amount sit in the call data.
            if (to != request.contract->toLower()) return QStringLiteral("contract");
            if (value != 0) return QStringLiteral("value");
            const std::optional<QByteArray> recipient = hexDecode(request.to);
            if (!recipient || recipient->size() != 20) return QStringLiteral("request.to");
            // The same layout as transferData, compared as text, so an amount past 256 bits yields
            // more than 64 digits and fails to match.
            const QString expected = QStringLiteral("a9059cbb") + QString(24, QLatin1Char('0')) +
                                     hexEncode(*recipient) + wev::word(amount);
            if (hexEncode(data) != expected) return QStringLiteral("data");
        }
        if (!f[8].isList || !f[8].items.isEmpty()) return QStringLiteral("access_list");
        const BigInt yParity = wev::rlpInt(f[9], "y_parity");
        const BigInt r = wev::rlpInt(f[10], "r");
        const BigInt s = wev::rlpInt(f[11], "s");
        if (yParity != 0 && yParity != 1) return QStringLiteral("y_parity");
        const BigInt& n = wev::groupOrder();
        // For a valid (r, s), the pair (r, n - s) with the other parity is valid too, so s is held
        // to the lower half to leave one accepted form. The range also keeps both words at 64
        // digits for the decoding below.
        if (!(r > 0 && r < n && s > 0 && s <= (n >> 1))) return QStringLiteral("signature");
        QList<QByteArray> unsignedFields;
        // The received encodings are reused rather than rebuilt, so the hash covers the exact
        // bytes of the nine fields.
        for (int i = 0; i <= 8; ++i) unsignedFields.append(f[i].raw);
        const QByteArray hash = keccak256(QByteArray(1, '\x02') + rlpEncodeList(unsignedFields));
        QByteArray signature = *hexDecode(wev::word(r) + wev::word(s));
        signature.append(static_cast<char>(yParity.convert_to<int>()));
        const std::optional<QString> signer = recoverEvmAddress(hash, signature);
        if (!signer || signer->toLower() != request.from.toLower()) return QStringLiteral("signer");
        return std::nullopt;
    } catch (const RlpError& e) {
        return toQString(e.what());
    } catch (...) {
        return QStringLiteral("decode");
    }
}

QString walletEvmSignTx(const EvmTransferRequest& request, const SecureBytes& privateKey) {
    const EvmTransferRequest r = EvmTransferRequest::fromChannel(request.toChannel());  // the vault's checks
    const QByteArray publicKey = secp256k1PublicKey(privateKey.view(), false);
    // Compared in lower case because the derived address carries EIP-55 mixed case.
    if (walletEvmAddressOfPublicKey(publicKey).toLower() != r.from.toLower())
        throw WalletException(WalletError::failed, QStringLiteral("request.from is not this wallet"));
    const BigInt amount = wev::decimal(r.amount);
    // The order must stay that of f[0] to f[11] in walletEvmSignedMatches.
    QList<QByteArray> fields{
        rlpEncodeUint(static_cast<quint64>(r.chainId)),
        rlpEncodeUint(static_cast<quint64>(r.nonce)),
        rlpEncodeUint(wev::bigEndian(wev::decimal(r.maxPriorityFeePerGas))),
        rlpEncodeUint(wev::bigEndian(wev::decimal(r.maxFeePerGas))),
        rlpEncodeUint(static_cast<quint64>(r.gasLimit)),
    };
    if (!r.contract) {
        fields << rlpEncodeBytes(*hexDecode(r.to)) << rlpEncodeUint(wev::bigEndian(amount)) << rlpEncodeBytes({});
    } else {
        fields << rlpEncodeBytes(*hexDecode(*r.contract)) << rlpEncodeUint(quint64{0})
               << rlpEncodeBytes(wev::transferData(r.to.mid(2).toLower(), amount));
    }
    fields << rlpEncodeList({});  // no access list
    // Hashed while the list still holds nine fields; the signature is appended afterwards and is
    // not part of what is signed.
    const QByteArray hash = keccak256(QByteArray(1, '\x02') + rlpEncodeList(fields));
    const QByteArray signature = secp256k1SignRecoverable(hash, privateKey.view());
    // The signature is r, s and the recovery id, which serves as the y parity. r and s are written
    // as integers, since rlpInt refuses a leading zero byte.
    fields << rlpEncodeUint(static_cast<quint64>(static_cast<unsigned char>(signature[64])))
           << rlpEncodeUint(signature.first(32)) << rlpEncodeUint(signature.sliced(32, 32));
    return QStringLiteral("0x") + hexEncode(QByteArray(1, '\x02') + rlpEncodeList(fields));
}

}  // namespace zk::wallet
