/*
 * Seals and opens Base64 envelopes with ChaCha20-Poly1305, derives their keys and topics, and
 * writes and checks Ed25519-signed JWTs. Both seal functions end in sealInto, which lays out type
 * byte, optional sender key, iv and sealed bytes and encodes them with b64; wcParseEnvelope undoes
 * this through unb64, and wcOpenEnvelope then decrypts the parts. The Base58 functions serve the
 * did:key text that a JWT carries as its issuer and from which the verifier takes the public key.
 * Envelope errors are thrown, while a bad Base58, did:key or JWT text gives an empty result.
 */
#include "crypto/wc_crypto.h"

#include "core/json.h"
#include "crypto/crypto_primitives.h"
#include "platform/keys/key_bytes.h"

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <sodium.h>

#include <array>
#include <cstring>

#include <QList>

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
// The vector code needs GCC's or Clang's target attribute and CPU query, so other compilers and
// processors use the scalar loops alone.
#define ZK_WC_B64_SSSE3 1
#endif

namespace zk {

namespace wc_crypto_detail {

// The const overload never detaches. The other one calls data(), which first gives a shared array
// its own buffer, so writing through the pointer cannot change another holder's bytes.
const unsigned char* uc(const QByteArray& b) { return reinterpret_cast<const unsigned char*>(b.constData()); }
unsigned char* uc(QByteArray& b) { return reinterpret_cast<unsigned char*>(b.data()); }

constexpr char kB58[] = "123456789ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz";

// Takes the caller's iv or, when it is empty, draws a random one. ChaCha20-Poly1305 loses its
// protection when a key meets the same iv twice, so a caller that passes an iv must not repeat it
// under that key.
QByteArray freshIv(const QByteArray& iv) {
    if (!iv.isEmpty()) {
        if (iv.size() != kWcIvLength) throw WcEnvelopeError("wc envelope: iv must be 12 bytes");
        return iv;
    }
    QByteArray out(kWcIvLength, Qt::Uninitialized);
    randombytes_buf(out.data(), static_cast<size_t>(out.size()));
    return out;
}

// JWT segments use the URL alphabet without padding, unlike the envelopes, which go through b64.
QByteArray b64url(const QByteArray& b) {
    return b.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

// b64 reads this from value to character; unb64 builds its reverse tables from it.
constexpr char kB64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

#ifdef ZK_WC_B64_SSSE3
// Sixteen characters per step with byte shuffles (the widely used SSSE3
// Base64 method); the scalar loops below finish the tail and serve CPUs
// without SSSE3.
bool hasSsse3() {
    static const bool yes = __builtin_cpu_supports("ssse3");
    return yes;
}

// Encodes 12 bytes per step while 16 can be read; returns the bytes consumed.
__attribute__((target("ssse3"))) size_t b64Ssse3(const unsigned char* in, size_t n, char16_t* o) {
    // Turns each three bytes b0 b1 b2 into b1 b0 b2 b1. Read as little-endian 16-bit lanes these
    // are b0b1 and b1b2, so each 6-bit value lies whole within one lane.
    const __m128i spread = _mm_set_epi8(10, 11, 9, 10, 7, 8, 6, 7, 4, 5, 3, 4, 1, 2, 0, 1);
    // Holds the distance from a 6-bit value to its ASCII code, by the class number computed in the
    // loop: 0 for capitals, 1 for small letters, 2 to 11 for digits, 12 for '+' and 13 for '/'.
    const __m128i lut = _mm_setr_epi8(65, 71, -4, -4, -4, -4, -4, -4, -4, -4, -4, -4, -19, -16, 0, 0);
    const __m128i zero = _mm_setzero_si128();
    size_t i = 0;
    for (; i + 16 <= n; i += 12) {
        __m128i x = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i)), spread);
        // The multiplications act as a separate shift for each lane: the high half moves the first
        // and third values right by 10 and 6 bits, the low half moves the second and fourth left
        // by 4 and 8. Each value then has a byte of its own, in order.
        const __m128i t1 = _mm_mulhi_epu16(_mm_and_si128(x, _mm_set1_epi32(0x0FC0FC00)), _mm_set1_epi32(0x04000040));
        const __m128i t3 = _mm_mullo_epi16(_mm_and_si128(x, _mm_set1_epi32(0x003F03F0)), _mm_set1_epi32(0x01000010));
        x = _mm_or_si128(t1, t3);  // one 6-bit value per byte
        // The saturating subtraction gives 0 up to 51 and 1 to 12 above; taking away the
        // comparison's -1 adds one for values over 25. Value 26 gets class 1 and 26 + 71 = 97,
        // 'a'; value 62 gets 11 + 1 = 12 and 62 - 19 = 43, '+'.
        __m128i idx = _mm_subs_epu8(x, _mm_set1_epi8(51));
        idx = _mm_sub_epi8(idx, _mm_cmpgt_epi8(x, _mm_set1_epi8(25)));
        x = _mm_add_epi8(x, _mm_shuffle_epi8(lut, idx));
        // Interleaving with zero bytes widens the 16 ASCII codes to UTF-16 units.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_unpacklo_epi8(x, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 8), _mm_unpackhi_epi8(x, zero));
        o += 16;
    }
    return i;
}

// Decodes 16 characters per step over the first `len` (a multiple of 16 is
// consumed); returns the characters consumed, or -1 on a character outside
// the alphabet (anything above Latin-1 saturates to 0xff, which is outside too).
__attribute__((target("ssse3"))) qsizetype unb64Ssse3(const char16_t* in, qsizetype len, unsigned char* o) {
    // lutLo is indexed by a character's low four bits and lutHi by its high four; the character is
    // invalid when the two entries share a bit. 'A' (0x41) gives 0x11 and 0x04, which share none;
    // '-' (0x2d) gives 0x1B and 0x01, which share one.
    const __m128i lutLo = _mm_setr_epi8(0x15, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x13, 0x1A, 0x1B,
                                        0x1B, 0x1B, 0x1A);
    const __m128i lutHi = _mm_setr_epi8(0x10, 0x10, 0x01, 0x02, 0x04, 0x08, 0x04, 0x08, 0x10, 0x10, 0x10, 0x10, 0x10,
                                        0x10, 0x10, 0x10);
    const __m128i lutRoll = _mm_setr_epi8(0, 16, 19, 4, -65, -65, -71, -71, 0, 0, 0, 0, 0, 0, 0, 0);
    // Does two jobs: it is the code of '/', and it serves as a nibble mask, since the shuffle
    // looks only at an index's low four bits and top bit.
    const __m128i mask2F = _mm_set1_epi8(0x2f);
    const __m128i pack = _mm_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1);
    __m128i bad = _mm_setzero_si128();
    qsizetype i = 0;
    for (; i + 16 <= len; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i + 8));
        // The pack reads signed lanes, so a unit from 0x8000 up becomes 0 and not 0xff; the tables
        // refuse 0 as well.
        __m128i s = _mm_packus_epi16(a, b);
        const __m128i hiNib = _mm_and_si128(_mm_srli_epi32(s, 4), mask2F);
        const __m128i lo = _mm_shuffle_epi8(lutLo, _mm_and_si128(s, mask2F));
        const __m128i hi = _mm_shuffle_epi8(lutHi, hiNib);
        bad = _mm_or_si128(bad, _mm_and_si128(lo, hi));
        // The high nibble picks the distance back to the 6-bit value. '+' and '/' share nibble 2,
        // so the comparison's -1 moves '/' to entry 1: 47 + 16 = 63, while '+' gives 43 + 19 = 62.
        const __m128i roll = _mm_shuffle_epi8(lutRoll, _mm_add_epi8(_mm_cmpeq_epi8(s, mask2F), hiNib));
        s = _mm_add_epi8(s, roll);  // one 6-bit value per byte
        // Joins neighbours as v0 * 64 + v1 into 12 bits, then those pairs as p0 * 4096 + p1 into
        // 24 bits per 32-bit lane. pack then reverses each lane's three bytes into output order
        // and closes the gaps.
        s = _mm_maddubs_epi16(s, _mm_set1_epi32(0x01400140));
        s = _mm_madd_epi16(s, _mm_set1_epi32(0x00011000));
        s = _mm_shuffle_epi8(s, pack);
        // Writes exactly 12 bytes, as 8 and then 4. A full 16-byte store could run past the end of
        // the output in the last step.
        _mm_storel_epi64(reinterpret_cast<__m128i*>(o), s);
        const quint32 last = static_cast<quint32>(_mm_cvtsi128_si32(_mm_srli_si128(s, 8)));
        std::memcpy(o + 8, &last, 4);
        o += 12;
    }
    // Errors are gathered over the whole loop and tested once, so the output may already hold
    // garbage when -1 is returned; unb64 then drops it.
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(bad, _mm_setzero_si128())) != 0xffff) return -1;
    return i;
}
#endif

// Standard Base64 with padding, written straight into the text, two
// characters (12 bits) per table look-up.
QString b64(const unsigned char* in, size_t n) {
    // Each entry holds two UTF-16 units in memory order, so one four-byte copy writes both: entry
    // 1 is "AB". The table is built on the first call only.
    static const auto pairs = [] {
        std::array<quint32, 4096> t{};
        for (unsigned i = 0; i < 4096; ++i) {
            const quint32 first = quint8(kB64[i >> 6]), second = quint8(kB64[i & 63]);
#if Q_BYTE_ORDER == Q_BIG_ENDIAN
            t[i] = (first << 16) | second;
#else
            t[i] = first | (second << 16);
#endif
        }
        return t;
    }();
    // Rounds up to whole groups of three: 28 bytes give 30 / 3 * 4 = 40 characters.
    QString out(static_cast<qsizetype>((n + 2) / 3 * 4), Qt::Uninitialized);
    char16_t* o = reinterpret_cast<char16_t*>(out.data());
    size_t i = 0;
#ifdef ZK_WC_B64_SSSE3
    if (hasSsse3()) {
        i = b64Ssse3(in, n, o);
        // The vector code consumes multiples of 12 bytes, so this divides evenly: 24 bytes move
        // the output on by 32 characters.
        o += i / 3 * 4;
    }
#endif
    for (; i + 3 <= n; i += 3) {
        const unsigned t = (unsigned(in[i]) << 16) | (unsigned(in[i + 1]) << 8) | in[i + 2];
        const quint32 hi = pairs[t >> 12], lo = pairs[t & 4095];
        std::memcpy(o, &hi, 4);
        std::memcpy(o + 2, &lo, 4);
        o += 4;
    }
    if (i < n) {
        // One or two bytes remain, and the missing ones count as zero bits. The single byte 0x4D
        // becomes "TQ=="; two bytes take three characters and one '='.
        const unsigned t = (unsigned(in[i]) << 16) | (i + 1 < n ? unsigned(in[i + 1]) << 8 : 0u);
        *o++ = char16_t(kB64[t >> 18]);
        *o++ = char16_t(kB64[(t >> 12) & 63]);
        *o++ = i + 1 < n ? char16_t(kB64[(t >> 6) & 63]) : u'=';
        *o++ = u'=';
    }
    return out;
}

// Strict standard Base64 with padding, by table: envelopes carry no secrets in
// their Base64 form, so no constant-time decoder is needed here. Each group of
// four characters is read in one load and looked up in four tables that hold
// the character's bits already in place (an invalid one sets the top bit).
std::optional<QByteArray> unb64(const QString& text) {
    struct Tables {
        std::array<quint32, 256> a, b, c, d;
    };
    static const Tables tables = [] {
        Tables t;
        t.a.fill(0x80000000u);
        t.b.fill(0x80000000u);
        t.c.fill(0x80000000u);
        t.d.fill(0x80000000u);
        for (quint32 i = 0; i < 64; ++i) {
            const auto ch = static_cast<unsigned char>(kB64[i]);
            t.a[ch] = i << 18;
            t.b[ch] = i << 12;
            t.c[ch] = i << 6;
            t.d[ch] = i;
        }
        return t;
    }();
    const qsizetype len = text.size();
    // Refusing empty text here also makes the look at the last two characters below stay inside
    // the text.
    if (len == 0 || len % 4 != 0) return std::nullopt;
    const char16_t* in = reinterpret_cast<const char16_t*>(text.utf16());
    const int pad = in[len - 1] != u'=' ? 0 : in[len - 2] == u'=' ? 2 : 1;
    QByteArray out(len / 4 * 3 - pad, Qt::Uninitialized);
    unsigned char* o = reinterpret_cast<unsigned char*>(out.data());
    // A padded last group is kept out of the loops, because '=' is not in their tables and would
    // count as an error.
    const qsizetype full = pad ? len - 4 : len;
    quint64 high = 0;  // any character above Latin-1
    quint32 bad = 0;
    qsizetype i = 0;
#ifdef ZK_WC_B64_SSSE3
    if (hasSsse3()) {
        i = unb64Ssse3(in, full, o);
        if (i < 0) return std::nullopt;
        o += i / 4 * 3;
    }
#endif
    for (; i < full; i += 4) {
        quint64 w;
        // Loads four UTF-16 units at once; the shifts below find each unit's low byte for the
        // machine's byte order.
        std::memcpy(&w, in + i, 8);
        high |= w;
#if Q_BYTE_ORDER == Q_BIG_ENDIAN
        const unsigned s0 = 48, s1 = 32, s2 = 16, s3 = 0;
#else
        const unsigned s0 = 0, s1 = 16, s2 = 32, s3 = 48;
#endif
        const quint32 t = tables.a[(w >> s0) & 0xff] | tables.b[(w >> s1) & 0xff] | tables.c[(w >> s2) & 0xff] |
                          tables.d[(w >> s3) & 0xff];
        bad |= t;
        o[0] = static_cast<unsigned char>(t >> 16);
        o[1] = static_cast<unsigned char>(t >> 8);
        o[2] = static_cast<unsigned char>(t);
        o += 3;
    }
    // The tables see only the low byte of a unit, so without this test U+0141 would pass as 'A'
    // (0x41).
    if (high & 0xff00ff00ff00ff00ull) return std::nullopt;
    if (bad & 0x80000000u) return std::nullopt;
    if (pad) {
        const qsizetype i = len - 4;
        const char16_t ca = in[i], cb = in[i + 1], cc = in[i + 2];
        if ((ca | cb | cc) & 0xff00u) return std::nullopt;
        // With two '=' signs the third character is padding and must not be looked up; with one it
        // still carries bits of the second byte.
        const quint32 t = tables.a[ca & 0xff] | tables.b[cb & 0xff] | (pad == 2 ? 0u : tables.c[cc & 0xff]);
        if (t & 0x80000000u) return std::nullopt;
        *o++ = static_cast<unsigned char>(t >> 16);
        if (pad == 1) *o++ = static_cast<unsigned char>(t >> 8);
    }
    return out;
}

// Seals plain behind the type byte, the sender key (type 1) and iv in one buffer, Base64 out.
QString sealInto(const QByteArray& key, char type, const QByteArray& sender, const QByteArray& iv,
                 const QByteArray& plain) {
    // iv must already be 12 bytes, as freshIv makes sure, because the copy below takes that many
    // without looking at its size.
    if (key.size() != kWcKeyLength) throw WcEnvelopeError("wc envelope: key must be 32 bytes");
    // Where the sealed bytes start: 13 without a sender key, 45 with a 32-byte one. Sealing adds a
    // 16-byte tag, so 10 plain bytes without a sender key make 39 bytes, or 52 characters.
    const qsizetype at = 1 + sender.size() + kWcIvLength;
    QByteArray out(at + plain.size() + crypto_aead_chacha20poly1305_ietf_ABYTES, Qt::Uninitialized);
    out[0] = type;
    if (!sender.isEmpty()) std::memcpy(out.data() + 1, sender.constData(), static_cast<size_t>(sender.size()));
    std::memcpy(out.data() + 1 + sender.size(), iv.constData(), kWcIvLength);
    unsigned long long n = 0;
    crypto_aead_chacha20poly1305_ietf_encrypt(uc(out) + at, &n, uc(plain), static_cast<unsigned long long>(plain.size()),
                                              nullptr, 0, nullptr, uc(iv), uc(key));
    return b64(uc(out), static_cast<size_t>(out.size()));
}

std::optional<QByteArray> unb64url(const QByteArray& text) {
    // Without the abort flag Qt would skip characters outside the URL alphabet and decode the
    // rest.
    auto r = QByteArray::fromBase64Encoding(text, QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!r) return std::nullopt;
    return *r;
}

}  // namespace wc_crypto_detail

QByteArray wcHkdfSha256(const QByteArray& ikm, int length) {
    using namespace wc_crypto_detail;
    EVP_KDF* kdf = EVP_KDF_fetch(nullptr, "HKDF", nullptr);
    if (!kdf) throw CryptoLibraryError("HKDF unavailable");
    EVP_KDF_CTX* ctx = EVP_KDF_CTX_new(kdf);
    // The context holds its own reference to the algorithm, so this one can be released before the
    // context is checked.
    EVP_KDF_free(kdf);
    if (!ctx) throw CryptoLibraryError("HKDF context");
    char digest[] = "SHA256";
    // The parameters hold only pointers, so digest and ikm must outlive the derive call.
    OSSL_PARAM params[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, digest, 0),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_KEY, const_cast<char*>(ikm.constData()),
                                          static_cast<size_t>(ikm.size())),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_SALT, const_cast<char*>(""), 0),
        OSSL_PARAM_construct_end(),
    };
    QByteArray out(length, Qt::Uninitialized);
    const int ok = EVP_KDF_derive(ctx, uc(out), static_cast<size_t>(length), params);
    // Freed before the result is tested, so that a failed derivation does not leak the context.
    EVP_KDF_CTX_free(ctx);
    if (ok != 1) throw CryptoLibraryError("HKDF derive failed");
    return out;
}

// Both sides reach the same key, since X25519 of one side's private key and the other's public key
// agrees either way round. The raw shared secret goes only into HKDF, and the guard wipes it even
// when that throws.
QByteArray wcDeriveSymKey(const QByteArray& privateKey, const QByteArray& peerPublic) {
    QByteArray shared = primitives::x25519(privateKey, peerPublic);
    WipeGuard guard(shared);
    return wcHkdfSha256(shared);
}

// The topic is the SHA-256 of the key as 64 hex characters, so two holders of the same key find
// the same topic without exchanging it.
QString wcTopicOf(const QByteArray& key) {
    return QString::fromLatin1(primitives::sha256(key).toHex());
}

QString wcSealType0(const QByteArray& symKey, const QByteArray& plain, const QByteArray& iv) {
    using namespace wc_crypto_detail;
    // With no sender key, the iv follows the type byte directly.
    return sealInto(symKey, '\0', {}, freshIv(iv), plain);
}

// The sender's public key travels unencrypted ahead of the iv, so a receiver can read it from the
// parsed envelope and pass it to wcDeriveSymKey before opening.
QString wcSealType1(const QByteArray& symKey, const QByteArray& senderPublicKey, const QByteArray& plain,
                    const QByteArray& iv) {
    using namespace wc_crypto_detail;
    if (senderPublicKey.size() != kWcKeyLength) throw WcEnvelopeError("wc envelope: sender key must be 32 bytes");
    return sealInto(symKey, '\1', senderPublicKey, freshIv(iv), plain);
}

WcEnvelope wcParseEnvelope(const QString& text) {
    using namespace wc_crypto_detail;
    // Checked before decoding, so that the limit also bounds the memory the decoder asks for.
    if (text.size() > 8 * 1024 * 1024) throw WcEnvelopeError("wc envelope: too large");
    auto decoded = unb64(text);
    if (!decoded || decoded->isEmpty()) throw WcEnvelopeError("wc envelope: not base64");
    WcEnvelope e;
    // The sender key, iv and sealed parts set below borrow this buffer through fromRawData, so raw
    // has to be in place first and must stay alive and unchanged while they are used.
    e.raw = std::move(*decoded);
    const QByteArray& b = e.raw;
    e.type = static_cast<unsigned char>(b[0]);
    qsizetype at = 1;
    if (e.type == 1) {
        if (b.size() < at + kWcKeyLength) throw WcEnvelopeError("wc envelope: short");
        e.senderPublicKey = QByteArray::fromRawData(b.constData() + at, kWcKeyLength);
        at += kWcKeyLength;
    } else if (e.type != 0) {
        throw WcEnvelopeError("wc envelope: unknown type");
    }
    // The 16 is the tag, which is there even for an empty message: the shortest envelope is 29
    // bytes for type 0 and 61 for type 1.
    if (b.size() < at + kWcIvLength + 16) throw WcEnvelopeError("wc envelope: short");
    e.iv = QByteArray::fromRawData(b.constData() + at, kWcIvLength);
    e.sealed = QByteArray::fromRawData(b.constData() + at + kWcIvLength, b.size() - at - kWcIvLength);
    return e;
}

QByteArray wcOpenEnvelope(const QByteArray& symKey, const WcEnvelope& envelope) {
    using namespace wc_crypto_detail;
    if (symKey.size() != kWcKeyLength) throw WcEnvelopeError("wc envelope: key must be 32 bytes");
    // Checked again because the struct can be filled without wcParseEnvelope; it also keeps the
    // size below from going negative.
    if (envelope.iv.size() != kWcIvLength || envelope.sealed.size() < 16) throw WcEnvelopeError("wc envelope: short");
    QByteArray out(envelope.sealed.size() - 16, Qt::Uninitialized);
    unsigned long long n = 0;
    // A non-zero answer means the tag did not match: a wrong key, a wrong iv or changed bytes.
    // Nothing of out is handed on then.
    if (crypto_aead_chacha20poly1305_ietf_decrypt(uc(out), &n, nullptr, uc(envelope.sealed),
                                                  static_cast<unsigned long long>(envelope.sealed.size()), nullptr, 0,
                                                  uc(envelope.iv), uc(symKey)) != 0) {
        throw WcEnvelopeError("wc envelope: does not open");
    }
    out.resize(static_cast<qsizetype>(n));
    return out;
}

QString wcBase58(const QByteArray& bytes) {
    using namespace wc_crypto_detail;
    std::vector<unsigned char> digits;  // base-58 digits, least significant first
    // Each step multiplies the number so far by 256 and adds the byte, carrying through the
    // base-58 digits. Byte 58 leaves the digits 0 and 1, which read from the top give "21".
    for (unsigned char byte : bytes) {
        int carry = byte;
        for (auto& d : digits) {
            carry += d * 256;
            d = static_cast<unsigned char>(carry % 58);
            carry /= 58;
        }
        while (carry > 0) {
            digits.push_back(static_cast<unsigned char>(carry % 58));
            carry /= 58;
        }
    }
    QString out;
    // Leading zero bytes add nothing to the number, so each is written as a '1' to keep the
    // length: 00 3A becomes "121".
    for (unsigned char byte : bytes) {
        if (byte != 0) break;
        out.append(QLatin1Char('1'));
    }
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) out.append(QLatin1Char(kB58[*it]));
    return out;
}

std::optional<QByteArray> wcBase58Decode(const QString& text) {
    using namespace wc_crypto_detail;
    // The work grows with the square of the length, so long texts are refused at once.
    if (text.size() > 256) return std::nullopt;
    std::vector<unsigned char> bytes;  // least significant first
    int zeros = 0;
    bool leading = true;
    for (QChar c : text) {
        const char* p = c.unicode() < 128 ? std::strchr(kB58, c.toLatin1()) : nullptr;
        // strchr also finds the terminating zero of the alphabet, so U+0000 needs its own test.
        if (!p || c.unicode() == 0) return std::nullopt;
        int carry = static_cast<int>(p - kB58);
        // Counts leading '1' characters as zero bytes; a later '1' is an ordinary digit 0 and
        // still multiplies the number by 58. "121" gives one zero byte and then 58, so 00 3A comes
        // back.
        if (leading && carry == 0) {
            ++zeros;
            continue;
        }
        leading = false;
        for (auto& b : bytes) {
            carry += b * 58;
            b = static_cast<unsigned char>(carry & 0xff);
            carry >>= 8;
        }
        while (carry > 0) {
            bytes.push_back(static_cast<unsigned char>(carry & 0xff));
            carry >>= 8;
        }
    }
    QByteArray out(zeros, '\0');
    for (auto it = bytes.rbegin(); it != bytes.rend(); ++it) out.append(static_cast<char>(*it));
    return out;
}

QString wcDidKey(const QByteArray& ed25519Public) {
    // The two bytes mark an Ed25519 key in the did:key form; the z in the text before them says
    // that Base58 follows.
    QByteArray prefixed("\xed\x01", 2);
    prefixed.append(ed25519Public);
    return QStringLiteral("did:key:z") + wcBase58(prefixed);
}

std::optional<QByteArray> wcDidKeyPublic(const QString& did) {
    const QString head = QStringLiteral("did:key:z");
    if (!did.startsWith(head)) return std::nullopt;
    auto raw = wcBase58Decode(did.mid(head.size()));
    // 34 is the two marker bytes and a 32-byte key; another length or marker is refused.
    if (!raw || raw->size() != 34 || static_cast<unsigned char>((*raw)[0]) != 0xed ||
        static_cast<unsigned char>((*raw)[1]) != 0x01) {
        return std::nullopt;
    }
    return raw->mid(2);
}

QString wcRelayJwt(const QByteArray& ed25519Seed, const QString& sub, const QString& aud, qint64 iat, qint64 ttl) {
    using namespace wc_crypto_detail;
    Json header = Json::object();
    header["alg"] = "EdDSA";
    header["typ"] = "JWT";
    Json payload = Json::object();
    // The issuer is the seed's own public key as did:key text, so the token itself carries what is
    // needed to check its signature.
    payload["iss"] = wcDidKey(primitives::ed25519PublicFromSeed(ed25519Seed)).toStdString();
    payload["sub"] = sub.toStdString();
    payload["aud"] = aud.toStdString();
    payload["iat"] = iat;
    payload["exp"] = iat + ttl;
    // The signature covers the two encoded segments and the dot between them, not the JSON behind
    // them.
    const QByteArray data = b64url(jsonBytes(header)) + '.' + b64url(jsonBytes(payload));
    const QByteArray sig = primitives::ed25519Sign(ed25519Seed, data);
    return QString::fromLatin1(data + '.' + b64url(sig));
}

// Returns the claims only when form, types and signature all hold. It does not compare iat, exp,
// sub or aud with anything; they are returned for the caller to judge.
std::optional<WcJwtClaims> wcVerifyRelayJwt(const QString& jwt) {
    using namespace wc_crypto_detail;
    if (jwt.size() > 4096) return std::nullopt;
    const QByteArray text = jwt.toLatin1();
    const QList<QByteArray> parts = text.split('.');
    if (parts.size() != 3) return std::nullopt;
    auto h = unb64url(parts[0]);
    auto p = unb64url(parts[1]);
    auto s = unb64url(parts[2]);
    if (!h || !p || !s || s->size() != 64) return std::nullopt;
    auto header = parseJson(*h);
    auto payload = parseJson(*p);
    if (!header || !payload || !header->is_object() || !payload->is_object()) return std::nullopt;
    if (header->value("alg", Json()) != "EdDSA" || header->value("typ", Json()) != "JWT") return std::nullopt;
    const Json& pl = *payload;
    // The kinds are checked here so that the typed reads below meet only values that fit them.
    for (const char* k : {"iss", "sub", "aud"}) {
        if (!pl.contains(k) || !pl[k].is_string()) return std::nullopt;
    }
    for (const char* k : {"iat", "exp"}) {
        if (!pl.contains(k) || !pl[k].is_number_integer()) return std::nullopt;
    }
    WcJwtClaims c;
    c.iss = toQString(pl["iss"].get<std::string>());
    c.sub = toQString(pl["sub"].get<std::string>());
    c.aud = toQString(pl["aud"].get<std::string>());
    c.iat = pl["iat"].get<qint64>();
    c.exp = pl["exp"].get<qint64>();
    // The key comes from the token, so a good signature proves that the holder of the key named in
    // iss made it, not that this issuer is the expected one.
    auto pub = wcDidKeyPublic(c.iss);
    if (!pub) return std::nullopt;
    // Uses the segments as received, since encoding the parsed JSON again could give different
    // bytes.
    if (!primitives::ed25519Verify(*pub, parts[0] + '.' + parts[1], *s)) return std::nullopt;
    return c;
}

}  // namespace zk
