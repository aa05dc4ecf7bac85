/*
 * Builds, signs, decodes and checks Solana transfers in the legacy message format, with its own
 * edwards25519 arithmetic for point tests and signature verification. A SolanaTransferRequest goes
 * through walletSolMessage, which derives token accounts, orders the account keys and writes the
 * instructions, and then through walletSolSignTx, which signs and encodes the result.
 * walletSolanaSignedMatches goes the other way: it decodes a raw transaction and compares it with
 * the request. The curve constants are computed on first use and only read afterwards.
 */
#include "platform/wallet_core/wallet_sol.h"

#include "core/json.h"
#include "core/text/big_int.h"
#include "platform/wallet_core/wallet_encoding.h"
#include "platform/wallet_core/wallet_error.h"
#include "platform/wallet_core/wallet_hash.h"
#include "platform/wallet_core/wallet_sign.h"

#include <iterator>
#include <vector>

namespace zk::wallet {

namespace wallet_sol_detail {

// Field elements and scalars: every value here stays below 2^512 (a product of
// two reduced elements, a 64-byte hash), so a fixed width that never allocates.
using Fe = boost::multiprecision::number<boost::multiprecision::cpp_int_backend<
    512, 512, boost::multiprecision::unsigned_magnitude, boost::multiprecision::unchecked, void>>;

// edwards25519 (RFC 8032, 5.1): extended coordinates, x = X/Z, y = Y/Z, xy = T/Z.
struct Point {
    // A point must keep X·Y = Z·T, because add uses T without checking it. One point has many such
    // representations, so comparing members does not compare points.
    Fe X, Y, Z, T;
};

// Coordinates are reduced modulo the field prime p, scalars modulo l, the order of the base point;
// the two must not be mixed.
struct Curve {
    Fe p, l, d, d2, sqrtM1;
    Point base;
    Point identity;
};

Fe powmod(const Fe& base, const Fe& exponent, const Fe& modulus) {
    return Fe(boost::multiprecision::powm(base, exponent, modulus));
}

Fe le(QByteArrayView bytes) {
    Fe n = 0;
    if (!bytes.isEmpty()) {
        const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
        // The final false means least significant byte first: 01 02 reads as 513. A 64-byte hash
        // just fills the 512 bits.
        boost::multiprecision::import_bits(n, b, b + bytes.size(), 8, false);
    }
    return n;
}

QByteArray le32(const Fe& n) {
    std::vector<unsigned char> bytes;
    if (n > 0) boost::multiprecision::export_bits(n, std::back_inserter(bytes), 8, false);
    // The export stops at the highest non-zero byte, so short values are padded at the end. A
    // value of 2^256 or more would lose its top here, so n has to be reduced already.
    bytes.resize(32, 0);
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), 32);
}

// x mod 2^255 - 19 for x >= 0 by folding the bits above 255 (2^255 = 19 mod p):
// shifts and a small product instead of a long division, which dominated
// the signature check.
Fe reduce(Fe x) {
    // mask is 2^255 - 1, so mask - 18 is p. Any 512-bit x needs at most three folds: the first
    // leaves under 263 bits, the second at most a few thousand above 2^255, the third a small
    // number.
    static const Fe mask = (Fe(1) << 255) - 1;
    static const Fe p = mask - 18;
    while (x != 0 && boost::multiprecision::msb(x) >= 255) x = (x & mask) + (x >> 255) * 19;
    // x is below 2^255 here, at most p + 18, so a single subtraction is enough.
    if (x >= p) x -= p;
    return x;
}

// base^exponent mod 2^255 - 19 over reduce.
Fe powP(const Fe& base, const Fe& exponent) {
    Fe out = 1;
    if (exponent <= 0) return out;
    const Fe b = reduce(base);
    // Square and multiply from the top bit: for exponent 5 (binary 101) out goes b, b^2, then b^4
    // · b = b^5.
    for (int i = static_cast<int>(boost::multiprecision::msb(exponent)); i >= 0; --i) {
        out = reduce(out * out);
        if (boost::multiprecision::bit_test(exponent, static_cast<unsigned>(i))) out = reduce(out * b);
    }
    return out;
}

// The curve is a parameter because makeCurve needs this function for the base point while
// curve()'s static is still being initialised; calling curve() from inside would enter that
// initialisation again.
std::optional<Point> decompressWith(const Curve& c, QByteArrayView bytes);

Curve makeCurve() {
    Curve c;
    c.p = (Fe(1) << 255) - 19;
    c.l = (Fe(1) << 252) + Fe("27742317777372353535851937790883648493");
    // By Fermat's little theorem a^(p-2) is the inverse of a modulo the prime p.
    const Fe inv121666 = powmod(Fe(121666), c.p - 2, c.p);
    // d is -121665/121666 modulo p; subtracting from p keeps the unsigned value from going below
    // zero.
    c.d = (c.p - (Fe(121665) * inv121666) % c.p) % c.p;
    c.d2 = (c.d * 2) % c.p;
    // 2 is not a square modulo p, so 2^((p-1)/2) is -1 and half that exponent gives a square root
    // of -1.
    c.sqrtM1 = powmod(Fe(2), (c.p - 1) / 4, c.p);
    c.identity = Point{0, 1, 1, 0};
    const Fe y = (Fe(4) * powmod(Fe(5), c.p - 2, c.p)) % c.p;
    // decompressWith reads p, d and sqrtM1, so they must be set by now. The base point has y =
    // 4/5, and the clear top bit of le32(y) selects its even x.
    c.base = *decompressWith(c, le32(y));
    return c;
}

const Curve& curve() {
    static const Curve c = makeCurve();
    return c;
}

std::optional<Point> decompressWith(const Curve& c, QByteArrayView bytes) {
    if (bytes.size() != 32) return std::nullopt;
    QByteArray b = bytes.toByteArray();
    // The top bit of the last byte is the parity of x, not part of y, so it is taken out before y
    // is read.
    const unsigned sign = static_cast<unsigned char>(b[31]) >> 7;
    b[31] = static_cast<char>(static_cast<unsigned char>(b[31]) & 0x7f);
    const Fe y = le(b);
    const Fe& p = c.p;
    // A y of p or more would be a second spelling of a smaller one, such as p + 1 for 1.
    if (y >= p) return std::nullopt;
    const Fe y2 = reduce(y * y);
    // The curve equation gives x^2 = u/v with u = y^2 - 1 and v = d·y^2 + 1. Adding p first keeps
    // u from going below zero when y is 0.
    const Fe u = reduce(y2 + p - 1);
    const Fe v = reduce(c.d * y2 + 1);
    const Fe v3 = reduce(reduce(v * v) * v);
    const Fe v7 = reduce(reduce(v3 * v3) * v);
    static const Fe root = (p - 5) / 8;
    // The candidate root u·v^3·(u·v^7)^((p-5)/8) takes one exponentiation in place of an inversion
    // and a separate square root.
    Fe x = reduce(reduce(u * v3) * powP(reduce(u * v7), root));
    const Fe vx2 = reduce(reduce(v * x) * x);
    // If u/v has a root, v·x^2 is either u or -u. In the second case multiplying by the root of -1
    // corrects x; any other value means that no point has this y.
    if (vx2 != u) {
        if (vx2 != reduce(p - u)) return std::nullopt;
        x = reduce(x * c.sqrtM1);
    }
    // Zero has no odd counterpart, so a set sign bit with x = 0 is not a valid encoding.
    if (x == 0 && sign == 1) return std::nullopt;
    // p is odd, so p - x has the opposite parity to x. A zero x does not get this far with a
    // mismatch.
    if (static_cast<unsigned>(boost::multiprecision::bit_test(x, 0)) != sign) x = p - x;
    return Point{x, y, 1, x * y % p};
}

std::optional<Point> decompress(QByteArrayView bytes) { return decompressWith(curve(), bytes); }

// The same formula serves for doubling and for adding the identity, so callers need no special
// cases. Inputs must be reduced: each factor of A and B is then below 2p, and their product still
// fits in 512 bits.
Point add(const Point& a, const Point& b) {
    const Curve& c = curve();
    const Fe& p = c.p;
    const Fe A = reduce((a.Y + p - a.X) * (b.Y + p - b.X));
    const Fe B = reduce((a.Y + a.X) * (b.Y + b.X));
    const Fe C = reduce(reduce(a.T * c.d2) * b.T);
    const Fe D = reduce(a.Z * 2 * b.Z);
    const Fe E = reduce(B + p - A);
    const Fe F = reduce(D + p - C);
    const Fe G = reduce(D + C);
    const Fe H = reduce(B + A);
    return Point{reduce(E * F), reduce(G * H), reduce(F * G), reduce(E * H)};
}

Point negate(const Point& a) {
    const Fe& p = curve().p;
    // The negative of a point flips x, and so T as well; the final % p turns p - 0 back into 0.
    return Point{(p - a.X) % p, a.Y, a.Z, (p - a.T) % p};
}

Point mul(const Fe& k, const Point& P) {
    Point q = curve().identity;
    if (k <= 0) return q;
    for (int i = static_cast<int>(boost::multiprecision::msb(k)); i >= 0; --i) {
        q = add(q, q);
        if (boost::multiprecision::bit_test(k, static_cast<unsigned>(i))) q = add(q, P);
    }
    return q;
}

// s·P + t·Q with one chain of doublings (Straus).
Point mul2(const Fe& s, const Point& P, const Fe& t, const Point& Q) {
    // P + Q is prepared once, so a step needs at most one addition after the doubling. With s = 5
    // and t = 3 the sum goes P, 2P + Q, 5P + 3Q.
    const Point both = add(P, Q);
    Point acc = curve().identity;
    // msb throws on zero, hence the guards. The branches follow the scalars' bits, so the running
    // time reveals them; this suits public values such as those of a signature.
    const unsigned topS = s > 0 ? static_cast<unsigned>(boost::multiprecision::msb(s)) : 0u;
    const unsigned topT = t > 0 ? static_cast<unsigned>(boost::multiprecision::msb(t)) : 0u;
    const unsigned top = std::max(topS, topT);
    for (int i = static_cast<int>(top); i >= 0; --i) {
        acc = add(acc, acc);
        const bool bs = s > 0 && boost::multiprecision::bit_test(s, static_cast<unsigned>(i));
        const bool bt = t > 0 && boost::multiprecision::bit_test(t, static_cast<unsigned>(i));
        if (bs && bt) {
            acc = add(acc, both);
        } else if (bs) {
            acc = add(acc, P);
        } else if (bt) {
            acc = add(acc, Q);
        }
    }
    return acc;
}

QByteArray encode(const Point& P) {
    const Fe& p = curve().p;
    // Dividing by Z gives the affine x and y, so any representation of a point encodes to the same
    // bytes. y stays below 2^255, which leaves the top bit free for the parity of x.
    const Fe zi = powP(P.Z, p - 2);
    const Fe x = reduce(P.X * zi);
    const Fe y = reduce(P.Y * zi);
    QByteArray out = le32(y);
    if (boost::multiprecision::bit_test(x, 0)) out[31] = static_cast<char>(static_cast<unsigned char>(out[31]) | 0x80);
    return out;
}

bool isIdentity(const Point& P) {
    const Fe& p = curve().p;
    // Comparing Y with Z avoids an inversion. X = 0 alone is not enough, as the point (0, -1) of
    // order two has it too.
    return P.X % p == 0 && P.Y % p == P.Z % p;
}

bool isProgram(QStringView address) {
    // The comparison is by text, so the caller passes an address re-encoded from its bytes.
    for (const char* program : {kSolSystemProgram, kSolTokenProgram, kSolAtaProgram, kSolComputeBudget, kSolRentSysvar})
        if (address == QLatin1String(program)) return true;
    return false;
}

// Reading a transaction ---------------------------------------------------------------------------

[[noreturn]] void bad(const char* what) { throw WalletFormatError(QStringLiteral("sol tx: ") + QLatin1String(what)); }

class Reader {
public:
    explicit Reader(QByteArray bytes) : m_bytes(std::move(bytes)) {}
    QByteArray take(qsizetype n) {
        // Subtracting from the size, rather than adding n to the position, cannot overflow, as
        // m_pos stays within the buffer.
        if (n < 0 || m_bytes.size() - m_pos < n) bad("truncated");
        QByteArray out = m_bytes.mid(m_pos, n);
        m_pos += n;
        return out;
    }
    unsigned byte() { return static_cast<unsigned char>(take(1)[0]); }
    int shortvec() {
        quint32 value = 0;
        int count = 0;
        unsigned b = 0;
        do {
            // Seven bits per byte, lowest group first: 80 01 reads as 0 + (1 << 7) = 128. Three
            // bytes are the most a 16-bit value needs.
            if (count == 3) bad("shortvec too long");
            b = byte();
            value |= (b & 0x7fU) << (7 * count);
            ++count;
        } while (b & 0x80U);
        // A final zero byte adds nothing, so 80 00 would be a second spelling of 00.
        if (count > 1 && b == 0) bad("non-canonical shortvec");
        // Three bytes carry 21 bits, so the 16-bit range still has to be checked.
        if (value > 65535) bad("shortvec overflow");
        return static_cast<int>(value);
    }
    qsizetype pos() const { return m_pos; }
    qsizetype remaining() const { return m_bytes.size() - m_pos; }
    const QByteArray& bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
    qsizetype m_pos = 0;
};

// The caller makes sure that at + n lies within b; n is at most 8.
quint64 leU64(QByteArrayView b, qsizetype at, int n) {
    quint64 v = 0;
    for (int i = n - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
    return v;
}

void putLe(QByteArray& out, quint64 v, int n) {
    for (int i = 0; i < n; ++i) out.append(static_cast<char>((v >> (8 * i)) & 0xff));
}

bool digits20(QStringView text) {
    // The largest 64-bit value has 20 digits, but so have larger numbers, so passing here does not
    // mean that the text fits in a quint64.
    if (text.isEmpty() || text.size() > 20) return false;
    for (const QChar c : text)
        if (c < u'0' || c > u'9') return false;
    return true;
}

[[noreturn]] void refuse(const char* key) {
    throw WalletException(WalletError::failed, QStringLiteral("request.") + QLatin1String(key));
}

// The account keys of a legacy message: signers, then writable, then read-only ones.
class AccountKeys {
public:
    void add(const QString& key, bool signer, bool writable) {
        // An account may stand in a message only once, so a repeated key keeps its place and gains
        // the rights of both uses. A sender who is also the recipient stays one signing, writable
        // entry.
        for (Entry& e : m_entries) {
            if (e.key == key) {
                e.signer = e.signer || signer;
                e.writable = e.writable || writable;
                return;
            }
        }
        m_entries.append({key, signer, writable});
    }
    void finish() {
        QList<Entry> ordered;
        // Passing over the entries once per group keeps the order of adding within a group, so the
        // fee payer, added first as a writable signer, stays at index 0. Positions change here, so
        // index and header are of use only afterwards.
        for (int group = 0; group < 4; ++group)
            for (const Entry& e : m_entries)
                if (groupOf(e) == group) ordered.append(e);
        m_entries = ordered;
    }
    int index(const QString& key) const {
        for (int i = 0; i < m_entries.size(); ++i)
            if (m_entries[i].key == key) return i;
        // Instructions refer to accounts by this position in one byte, so whatever they name must
        // have been added before.
        return -1;
    }
    QByteArray header() const {
        // A reader derives an account's rights from its position and these three counts alone. A
        // plain SOL transfer has the keys sender, recipient, system program and compute budget,
        // which gives 1, 0, 2 and the key count 4.
        int signers = 0, readonlySigned = 0, readonlyUnsigned = 0;
        for (const Entry& e : m_entries) {
            if (e.signer) ++signers;
            if (e.signer && !e.writable) ++readonlySigned;
            if (!e.signer && !e.writable) ++readonlyUnsigned;
        }
        QByteArray out;
        out.append(static_cast<char>(signers));
        out.append(static_cast<char>(readonlySigned));
        out.append(static_cast<char>(readonlyUnsigned));
        out.append(walletShortvecEncode(static_cast<quint16>(m_entries.size())));
        // The decoded value is used without a test, so keys must have been checked before they are
        // added.
        for (const Entry& e : m_entries) out.append(*walletSolDecode(e.key));
        return out;
    }

private:
    struct Entry {
        QString key;
        bool signer;
        bool writable;
    };
    static int groupOf(const Entry& e) { return e.signer ? (e.writable ? 0 : 1) : (e.writable ? 2 : 3); }
    QList<Entry> m_entries;
};

}  // namespace wallet_sol_detail

namespace wso = wallet_sol_detail;

std::optional<QByteArray> walletSolDecode(QStringView text) {
    // 32 bytes take 32 (all zero) to 44 base58 characters; testing this first also bounds the
    // decoder's work.
    if (text.size() < 32 || text.size() > 44) return std::nullopt;
    std::optional<QByteArray> bytes = base58Decode(text);
    if (!bytes || bytes->size() != 32) return std::nullopt;
    return bytes;
}

QString walletSolEncode(QByteArrayView bytes) { return base58Encode(bytes); }

// The public key of a key pair lies on the curve; a program-derived address is chosen to lie off
// it.
bool walletSolOnCurve(QByteArrayView bytes) { return wso::decompress(bytes).has_value(); }

bool walletSolSmallOrder(QByteArrayView bytes) {
    const std::optional<wso::Point> p = wso::decompress(bytes);
    if (!p) return false;
    // Three doublings give 8P. The curve's cofactor is 8, so this is the identity exactly when the
    // order of P divides 8.
    wso::Point q = wso::add(*p, *p);
    q = wso::add(q, q);
    q = wso::add(q, q);
    return wso::isIdentity(q);
}

bool walletSolIsWallet(QStringView address) {
    const std::optional<QByteArray> bytes = walletSolDecode(address);
    // The curve test also turns away token accounts from walletSolAta, which have no private key.
    if (!bytes || !walletSolOnCurve(*bytes) || walletSolSmallOrder(*bytes)) return false;
    return !wso::isProgram(walletSolEncode(*bytes));
}

bool walletEd25519Verify(QByteArrayView publicKey, QByteArrayView message, QByteArrayView signature) {
    if (publicKey.size() != 32 || signature.size() != 64) return false;
    const std::optional<wso::Point> A = wso::decompress(publicKey);
    if (!A) return false;
    const wso::Curve& c = wso::curve();
    const wso::Fe S = wso::le(signature.sliced(32, 32));
    // S + l would satisfy the same equation, so without this bound one signature would have a
    // second valid form.
    if (S >= c.l) return false;
    // The hash covers R, the public key and the message in this order, as the signer hashed them.
    QByteArray hashed = signature.first(32).toByteArray();
    hashed.append(publicKey.toByteArray());
    hashed.append(message.toByteArray());
    const wso::Fe k = wso::le(sha512(hashed)) % c.l;
    // A valid signature has S·B = R + k·A, so S·B - k·A must give R back. Comparing encodings
    // spares decompressing R and refuses an R that is not in canonical form.
    const wso::Point R = wso::mul2(S, c.base, k, wso::negate(*A));
    return wso::encode(R) == signature.first(32);
}

std::optional<QByteArray> walletSolFindPda(const QList<QByteArray>& seeds, QByteArrayView programId) {
    // Solana allows 16 seeds of at most 32 bytes, and the bump takes one of them.
    if (programId.size() != 32 || seeds.size() > 15) return std::nullopt;
    QByteArray prefix;
    for (const QByteArray& seed : seeds) {
        if (seed.size() > 32) return std::nullopt;
        // Seeds are joined without lengths, so "ab", "c" and "a", "bc" give the same address;
        // walletSolAta avoids this with seeds of 32 bytes each.
        prefix.append(seed);
    }
    // The first bump, counting down from 255, whose hash is no curve point gives the canonical
    // address. About half of all hashes are points, so a few tries usually do.
    for (int bump = 255; bump >= 0; --bump) {
        QByteArray data = prefix;
        data.append(static_cast<char>(bump));
        data.append(programId.toByteArray());
        data.append("ProgramDerivedAddress");
        const QByteArray h = sha256(data);
        if (!walletSolOnCurve(h)) return h;
    }
    return std::nullopt;
}

std::optional<QString> walletSolAta(QStringView owner, QStringView mint) {
    const std::optional<QByteArray> o = walletSolDecode(owner);
    const std::optional<QByteArray> m = walletSolDecode(mint);
    if (!o || !m) return std::nullopt;
    const std::optional<QByteArray> pda =
        walletSolFindPda({*o, *walletSolDecode(QString::fromLatin1(kSolTokenProgram)), *m},
                         *walletSolDecode(QString::fromLatin1(kSolAtaProgram)));
    if (!pda) return std::nullopt;
    return walletSolEncode(*pda);
}

QString walletSolFee(qint64 cuLimit, QStringView cuPrice) {
    const BigInt price = parseBigInt(cuPrice).value_or(0);
    // 5000 lamports for the one signature, plus the compute price in millionths of a lamport per
    // unit, rounded up: a limit of 200000 at price 1 gives 1199999 / 1000000 = 1, so 5001 in all.
    // A price that does not parse counts as zero.
    const BigInt fee = 5000 + (BigInt(cuLimit) * price + 1000000 - 1) / 1000000;
    return toQString(fee.str());
}

std::optional<QString> walletSolRequestFee(const SolanaTransferRequest& request) {
    // Refusing here keeps an unreadable price from being shown as a fee with price zero.
    if (!wso::digits20(request.cuPrice)) return std::nullopt;
    return walletSolFee(request.cuLimit, request.cuPrice);
}

QByteArray walletShortvecEncode(quint16 value) {
    QByteArray out;
    quint32 v = value;
    // The loop body runs at least once, so zero still gives one byte. 300 gives ac 02: the low
    // seven bits 2c with the continuation bit, then 2.
    do {
        unsigned char b = v & 0x7f;
        v >>= 7;
        if (v) b |= 0x80;
        out.append(static_cast<char>(b));
    } while (v);
    return out;
}

WalletSolTx walletSolDecodeTx(QStringView raw) {
    // Decoding stops at the first wrong character instead of skipping it, so different texts with
    // stray characters do not pass as one transaction.
    const auto decoded = QByteArray::fromBase64Encoding(raw.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) wso::bad("not base64");
    wso::Reader r(decoded.decoded);
    WalletSolTx tx;
    const int sigCount = r.shortvec();
    for (int i = 0; i < sigCount; ++i) tx.signatures.append(r.take(64));
    // The signatures cover the bytes from here to the end. They are kept as received, so
    // verification does not depend on encoding the message again.
    const qsizetype messageStart = r.pos();
    const unsigned required = r.byte();
    // A set top bit marks a versioned message, whose layout differs; in a legacy message this byte
    // is the number of signers.
    if (required & 0x80) wso::bad("versioned message");
    tx.requiredSignatures = static_cast<int>(required);
    tx.readonlySigned = static_cast<int>(r.byte());
    tx.readonlyUnsigned = static_cast<int>(r.byte());
    const int keyCount = r.shortvec();
    for (int i = 0; i < keyCount; ++i) tx.accountKeys.append(walletSolEncode(r.take(32)));
    tx.recentBlockhash = walletSolEncode(r.take(32));
    const int instructionCount = r.shortvec();
    for (int i = 0; i < instructionCount; ++i) {
        WalletSolInstruction ins;
        const int program = static_cast<int>(r.byte());
        // The index comes from the input and is used on accountKeys right after, so it is bounded
        // first; the account indexes below likewise.
        if (program >= keyCount) wso::bad("index out of range");
        ins.programId = tx.accountKeys[program];
        const int accounts = r.shortvec();
        for (int a = 0; a < accounts; ++a) {
            const int index = static_cast<int>(r.byte());
            if (index >= keyCount) wso::bad("index out of range");
            ins.accounts.append(tx.accountKeys[index]);
        }
        ins.data = r.take(r.shortvec());
        tx.instructions.append(std::move(ins));
    }
    if (r.remaining() > 0) wso::bad("trailing bytes");
    // The counts must split the keys into groups that exist. Whether the number of signatures
    // equals requiredSignatures is left to the caller.
    if (!(keyCount >= tx.requiredSignatures && tx.requiredSignatures >= tx.readonlySigned &&
          keyCount - tx.requiredSignatures >= tx.readonlyUnsigned))
        wso::bad("bad header");
    tx.message = r.bytes().mid(messageStart);
    return tx;
}

QString walletSolSignature(QStringView raw) {
    const WalletSolTx tx = walletSolDecodeTx(raw);
    // The first signature is the fee payer's and serves as the transaction's id on Solana. It is
    // only read here, not verified.
    if (tx.signatures.isEmpty()) wso::bad("no signature");
    return walletSolEncode(tx.signatures.first());
}

// An empty result means a match; otherwise the text names the first difference found. Callers must
// not read a filled optional as success.
std::optional<QString> walletSolanaSignedMatches(const SolanaTransferRequest& request, QStringView raw) {
    try {
        if (!wso::digits20(request.amount) || !wso::digits20(request.cuPrice)) return QStringLiteral("request.amount");
        const std::optional<QByteArray> from = walletSolDecode(request.from);
        if (!from || !walletSolDecode(request.to)) return QStringLiteral("request.address");
        QString fromAta, toAta;
        if (!request.mint) {
            if (request.createAta) return QStringLiteral("request.mint");
        } else {
            if (!walletSolDecode(*request.mint)) return QStringLiteral("request.mint");
            // The token accounts are derived from owner and mint; those in the request are only
            // compared, so the instructions below are held to derived addresses.
            const std::optional<QString> f = walletSolAta(request.from, *request.mint);
            const std::optional<QString> t = walletSolAta(request.to, *request.mint);
            if (!f || !t) return QStringLiteral("request.ata");
            if (request.fromAta && *request.fromAta != *f) return QStringLiteral("request.from_ata");
            if (request.toAta && *request.toAta != *t) return QStringLiteral("request.to_ata");
            fromAta = *f;
            toAta = *t;
        }
        WalletSolTx tx;
        try {
            tx = walletSolDecodeTx(raw);
        } catch (const WalletFormatError&) {
            return QStringLiteral("decode");
        }
        if (tx.signatures.size() != 1 || tx.requiredSignatures != 1) return QStringLiteral("signatures");
        // The first key pays the fee and must be writable, so at least one signer has to be
        // outside the read-only ones.
        if (tx.accountKeys.isEmpty() || tx.accountKeys.first() != request.from ||
            tx.requiredSignatures <= tx.readonlySigned)
            return QStringLiteral("fee_payer");
        // This ties the message bytes to the sender's key; the checks below then settle what was
        // signed.
        if (!walletEd25519Verify(*from, tx.message, tx.signatures.first())) return QStringLiteral("signature");
        if (tx.recentBlockhash != request.recentBlockhash) return QStringLiteral("blockhash");

        const BigInt amount = *parseBigInt(request.amount);
        const BigInt price = *parseBigInt(request.cuPrice);
        std::optional<quint64> limitSeen, priceSeen;
        int systemTransfers = 0, tokenTransfers = 0, ataCreates = 0;
        // Instructions must belong to one of four programs and have the expected shape, so an
        // additional transfer or a call to another program makes the transaction fail.
        for (const WalletSolInstruction& ins : tx.instructions) {
            const QByteArray& d = ins.data;
            if (ins.programId == QLatin1String(kSolComputeBudget)) {
                if (!ins.accounts.isEmpty()) return QStringLiteral("compute_budget.accounts");
                // Tag 2 sets the compute unit limit (1 + 4 bytes) and tag 3 the price (1 + 8
                // bytes); a second one of either kind is refused.
                if (d.size() == 5 && d[0] == 2) {
                    if (limitSeen) return QStringLiteral("compute_budget.limit");
                    limitSeen = wso::leU64(d, 1, 4);
                } else if (d.size() == 9 && d[0] == 3) {
                    if (priceSeen) return QStringLiteral("compute_budget.price");
                    priceSeen = wso::leU64(d, 1, 8);
                } else {
                    return QStringLiteral("compute_budget.other");
                }
            } else if (ins.programId == QLatin1String(kSolSystemProgram)) {
                if (request.mint || systemTransfers > 0) return QStringLiteral("instruction");
                ++systemTransfers;
                // A system transfer is the 32-bit number 2 and a 64-bit amount, 12 bytes, with
                // sender and recipient as accounts.
                if (d.size() != 12 || wso::leU64(d, 0, 4) != 2 || ins.accounts.size() != 2)
                    return QStringLiteral("transfer");
                if (ins.accounts[0] != request.from || ins.accounts[1] != request.to ||
                    BigInt(wso::leU64(d, 4, 8)) != amount)
                    return QStringLiteral("transfer");
            } else if (ins.programId == QLatin1String(kSolAtaProgram)) {
                if (!request.mint || ataCreates > 0) return QStringLiteral("instruction");
                ++ataCreates;
                // No data or 0 creates the account and fails if it exists; 1 accepts an existing
                // one. A seventh account may only be the rent sysvar.
                const bool dataOk = d.isEmpty() || (d.size() == 1 && (d[0] == 0 || d[0] == 1));
                const int n = static_cast<int>(ins.accounts.size());
                if (!dataOk || (n != 6 && n != 7) || ins.accounts[0] != request.from || ins.accounts[1] != toAta ||
                    ins.accounts[2] != request.to || ins.accounts[3] != *request.mint ||
                    ins.accounts[4] != QLatin1String(kSolSystemProgram) ||
                    ins.accounts[5] != QLatin1String(kSolTokenProgram) ||
                    (n == 7 && ins.accounts[6] != QLatin1String(kSolRentSysvar)))
                    return QStringLiteral("create_ata");
            } else if (ins.programId == QLatin1String(kSolTokenProgram)) {
                if (!request.mint || tokenTransfers > 0) return QStringLiteral("instruction");
                ++tokenTransfers;
                // 12 is the token program's checked transfer: tag, 64-bit amount and decimals make
                // 10 bytes.
                if (d.size() != 10 || d[0] != 12 || ins.accounts.size() != 4) return QStringLiteral("token");
                if (ins.accounts[0] != fromAta || ins.accounts[1] != *request.mint || ins.accounts[2] != toAta ||
                    ins.accounts[3] != request.from || BigInt(wso::leU64(d, 1, 8)) != amount ||
                    static_cast<unsigned char>(d[9]) != request.decimals)
                    return QStringLiteral("token");
            } else {
                return QStringLiteral("instruction");
            }
        }
        if (!limitSeen || static_cast<qint64>(*limitSeen) != request.cuLimit) return QStringLiteral("compute_budget.limit");
        // walletSolMessage leaves the price instruction out at zero, so a missing one and an
        // explicit zero both match a zero price.
        if (price > 0) {
            if (!priceSeen || BigInt(*priceSeen) != price) return QStringLiteral("compute_budget.price");
        } else if (priceSeen && *priceSeen != 0) {
            return QStringLiteral("compute_budget.price");
        }
        if (request.mint) {
            if (tokenTransfers != 1) return QStringLiteral("token");
            // This holds both ways: a missing creation could make the transfer fail, and one not
            // asked for could charge the sender for a new account.
            if ((ataCreates == 1) != request.createAta) return QStringLiteral("create_ata");
        } else if (systemTransfers != 1) {
            return QStringLiteral("transfer");
        }
        return std::nullopt;
    } catch (...) {
        // Whatever is thrown counts as a mismatch, so no exception leaves this function.
        return QStringLiteral("decode");
    }
}

QByteArray walletSolMessage(const SolanaTransferRequest& request) {
    request.toChannel();  // the channel's checks: amounts, blockhash, budget, mint and accounts
    if (!walletSolDecode(request.from)) wso::refuse("from");
    if (!walletSolDecode(request.to)) wso::refuse("to");
    if (!walletSolDecode(request.recentBlockhash)) wso::refuse("recent_blockhash");
    QString fromAta, toAta;
    if (request.mint) {
        const std::optional<QString> f = walletSolAta(request.from, *request.mint);
        const std::optional<QString> t = walletSolAta(request.to, *request.mint);
        if (!f || !t) wso::refuse("mint");
        if (request.fromAta && *request.fromAta != *f) wso::refuse("from_ata");
        if (request.toAta && *request.toAta != *t) wso::refuse("to_ata");
        fromAta = *f;
        toAta = *t;
    }
    const QString system = QLatin1String(kSolSystemProgram);
    const QString token = QLatin1String(kSolTokenProgram);
    const QString ataProgram = QLatin1String(kSolAtaProgram);
    const QString budget = QLatin1String(kSolComputeBudget);

    wso::AccountKeys keys;
    // The sender goes in first so that it becomes key 0, the fee payer.
    keys.add(request.from, true, true);
    if (!request.mint) {
        keys.add(request.to, false, true);
        keys.add(system, false, false);
    } else {
        keys.add(fromAta, false, true);
        keys.add(toAta, false, true);
        // The creating instruction names the recipient, the mint and the programs among its
        // accounts, so they all need a place in the key table.
        if (request.createAta) {
            keys.add(request.to, false, false);
            keys.add(*request.mint, false, false);
            keys.add(system, false, false);
            keys.add(token, false, false);
            keys.add(ataProgram, false, false);
        } else {
            keys.add(*request.mint, false, false);
            keys.add(token, false, false);
        }
    }
    keys.add(budget, false, false);
    // The order must be final before the first instruction is written, because instructions store
    // positions.
    keys.finish();

    QList<QByteArray> instructions;
    // Writes one instruction as it stands in the message: program index, counted account indexes,
    // counted data.
    const auto instruction = [&keys](const QString& program, const QStringList& accounts, const QByteArray& data) {
        QByteArray out;
        out.append(static_cast<char>(keys.index(program)));
        out.append(walletShortvecEncode(static_cast<quint16>(accounts.size())));
        for (const QString& a : accounts) out.append(static_cast<char>(keys.index(a)));
        out.append(walletShortvecEncode(static_cast<quint16>(data.size())));
        out.append(data);
        return out;
    };
    QByteArray limit(1, '\x02');
    wso::putLe(limit, static_cast<quint64>(request.cuLimit), 4);
    instructions.append(instruction(budget, {}, limit));
    const quint64 price = request.cuPrice.toULongLong();
    // Zero is the default price, so the instruction is left out and the message stays shorter.
    if (price > 0) {
        QByteArray setPrice(1, '\x03');
        wso::putLe(setPrice, price, 8);
        instructions.append(instruction(budget, {}, setPrice));
    }
    const quint64 amount = request.amount.toULongLong();
    if (!request.mint) {
        QByteArray transfer;
        wso::putLe(transfer, 2, 4);
        wso::putLe(transfer, amount, 8);
        instructions.append(instruction(system, {request.from, request.to}, transfer));
    } else {
        // Instructions run in order, so the account has to be created before the transfer into it.
        if (request.createAta) {
            // Create the recipient's token account unless it exists (idempotent).
            instructions.append(instruction(ataProgram, {request.from, toAta, request.to, *request.mint, system, token},
                                            QByteArray(1, '\x01')));
        }
        QByteArray transfer(1, '\x0c');  // transfer with the decimals checked
        wso::putLe(transfer, amount, 8);
        // The token program refuses the transfer if the mint has other decimals, which catches an
        // amount scaled wrongly.
        transfer.append(static_cast<char>(request.decimals));
        instructions.append(instruction(token, {fromAta, *request.mint, toAta, request.from}, transfer));
    }

    // Key table, blockhash and counted instructions follow in the order in which walletSolDecodeTx
    // reads them.
    QByteArray message = keys.header();
    message.append(*walletSolDecode(request.recentBlockhash));
    message.append(walletShortvecEncode(static_cast<quint16>(instructions.size())));
    for (const QByteArray& i : instructions) message.append(i);
    return message;
}

QString walletSolSignTx(const SolanaTransferRequest& request, const SecureBytes& seed) {
    const QByteArray message = walletSolMessage(request);
    // The signature must come from the fee payer's key; a seed of another wallet would give a
    // transaction the network rejects.
    if (walletSolEncode(ed25519PublicKey(seed.view())) != request.from)
        throw WalletException(WalletError::failed, QStringLiteral("request.from is not this wallet"));
    QByteArray tx = walletShortvecEncode(1);
    // Only the message is signed; the signature count before it is not covered.
    tx.append(ed25519Sign(seed.view(), message));
    tx.append(message);
    // 1232 bytes is Solana's limit for a serialised transaction, measured before base64 lengthens
    // it.
    if (tx.size() > 1232) wso::refuse("size");
    return QString::fromLatin1(tx.toBase64());
}

}  // namespace zk::wallet
