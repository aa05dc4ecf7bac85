// The test peer takes a broadcast only as a chain would: transactions signed
// here with known keys per family are accepted once, and a changed amount,
// recipient or signature, a used nonce or input, a stale blockhash and a
// short balance are refused.
#include "peer/wallet_peer.h"
#include "platform/wallet_core/wallet_btc.h"
#include "platform/wallet_core/wallet_hash.h"

#include <secp256k1.h>
#include <secp256k1_recovery.h>
#include <sodium.h>

#include <QCryptographicHash>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace zk::peer {
namespace {

// The single account that every address is registered to and every broadcast is sent as.
const QString kSn = QStringLiteral("1001");

QByteArray keccak(const QByteArray& d) { return QCryptographicHash::hash(d, QCryptographicHash::Keccak_256); }

secp256k1_context* ctx() {
    // Created on first use and kept for the whole run, so all the helpers share one context and
    // none of them frees it.
    static secp256k1_context* const c = secp256k1_context_create(SECP256K1_CONTEXT_SIGN | SECP256K1_CONTEXT_VERIFY);
    return c;
}

// Points into the array's own buffer, so the result is good only while that array lives and is not
// changed. Passing it straight into a call, as done here, meets that.
const unsigned char* u8(const QByteArray& b) { return reinterpret_cast<const unsigned char*>(b.constData()); }

// One byte repeated 32 times gives a fixed, readable key. The fill must make a number from 1 to
// below the curve order, so 0x00 and 0xff would not work; 0x11 to 0x78 do.
QByteArray privKey(char fill) { return QByteArray(32, fill); }

QByteArray publicKey(const QByteArray& priv, bool compressed) {
    secp256k1_pubkey pub;
    EXPECT_TRUE(secp256k1_ec_pubkey_create(ctx(), &pub, u8(priv)));
    unsigned char out[65];
    // Goes in as the room available and comes back as the size written: 33 bytes compressed, or 65
    // with a leading 0x04 uncompressed.
    size_t len = sizeof out;
    secp256k1_ec_pubkey_serialize(ctx(), out, &len, &pub, compressed ? SECP256K1_EC_COMPRESSED : SECP256K1_EC_UNCOMPRESSED);
    return QByteArray(reinterpret_cast<const char*>(out), int(len));
}

// r || s || recovery id
QByteArray signRecoverable(const QByteArray& priv, const QByteArray& digest) {
    secp256k1_ecdsa_recoverable_signature sig;
    // With no nonce function given, the library derives the nonce from key and digest, so signing
    // the same data twice gives the same bytes. The resend checks that rebuild a transaction rely
    // on this.
    EXPECT_TRUE(secp256k1_ecdsa_sign_recoverable(ctx(), &sig, u8(digest), u8(priv), nullptr, nullptr));
    unsigned char rs[64];
    int recid = 0;
    secp256k1_ecdsa_recoverable_signature_serialize_compact(ctx(), rs, &recid, &sig);
    return QByteArray(reinterpret_cast<const char*>(rs), 64) + char(recid);
}

// ---- EVM ----

QByteArray rlpBytes(const QByteArray& b) {
    // A single byte below 0x80 stands for itself. Other strings get a length prefix: an empty one
    // becomes 0x80, and 20 address bytes become 0x94 plus the address.
    if (b.size() == 1 && static_cast<unsigned char>(b[0]) < 0x80) return b;
    if (b.size() < 56) return char(0x80 + b.size()) + b;
    // One length byte follows 0xb8, so this form covers 56 to 255 bytes, which is enough for these
    // transfers.
    return QByteArray(1, char(0xb8)) + char(b.size()) + b;
}
QByteArray rlpList(const QByteArray& payload) {
    // The default unsigned transfer has a 47-byte payload, giving the one-byte header 0xef. Adding
    // the parity and two full 32-byte signature halves makes 114 bytes, which takes the form
    // below: 0xf8 0x72.
    if (payload.size() < 56) return char(0xc0 + payload.size()) + payload;
    return QByteArray(1, char(0xf8)) + char(payload.size()) + payload;
}
// RLP integers are big-endian without leading zeros. 21000 is 0x5208 and becomes 82 52 08; zero
// leaves the array empty and becomes 0x80, not 0x00.
QByteArray rlpInt(quint64 v) {
    QByteArray b;
    for (; v; v >>= 8) b.prepend(char(v & 0xff));
    return rlpBytes(b);
}

const QByteArray kEvmTo = QByteArray::fromHex("6fac4d18c912343bf86fa7049364dd4e424ab9c0");

QString evmAddress(const QByteArray& priv) {
    // An address is the last 20 bytes of the Keccak-256 hash over the 64 key bytes. mid(1) drops
    // the 0x04 marker, which would otherwise change the hash. The hex stays lowercase, with no
    // checksum casing.
    return QStringLiteral("0x") + QString::fromLatin1(keccak(publicKey(priv, false).mid(1)).right(20).toHex());
}

// The defaults are a first transfer (nonce 0) of 0.01 ether on chain 1. A test changes just the
// field it is about.
struct EvmFields {
    quint64 chainId = 1;
    quint64 nonce = 0;
    quint64 value = 10000000000000000ULL;
    QByteArray to = kEvmTo;
};

// A signed type-2 transfer; after signing, `sent` may differ from what was signed.
QString evmTx(const QByteArray& priv, const EvmFields& f, std::optional<EvmFields> sent = std::nullopt,
              bool badSignature = false) {
    // The order is fixed by EIP-1559: chain id, nonce, priority fee, maximum fee, gas limit,
    // recipient, value, data, access list. Signing and sending share this builder, so the two
    // differ only in the values passed in.
    const auto fields = [](const EvmFields& x) {
        return rlpInt(x.chainId) + rlpInt(x.nonce) + rlpInt(1500000000) + rlpInt(30000000000ULL) + rlpInt(21000) +
               rlpBytes(x.to) + rlpInt(x.value) + rlpBytes({}) + rlpList({});
    };
    // The type byte 0x02 is part of what is hashed, ahead of the list, and the signature fields
    // are not.
    QByteArray sig = signRecoverable(priv, keccak(QByteArray(1, char(0x02)) + rlpList(fields(f))));
    // Byte 40 lies in the second half, s, which fills bytes 32 to 63. One flipped bit keeps the
    // encoding well formed while the signature no longer fits the sender.
    if (badSignature) sig[40] = char(sig[40] ^ 0x01);
    // r and s travel as RLP integers, so a leading zero byte must go; left in, the encoding would
    // not be minimal. The recovery id serves as the parity field.
    const QByteArray body = fields(sent.value_or(f)) + rlpInt(quint8(sig[64])) + rlpBytes(sig.mid(0, 32).mid(sig[0] == 0 ? 1 : 0)) +
                            rlpBytes(sig.mid(32, 32).mid(sig[32] == 0 ? 1 : 0));
    return QStringLiteral("0x02") + QString::fromLatin1(rlpList(body).toHex());
}


// ---- Tron ----

QByteArray sha256(const QByteArray& d) { return QCryptographicHash::hash(d, QCryptographicHash::Sha256); }

// Repeated long division by 58. Bytes 01 00 (256) give 4 remainder 24, so 'R' comes first, then 4
// gives '5' in front of it: "5R". Leading zero bytes carry no value and are counted apart, each
// becoming a '1'.
QString base58(const QByteArray& bytes) {
    static const char kAlphabet[] = "123456789ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz";
    QByteArray n = bytes;
    QString out;
    qsizetype zeros = 0;
    while (zeros < n.size() && n[zeros] == 0) ++zeros;
    for (qsizetype start = zeros; start < n.size();) {
        int rem = 0;
        for (qsizetype i = start; i < n.size(); ++i) {
            const int v = (rem << 8) | static_cast<unsigned char>(n[i]);
            // The remainder is at most 57, so v is at most 57 * 256 + 255 = 14847, and the
            // quotient never exceeds 255 and fits back into its byte.
            n[i] = char(v / 58);
            rem = v % 58;
        }
        out.prepend(QLatin1Char(kAlphabet[rem]));
        while (start < n.size() && n[start] == 0) ++start;
    }
    return QString(zeros, QLatin1Char('1')) + out;
}

// The same hash tail as an EVM address, with 0x41 in front: 21 bytes. This raw form goes into the
// transaction, the text form into registerAddress().
QByteArray tronRaw(const QByteArray& priv) { return QByteArray(1, char(0x41)) + keccak(publicKey(priv, false).mid(1)).right(20); }
// The first four bytes of a double SHA-256 are appended as a checksum, so 25 bytes are encoded.
QString tronAddress(const QByteArray& raw21) { return base58(raw21 + sha256(sha256(raw21)).left(4)); }

QByteArray pbVarint(quint64 v) {
    QByteArray out;
    // Seven bits at a time, lowest first, with the top bit set while more follow: 300 becomes ac
    // 02. The test is at the end so that zero still writes its one byte.
    do {
        out += char((v & 0x7f) | (v > 0x7f ? 0x80 : 0));
        v >>= 7;
    } while (v);
    return out;
}
// The field number sits above three bits of wire type, 0 here and 2 for length-prefixed bytes
// below. Field 14 as an integer starts with 0x70, field 1 as bytes with 0x0a.
QByteArray pbInt(int field, quint64 v) { return pbVarint(quint64(field) << 3) + pbVarint(v); }
QByteArray pbBytes(int field, const QByteArray& b) { return pbVarint((quint64(field) << 3) | 2) + pbVarint(b.size()) + b; }

QByteArray tronTransferRaw(const QByteArray& owner, const QByteArray& to, quint64 amount) {
    // Built from the inside out, because each layer is prefixed with the length of the finished
    // one within it: transfer, typed wrapper, contract, raw transaction.
    const QByteArray transfer = pbBytes(1, owner) + pbBytes(2, to) + pbInt(3, amount);
    const QByteArray any = pbBytes(1, "type.googleapis.com/protocol.TransferContract") + pbBytes(2, transfer);
    const QByteArray contract = pbInt(1, 1) + pbBytes(2, any);
    // Fields go in ascending number order: block reference bytes and hash, expiration, contract,
    // timestamp. The expiration is 60 000 ms after the timestamp. The id is a hash of these exact
    // bytes, so any reordering would change it.
    return pbBytes(1, QByteArray::fromHex("1234")) + pbBytes(4, QByteArray::fromHex("0011223344556677")) +
           pbInt(8, 1700000060000ULL) + pbBytes(11, contract) + pbInt(14, 1700000000000ULL);
}

Json tronTx(const QByteArray& raw, const QList<QByteArray>& signers, std::optional<QByteArray> sentRaw = std::nullopt) {
    // Id and signatures are always made from `raw`. With `sentRaw` given, only the shown hex
    // changes, which leaves a valid signature beside bytes it does not cover.
    const QByteArray id = sha256(raw);
    Json sigs = Json::array();
    for (const QByteArray& k : signers) sigs.push_back(signRecoverable(k, id).toHex().toStdString());
    const QByteArray shown = sentRaw.value_or(raw);
    return Json{{"txID", id.toHex().toStdString()}, {"raw_data", {{"expiration", 1700000060000LL}}},
                {"raw_data_hex", shown.toHex().toStdString()}, {"signature", sigs}};
}


// ---- Solana ----

struct SolKey {
    QByteArray pub;
    QByteArray secret;
};
// Both arrays must have their full size beforehand, since libsodium writes 32 and 64 bytes through
// the pointers. The same fill gives the same pair each time, which lets a test call solKey(0x66)
// again for the recipient's key.
SolKey solKey(char fill) {
    SolKey k{QByteArray(32, '\0'), QByteArray(64, '\0')};
    const QByteArray seed(32, fill);
    crypto_sign_seed_keypair(reinterpret_cast<unsigned char*>(k.pub.data()), reinterpret_cast<unsigned char*>(k.secret.data()),
                             u8(seed));
    return k;
}

// Undoes base58(): for each character the number so far is multiplied by 58 and the digit added.
// "5R" gives 4, then 4 * 58 + 24 = 256, or bytes 01 00. The text must hold alphabet characters
// only.
QByteArray base58Decode(const QString& text) {
    static const QByteArray kAlphabet = "123456789ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz";
    QByteArray out;
    for (QChar ch : text) {
        int carry = int(kAlphabet.indexOf(char(ch.unicode())));
        for (qsizetype i = out.size() - 1; i >= 0; --i) {
            carry += 58 * static_cast<unsigned char>(out[i]);
            out[i] = char(carry & 0xff);
            carry >>= 8;
        }
        for (; carry; carry >>= 8) out.prepend(char(carry & 0xff));
    }
    // Leading '1's add nothing to the number, so their zero bytes are put back here. Without this
    // a key or hash starting with zero would come out short and shift the whole message.
    for (qsizetype i = 0; i < text.size() && text[i] == u'1'; ++i) out.prepend('\0');
    return out;
}

// Lowest byte first: 1000 is 0x03e8 and gives e8 03 and six zeros.
QByteArray le64(quint64 v) {
    QByteArray b(8, '\0');
    for (int i = 0; i < 8; ++i) b[i] = char((v >> (8 * i)) & 0xff);
    return b;
}

// A signed coin transfer; `sentLamports` changes the amount after signing.
QString solTx(const SolKey& from, const QByteArray& to, quint64 lamports, const QString& blockhash,
              std::optional<quint64> sentLamports = std::nullopt) {
    const auto message = [&](quint64 amount) {
        // The header says one signer, no read-only signers and one read-only other account. Three
        // keys and the blockhash follow, then one instruction: program at index 2, two accounts (0
        // pays, 1 receives) and 12 data bytes, made of the 4-byte transfer code and the 8-byte
        // amount. The counts must match what follows, or the message reads differently.
        return QByteArray::fromHex("010001") + char(3) + from.pub + to + QByteArray(32, '\0') + base58Decode(blockhash) + char(1) +
               char(2) + char(2) + char(0) + char(1) + char(12) + QByteArray::fromHex("02000000") + le64(amount);
    };
    QByteArray sig(64, '\0');
    const QByteArray signedMessage = message(lamports);
    // Ed25519 signs the message itself, not a hash made beforehand, and always over the original
    // amount.
    crypto_sign_detached(reinterpret_cast<unsigned char*>(sig.data()), nullptr, u8(signedMessage), size_t(signedMessage.size()),
                         u8(from.secret));
    // A count of one, the 64 signature bytes, then the message. The Solana test takes the
    // signature back out at offset 1 to work out the expected id.
    return QString::fromLatin1((char(1) + sig + message(sentLamports.value_or(lamports))).toBase64());
}


// ---- Bitcoin ----

QByteArray dsha(const QByteArray& d) { return sha256(sha256(d)); }

struct BtcIn {
    QString txid;  // as shown
    quint32 vout = 0;
    // The value is not written into the transaction, but the digest includes it, so a wrong one
    // here makes the signature fail.
    quint64 value = 0;
};
struct BtcOut {
    quint64 value = 0;
    QByteArray script;
};

QByteArray le32(quint32 v) { return le64(v).left(4); }

QByteArray outpointOf(const BtcIn& in) {
    QByteArray id = QByteArray::fromHex(in.txid.toLatin1());
    // Ids are displayed in the reverse of their byte order inside a transaction, so the bytes are
    // turned round before the output index is added: 36 bytes in all.
    std::reverse(id.begin(), id.end());
    return id + le32(in.vout);
}

// Witness version 0 and a push of 20 bytes, then the hash of the public key: 22 bytes.
QByteArray p2wpkhScript(const QByteArray& pub) { return QByteArray::fromHex("0014") + wallet::walletHash160(pub); }

// A P2WPKH spend signed per input over BIP-143's digest; `sentOuts` replaces the outputs after signing.
QString btcTx(const QByteArray& priv, const QList<BtcIn>& ins, const QList<BtcOut>& outs,
              std::optional<QList<BtcOut>> sentOuts = std::nullopt) {
    // Witness version 0 key-hash outputs call for the compressed key. The hash of the uncompressed
    // form would not match the registered address.
    const QByteArray pub = publicKey(priv, true);
    const QByteArray version = le32(2), lock = le32(0), seq = le32(0xfffffffd);
    const auto outputsOf = [](const QList<BtcOut>& list) {
        QByteArray b;
        // The script length is written as one byte, which holds for scripts under 253 bytes; those
        // used here have 22.
        for (const BtcOut& o : list) b += le64(o.value) + char(o.script.size()) + o.script;
        return b;
    };
    // Gathered over all inputs before any is signed, because each input's digest commits to the
    // whole set.
    QByteArray prevouts, sequences;
    for (const BtcIn& in : ins) {
        prevouts += outpointOf(in);
        sequences += seq;
    }
    // The bytes 00 01 are the marker and flag that announce witness data. They are not part of the
    // signed digest.
    QByteArray body = version + QByteArray::fromHex("0001") + char(ins.size());
    // The char(0) is an empty script: for these inputs the signature goes into the witness part
    // instead.
    for (const BtcIn& in : ins) body += outpointOf(in) + char(0) + seq;
    const QList<BtcOut>& sent = sentOuts.value_or(outs);
    body += char(sent.size()) + outputsOf(sent);
    for (const BtcIn& in : ins) {
        // The digest always uses `outs`, even when `sent` went into the body, and that mismatch is
        // what the changed-output cases test. The outpoint and value are those of the current
        // input, so each input needs its own signature. The closing le32(1) means all outputs are
        // covered.
        const QByteArray digest = dsha(version + dsha(prevouts) + dsha(sequences) + outpointOf(in) + QByteArray::fromHex("1976a914") +
                                       wallet::walletHash160(pub) + QByteArray::fromHex("88ac") + le64(in.value) + seq +
                                       dsha(outputsOf(outs)) + lock + le32(1));
        secp256k1_ecdsa_signature sig;
        EXPECT_TRUE(secp256k1_ecdsa_sign(ctx(), &sig, u8(digest), u8(priv), nullptr, nullptr));
        unsigned char der[72];
        size_t len = sizeof der;
        secp256k1_ecdsa_signature_serialize_der(ctx(), der, &len, &sig);
        // The signature type follows the DER bytes and must agree with the le32(1) in the digest.
        const QByteArray item = QByteArray(reinterpret_cast<const char*>(der), int(len)) + char(1);
        // One stack of two items per input, signature then public key, in the order of the inputs.
        // The lock time comes after the last stack.
        body += QByteArray(1, char(2)) + char(item.size()) + item + char(pub.size()) + pub;
    }
    return QString::fromLatin1((body + lock).toHex());
}

class ChainVerifyTest : public ::testing::Test {
protected:
    SealedReply send(const QString& network, const Json& tx, const QString& net = QStringLiteral("mainnet")) {
        return wallet.answer(QStringLiteral("/wallet/broadcast"), Json{{"network", toStd(network)}, {"tx", tx}, {"net", toStd(net)}}, kSn);
    }
    static std::string keyOf(const SealedReply& r) { return r.map.value("key", std::string()); }
    // Each case in order; a taken one answers success.
    void expectAll(const QString& network, const auto& cases, const QString& net = QStringLiteral("mainnet")) {
        // Cases share one wallet, so order matters: a taken transaction uses up its nonce or
        // inputs for those after it. An empty `refused` stands for the key "system.success".
        for (const auto& c : cases)
            EXPECT_EQ(keyOf(send(network, c.tx(), net)), *c.refused ? c.refused : "system.success") << c.name;
    }
    static QString txidOf(const SealedReply& r) {
        return QString::fromStdString(r.map.value("value", Json::object()).value("txid", std::string()));
    }
    WalletPeer wallet;
};

struct Case {
    const char* name;
    // A function, so the transaction is built when its case is reached. It captures the test's
    // locals by reference, so the table must not outlive them.
    std::function<Json()> tx;
    const char* refused;  // "" when taken
};

TEST_F(ChainVerifyTest, EvmTransfersAreTakenOnlyWithTheirSendersSignatureNonceAndBalance) {
    const QByteArray key = privKey(0x11);
    wallet.registerAddress(kSn, QStringLiteral("evm"), evmAddress(key), QStringLiteral("mainnet"));
    const QString first = evmTx(key, {});
    // `more` keeps nonce 0. Correctly signed, it is the "used nonce" case, as the first transfer
    // has already taken that number.
    EvmFields more;
    more.value = 20000000000000000ULL;
    EvmFields other;
    other.to = QByteArray::fromHex("00000000000000000000000000000000000000aa");
    EvmFields sepolia;
    sepolia.chainId = 11155111;
    EvmFields next;
    next.nonce = 1;
    // Copied from `next` so that signature and nonce are right and the amount alone is wrong: 2
    // ether against the balance of 1. This refusal has its own key, unlike those for a bad
    // transaction.
    EvmFields large = next;
    large.value = 2000000000000000000ULL;
    const Case cases[] = {
        {"a signed transfer", [&] { return Json(toStd(first)); }, ""},
        {"a changed amount", [&] { return Json(toStd(evmTx(key, next, more))); }, "wallet.rejected"},
        {"a changed recipient", [&] { return Json(toStd(evmTx(key, next, other))); }, "wallet.rejected"},
        {"a broken signature", [&] { return Json(toStd(evmTx(key, next, std::nullopt, true))); }, "wallet.rejected"},
        {"another account's key", [&] { return Json(toStd(evmTx(privKey(0x22), next))); }, "wallet.rejected"},
        {"another chain id", [&] { return Json(toStd(evmTx(key, sepolia))); }, "wallet.rejected"},
        {"a used nonce", [&] { return Json(toStd(evmTx(key, more))); }, "wallet.rejected"},
        {"not RLP", [&] { return Json("0x02ff00"); }, "wallet.rejected"},
        {"more than the balance", [&] { return Json(toStd(evmTx(key, large))); }, "wallet.invalid_amount"},
        {"the next nonce", [&] { return Json(toStd(evmTx(key, next))); }, ""},
    };
    wallet.setBalance(kSn, QStringLiteral("eth"), {}, QStringLiteral("1000000000000000000"));
    expectAll(QStringLiteral("eth"), cases);
    // The first transfer and the next nonce. The eight refused cases between them left no entry,
    // and did not use up nonce 1.
    EXPECT_EQ(wallet.broadcasts.size(), 2);
    // The id is the hash of all the sent bytes, type byte and signature included; mid(2) removes
    // just the "0x" text.
    const QByteArray bytes = QByteArray::fromHex(first.mid(2).toLatin1());
    const QString id = QStringLiteral("0x") + QString::fromLatin1(keccak(bytes).toHex());
    // Known bytes are recognised before the nonce is judged: nonce 0 is used, yet the resend
    // answers with the id and not a refusal.
    EXPECT_EQ(txidOf(send(QStringLiteral("eth"), Json(toStd(first)))), id) << "the same bytes keep their id";
    EXPECT_EQ(wallet.broadcasts.size(), 2) << "and are one transaction";
}

TEST_F(ChainVerifyTest, TronTransfersAreTakenByTheirIdOverTheRawBytesAndTheOwnersSignature) {
    const QByteArray key = privKey(0x33);
    const QByteArray owner = tronRaw(key);
    wallet.registerAddress(kSn, QStringLiteral("tron"), tronAddress(owner), QStringLiteral("mainnet"));
    const QByteArray to = tronRaw(privKey(0x44));
    const QByteArray raw = tronTransferRaw(owner, to, 1000000);
    const QByteArray more = tronTransferRaw(owner, to, 9000000);
    Json reSigned = tronTx(more, {key});
    // Gives `more` its proper id but the signature made over `raw`, so the id check passes and the
    // signature has to be what refuses it.
    reSigned["signature"] = tronTx(raw, {key})["signature"];
    // The "another owner" case is validly signed by the owner named in its bytes, but that address
    // is not registered to the account. The good transfer comes last, so it also shows that the
    // refusals before it changed nothing it needs.
    const Case cases[] = {
        {"a changed amount under the old id", [&] { return tronTx(raw, {key}, more); }, "wallet.rejected"},
        {"a changed amount under its own id", [&] { return reSigned; }, "wallet.rejected"},
        {"another key", [&] { return tronTx(raw, {privKey(0x44)}); }, "wallet.rejected"},
        {"an extra key", [&] { return tronTx(raw, {key, privKey(0x44)}); }, "wallet.rejected"},
        {"another owner in the bytes", [&] { return tronTx(tronTransferRaw(to, owner, 5), {privKey(0x44)}); }, "wallet.rejected"},
        {"more than the balance", [&] { return tronTx(tronTransferRaw(owner, to, 60000000), {key}); }, "wallet.invalid_amount"},
        {"a signed transfer", [&] { return tronTx(raw, {key}); }, ""},
    };
    // Between the two amounts tried: 60 000 000 is over it and 1 000 000 fits.
    wallet.setBalance(kSn, QStringLiteral("tron"), {}, QStringLiteral("50000000"));
    expectAll(QStringLiteral("tron"), cases);
    ASSERT_EQ(wallet.broadcasts.size(), 1);
    EXPECT_EQ(txidOf(send(QStringLiteral("tron"), tronTx(raw, {key}))), QString::fromLatin1(sha256(raw).toHex()));
    EXPECT_EQ(wallet.broadcasts.size(), 1) << "the same bytes are one transaction";
}

TEST_F(ChainVerifyTest, SolanaTransfersAreTakenWithTheFeePayersSignatureOverALiveBlockhash) {
    const SolKey me = solKey(0x55);
    wallet.registerAddress(kSn, QStringLiteral("sol"), base58(me.pub), QStringLiteral("mainnet"));
    const QByteArray to = solKey(0x66).pub;
    // A blockhash must come from this call to count as live; the case with 32 bytes of 0x07 is
    // well signed and still answers "wallet.tx_expired".
    const auto prepare = [&] {
        const SealedReply r = wallet.answer(QStringLiteral("/wallet/prepare"),
                                            Json{{"network", "sol"}, {"to", toStd(base58(to))}, {"contract", ""}, {"amount", "1000"}, {"net", "mainnet"}},
                                            kSn);
        return QString::fromStdString(r.map["value"]["blockhash"].get<std::string>());
    };
    const QString live = prepare();
    const QString valid = solTx(me, to, 1000, live);
    const Case cases[] = {
        {"a changed amount", [&] { return Json(toStd(solTx(me, to, 1000, live, 900000))); }, "wallet.rejected"},
        {"another fee payer", [&] { return Json(toStd(solTx(solKey(0x66), me.pub, 1000, live))); }, "wallet.rejected"},
        {"a blockhash never handed out", [&] { return Json(toStd(solTx(me, to, 1000, base58(QByteArray(32, '\x07'))))); },
         "wallet.tx_expired"},
        {"more than the balance", [&] { return Json(toStd(solTx(me, to, 3000000000ULL, live))); }, "wallet.invalid_amount"},
        {"not base64", [&] { return Json("%%%"); }, "wallet.rejected"},
        {"a signed transfer", [&] { return Json(toStd(valid)); }, ""},
    };
    wallet.setBalance(kSn, QStringLiteral("sol"), {}, QStringLiteral("2000000000"));
    expectAll(QStringLiteral("sol"), cases);
    ASSERT_EQ(wallet.broadcasts.size(), 1);
    // On Solana the first signature is the transaction's id, so it is cut out after the count
    // byte.
    const QByteArray sig = QByteArray::fromBase64(valid.toLatin1()).mid(1, 64);
    EXPECT_EQ(txidOf(send(QStringLiteral("sol"), Json(toStd(valid)))), base58(sig)) << "the same bytes keep their id";

    // Once the chain moves on, what was signed over the old blockhash expires; a new prepare is live.
    const QString unsent = solTx(me, to, 2000, live);
    wallet.advanceBlocks();
    EXPECT_EQ(keyOf(send(QStringLiteral("sol"), Json(toStd(unsent)))), "wallet.tx_expired");
    const QString fresh = prepare();
    EXPECT_NE(fresh, live);
    // The same transfer as `unsent`, signed over the fresh blockhash, goes through.
    EXPECT_EQ(keyOf(send(QStringLiteral("sol"), Json(toStd(solTx(me, to, 2000, fresh))))), "system.success");
    EXPECT_EQ(wallet.broadcasts.size(), 2);
}

TEST_F(ChainVerifyTest, BitcoinSpendsAreTakenOnlyOverUnspentOfferedOutputsSignedPerInput) {
    const QByteArray key = privKey(0x77);
    const QByteArray pub = publicKey(key, true);
    const QString address = wallet::walletP2wpkh(pub, false);
    wallet.registerAddress(kSn, QStringLiteral("btc"), address, QStringLiteral("mainnet"));
    // Turns the outputs offered by prepare into inputs for btcTx(). Values arrive as decimal
    // strings and are parsed, since the digest needs them as numbers.
    const auto offered = [&] {
        const SealedReply r = wallet.answer(QStringLiteral("/wallet/prepare"),
                                            Json{{"network", "btc"}, {"to", "bc1qother"}, {"contract", ""}, {"amount", "1000"}, {"net", "mainnet"}},
                                            kSn);
        QList<BtcIn> list;
        for (const Json& u : r.map["value"]["utxos"])
            list << BtcIn{QString::fromStdString(u["txid"].get<std::string>()), u["vout"].get<quint32>(),
                          QString::fromStdString(u["value"].get<std::string>()).toULongLong()};
        return list;
    };
    const QList<BtcIn> utxos = offered();
    ASSERT_EQ(utxos.size(), 2);
    const QByteArray payee = p2wpkhScript(publicKey(privKey(0x78), true));
    // A payment and the change back to the sender, 149 000 in total. What the input holds beyond
    // that is the fee.
    const QList<BtcOut> pay{{100000, payee}, {49000, p2wpkhScript(pub)}};
    const QString valid = btcTx(key, {utxos[0]}, pay);
    const BtcIn unknown{QString(64, u'a'), 0, 150000};
    // The two changed-output cases still add up to 149 000, so the amounts give no ground for
    // refusal and the signature must. "The spent input again" pairs the used output with a good
    // one: the whole spend is refused, and the good one stays available, as the next prepare
    // shows.
    const Case cases[] = {
        {"a changed amount", [&] { return Json(toStd(btcTx(key, {utxos[0]}, pay, QList<BtcOut>{{140000, payee}, {9000, p2wpkhScript(pub)}}))); },
         "wallet.rejected"},
        {"a changed recipient", [&] { return Json(toStd(btcTx(key, {utxos[0]}, pay, QList<BtcOut>{{100000, p2wpkhScript(pub)}, pay[1]}))); },
         "wallet.rejected"},
        {"another key", [&] { return Json(toStd(btcTx(privKey(0x78), {utxos[0]}, pay))); }, "wallet.rejected"},
        {"an output never offered", [&] { return Json(toStd(btcTx(key, {unknown}, pay))); }, "wallet.rejected"},
        {"more out than in", [&] { return Json(toStd(btcTx(key, {utxos[0]}, {{160000, payee}}))); }, "wallet.invalid_amount"},
        {"a signed spend", [&] { return Json(toStd(valid)); }, ""},
        {"the spent input again", [&] { return Json(toStd(btcTx(key, {utxos[0], utxos[1]}, {{300000, payee}}))); }, "wallet.rejected"},
    };
    expectAll(QStringLiteral("btc"), cases);
    ASSERT_EQ(wallet.broadcasts.size(), 1);
    const QString id = txidOf(send(QStringLiteral("btc"), Json(toStd(valid))));
    EXPECT_EQ(wallet.broadcasts.size(), 1) << "the same bytes are one transaction";

    // The next prepare offers the unspent output and the change, which spend.
    const QList<BtcIn> next = offered();
    ASSERT_EQ(next.size(), 2);
    // The output left over comes first, then the change under the id of the accepted spend. The 49
    // 000 matches the second entry of `pay`, so change can be spent straight after the broadcast.
    EXPECT_EQ(next[0].txid, utxos[1].txid);
    EXPECT_EQ(next[1].txid, id);
    EXPECT_EQ(next[1].value, 49000u);
    // Spends two inputs at once, so both per-input signatures have to hold.
    EXPECT_EQ(keyOf(send(QStringLiteral("btc"), Json(toStd(btcTx(key, next, {{290000, payee}}))))), "system.success");
}

}  // namespace
}  // namespace zk::peer
