/*
 * Decodes raw signed transactions of EVM chains, Tron, Solana and Bitcoin and reports who pays
 * whom, taking these facts from the signed bytes. Each verifier starts with a refusal in its
 * verdict and clears it as its last step, so an early return refuses, and the half-filled tx of
 * such a verdict means nothing. The helpers in chain_verify_detail read bytes by a position the
 * caller owns and answer an empty optional on malformed input. Signatures are checked by
 * recovering the key (EVM, Tron) or against a key named in the transaction (Solana, Bitcoin). Only
 * the Bitcoin verifier needs outside knowledge, the values of the spent outputs, which valueOf
 * supplies.
 */
#include "peer/chain_verify.h"

#include "core/text/big_int.h"
#include "platform/wallet_core/wallet_btc.h"
#include "platform/wallet_core/wallet_encoding.h"
#include "platform/wallet_core/wallet_hash.h"

#include <secp256k1.h>
#include <secp256k1_recovery.h>
#include <sodium.h>

#include <QCryptographicHash>

#include <algorithm>
#include <climits>

namespace zk::peer {

namespace chain_verify_detail {

const QString kRejected = QStringLiteral("wallet.rejected");

// One context for the whole process, made at the first call and kept until exit. The
// initialisation of a local static is thread-safe.
secp256k1_context* ctx() {
    static secp256k1_context* const c = secp256k1_context_create(SECP256K1_CONTEXT_NONE);
    return c;
}

// Borrows the array's memory: the pointer holds only while b lives and is not changed.
const unsigned char* u8(const QByteArray& b) { return reinterpret_cast<const unsigned char*>(b.constData()); }

// Keccak_256 is the older padding that Ethereum and Tron use. Qt's Sha3_256 gives other digests,
// hence other addresses and ids.
QByteArray keccak(const QByteArray& data) { return QCryptographicHash::hash(data, QCryptographicHash::Keccak_256); }
QByteArray sha(const QByteArray& data) { return QCryptographicHash::hash(data, QCryptographicHash::Sha256); }
QByteArray dsha(const QByteArray& data) { return sha(sha(data)); }

// Goes through BigInt because token amounts fill up to 32 bytes. Bytes 01 00 give "256"; an empty
// array gives "0", which suits RLP, where zero is an empty string.
QString decimal(const QByteArray& bigEndian) {
    BigInt v = 0;
    for (char c : bigEndian) v = v * 256 + static_cast<unsigned char>(c);
    return QString::fromStdString(v.str());
}

// The uncompressed key that made a 64-byte r||s with a recovery id over a digest; empty when none.
QByteArray recover(const QByteArray& digest, const QByteArray& rs, int recid) {
    // The library reads 64 and 32 bytes without being told a length, so the sizes must be checked
    // first. It would also take recovery ids 2 and 3; those are refused here.
    if (rs.size() != 64 || digest.size() != 32 || recid < 0 || recid > 1) return {};
    secp256k1_ecdsa_recoverable_signature sig;
    secp256k1_pubkey pub;
    if (!secp256k1_ecdsa_recoverable_signature_parse_compact(ctx(), &sig, u8(rs), recid) ||
        !secp256k1_ecdsa_recover(ctx(), &pub, &sig, u8(digest)))
        return {};
    unsigned char out[65];
    size_t len = sizeof out;
    // Writes 65 bytes: the tag 0x04, then X and Y. Callers drop the tag with mid(1) before they
    // hash the key into an address.
    secp256k1_ec_pubkey_serialize(ctx(), out, &len, &pub, SECP256K1_EC_UNCOMPRESSED);
    return QByteArray(reinterpret_cast<const char*>(out), int(len));
}

// ---- RLP ----

struct RlpItem {
    bool list = false;
    QByteArray payload;  // a string's bytes or a list's encoded items
    QByteArray raw;      // the whole encoding
};

// Reads one item at pos; none when the bytes are not canonical RLP.
std::optional<RlpItem> rlpRead(const QByteArray& in, qsizetype& pos) {
    // pos moves only when an item was read in full; after a failure it still stands at the item's
    // start.
    if (pos >= in.size()) return std::nullopt;
    const qsizetype start = pos;
    const int b = static_cast<unsigned char>(in[pos]);
    qsizetype len = 0;
    qsizetype head = 1;
    bool list = false;
    // A byte below 0x80 is its own encoding, so payload and raw are the same single byte.
    if (b < 0x80) {
        ++pos;
        return RlpItem{false, in.mid(start, 1), in.mid(start, 1)};
    }
    if (b <= 0xb7) {
        len = b - 0x80;
    } else if (b <= 0xbf || (b >= 0xf8)) {
        // The long form: the first byte tells how many length bytes follow. 0xb8 and 0xf8 both
        // give n = 1, for a string and a list.
        const int n = b <= 0xbf ? b - 0xb7 : b - 0xf7;
        list = b >= 0xf8;
        // Four length bytes at most keep len far from overflow in a 64-bit qsizetype. The size
        // test must stand before the look at in[start + 1], where a leading zero is not canonical.
        if (n > 4 || start + 1 + n > in.size() || in[start + 1] == 0) return std::nullopt;
        for (int i = 0; i < n; ++i) len = (len << 8) | static_cast<unsigned char>(in[start + 1 + i]);
        // Payloads under 56 bytes have a short form, so the long form is refused for them: f8 38
        // (56 bytes) passes, f8 37 does not.
        if (len < 56) return std::nullopt;
        head = 1 + n;
    } else {
        len = b - 0xc0;
        list = true;
    }
    if (start + head + len > in.size()) return std::nullopt;
    // Such a byte has to stand alone: 81 05 is refused, since 05 already encodes it. With two
    // encodings allowed, one value could have several hashes.
    if (!list && len == 1 && static_cast<unsigned char>(in[start + head]) < 0x80) return std::nullopt;
    pos = start + head + len;
    return RlpItem{list, in.mid(start + head, len), in.mid(start, head + len)};
}

// Splits one level only; a nested list stays encoded in its item's payload. The items must fill
// the payload exactly, and an empty payload gives an empty list, not a failure.
std::optional<QList<RlpItem>> rlpItems(const QByteArray& payload) {
    QList<RlpItem> items;
    qsizetype pos = 0;
    while (pos < payload.size()) {
        auto item = rlpRead(payload, pos);
        if (!item) return std::nullopt;
        items << *item;
    }
    return items;
}

// Builds the header the way rlpRead takes it apart. 55 bytes get the header f7; 300 bytes (0x012c)
// get f9 01 2c, as the loop prepends 2c and then 01.
QByteArray rlpListOf(const QByteArray& payload) {
    if (payload.size() < 56) return QByteArray(1, char(0xc0 + payload.size())) + payload;
    QByteArray len;
    for (qsizetype n = payload.size(); n > 0; n >>= 8) len.prepend(char(n & 0xff));
    return QByteArray(1, char(0xf7 + len.size())) + len + payload;
}

// A canonical integer: no leading zero byte, at most 32 bytes.
bool rlpInt(const RlpItem& item) {
    // Zero is the empty payload, so even a single 00 byte is refused. The limit of 32 bytes also
    // keeps the padding count in verifyEvmTx from going negative.
    return !item.list && item.payload.size() <= 32 && (item.payload.isEmpty() || item.payload[0] != 0);
}

// Up to seven bytes always give a non-negative result; verifyEvmTx holds the chain id and the
// nonce to that size.
qint64 small(const QByteArray& bigEndian) {
    qint64 v = 0;
    for (char c : bigEndian) v = (v << 8) | static_cast<unsigned char>(c);
    return v;
}

// ---- protobuf (the few fields a Tron transfer uses) ----

struct PbField {
    // varint is filled for wire type 0 and bytes for wire type 2. Fixed-width fields (1 and 5)
    // keep just their number and wire type.
    int number = 0;
    int wire = 0;
    quint64 varint = 0;
    QByteArray bytes;
};

// The low seven bits come first: ac 02 is 44 + (2 << 7) = 300. Ten bytes at most are read; none is
// answered when the last of them, or the input's end, still promises more. pos has moved even
// then.
std::optional<quint64> pbVarint(const QByteArray& in, qsizetype& pos) {
    quint64 v = 0;
    for (int shift = 0; shift < 64 && pos < in.size(); shift += 7) {
        const auto b = static_cast<unsigned char>(in[pos++]);
        v |= quint64(b & 0x7f) << shift;
        if (!(b & 0x80)) return v;
    }
    return std::nullopt;
}

// Reads one level; an embedded message stays in bytes until the caller passes it here again, as
// verifyTronTx does on its way down to the transfer.
std::optional<QList<PbField>> pbFields(const QByteArray& in) {
    QList<PbField> out;
    qsizetype pos = 0;
    while (pos < in.size()) {
        const auto tag = pbVarint(in, pos);
        if (!tag) return std::nullopt;
        PbField f;
        // The tag 5a (90) splits into field 11 and wire type 2, the entry verifyTronTx looks for
        // as a contract.
        f.number = int(*tag >> 3);
        f.wire = int(*tag & 7);
        if (f.wire == 0) {
            const auto v = pbVarint(in, pos);
            if (!v) return std::nullopt;
            f.varint = *v;
        } else if (f.wire == 2) {
            const auto len = pbVarint(in, pos);
            // Compared unsigned with the bytes left, so a huge length is refused before the casts
            // below could turn it negative.
            if (!len || *len > quint64(in.size() - pos)) return std::nullopt;
            f.bytes = in.mid(pos, qsizetype(*len));
            pos += qsizetype(*len);
        } else if (f.wire == 1 || f.wire == 5) {
            const int n = f.wire == 1 ? 8 : 4;
            if (pos + n > in.size()) return std::nullopt;
            pos += n;
        } else {
            // Group markers and the undefined wire types carry no length to skip by, so nothing
            // after them could be read.
            return std::nullopt;
        }
        out << f;
    }
    return out;
}

// The pointer leads into fields, so that list must outlive it and stay unchanged.
const PbField* pbFirst(const QList<PbField>& fields, int number, int wire) {
    for (const PbField& f : fields)
        if (f.number == number && f.wire == wire) return &f;
    return nullptr;
}

// Expects the prefix byte already in front of the 20-byte hash. The token branch of verifyTronTx
// therefore adds 0x41 itself.
QString tronAddress(const QByteArray& raw21) { return wallet::base58CheckEncode(raw21); }

}  // namespace chain_verify_detail

// Accepts a type 2 transaction that either sends coins without data or calls a token's transfer.
// The sender is not compared with an expected one: altered bytes recover another key and so show
// another sender.
ChainVerdict verifyEvmTx(const QString& raw) {
    using namespace chain_verify_detail;
    ChainVerdict out;
    out.refused = kRejected;
    if (!raw.startsWith(QLatin1String("0x02"))) return out;
    const std::optional<QByteArray> bytes = wallet::hexDecode(QStringView(raw).mid(2));
    if (!bytes || bytes->size() < 2) return out;
    // Byte 0 is the type; the RLP list starts right behind it and must reach the last byte.
    qsizetype pos = 1;
    const auto envelope = rlpRead(*bytes, pos);
    if (!envelope || !envelope->list || pos != bytes->size()) return out;
    const auto f = rlpItems(envelope->payload);
    // chain id, nonce, tip, fee cap, gas, to, value, data, access list, y parity, r, s
    if (!f || f->size() != 12) return out;
    for (int i : {0, 1, 2, 3, 4, 6, 9, 10, 11})
        if (!rlpInt((*f)[i])) return out;
    // Chain id, nonce and gas stay below 2^56, which small() can hold without touching the sign.
    if ((*f)[0].payload.size() > 7 || (*f)[1].payload.size() > 7 || (*f)[4].payload.size() > 7) return out;
    // The recipient must be exactly 20 bytes, so a contract creation, whose field is empty, is
    // refused.
    if ((*f)[5].list || (*f)[5].payload.size() != 20 || (*f)[7].list || !(*f)[8].list) return out;
    QByteArray unsigned9;
    // The signature covers the first nine fields. Joining their raw encodings reuses the very
    // bytes that were signed instead of encoding the values again.
    for (int i = 0; i < 9; ++i) unsigned9 += (*f)[i].raw;
    const QByteArray digest = keccak(QByteArray(1, char(0x02)) + rlpListOf(unsigned9));
    // RLP integers lose their leading zeros, while recover wants r and s at 32 bytes each.
    const auto pad = [](QByteArray b) { return QByteArray(32 - b.size(), '\0') + b; };
    const qint64 parity = small((*f)[9].payload);
    const QByteArray key = recover(digest, pad((*f)[10].payload) + pad((*f)[11].payload), int(parity));
    if (key.isEmpty() || parity > 1) return out;
    ChainTx& tx = out.tx;
    tx.sender = QStringLiteral("0x") + QString::fromLatin1(keccak(key.mid(1)).right(20).toHex());
    tx.chainId = small((*f)[0].payload);
    tx.nonce = small((*f)[1].payload);
    // The most the transaction may cost in fees, gas limit times fee cap: 21000 * 30000000000
    // gives "630000000000000". BigInt is needed because the cap may fill 32 bytes.
    tx.fee = QString::fromStdString((parseBigInt(decimal((*f)[4].payload)).value_or(0) *
                                     parseBigInt(decimal((*f)[3].payload)).value_or(0)).str());
    const QByteArray to = (*f)[5].payload;
    const QByteArray data = (*f)[7].payload;
    if (data.isEmpty()) {
        tx.to = QStringLiteral("0x") + QString::fromLatin1(to.toHex());
        tx.amount = decimal((*f)[6].payload);
    } else if (data.size() == 68 && data.startsWith(QByteArray::fromHex("a9059cbb")) && (*f)[6].payload.isEmpty()) {
        // transfer(address,uint256) of a token
        if (data.mid(4, 12) != QByteArray(12, '\0')) return out;
        // For a token the transaction's recipient is the contract. The real payee is the last 20
        // bytes of the first 32-byte argument, behind 4 selector and 12 zero bytes.
        tx.contract = QStringLiteral("0x") + QString::fromLatin1(to.toHex());
        tx.to = QStringLiteral("0x") + QString::fromLatin1(data.mid(16, 20).toHex());
        tx.amount = decimal(data.mid(36, 32));
    } else {
        // Any other call data is refused, since its effect could not be told as a payee and an
        // amount.
        return out;
    }
    // Hashes the whole transaction, type byte and signature included, unlike the digest above.
    tx.txid = QStringLiteral("0x") + QString::fromLatin1(keccak(*bytes).toHex());
    out.refused.reset();
    return out;
}

// Trusts only raw_data_hex for the payment: the fields are read from the signed protobuf, and a
// decoded copy elsewhere in the JSON is not looked at.
ChainVerdict verifyTronTx(const Json& json) {
    using namespace chain_verify_detail;
    ChainVerdict out;
    out.refused = kRejected;
    if (!json.is_object()) return out;
    // A missing key and a value that is no string both give an empty string, which the checks
    // below refuse.
    const auto str = [&](const char* k) {
        const auto it = json.find(k);
        return it != json.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
    };
    const std::optional<QByteArray> raw = wallet::hexDecode(str("raw_data_hex"));
    const auto sigs = json.find("signature");
    // One owner key signs a plain transfer.
    if (!raw || raw->isEmpty() || sigs == json.end() || !sigs->is_array() || sigs->size() != 1 || !(*sigs)[0].is_string())
        return out;
    // This hash is both the transaction's id and the digest that the owner signed, so the stated
    // txID has to match it.
    const QByteArray id = sha(*raw);
    if (str("txID").compare(QString::fromLatin1(id.toHex()), Qt::CaseInsensitive) != 0) return out;
    const std::optional<QByteArray> sig = wallet::hexDecode(QString::fromStdString((*sigs)[0].get<std::string>()));
    if (!sig || sig->size() != 65) return out;
    int recid = static_cast<unsigned char>((*sig)[64]);
    // Wallets write the recovery byte as 0 and 1 or as 27 and 28. Both end as 0 or 1 here; recover
    // refuses the rest.
    if (recid >= 27) recid -= 27;
    const QByteArray key = recover(id, sig->left(64), recid);
    if (key.isEmpty()) return out;
    // The same 21-byte form as the owner field, so the two can be compared directly further down.
    const QByteArray signer = QByteArray(1, char(0x41)) + keccak(key.mid(1)).right(20);

    const auto fields = pbFields(*raw);
    if (!fields) return out;
    // The pointers lead into *fields, which stays alive to the end of the function. Exactly one
    // contract is accepted, so no second action can hide behind the reported one.
    QList<const PbField*> contracts;
    for (const PbField& f : *fields)
        if (f.number == 11 && f.wire == 2) contracts << &f;
    if (contracts.size() != 1) return out;
    const auto contract = pbFields(contracts.first()->bytes);
    if (!contract) return out;
    const PbField* type = pbFirst(*contract, 1, 0);
    const PbField* param = pbFirst(*contract, 2, 2);
    if (!type || !param) return out;
    // The parameter is a protobuf Any, whose field 2 holds the encoded transfer. A failure on any
    // of these levels leaves body empty and ends in the one check below.
    const auto any = pbFields(param->bytes);
    const PbField* value = any ? pbFirst(*any, 2, 2) : nullptr;
    const auto body = value ? pbFields(value->bytes) : std::nullopt;
    if (!body) return out;
    const PbField* owner = pbFirst(*body, 1, 2);
    const PbField* target = pbFirst(*body, 2, 2);
    // The owner named in the transfer must be the key that signed; otherwise one account could
    // report a payment from another.
    if (!owner || owner->bytes != signer || !target || target->bytes.size() != 21) return out;
    ChainTx& tx = out.tx;
    tx.sender = tronAddress(signer);
    if (type->varint == 1) {  // a coin transfer
        const PbField* amount = pbFirst(*body, 3, 0);
        // A negative int64 travels as a varint above LLONG_MAX, so this limit refuses it along
        // with zero.
        if (!amount || amount->varint == 0 || amount->varint > quint64(LLONG_MAX)) return out;
        tx.to = tronAddress(target->bytes);
        tx.amount = QString::number(amount->varint);
    } else if (type->varint == 31) {  // a token's transfer(address,uint256)
        const PbField* data = pbFirst(*body, 4, 2);
        if (!data || data->bytes.size() != 68 || !data->bytes.startsWith(QByteArray::fromHex("a9059cbb"))) return out;
        if (data->bytes.mid(4, 12) != QByteArray(12, '\0')) return out;
        tx.contract = tronAddress(target->bytes);
        // The argument carries a bare 20-byte address; Tron's prefix is put back before encoding.
        tx.to = tronAddress(QByteArray(1, char(0x41)) + data->bytes.mid(16, 20));
        tx.amount = decimal(data->bytes.mid(36, 32));
    } else {
        return out;
    }
    tx.txid = QString::fromLatin1(id.toHex());
    out.refused.reset();
    return out;
}

namespace chain_verify_detail {

// Solana's compact-u16 length.
std::optional<int> shortVec(const QByteArray& in, qsizetype& pos) {
    // Seven bits a byte, low bits first: 80 01 is 128. Three bytes give at most 21 bits, so v
    // cannot overflow.
    int v = 0;
    for (int i = 0; i < 3 && pos < in.size(); ++i) {
        const auto b = static_cast<unsigned char>(in[pos++]);
        v |= (b & 0x7f) << (7 * i);
        if (!(b & 0x80)) return v;
    }
    return std::nullopt;
}

// The caller must make sure that eight bytes stand at that offset; the exact data sizes tested in
// verifySolTx do so.
quint64 le64(const QByteArray& b, qsizetype at) {
    quint64 v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
    return v;
}

}  // namespace chain_verify_detail

ChainVerdict verifySolTx(const QString& raw) {
    using namespace chain_verify_detail;
    ChainVerdict out;
    out.refused = kRejected;
    // Bad Base64 decodes to an empty array, which fails at the signature count.
    const QByteArray bytes = QByteArray::fromBase64(raw.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    qsizetype pos = 0;
    const auto nsig = shortVec(bytes, pos);
    if (!nsig || *nsig < 1 || pos + qsizetype(*nsig) * 64 > bytes.size()) return out;
    QList<QByteArray> sigs;
    for (int i = 0; i < *nsig; ++i) sigs << bytes.mid(pos + qsizetype(i) * 64, 64);
    pos += qsizetype(*nsig) * 64;
    // The signatures cover all that follows them, the version byte included, so message is kept
    // whole and m walks over it.
    const QByteArray message = bytes.mid(pos);
    qsizetype m = 0;
    // A set high bit marks a versioned message, with 0x80 for version 0. Without it the first byte
    // is already the header's signature count.
    if (!message.isEmpty() && (static_cast<unsigned char>(message[0]) & 0x80)) {
        if (static_cast<unsigned char>(message[0]) != 0x80) return out;  // only version 0
        m = 1;
    }
    if (m + 3 > message.size()) return out;
    const int required = static_cast<unsigned char>(message[m]);
    m += 3;
    const auto nkeys = shortVec(message, m);
    // The extra 32 bytes are the blockhash behind the keys. Having at least as many keys as
    // signatures makes keys[i] valid in the check below.
    if (!nkeys || required != *nsig || *nkeys < required || m + qsizetype(*nkeys) * 32 + 32 > message.size()) return out;
    QList<QByteArray> keys;
    for (int i = 0; i < *nkeys; ++i) keys << message.mid(m + qsizetype(i) * 32, 32);
    m += qsizetype(*nkeys) * 32;
    const QByteArray blockhash = message.mid(m, 32);
    m += 32;
    // Signature i belongs to key i, since the signers stand first in the key list.
    for (int i = 0; i < required; ++i)
        if (crypto_sign_verify_detached(u8(sigs[i]), u8(message), size_t(message.size()), u8(keys[i])) != 0) return out;
    const auto ninstr = shortVec(message, m);
    if (!ninstr) return out;
    const QByteArray system(32, '\0');
    const QByteArray tokenProgram = wallet::base58Decode(u"TokenkegQfeZyiNwAJbNbGKPFXCWuBvf9Ss623VQ5DA").value_or(QByteArray());
    ChainTx& tx = out.tx;
    bool paid = false;
    for (int i = 0; i < *ninstr; ++i) {
        if (m >= message.size()) return out;
        const int program = static_cast<unsigned char>(message[m++]);
        const auto nacc = shortVec(message, m);
        if (!nacc || m + *nacc > message.size()) return out;
        QList<int> acc;
        for (int a = 0; a < *nacc; ++a) acc << static_cast<unsigned char>(message[m + a]);
        m += *nacc;
        const auto ndata = shortVec(message, m);
        if (!ndata || m + *ndata > message.size()) return out;
        const QByteArray data = message.mid(m, *ndata);
        m += *ndata;
        // Indexes must fall within the keys listed in the message itself; accounts that version 0
        // loads from lookup tables are refused.
        if (program >= keys.size()) return out;
        for (int a : acc)
            if (a >= keys.size()) return out;
        // Stands after the bounds checks, so instructions behind the payment are still walked and
        // a malformed one still refuses the transaction.
        if (paid) continue;
        const auto key58 = [&](int index) { return wallet::base58Encode(keys[index]); };
        // Four bytes of instruction number 2, then the amount in little-endian: 02000000
        // 40420f0000000000 pays 1000000. Account 0 pays and account 1 receives.
        if (keys[program] == system && data.size() == 12 && data.startsWith(QByteArray::fromHex("02000000")) && acc.size() >= 2) {
            tx.to = key58(acc[1]);
            tx.amount = QString::number(le64(data, 4));
            paid = true;
        } else if (keys[program] == tokenProgram && data.size() == 10 && data[0] == 12 && acc.size() >= 4) {
            // The checked token transfer lists source, mint, destination and owner, so tx.to is a
            // token account and not the wallet behind it.
            tx.contract = key58(acc[1]);
            tx.to = key58(acc[2]);
            tx.amount = QString::number(le64(data, 1));
            paid = true;
        } else if (keys[program] == tokenProgram && data.size() == 9 && data[0] == 3 && acc.size() >= 3) {
            tx.to = key58(acc[1]);  // no mint named: the balance is not checked
            paid = true;
        }
    }
    if (!paid || m > message.size()) return out;
    // The first key is the fee payer, and its signature serves as the transaction's id.
    tx.sender = wallet::base58Encode(keys[0]);
    tx.blockhash = wallet::base58Encode(blockhash);
    tx.txid = wallet::base58Encode(sigs[0]);
    out.refused.reset();
    return out;
}

namespace chain_verify_detail {

// A failed read clears ok for good: later reads give empty bytes or 0 and do not move. Callers may
// thus read several values and test ok once, before they rely on any. The input is held by
// reference and must outlive the reader.
struct Reader {
    const QByteArray& in;
    qsizetype pos = 0;
    bool ok = true;
    QByteArray take(qsizetype n) {
        if (!ok || n < 0 || pos + n > in.size()) {
            ok = false;
            return {};
        }
        pos += n;
        return in.mid(pos - n, n);
    }
    quint64 le(int n) {
        const QByteArray b = take(n);
        quint64 v = 0;
        for (qsizetype i = b.size() - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[i]);
        return v;
    }
    // Bitcoin's count: one byte below fd, else a marker and 2, 4 or 8 bytes. fd e8 03 is 1000.
    quint64 varint() {
        const quint64 first = le(1);
        if (first < 0xfd) return first;
        return le(first == 0xfd ? 2 : first == 0xfe ? 4 : 8);
    }
};

QByteArray varintOf(quint64 n) {
    if (n < 0xfd) return QByteArray(1, char(n));
    QByteArray b(1, char(0xfd));
    b += char(n & 0xff);
    b += char((n >> 8) & 0xff);
    return b;
}

// A DER signature with the sighash byte checked against the digest and a compressed key.
bool ecdsaVerifies(const QByteArray& der, const QByteArray& pub, const QByteArray& digest) {
    // der must come without its trailing sighash byte, which is not part of DER; verifyBtcTx chops
    // it off after testing it.
    secp256k1_ecdsa_signature sig;
    secp256k1_pubkey key;
    if (!secp256k1_ec_pubkey_parse(ctx(), &key, u8(pub), size_t(pub.size())) ||
        !secp256k1_ecdsa_signature_parse_der(ctx(), &sig, u8(der), size_t(der.size())))
        return false;
    // The chain takes only the low-S form.
    if (secp256k1_ecdsa_signature_normalize(ctx(), nullptr, &sig)) return false;
    return secp256k1_ecdsa_verify(ctx(), &sig, u8(digest), &key) == 1;
}

}  // namespace chain_verify_detail

// Accepts a segwit transaction whose inputs all belong to one key. valueOf takes an output's id as
// "txid:index" and answers its value, or none when it may not be spent.
ChainVerdict verifyBtcTx(const QString& raw, bool testnet, const std::function<std::optional<qint64>(const QString&)>& valueOf) {
    using namespace chain_verify_detail;
    ChainVerdict out;
    out.refused = kRejected;
    const std::optional<QByteArray> bytes = wallet::hexDecode(raw);
    if (!bytes) return out;
    Reader r{*bytes};
    const QByteArray version = r.take(4);
    if (r.take(2) != QByteArray::fromHex("0001")) return out;  // segwit only
    // From here to inEnd lie the inputs and outputs with their counts, which the id at the end
    // hashes again unchanged.
    const qsizetype inStart = r.pos;
    const quint64 nin = r.varint();
    if (!r.ok || nin == 0 || nin > 1000) return out;
    struct In {
        QByteArray outpoint, sequence;
        QString id;
    };
    QList<In> ins;
    for (quint64 i = 0; i < nin && r.ok; ++i) {
        In in;
        in.outpoint = r.take(36);
        if (r.varint() != 0) return out;  // native segwit spends carry no script
        in.sequence = r.take(4);
        // Transaction ids are shown with their bytes reversed, so the hash is turned round to
        // match the ids valueOf knows.
        QByteArray prev = in.outpoint.left(32);
        std::reverse(prev.begin(), prev.end());
        const quint64 vout = Reader{in.outpoint.mid(32)}.le(4);
        in.id = QString::fromLatin1(prev.toHex()) + u':' + QString::number(vout);
        ins << in;
    }
    const quint64 nout = r.varint();
    if (!r.ok || nout == 0 || nout > 1000) return out;
    QByteArray outputs;
    QList<std::pair<qint64, QByteArray>> outs;
    for (quint64 i = 0; i < nout && r.ok; ++i) {
        const qsizetype at = r.pos;
        const qint64 value = qint64(r.le(8));
        const QByteArray script = r.take(qsizetype(r.varint()));
        // Collects the outputs as serialised, without their count, since the signed digest hashes
        // just that.
        outputs += bytes->mid(at, r.pos - at);
        outs << std::pair{value, script};
    }
    const qsizetype inEnd = r.pos;
    QList<QList<QByteArray>> witness;
    for (quint64 i = 0; i < nin && r.ok; ++i) {
        QList<QByteArray> items;
        const quint64 n = r.varint();
        // Reading stops at 16 items to bound the work. A longer witness is refused in any case, as
        // each input must have exactly two.
        for (quint64 k = 0; k < n && r.ok && k < 16; ++k) items << r.take(qsizetype(r.varint()));
        witness << items;
    }
    const QByteArray lockTime = r.take(4);
    // Trailing bytes are refused too. Past this point witness has one entry for each input, so
    // indexing it by i is valid.
    if (!r.ok || r.pos != bytes->size()) return out;

    QByteArray prevouts, sequences;
    for (const In& in : ins) {
        prevouts += in.outpoint;
        sequences += in.sequence;
    }
    ChainTx& tx = out.tx;
    QByteArray owner;
    qint64 spent = 0;
    for (qsizetype i = 0; i < ins.size(); ++i) {
        const std::optional<qint64> value = valueOf(ins[i].id);
        if (!value) return out;  // not offered, or spent already
        spent += *value;
        // A signature and a compressed key are what a P2WPKH spend carries; nine bytes are the
        // shortest DER signature plus its sighash byte.
        if (witness[i].size() != 2 || witness[i][1].size() != 33 || witness[i][0].size() < 9) return out;
        const QByteArray& sig = witness[i][0];
        if (static_cast<unsigned char>(sig.back()) != 0x01) return out;  // SIGHASH_ALL
        const QByteArray& pub = witness[i][1];
        // One owner for all inputs gives the transaction a single sender and lets change be told
        // from payments below.
        if (!owner.isEmpty() && owner != pub) return out;
        owner = pub;
        const QByteArray pkh = wallet::walletHash160(pub);
        QByteArray amount;
        for (int b = 0; b < 8; ++b) amount += char((quint64(*value) >> (8 * b)) & 0xff);
        // The digest signed for this input, in the order the segwit rules fix. It includes the
        // spent value, which the transaction itself does not carry, so a wrong answer from valueOf
        // makes the signature fail.
        const QByteArray preimage = version + dsha(prevouts) + dsha(sequences) + ins[i].outpoint +
                                    QByteArray::fromHex("1976a914") + pkh + QByteArray::fromHex("88ac") + amount +
                                    ins[i].sequence + dsha(outputs) + lockTime + QByteArray::fromHex("01000000");
        if (!ecdsaVerifies(sig.chopped(1), pub, dsha(preimage))) return out;
        tx.inputs << ins[i].id;
    }
    const QByteArray ownScript = QByteArray::fromHex("0014") + wallet::walletHash160(owner);
    qint64 paid = 0;
    qint64 total = 0;
    for (qsizetype i = 0; i < outs.size(); ++i) {
        // An output back to the owner's script is change. With inputs of 10000, 7000 to another
        // script and 2500 back, amount is "7000" and fee "500".
        const bool own = outs[i].second == ownScript;
        if (outs[i].first < 0) return out;
        total += outs[i].first;
        if (!own) {
            paid += outs[i].first;
            // The first foreign output's script in hex, not an address. It stays unset when all
            // outputs return to the owner.
            if (tx.to.isEmpty()) tx.to = QString::fromLatin1(outs[i].second.toHex());
        }
        tx.outputs << ChainOutput{int(i), outs[i].first, own};
    }
    // Has its own key, as the transaction is well signed but pays out more than it spends.
    if (total > spent) {
        out.refused = QStringLiteral("wallet.invalid_amount");
        return out;
    }
    tx.sender = wallet::walletP2wpkh(owner, testnet);
    tx.amount = QString::number(paid);
    tx.fee = QString::number(spent - total);
    // Leaves out the segwit marker, flag and witnesses, so the id does not depend on the
    // signatures.
    QByteArray id = dsha(version + bytes->mid(inStart, inEnd - inStart) + lockTime);
    std::reverse(id.begin(), id.end());
    tx.txid = QString::fromLatin1(id.toHex());
    out.refused.reset();
    return out;
}

}  // namespace zk::peer
