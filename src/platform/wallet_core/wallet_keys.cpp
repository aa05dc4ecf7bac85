/*
 * Turns random entropy into a phrase, the phrase into a seed, and the seed into keys, addresses
 * and signatures for four chain families. The phrase steps pack entropy and checksum bits into
 * 11-bit word indexes and back. Two separate trees grow from the seed: WalletHdKey adds each HMAC
 * result to the parent key on secp256k1, while WalletEdKey takes it as the next key. Derivation
 * leaves a node unchanged and returns a new one. The functions at the end choose path, tree and
 * address format by family name.
 */
#include "platform/wallet_core/wallet_keys.h"

#include "core/text/amount_format.h"
#include "platform/wallet_core/wallet_btc.h"
#include "platform/wallet_core/wallet_encoding.h"
#include "platform/wallet_core/wallet_error.h"
#include "platform/wallet_core/wallet_evm.h"
#include "platform/wallet_core/wallet_hash.h"
#include "platform/wallet_core/wallet_sign.h"
#include "platform/wallet_core/wallet_sol.h"
#include "platform/wallet_core/wallet_tron.h"

#include <QFile>

#include <sodium.h>

#include <algorithm>
#include <cstring>

namespace zk::wallet {

namespace wallet_keys_detail {

// Bit i (from the most significant bit of byte 0) of a buffer.
int bitAt(const unsigned char* bytes, int i) { return (bytes[i / 8] >> (7 - i % 8)) & 1; }

void be32(unsigned char* out, quint32 v) {
    out[0] = static_cast<unsigned char>(v >> 24);
    out[1] = static_cast<unsigned char>(v >> 16);
    out[2] = static_cast<unsigned char>(v >> 8);
    out[3] = static_cast<unsigned char>(v);
}

// The casts to unsigned char come before widening: where char is signed, a byte such as 0x88 would
// otherwise fill the upper bits with ones. The caller guarantees four bytes from at.
quint32 readBe32(QByteArrayView b, qsizetype at) {
    return (static_cast<quint32>(static_cast<unsigned char>(b[at])) << 24) |
           (static_cast<quint32>(static_cast<unsigned char>(b[at + 1])) << 16) |
           (static_cast<quint32>(static_cast<unsigned char>(b[at + 2])) << 8) |
           static_cast<quint32>(static_cast<unsigned char>(b[at + 3]));
}

bool isAscii(QByteArrayView bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The phrase in NFKD, as BIP-39 asks; English phrases are ASCII and stay as they are.
SecureBytes nfkd(QByteArrayView utf8) {
    if (isAscii(utf8)) return SecureBytes::copyOf(utf8);
    QString text = QString::fromUtf8(utf8);
    QString normalized = text.normalized(QString::NormalizationForm_KD);
    QByteArray bytes = normalized.toUtf8();
    SecureBytes out = SecureBytes::copyOf(bytes);
    // These Qt buffers hold the phrase in ordinary memory, so they are wiped once the secure copy
    // exists.
    walletWipe(text);
    walletWipe(normalized);
    walletWipe(bytes);
    return out;
}

// The version numbers that open an extended key, private and public for mainnet, then for testnet.
// A node does not record its network, so toBase58 writes the mainnet ones even for a key read as
// testnet.
constexpr quint32 kXprv = 0x0488ADE4, kXpub = 0x0488B21E, kTprv = 0x04358394, kTpub = 0x043587CF;

// Callers go on to use the checked value right after the call, so this must not return.
[[noreturn]] void badExtended(const char* reason) {
    throw WalletFormatError(QStringLiteral("bip32.") + QLatin1String(reason));
}

[[noreturn]] void badDerive() { throw WalletException(WalletError::failed, QStringLiteral("bip32.derive")); }

}  // namespace wallet_keys_detail

namespace wkd = wallet_keys_detail;

// Word list ----------------------------------------------------------------------------------------

const WalletWordList& WalletWordList::english() {
    // Initialised on first use, once even with several threads. If the lambda throws, the static
    // stays uninitialised and the next call tries again.
    static const WalletWordList list = [] {
        QFile file(QStringLiteral(":/assets/wallet/bip39_en.txt"));
        if (!file.open(QIODevice::ReadOnly)) throw WalletFormatError(QStringLiteral("bip39 wordlist corrupt"));
        std::optional<WalletWordList> parsed = fromText(file.readAll());
        if (!parsed) throw WalletFormatError(QStringLiteral("bip39 wordlist corrupt"));
        return std::move(*parsed);
    }();
    return list;
}

std::optional<WalletWordList> WalletWordList::fromText(QByteArrayView text) {
    WalletWordList list;
    for (const QByteArray& line : text.toByteArray().split('\n')) {
        // Trimming also drops a carriage return, so text with CRLF line ends parses too.
        const QByteArray word = line.trimmed();
        if (word.isEmpty()) continue;
        for (const char c : word)
            if (c < 'a' || c > 'z') return std::nullopt;
        // Strictly ascending order rules out duplicates, and the binary search in indexOf depends
        // on it.
        if (!list.m_words.isEmpty() && !(list.m_words.last() < word)) return std::nullopt;
        list.m_words.append(word);
    }
    // 2048 is 2 to the power 11, so any 11-bit value is a valid index.
    if (list.m_words.size() != 2048) return std::nullopt;
    return list;
}

int WalletWordList::indexOf(QByteArrayView word) const {
    // lower_bound gives the first word not below the one sought, which may be another word or the
    // end, hence the equality test.
    const auto it = std::lower_bound(m_words.begin(), m_words.end(), word,
                                     [](const QByteArray& a, QByteArrayView b) { return QByteArrayView(a) < b; });
    if (it == m_words.end() || QByteArrayView(*it) != word) return -1;
    return static_cast<int>(it - m_words.begin());
}

// BIP-39 -------------------------------------------------------------------------------------------

SecureBytes walletNewEntropy(int bytes) {
    if (bytes < 16 || bytes > 32 || bytes % 4 != 0) throw ArgumentError(QStringLiteral("entropy"), QStringLiteral("16 to 32 bytes"));
    // sodium_init returns 1 when the library is already initialised, so just a negative result is
    // an error.
    if (sodium_init() < 0) throw std::runtime_error("libsodium unavailable");
    SecureBytes out(bytes);
    randombytes_buf(out.data(), static_cast<size_t>(bytes));
    return out;
}

SecureBytes walletMnemonicFromEntropy(const SecureBytes& entropy, const WalletWordList& list) {
    const int len = static_cast<int>(entropy.size());
    if (len < 16 || len > 32 || len % 4 != 0) throw ArgumentError(QStringLiteral("entropy"), QStringLiteral("16 to 32 bytes"));
    // The extra byte takes the checksum, one bit for each 32 bits of entropy: 4 bits for 16 bytes,
    // 8 bits for 32. The first byte of the hash is therefore enough.
    SecureBytes bits(len + 1);
    std::memcpy(bits.data(), entropy.data(), static_cast<size_t>(len));
    QByteArray hash = sha256(entropy.view());
    bits.data()[len] = static_cast<unsigned char>(hash[0]);
    walletWipe(hash);
    // For 16 bytes (128 + 4) / 11 = 12 words, for 32 bytes (256 + 8) / 11 = 24.
    const int words = (len * 8 + len / 4) / 11;
    SecureBytes phrase(words * 9);
    qsizetype at = 0;
    for (int w = 0; w < words; ++w) {
        int index = 0;
        // Takes 11 bits, highest first. Word 1 covers bits 11 to 21, which run from byte 1 into
        // byte 2.
        for (int b = 0; b < 11; ++b) index = (index << 1) | wkd::bitAt(bits.data(), w * 11 + b);
        if (w > 0) phrase.data()[at++] = ' ';
        const QByteArray& word = list.words().at(index);
        std::memcpy(phrase.data() + at, word.constData(), static_cast<size_t>(word.size()));
        at += word.size();
    }
    // The buffer was sized before the word lengths were known, so it is cut to the bytes written.
    return phrase.mid(0, at);
}

std::optional<SecureBytes> walletMnemonicToEntropy(QByteArrayView phrase, const WalletWordList& list) {
    QList<QByteArrayView> words;
    qsizetype start = 0;
    // Runs one step past the end so that the last word is closed like the others; the size test
    // comes first and keeps phrase[i] from being read there. An empty phrase fails as an empty
    // word.
    for (qsizetype i = 0; i <= phrase.size(); ++i) {
        if (i == phrase.size() || phrase[i] == ' ') {
            if (i == start) return std::nullopt;  // empty word: a double, leading or trailing space
            words.append(phrase.sliced(start, i - start));
            start = i + 1;
        }
    }
    const int count = static_cast<int>(words.size());
    if (count < 12 || count > 24 || count % 3 != 0) return std::nullopt;
    const int totalBits = count * 11;
    // Of each 33 bits, 32 are entropy: 12 words give 132 bits, 128 of entropy and 4 of checksum,
    // held in 17 bytes.
    const int entropyBits = totalBits * 32 / 33;
    SecureBytes bits((totalBits + 7) / 8);
    for (int w = 0; w < count; ++w) {
        const int index = list.indexOf(words[w]);
        if (index < 0) return std::nullopt;
        for (int b = 0; b < 11; ++b)
            if ((index >> (10 - b)) & 1) {
                const int bit = w * 11 + b;
                // Just the one-bits are written, which relies on the buffer starting out as zeros.
                bits.data()[bit / 8] |= static_cast<unsigned char>(1 << (7 - bit % 8));
            }
    }
    SecureBytes entropy = bits.mid(0, entropyBits / 8);
    QByteArray hash = sha256(entropy.view());
    bool ok = true;
    // Compares the bits behind the entropy with the leading bits of its SHA-256. The hash is wiped
    // before the result is acted on, so both exits are covered.
    for (int b = 0; b < totalBits - entropyBits; ++b)
        if (wkd::bitAt(bits.data(), entropyBits + b) != wkd::bitAt(reinterpret_cast<const unsigned char*>(hash.constData()), b))
            ok = false;
    walletWipe(hash);
    if (!ok) return std::nullopt;
    return entropy;
}

// Twelve words carry 4 checksum bits, so about one in 16 random picks of list words passes: true
// means well formed, not that it is the phrase intended.
bool walletMnemonicValid(QByteArrayView phrase, const WalletWordList& list) {
    return walletMnemonicToEntropy(phrase, list).has_value();
}

// The phrase is not checked here: a misspelt word or a different passphrase gives another seed and
// no error. Code that needs a valid phrase has to call walletMnemonicValid first.
SecureBytes walletMnemonicToSeed(QByteArrayView phrase, QStringView passphrase) {
    const SecureBytes password = wkd::nfkd(phrase);
    QString given = passphrase.toString();
    QString normalized = given.normalized(QString::NormalizationForm_KD);
    QString salt = QStringLiteral("mnemonic") + normalized;
    QByteArray saltBytes = salt.toUtf8();
    SecureBytes seed = pbkdf2HmacSha512(password.view(), saltBytes, 2048, 64);
    walletWipe(given);
    walletWipe(normalized);
    walletWipe(salt);
    walletWipe(saltBytes);
    return seed;
}

// Hardened steps come back with the top bit set. A bare "m" gives an empty list, which the
// derivePath methods treat as the node itself.
std::vector<quint32> walletParsePath(QStringView path) {
    const auto bad = [] { return ArgumentError(QStringLiteral("path"), QStringLiteral("not a derivation path")); };
    const QList<QStringView> parts = path.split(u'/');
    if (parts.isEmpty() || parts.first() != u"m") throw bad();
    std::vector<quint32> out;
    for (qsizetype i = 1; i < parts.size(); ++i) {
        QStringView part = parts[i];
        bool hardened = false;
        if (part.endsWith(u'\'') || part.endsWith(u'h') || part.endsWith(u'H')) {
            hardened = true;
            part.chop(1);
        }
        // Ten digits are at most 9999999999, which fits in 64 bits, so the conversion cannot
        // overflow before the range test. The digit test also refuses signs, spaces and a second
        // marker, as in 44''.
        if (part.isEmpty() || part.size() > 10 || !std::all_of(part.begin(), part.end(), [](QChar c) {
                return c >= u'0' && c <= u'9';
            }))
            throw bad();
        const qulonglong n = part.toULongLong();
        if (n >= kHardened) throw bad();
        // 44' becomes 0x8000002C. The number itself must stay below the top bit, or it would read
        // as hardened without a marker.
        out.push_back(static_cast<quint32>(n) | (hardened ? kHardened : 0));
    }
    return out;
}

// BIP-32 -------------------------------------------------------------------------------------------

WalletHdKey WalletHdKey::fromSeed(QByteArrayView seed) {
    if (seed.size() < 16 || seed.size() > 64) throw ArgumentError(QStringLiteral("seed"), QStringLiteral("16 to 64 bytes"));
    // The left half of the HMAC becomes the master key and the right half the chain code. The left
    // half can fall outside the valid secp256k1 key range, so it is checked before use.
    const SecureBytes I = hmacSha512("Bitcoin seed", seed);
    WalletHdKey key;
    key.m_key = I.mid(0, 32);
    key.m_chainCode = I.mid(32, 32);
    if (!secp256k1KeyValid(key.m_key.view())) wkd::badDerive();
    key.m_publicKey = secp256k1PublicKey(key.m_key.view(), true);
    return key;
}

// The first four bytes of the hash160 of the compressed public key, so a neutered node has the
// same fingerprint as its private twin.
quint32 WalletHdKey::fingerprint() const { return wkd::readBe32(walletHash160(m_publicKey), 0); }

WalletHdKey WalletHdKey::derive(quint32 index) const {
    // The serialized key has one byte for the depth, so 255 is the deepest level.
    if (m_depth >= 255) wkd::badDerive();
    const bool hardened = index & kHardened;
    if (hardened && !hasPrivateKey()) wkd::badDerive();
    // Hardened input is a zero byte, the 32-byte private key and the index; normal input is the
    // 33-byte public key and the index. The zero byte is not written here, so the buffer has to
    // start zeroed.
    SecureBytes data(37);
    if (hardened) {
        std::memcpy(data.data() + 1, m_key.data(), 32);
    } else {
        std::memcpy(data.data(), m_publicKey.constData(), 33);
    }
    wkd::be32(data.data() + 33, index);
    const SecureBytes I = hmacSha512(m_chainCode.view(), data.view());
    WalletHdKey child;
    child.m_chainCode = I.mid(32, 32);
    child.m_depth = m_depth + 1;
    child.m_parentFingerprint = fingerprint();
    child.m_childNumber = index;
    if (hasPrivateKey()) {
        child.m_key = m_key.clone();
        // The child key is the parent key plus the left half, modulo the group order. An invalid
        // result throws; the code does not move on to the next index.
        if (!secp256k1PrivateTweakAdd(child.m_key, I.view().first(32))) wkd::badDerive();
        child.m_publicKey = secp256k1PublicKey(child.m_key.view(), true);
    } else {
        // Adding the same tweak to the public point gives the public key that the private branch
        // would reach, so a neutered node yields the same normal children.
        const std::optional<QByteArray> pub = secp256k1PublicTweakAdd(m_publicKey, I.view().first(32));
        if (!pub) wkd::badDerive();
        child.m_publicKey = *pub;
    }
    return child;
}

WalletHdKey WalletHdKey::derivePath(QStringView path) const {
    // Parsed first, so a bad path throws before a key is copied. The leading "m" stands for this
    // node, whatever its depth.
    const std::vector<quint32> indexes = walletParsePath(path);
    WalletHdKey node = neutered();
    if (hasPrivateKey()) node.m_key = m_key.clone();
    for (const quint32 index : indexes) node = node.derive(index);
    return node;
}

// The chain code is kept, because derive needs it for normal children; leaving m_key empty is what
// makes hasPrivateKey false.
WalletHdKey WalletHdKey::neutered() const {
    WalletHdKey out;
    out.m_chainCode = m_chainCode.clone();
    out.m_publicKey = m_publicKey;
    out.m_depth = m_depth;
    out.m_parentFingerprint = m_parentFingerprint;
    out.m_childNumber = m_childNumber;
    return out;
}

// Layout of the 78 bytes: version at 0, depth at 4, parent fingerprint at 5, child number at 9,
// chain code at 13, key at 45. A private key starts at 46, behind a zero byte that pads it to the
// 33 bytes of a public one.
QString WalletHdKey::toBase58() const {
    SecureBytes data(78);
    unsigned char* d = data.data();
    wkd::be32(d, hasPrivateKey() ? wkd::kXprv : wkd::kXpub);
    d[4] = static_cast<unsigned char>(m_depth);
    wkd::be32(d + 5, m_parentFingerprint);
    wkd::be32(d + 9, m_childNumber);
    std::memcpy(d + 13, m_chainCode.data(), 32);
    if (hasPrivateKey()) {
        std::memcpy(d + 46, m_key.data(), 32);
    } else {
        std::memcpy(d + 45, m_publicKey.constData(), 33);
    }
    return base58CheckEncode(data.view());
}

WalletHdKey WalletHdKey::fromBase58(QStringView text) {
    // Bounds the decoding work. A real key is 78 bytes plus a 4-byte checksum, about 111
    // characters.
    if (text.size() > 120) wkd::badExtended("length");
    std::optional<QByteArray> payload = base58CheckDecode(text);
    if (!payload) wkd::badExtended("checksum");
    // The payload may hold a private key, so it moves to secure memory and the plain copy is wiped
    // before further checks can throw.
    const SecureBytes data = SecureBytes::copyOf(*payload);
    walletWipe(*payload);
    if (data.size() != 78) wkd::badExtended("length");
    const quint32 version = wkd::readBe32(data.view(), 0);
    const bool isPrivate = version == wkd::kXprv || version == wkd::kTprv;
    if (!isPrivate && version != wkd::kXpub && version != wkd::kTpub) wkd::badExtended("version");
    WalletHdKey key;
    key.m_depth = data.data()[4];
    key.m_parentFingerprint = wkd::readBe32(data.view(), 5);
    key.m_childNumber = wkd::readBe32(data.view(), 9);
    // Depth 0 is a master node, which has no parent and no child number.
    if (key.m_depth == 0 && (key.m_parentFingerprint != 0 || key.m_childNumber != 0)) wkd::badExtended("depth");
    key.m_chainCode = data.mid(13, 32);
    if (isPrivate) {
        // The padding byte that toBase58 leaves at zero.
        if (data.data()[45] != 0) wkd::badExtended("private_key");
        key.m_key = data.mid(46, 32);
        if (!secp256k1KeyValid(key.m_key.view())) wkd::badExtended("private_key");
        key.m_publicKey = secp256k1PublicKey(key.m_key.view(), true);
    } else {
        const QByteArray pub = data.view().sliced(45, 33).toByteArray();
        if (!secp256k1PublicKeyValid(pub)) wkd::badExtended("public_key");
        key.m_publicKey = pub;
    }
    return key;
}

// SLIP-10 ed25519 ----------------------------------------------------------------------------------

WalletEdKey WalletEdKey::fromSeed(QByteArrayView seed) {
    if (seed.size() < 16 || seed.size() > 64) throw ArgumentError(QStringLiteral("seed"), QStringLiteral("16 to 64 bytes"));
    // A different HMAC key from the BIP-32 one, so the same seed gives an unrelated master. There
    // is no validity check, since Ed25519 accepts any 32 bytes as its seed.
    const SecureBytes I = hmacSha512("ed25519 seed", seed);
    WalletEdKey key;
    key.m_key = I.mid(0, 32);
    key.m_chainCode = I.mid(32, 32);
    return key;
}

// The hardened bit is forced on, so index 0 and 0x80000000 give the same child, and "m/44" leads
// to the same node as "m/44'". The left half of the HMAC is the child key itself, with nothing
// added from the parent.
WalletEdKey WalletEdKey::derive(quint32 index) const {
    SecureBytes data(37);
    std::memcpy(data.data() + 1, m_key.data(), 32);
    wkd::be32(data.data() + 33, index | kHardened);
    const SecureBytes I = hmacSha512(m_chainCode.view(), data.view());
    WalletEdKey child;
    child.m_key = I.mid(0, 32);
    child.m_chainCode = I.mid(32, 32);
    return child;
}

WalletEdKey WalletEdKey::derivePath(QStringView path) const {
    WalletEdKey node;
    node.m_key = m_key.clone();
    node.m_chainCode = m_chainCode.clone();
    for (const quint32 index : walletParsePath(path)) node = node.derive(index);
    return node;
}

QByteArray WalletEdKey::publicKey() const { return ed25519PublicKey(m_key.view()); }

// Chains -------------------------------------------------------------------------------------------

QString walletPathFor(QStringView family, bool testnet, quint32 index) {
    const QString i = QString::number(index);
    if (family == u"evm") return QStringLiteral("m/44'/60'/0'/0/") + i;
    if (family == u"tron") return QStringLiteral("m/44'/195'/0'/0/") + i;
    if (family == u"btc") return (testnet ? QStringLiteral("m/84'/1'/0'/0/") : QStringLiteral("m/84'/0'/0'/0/")) + i;
    if (family == u"sol") return QStringLiteral("m/44'/501'/") + i + QStringLiteral("'/0'");
    throw ArgumentError(QStringLiteral("family"), QStringLiteral("not a wallet family"));
}

SecureBytes walletSigningKey(QByteArrayView seed, QStringView family, bool testnet, quint32 index) {
    // Comes first so that an unknown family throws here instead of falling through to the
    // secp256k1 branch below.
    const QString path = walletPathFor(family, testnet, index);
    // privateKey() returns a reference into a temporary node that dies with this statement, so the
    // key has to be cloned.
    if (family == u"sol") return WalletEdKey::fromSeed(seed).derivePath(path).privateKey().clone();
    return WalletHdKey::fromSeed(seed).derivePath(path).privateKey().clone();
}

// EVM and Tron hash the uncompressed public key, while P2WPKH takes the compressed one; the wrong
// form would give a different address or an error. The key must come from the same family, since
// its 32 bytes do not show which curve they belong to.
QString walletAddressOfKey(QStringView family, bool testnet, const SecureBytes& key) {
    if (family == u"evm") return walletEvmAddressOfPublicKey(secp256k1PublicKey(key.view(), false));
    if (family == u"tron") return walletTronAddressOfPublicKey(secp256k1PublicKey(key.view(), false));
    if (family == u"btc") return walletP2wpkh(secp256k1PublicKey(key.view(), true), testnet);
    if (family == u"sol") return walletSolEncode(ed25519PublicKey(key.view()));
    throw ArgumentError(QStringLiteral("family"), QStringLiteral("not a wallet family"));
}

QString walletAddressAt(QByteArrayView seed, QStringView family, bool testnet, quint32 index) {
    return walletAddressOfKey(family, testnet, walletSigningKey(seed, family, testnet, index));
}

WalletAddresses walletAddressesOf(QByteArrayView seed) {
    // The account node m/44' is shared by EVM and Tron; each chain still derives from the master once.
    const WalletHdKey master = WalletHdKey::fromSeed(seed);
    const auto secpAddress = [&master](QStringView family, bool testnet) {
        const WalletHdKey node = master.derivePath(walletPathFor(family, testnet));
        return walletAddressOfKey(family, testnet, node.privateKey());
    };
    WalletAddresses out;
    out.evm = secpAddress(u"evm", false);
    out.tron = secpAddress(u"tron", false);
    out.btc = secpAddress(u"btc", false);
    out.btcTest = secpAddress(u"btc", true);
    // Solana starts again from the seed, because the secp256k1 master cannot lead into the ed25519
    // tree.
    out.sol = walletAddressAt(seed, u"sol", false);
    return out;
}

QString walletSignDigest(QByteArrayView seed, QStringView family, QStringView digestHex, bool testnet) {
    const std::optional<QByteArray> digest = hexDecode(digestHex);
    if (!digest || digest->size() != 32) throw ArgumentError(QStringLiteral("digest"), QStringLiteral("32 bytes of hex"));
    const SecureBytes key = walletSigningKey(seed, family, testnet);
    // Ed25519 signs the 32 bytes as its message and has no recovery id, so the result is returned
    // as it is.
    if (family == u"sol") return hexEncode(ed25519Sign(key.view(), *digest));
    QByteArray signature = secp256k1SignRecoverable(*digest, key.view());
    // Recovery id 0 becomes 27 and 1 becomes 28. walletEvmSignTx stores the bare id instead, as
    // type 2 transactions need.
    signature[64] = static_cast<char>(27 + static_cast<unsigned char>(signature[64]));
    return hexEncode(signature);
}

}  // namespace zk::wallet
