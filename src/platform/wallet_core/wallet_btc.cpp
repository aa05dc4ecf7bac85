/*
 * Reads Bitcoin addresses and raw transactions, plans which coins a payment spends, signs the plan
 * and compares a signed transaction with its request. Signing plans again and stops unless fee,
 * change and amount equal the expected values in the request, so planning has to give the same
 * answer each time. The comparison works from the raw text and the request, without the plan.
 * Coins are spent from P2WPKH addresses; the other kinds serve as recipients. Planning and signing
 * throw on bad input, while address parsing and the comparison report it in their result.
 */
#include "platform/wallet_core/wallet_btc.h"

#include "core/json.h"
#include "core/text/amount_format.h"
#include "core/text/big_int.h"
#include "platform/wallet_core/wallet_bech32.h"
#include "platform/wallet_core/wallet_encoding.h"
#include "platform/wallet_core/wallet_error.h"
#include "platform/wallet_core/wallet_hash.h"
#include "platform/wallet_core/wallet_sign.h"

#include <algorithm>
#include <map>
#include <set>

namespace zk::wallet {

namespace wallet_btc_detail {

// hrp is the prefix of segwit addresses; the two numbers are the version bytes that start the
// decoded base58 addresses.
struct BtcNet {
    const char* hrp;
    unsigned char p2pkh;
    unsigned char p2sh;
};

constexpr BtcNet kMainnet{"bc", 0, 5};
constexpr BtcNet kTestnet{"tb", 111, 196};

std::optional<BtcAddress> parseSegwit(const QString& text, const BtcNet& net) {
    const std::optional<WalletBech32> decoded = walletBech32Decode(text);
    // A text of the other net fails here on its prefix. The test for empty data guards the read of
    // the version below.
    if (!decoded || decoded->hrp != QLatin1String(net.hrp) || decoded->data.empty()) return std::nullopt;
    const int version = decoded->data.front();
    // The version is a 5-bit value of its own and not part of the bit stream, so it is left out
    // before the rest is regrouped into bytes.
    const std::vector<int> rest(decoded->data.begin() + 1, decoded->data.end());
    const std::optional<std::vector<int>> program = walletConvertBits(rest, 5, 8, false);
    if (!program) return std::nullopt;
    QByteArray bytes;
    for (const int b : *program) bytes.append(static_cast<char>(b));
    BtcAddress out;
    out.hash = bytes;
    out.address = text.toLower();
    // The version fixes the checksum variant, as BIP-350 demands: 0 goes with bech32, 1 with
    // bech32m. Lengths are 20 or 32 bytes for version 0 and 32 for version 1. Later versions are
    // refused even with a correct checksum.
    if (version == 0 && !decoded->bech32m && bytes.size() == 20) {
        out.kind = BtcKind::p2wpkh;
    } else if (version == 0 && !decoded->bech32m && bytes.size() == 32) {
        out.kind = BtcKind::p2wsh;
    } else if (version == 1 && decoded->bech32m && bytes.size() == 32) {
        out.kind = BtcKind::p2tr;
    } else {
        return std::nullopt;
    }
    return out;
}

// Reading a raw transaction -----------------------------------------------------------------------

[[noreturn]] void bad(const char* what) { throw WalletFormatError(QStringLiteral("btc tx: ") + QLatin1String(what)); }

// A cursor over its own copy of the bytes. Reads that move it go through take, which throws when
// too few bytes are left, so the position cannot pass the end and callers need no length tests of
// their own.
class Reader {
public:
    explicit Reader(QByteArray bytes) : m_bytes(std::move(bytes)) {}
    QByteArray take(qsizetype n) {
        // Comparing with the difference avoids adding n to the position, which could overflow for
        // a huge n.
        if (n < 0 || m_bytes.size() - m_pos < n) bad("truncated");
        QByteArray out = m_bytes.mid(m_pos, n);
        m_pos += n;
        return out;
    }
    unsigned byte() { return static_cast<unsigned char>(take(1)[0]); }
    quint64 le(int n) {
        const QByteArray b = take(n);
        quint64 v = 0;
        // Little-endian, so it runs from the last byte to the first: 01 02 reads as 0x0201, 513.
        for (int i = n - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[i]);
        return v;
    }
    quint32 u32() { return static_cast<quint32>(le(4)); }
    quint64 varint() {
        const unsigned b = byte();
        if (b < 253) return b;
        if (b == 253) {
            const quint64 v = le(2);
            // Numbers must use their shortest form; 252 written in three bytes is refused. This
            // lets walletBtcDecode rebuild the stripped bytes exactly by serializing the fields
            // again.
            if (v <= 252) bad("non-canonical varint");
            return v;
        }
        if (b == 254) {
            const quint64 v = le(4);
            if (v <= 65535) bad("non-canonical varint");
            return v;
        }
        bad("varint too large");
    }
    // A count or length: never more than the bytes left could hold.
    qsizetype length() {
        const quint64 v = varint();
        if (v > static_cast<quint64>(m_bytes.size())) bad("truncated");
        return static_cast<qsizetype>(v);
    }
    qsizetype remaining() const { return m_bytes.size() - m_pos; }
    // Does not move the position and returns fewer bytes near the end, so the caller tests
    // remaining first.
    QByteArray peek(qsizetype n) const { return m_bytes.mid(m_pos, n); }

private:
    QByteArray m_bytes;
    qsizetype m_pos = 0;
};

void putLe(QByteArray& out, quint64 v, int n) {
    for (int i = 0; i < n; ++i) out.append(static_cast<char>((v >> (8 * i)) & 0xff));
}

// Writes the shortest form that the reader accepts: 252 takes one byte, 253 becomes fd fd 00.
void putVarint(QByteArray& out, quint64 v) {
    if (v < 253) {
        out.append(static_cast<char>(v));
    } else if (v <= 65535) {
        out.append(static_cast<char>(253));
        putLe(out, v, 2);
    } else {
        out.append(static_cast<char>(254));
        putLe(out, v, 4);
    }
}

// Transaction ids are written as text in the opposite byte order to the one used inside a
// transaction.
QByteArray reversed(QByteArray bytes) {
    std::reverse(bytes.begin(), bytes.end());
    return bytes;
}

// Blank text and a leading "0x" give none, so a raw transaction has to be plain hex; spaces around
// it are allowed.
std::optional<QByteArray> unhex(QStringView text) {
    const QStringView t = text.trimmed();
    if (t.isEmpty() || t.startsWith(u"0x") || t.startsWith(u"0X")) return std::nullopt;
    return hexDecode(t);
}

// With witness this is the form sent to the network; without, the form the transaction id is
// hashed from.
QByteArray serialize(const WalletBtcTx& tx, bool withWitness) {
    QByteArray out;
    putLe(out, tx.version, 4);
    // Marker and flag of the segwit form. The length must be passed, since the text begins with a
    // zero byte.
    if (withWitness) out.append("\x00\x01", 2);
    putVarint(out, static_cast<quint64>(tx.inputs.size()));
    for (const WalletBtcInput& in : tx.inputs) {
        out.append(reversed(*hexDecode(in.txid)));
        putLe(out, in.vout, 4);
        putVarint(out, static_cast<quint64>(in.scriptSig.size()));
        out.append(in.scriptSig);
        putLe(out, in.sequence, 4);
    }
    putVarint(out, static_cast<quint64>(tx.outputs.size()));
    for (const WalletBtcOutput& o : tx.outputs) {
        putLe(out, o.value, 8);
        putVarint(out, static_cast<quint64>(o.script.size()));
        out.append(o.script);
    }
    if (withWitness) {
        // Witnesses follow after all outputs, one stack per input in input order. There is no
        // count of stacks, so an input without a witness still writes a zero.
        for (const WalletBtcInput& in : tx.inputs) {
            putVarint(out, static_cast<quint64>(in.witness.size()));
            for (const QByteArray& item : in.witness) {
                putVarint(out, static_cast<quint64>(item.size()));
                out.append(item);
            }
        }
    }
    putLe(out, tx.locktime, 4);
    return out;
}

// Nineteen digits always fit into an unsigned 64-bit number, so a value that passes can later be
// converted without loss. Empty text, signs and dots fail.
bool digits19(const QString& text) {
    if (text.isEmpty() || text.size() > 19) return false;
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// Sizes for the fee, in weight units (a virtual byte is 4).
constexpr qint64 kOverheadWeight = 4 * (4 + 1 + 1 + 4) + 2;  // version, counts, locktime; marker and flag
// Outpoint, empty script, sequence; witness: count, a DER signature of at most
// 71 bytes with its hash type, the 33-byte key.
constexpr qint64 kInputWeight = 4 * (32 + 4 + 1 + 4) + (1 + 1 + 72 + 1 + 33);
constexpr qint64 kMaxStandardWeight = 400000;

// Eight bytes of value and one for the script length, which is enough because the scripts built
// here have at most 34 bytes.
qint64 outputWeight(const QByteArray& script) { return 4 * (8 + 1 + script.size()); }

// Overhead weighs 42 and an input 272. One input with two P2WPKH outputs of 22-byte scripts makes
// 42 + 272 + 2 * 124 = 562; adding 3 before dividing rounds up to 141 virtual bytes. With one
// output it is 110.
qint64 vsizeOf(qint64 inputs, const QList<QByteArray>& scripts) {
    qint64 weight = kOverheadWeight + inputs * kInputWeight;
    for (const QByteArray& s : scripts) weight += outputWeight(s);
    return (weight + 3) / 4;
}

// Being noreturn, it may end a function that has a result without a return after it.
[[noreturn]] void planFails(const char* detail) { throw WalletException(WalletError::failed, QLatin1String(detail)); }

}  // namespace wallet_btc_detail

namespace wbt = wallet_btc_detail;

QString btcKindText(BtcKind kind) {
    switch (kind) {
    case BtcKind::p2pkh:
        return QStringLiteral("BtcKind.p2pkh");
    case BtcKind::p2sh:
        return QStringLiteral("BtcKind.p2sh");
    case BtcKind::p2wpkh:
        return QStringLiteral("BtcKind.p2wpkh");
    case BtcKind::p2wsh:
        return QStringLiteral("BtcKind.p2wsh");
    case BtcKind::p2tr:
        return QStringLiteral("BtcKind.p2tr");
    }
    return {};
}

std::optional<BtcAddress> walletParseBtc(QStringView text, bool testnet) {
    const wbt::BtcNet& net = testnet ? wbt::kTestnet : wbt::kMainnet;
    const QString trimmed = text.trimmed().toString();
    // The lower-case copy only chooses the path. parseSegwit gets the text as written, because
    // mixed case has to be refused and could not be seen any more. Prefixes of both nets go that
    // way, so the wrong one fails there instead of being tried as base58.
    const QString lower = trimmed.toLower();
    if (lower.startsWith(QLatin1String("bc1")) || lower.startsWith(QLatin1String("tb1")))
        return wbt::parseSegwit(trimmed, net);
    // 25 bytes take at most 25 leading "1"s and 35 digits: a longer text never decodes to them.
    if (trimmed.size() > 64) return std::nullopt;
    const std::optional<QByteArray> bytes = base58Decode(trimmed);
    // One version byte, a 20-byte hash and four checksum bytes; the size test keeps the reads
    // below in range.
    if (!bytes || bytes->size() != 25) return std::nullopt;
    if (sha256d(bytes->left(21)).left(4) != bytes->right(4)) return std::nullopt;
    const unsigned char version = static_cast<unsigned char>(bytes->at(0));
    BtcAddress out;
    if (version == net.p2pkh) {
        out.kind = BtcKind::p2pkh;
    } else if (version == net.p2sh) {
        out.kind = BtcKind::p2sh;
    } else {
        return std::nullopt;
    }
    out.hash = bytes->mid(1, 20);
    out.address = trimmed;
    return out;
}

QString walletP2wpkh(QByteArrayView publicKey, bool testnet) {
    // Segwit accepts compressed keys only, 33 bytes starting with 02 or 03.
    if (publicKey.size() != 33 || (publicKey[0] != 0x02 && publicKey[0] != 0x03))
        throw ArgumentError(QStringLiteral("publicKey"), QStringLiteral("compressed public key"));
    const QByteArray program = walletHash160(publicKey);
    std::vector<int> bytes;
    for (const char b : program) bytes.push_back(static_cast<unsigned char>(b));
    std::vector<int> data{0};
    // The result is there for sure: the values are bytes, so they fit eight bits, and padding
    // rules out a failure over leftover bits.
    const std::vector<int> words = *walletConvertBits(bytes, 8, 5, true);
    // Version 0 goes in front as a value of its own. With 32 values for the hash, six for the
    // checksum and "bc1" the address has 42 characters.
    data.insert(data.end(), words.begin(), words.end());
    return walletBech32Encode(QLatin1String(testnet ? "tb" : "bc"), data);
}

// The output script that locks coins to the address. The hash must have the length of its kind, as
// walletParseBtc makes sure: the 0x14 in the first two scripts is a fixed push of 20 bytes.
QByteArray walletBtcScript(const BtcAddress& address) {
    QByteArray out;
    switch (address.kind) {
    case BtcKind::p2pkh:
        out.append("\x76\xa9\x14", 3);
        out.append(address.hash);
        out.append("\x88\xac", 2);
        break;
    case BtcKind::p2sh:
        out.append("\xa9\x14", 2);
        out.append(address.hash);
        out.append('\x87');
        break;
    case BtcKind::p2wpkh:
    case BtcKind::p2wsh:
        out.append('\x00');
        // The program's size doubles as the push instruction, 20 or 32.
        out.append(static_cast<char>(address.hash.size()));
        out.append(address.hash);
        break;
    case BtcKind::p2tr:
        // The instruction for the number 1, the witness version; version 0 is a plain zero byte.
        out.append('\x51');
        out.append(static_cast<char>(address.hash.size()));
        out.append(address.hash);
        break;
    }
    return out;
}

// Hashes the form without witnesses, so signatures there do not change the id. It reads stripped,
// which walletBtcDecode fills; for a transaction put together by hand, stripped has to be set
// first.
QString WalletBtcTx::txid() const { return hexEncode(wbt::reversed(sha256d(stripped))); }

// Throws WalletFormatError for text that is not one whole transaction with at least one input and
// one output.
WalletBtcTx walletBtcDecode(QStringView raw) {
    const std::optional<QByteArray> bytes = wbt::unhex(raw);
    if (!bytes || bytes->isEmpty()) wbt::bad("not hex");
    wbt::Reader r(*bytes);
    WalletBtcTx tx;
    tx.version = r.u32();
    bool witness = false;
    // A zero here cannot be a real input count, since a transaction without inputs is refused, so
    // the two bytes mark the segwit form without ambiguity.
    if (r.remaining() >= 2 && r.peek(2) == QByteArray("\x00\x01", 2)) {
        r.take(2);
        witness = true;
    }
    const qsizetype inputs = r.length();
    if (inputs == 0) wbt::bad("no inputs");
    for (qsizetype i = 0; i < inputs; ++i) {
        WalletBtcInput in;
        in.txid = hexEncode(wbt::reversed(r.take(32)));
        in.vout = r.u32();
        in.scriptSig = r.take(r.length());
        in.sequence = r.u32();
        tx.inputs.append(std::move(in));
    }
    const qsizetype outputs = r.length();
    if (outputs == 0) wbt::bad("no outputs");
    for (qsizetype i = 0; i < outputs; ++i) {
        WalletBtcOutput out;
        out.value = r.le(8);
        out.script = r.take(r.length());
        tx.outputs.append(std::move(out));
    }
    if (witness) {
        bool any = false;
        for (WalletBtcInput& in : tx.inputs) {
            const qsizetype items = r.length();
            for (qsizetype k = 0; k < items; ++k) in.witness.append(r.take(r.length()));
            if (items > 0) any = true;
        }
        // A segwit form in which no input has a witness is refused; such a transaction belongs in
        // the plain form.
        if (!any) wbt::bad("empty witness");
    }
    tx.locktime = r.u32();
    // Bytes after the lock time mean that the text is not exactly one transaction.
    if (r.remaining() > 0) wbt::bad("trailing bytes");
    tx.stripped = wbt::serialize(tx, false);
    return tx;
}

QString walletBtcTxid(QStringView raw) { return walletBtcDecode(raw).txid(); }

QByteArray walletBtcSerialize(const WalletBtcTx& tx, bool withWitness) { return wbt::serialize(tx, withWitness); }

// None means that the raw transaction is the requested payment; otherwise the text names the first
// thing that differs. No exception gets out: unexpected ones are reported as "decode". The raw
// text is taken apart from scratch, and amounts of inputs come from the request, because a
// transaction does not carry them.
std::optional<QString> walletBitcoinSignedMatches(const BitcoinTransferRequest& request, QStringView raw) {
    try {
        // Comes first, as the next test reads the expected values.
        if (!request.planned()) return QStringLiteral("request.not_planned");
        if (!wbt::digits19(*request.expectedFee) || !wbt::digits19(*request.expectedChange) ||
            !wbt::digits19(*request.expectedAmount) || !wbt::digits19(request.amount))
            return QStringLiteral("request.amount");
        // When everything is sent, the amount results from the coins less the fee, so only the
        // expected amount counts and the requested one may differ.
        if (!request.sendMax && *request.expectedAmount != request.amount) return QStringLiteral("request.amount");
        const std::optional<BtcAddress> from = walletParseBtc(request.from, request.testnet);
        if (!from || from->kind != BtcKind::p2wpkh) return QStringLiteral("request.from");
        const std::optional<BtcAddress> to = walletParseBtc(request.to, request.testnet);
        if (!to) return QStringLiteral("request.to");
        WalletBtcTx tx;
        try {
            tx = walletBtcDecode(raw);
        } catch (const WalletFormatError&) {
            return QStringLiteral("decode");
        }
        if (tx.locktime != 0) return QStringLiteral("locktime");
        std::map<QString, BigInt> offered;
        for (const BitcoinUtxo& u : request.utxos) {
            if (!wbt::digits19(u.value)) return QStringLiteral("request.utxos");
            // Keyed as "txid:vout" with the id in lower case, the key that each input is looked up
            // by below.
            offered[u.txid.toLower() + QLatin1Char(':') + QString::number(u.vout)] = *parseBigInt(u.value);
        }
        std::set<QString> seen;
        BigInt inputTotal = 0;
        for (const WalletBtcInput& in : tx.inputs) {
            const QString key = in.txid + QLatin1Char(':') + QString::number(in.vout);
            // An outpoint listed twice would count its value twice in the input total and distort
            // the fee.
            if (!seen.insert(key).second) return QStringLiteral("input.duplicate");
            const auto offer = offered.find(key);
            if (offer == offered.end()) return QStringLiteral("input.not_in_utxos");
            // The value walletBtcSignTx writes into each input; another one would change how the
            // transaction may be replaced or locked.
            if (in.sequence != 0xfffffffdU) return QStringLiteral("input.sequence");
            if (!in.scriptSig.isEmpty()) return QStringLiteral("input.script_sig");
            // The size is tested first so that both items exist. They are the signature and the
            // public key, and the key must hash to the sender's program.
            if (in.witness.size() != 2 || in.witness[1].size() != 33 || walletHash160(in.witness[1]) != from->hash)
                return QStringLiteral("input.witness");
            inputTotal += offer->second;
        }
        struct Expected {
            QByteArray script;
            BigInt value;
            const char* label;
        };
        QList<Expected> expected{{walletBtcScript(*to), *parseBigInt(*request.expectedAmount), "output.to"}};
        const BigInt change = *parseBigInt(*request.expectedChange);
        // Without change exactly one output is expected, so a second one of value zero is refused
        // too.
        if (change > 0) expected.append({walletBtcScript(*from), change, "output.change"});
        if (tx.outputs.size() != expected.size()) return QStringLiteral("output.count");
        // An output can satisfy one expectation only. This matters when the recipient is the
        // sender and amount equals change: two equal outputs are needed then. Their order is free,
        // and because the counts agree nothing extra can remain.
        QList<bool> used(tx.outputs.size(), false);
        for (const Expected& e : expected) {
            bool found = false;
            for (qsizetype i = 0; i < tx.outputs.size() && !found; ++i) {
                if (used[i] || BigInt(tx.outputs[i].value) != e.value || tx.outputs[i].script != e.script) continue;
                used[i] = true;
                found = true;
            }
            if (!found) return QLatin1String(e.label);
        }
        BigInt outputTotal = 0;
        for (const WalletBtcOutput& o : tx.outputs) outputTotal += BigInt(o.value);
        // A transaction does not state its fee; it is what the inputs hold beyond the outputs. Big
        // integers keep the sums from wrapping.
        if (inputTotal - outputTotal != *parseBigInt(*request.expectedFee)) return QStringLiteral("fee");
        // Last, so that a changed amount or recipient reports itself rather than the broken signature.
        QByteArray scriptCode("\x19\x76\xa9\x14", 4);
        // BIP-143 signs a P2WPKH input with the P2PKH script of the key hash. The leading 0x19 is
        // its length, 3 + 20 + 2 = 25 bytes.
        scriptCode.append(from->hash);
        scriptCode.append("\x88\xac", 2);
        for (int i = 0; i < tx.inputs.size(); ++i) {
            const WalletBtcInput& in = tx.inputs[i];
            const QByteArray& signature = in.witness[0];
            const BigInt value = offered[in.txid + QLatin1Char(':') + QString::number(in.vout)];
            // The last byte is the hash type, 1 for a signature over all inputs and outputs. It is
            // not part of the DER signature and is cut off before verifying.
            if (signature.isEmpty() || signature.back() != '\x01' ||
                !secp256k1VerifyDer(in.witness[1], walletBip143Sighash(tx, i, scriptCode, value.convert_to<quint64>()),
                                    signature.first(signature.size() - 1)))
                return QStringLiteral("input.signature");
        }
        return std::nullopt;
    } catch (...) {
        return QStringLiteral("decode");
    }
}

// Chooses coins and computes fee and change; failures throw with a short detail naming the cause.
// The input checks run first, because the parsed addresses and amounts are dereferenced further
// down without another test.
WalletBtcPlan walletBtcPlanTx(const BitcoinTransferRequest& request) {
    const std::optional<BtcAddress> from = walletParseBtc(request.from, request.testnet);
    if (!from || from->kind != BtcKind::p2wpkh) wbt::planFails("request.from");
    const std::optional<BtcAddress> to = walletParseBtc(request.to, request.testnet);
    if (!to) wbt::planFails("request.to");
    if (!walletAmountText(request.amount)) wbt::planFails("request.amount");
    if (request.feeRate < 1 || request.feeRate > 5000) wbt::planFails("request.fee_rate");
    if (request.utxos.isEmpty()) wbt::planFails("request.utxos");
    for (const BitcoinUtxo& u : request.utxos)
        if (!walletAmountText(u.value)) wbt::planFails("request.utxos.value");

    // Largest first; equal values in a fixed order, so a plan can be made again.
    QList<BitcoinUtxo> coins = request.utxos;
    std::stable_sort(coins.begin(), coins.end(), [](const BitcoinUtxo& a, const BitcoinUtxo& b) {
        const qint64 va = a.value.toLongLong(), vb = b.value.toLongLong();
        if (va != vb) return va > vb;
        // Compared as text, so output 10 comes before output 2. Only the order being the same each
        // time matters, whatever order the coins arrive in.
        return a.txid.toLower() + QLatin1Char(':') + QString::number(a.vout) <
               b.txid.toLower() + QLatin1Char(':') + QString::number(b.vout);
    });
    const QByteArray toScript = walletBtcScript(*to);
    const QByteArray changeScript = walletBtcScript(*from);
    const BigInt rate = request.feeRate;
    const BigInt dust = request.dust;

    WalletBtcPlan out;
    BigInt total = 0;
    if (request.sendMax) {
        // Sending everything spends every coin and has one output, so no change is planned. A coin
        // of 100000 at rate 10 to a P2WPKH address: 110 virtual bytes, fee 1100, sent 98900.
        for (const BitcoinUtxo& c : coins) total += *parseBigInt(c.value);
        out.vsize = wbt::vsizeOf(coins.size(), {toScript});
        if (out.vsize * 4 > wbt::kMaxStandardWeight) wbt::planFails("btc.too_large");
        const BigInt fee = rate * out.vsize;
        const BigInt send = total - fee;
        // The test against zero still holds when dust is 0.
        if (send <= 0 || send < dust) wbt::planFails("btc.not_enough");
        out.plan = {toQString(fee.str()), QStringLiteral("0"), toQString(send.str()), coins};
        return out;
    }
    const BigInt amount = *parseBigInt(request.amount);
    if (amount < dust || amount <= 0) wbt::planFails("btc.dust");
    QList<BitcoinUtxo> chosen;
    for (const BitcoinUtxo& c : coins) {
        chosen.append(c);
        total += *parseBigInt(c.value);
        // Size and fee are computed anew for each added coin, as an input raises both. The variant
        // with change is tried first.
        const qint64 withChange = wbt::vsizeOf(chosen.size(), {toScript, changeScript});
        // Further coins would only make it heavier, so the search ends here and reports not
        // enough.
        if (withChange * 4 > wbt::kMaxStandardWeight) break;
        const BigInt changeFee = rate * withChange;
        const BigInt change = total - amount - changeFee;
        // One coin of 100000, amount 50000, rate 10, P2WPKH recipient: 141 virtual bytes cost 1410
        // and the change is 48590. With dust 0 the second test still prevents an output of
        // nothing.
        if (change >= dust && change > 0) {
            out.vsize = withChange;
            out.plan = {toQString(changeFee.str()), toQString(change.str()),
                        request.amount, chosen};
            return out;
        }
        const qint64 noChange = wbt::vsizeOf(chosen.size(), {toScript});
        // The same coin with amount 98800: a change output would leave -210, but without it 98800
        // + 1100 = 99900 is covered. The fee becomes 1200, the full remainder.
        if (total >= amount + rate * noChange) {
            // What is left over would be dust as change: it goes to the fee.
            out.vsize = noChange;
            out.plan = {toQString(BigInt(total - amount).str()), QStringLiteral("0"), request.amount, chosen};
            return out;
        }
    }
    // Reached when the coins are used up or the weight limit ended the search.
    wbt::planFails("btc.not_enough");
}

QVariantMap walletPlanToChannel(const WalletBtcPlan& plan) {
    QVariantList inputs;
    for (const BitcoinUtxo& u : plan.plan.inputs)
        inputs.append(QVariantMap{{QStringLiteral("txid"), u.txid}, {QStringLiteral("vout"), u.vout},
                                  {QStringLiteral("value"), u.value}});
    return {{QStringLiteral("vsize"), plan.vsize},
            {QStringLiteral("inputs"), inputs},
            {QStringLiteral("fee"), plan.plan.fee},
            {QStringLiteral("change"), plan.plan.change},
            {QStringLiteral("send_amount"), plan.plan.sendAmount}};
}

// The BIP-143 digest that one input signs. It covers all outpoints, sequences and outputs plus the
// amount of this input, so a wrong amount makes the signature invalid. index must be a valid
// input, and scriptCode has to include its leading length byte. Field order and widths are fixed
// by the standard.
QByteArray walletBip143Sighash(const WalletBtcTx& tx, int index, QByteArrayView scriptCode, quint64 amount) {
    QByteArray prevouts, sequences, outputs;
    for (const WalletBtcInput& in : tx.inputs) {
        prevouts.append(wbt::reversed(*hexDecode(in.txid)));
        wbt::putLe(prevouts, in.vout, 4);
        wbt::putLe(sequences, in.sequence, 4);
    }
    for (const WalletBtcOutput& o : tx.outputs) {
        wbt::putLe(outputs, o.value, 8);
        wbt::putVarint(outputs, static_cast<quint64>(o.script.size()));
        outputs.append(o.script);
    }
    const WalletBtcInput& in = tx.inputs.at(index);
    QByteArray pre;
    wbt::putLe(pre, tx.version, 4);
    pre.append(sha256d(prevouts));
    pre.append(sha256d(sequences));
    pre.append(wbt::reversed(*hexDecode(in.txid)));
    wbt::putLe(pre, in.vout, 4);
    pre.append(scriptCode.toByteArray());
    wbt::putLe(pre, amount, 8);
    wbt::putLe(pre, in.sequence, 4);
    pre.append(sha256d(outputs));
    wbt::putLe(pre, tx.locktime, 4);
    wbt::putLe(pre, 1, 4);  // SIGHASH_ALL
    return sha256d(pre);
}

// Signs only what the request already states: the expected values must be present, the key must
// belong to the sender, and a fresh plan must agree. Nothing is signed before all three hold.
QString walletBtcSignTx(const BitcoinTransferRequest& request, const SecureBytes& privateKey) {
    if (!request.expectedFee) wbt::planFails("request.expected_fee");
    if (!request.expectedChange) wbt::planFails("request.expected_change");
    if (!request.expectedAmount) wbt::planFails("request.expected_amount");
    const QByteArray publicKey = secp256k1PublicKey(privateKey.view(), true);
    // The sender's address is derived from the key and compared as text, in lower case, the form
    // walletP2wpkh returns.
    if (walletP2wpkh(publicKey, request.testnet) != request.from.trimmed().toLower())
        wbt::planFails("request.from is not this wallet");
    const WalletBtcPlan planned = walletBtcPlanTx(request);
    // Compared as text. If coins, fee rate or dust in the request have changed the outcome since
    // the expected values were set, signing stops here.
    if (planned.plan.fee != *request.expectedFee || planned.plan.change != *request.expectedChange ||
        planned.plan.sendAmount != *request.expectedAmount)
        wbt::planFails("plan.mismatch");

    WalletBtcTx tx;
    tx.version = 2;
    tx.locktime = 0;
    // Inputs keep the order of the plan; the signing loop below relies on it when it takes the
    // amount of input i from the plan.
    for (const BitcoinUtxo& u : planned.plan.inputs) {
        WalletBtcInput in;
        in.txid = u.txid.toLower();
        in.vout = static_cast<quint32>(std::clamp<qint64>(u.vout, 0, 4294967295LL));  // plans refuse any other
        in.sequence = 0xfffffffdU;  // replaceable, no lock time
        tx.inputs.append(in);
    }
    // Both addresses were parsed by walletBtcPlanTx above, which throws if either fails, so they
    // can be dereferenced here.
    const BtcAddress to = *walletParseBtc(request.to, request.testnet);
    const BtcAddress from = *walletParseBtc(request.from, request.testnet);
    // Recipient first, change second, and no change output when the plan has none.
    tx.outputs.append({planned.plan.sendAmount.toULongLong(), walletBtcScript(to)});
    if (planned.plan.change != QLatin1String("0"))
        tx.outputs.append({planned.plan.change.toULongLong(), walletBtcScript(from)});

    QByteArray scriptCode("\x19\x76\xa9\x14", 4);
    scriptCode.append(from.hash);
    scriptCode.append("\x88\xac", 2);
    // Starts once all inputs and outputs are in place, because every digest covers them all.
    // Witnesses are not part of the digest, so filling one in does not disturb the next.
    for (int i = 0; i < tx.inputs.size(); ++i) {
        const QByteArray digest =
            walletBip143Sighash(tx, i, scriptCode, planned.plan.inputs.at(i).value.toULongLong());
        QByteArray signature = secp256k1SignDer(digest, privateKey.view());
        // The hash type, matching the last field of the digest; walletBitcoinSignedMatches expects
        // it at the end.
        signature.append('\x01');
        tx.inputs[i].witness = {signature, publicKey};
    }
    return hexEncode(wbt::serialize(tx, true));
}

}  // namespace zk::wallet
