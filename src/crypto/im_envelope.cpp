#include "crypto/im_envelope.h"

#include "crypto/crypto_primitives.h"
#include "crypto/crypto_util.h"
#include "platform/keys/key_bytes.h"

#include <QCryptographicHash>
#include <QHash>
#include <QStringDecoder>

#include <algorithm>
#include <cstring>

namespace zk::im_envelope {

namespace {

constexpr char kGeneration = 0x02;
constexpr char kDirect = 0x01;
constexpr char kGroup = 0x02;
constexpr qsizetype kSenderKeyBytes = 32;
constexpr qsizetype kDirectHeader = 2 + kSenderKeyBytes + 2;
constexpr int kMaxEntries = 65535;
constexpr qsizetype kIndexFrom = 16;
constexpr qsizetype kMaxRecipientKey = 255;
constexpr qsizetype kMaxWrapped = 65535;
constexpr int kContentKeyBytes = 32;
constexpr int kSaltBytes = 32;
constexpr int kSealAlg = 1;  // AES-256-GCM

void putBe16(char* out, qsizetype value) {
    out[0] = char((value >> 8) & 0xff);
    out[1] = char(value & 0xff);
}

// The X25519 base point: the public key of a seed is the agreement with it.
const QByteArray& basePoint() {
    static const QByteArray point = [] {
        QByteArray p(32, '\0');
        p[0] = 9;
        return p;
    }();
    return point;
}

quint16 be16(QByteArrayView b, qsizetype at) {
    return quint16((quint8(b[at]) << 8) | quint8(b[at + 1]));
}

// Strict UTF-8: malformed bytes make the whole envelope unreadable.
std::optional<QString> strictUtf8(QByteArrayView b) {
    // A leading byte-order mark is kept: the key is the bytes as written.
    QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString out = decode(b);
    if (decode.hasError()) return std::nullopt;
    return out;
}

}  // namespace

std::optional<DirectEnvelope> parseDirect(QByteArrayView bytes) {
    if (bytes.size() < kDirectHeader || bytes[0] != kGeneration || bytes[1] != kDirect) return std::nullopt;
    DirectEnvelope env;
    env.senderKey = bytes.sliced(2, kSenderKeyBytes);
    const int count = be16(bytes, 2 + kSenderKeyBytes);
    qsizetype at = kDirectHeader;
    QHash<QString, qsizetype> index;
    for (int i = 0; i < count; ++i) {
        if (at >= bytes.size()) return std::nullopt;
        const qsizetype keyLen = quint8(bytes[at]);
        ++at;
        if (bytes.size() - at < keyLen + 2) return std::nullopt;
        const std::optional<QString> key = strictUtf8(bytes.sliced(at, keyLen));
        if (!key) return std::nullopt;
        at += keyLen;
        const qsizetype wrappedLen = be16(bytes, at);
        at += 2;
        if (bytes.size() - at < wrappedLen) return std::nullopt;
        const QByteArrayView wrapped = bytes.sliced(at, wrappedLen);
        at += wrappedLen;
        // A short list is searched; a long one gets an index, so a crafted
        // run of 65,535 entries stays linear.
        qsizetype same = -1;
        if (env.entries.size() < kIndexFrom) {
            for (qsizetype j = 0; j < env.entries.size() && same < 0; ++j)
                if (env.entries[j].first == *key) same = j;
        } else {
            if (index.isEmpty())
                for (qsizetype j = 0; j < env.entries.size(); ++j) index.insert(env.entries[j].first, j);
            same = index.value(*key, -1);
        }
        if (same >= 0) {
            env.entries[same].second = wrapped;
        } else {
            if (!index.isEmpty()) index.insert(*key, env.entries.size());
            env.entries.append({*key, wrapped});
        }
    }
    env.body = bytes.sliced(at);
    return env;
}

std::optional<GroupEnvelope> parseGroup(QByteArrayView bytes) {
    if (bytes.size() < 3 || bytes[0] != kGeneration || bytes[1] != kGroup) return std::nullopt;
    const qsizetype keyLen = quint8(bytes[2]);
    if (bytes.size() < 3 + keyLen) return std::nullopt;
    const std::optional<QString> keyId = strictUtf8(bytes.sliced(3, keyLen));
    if (!keyId) return std::nullopt;
    return GroupEnvelope{*keyId, bytes.sliced(3 + keyLen)};
}

bool isDirect(QByteArrayView bytes) { return parseDirect(bytes).has_value(); }

QString groupKeyIdOf(QByteArrayView bytes) {
    const std::optional<GroupEnvelope> env = parseGroup(bytes);
    return env ? env->keyId : QString();
}

QByteArray encodeDirect(QByteArrayView senderKey, const QList<QPair<QString, QByteArray>>& entries,
                        QByteArrayView body) {
    if (senderKey.size() != kSenderKeyBytes)
        throw CryptoArgumentError("公钥长度 " + std::to_string(senderKey.size()));
    if (entries.size() > kMaxEntries) throw CryptoArgumentError("收件设备太多");
    QList<QByteArray> keys;
    keys.reserve(entries.size());
    qsizetype total = kDirectHeader + body.size();
    for (const auto& [key, wrapped] : entries) {
        keys.append(key.toUtf8());
        if (keys.last().size() > kMaxRecipientKey || wrapped.size() > kMaxWrapped)
            throw CryptoArgumentError("键或封装件太长");
        total += 1 + keys.last().size() + 2 + wrapped.size();
    }
    QByteArray out(total, Qt::Uninitialized);
    char* p = out.data();
    *p++ = kGeneration;
    *p++ = kDirect;
    std::memcpy(p, senderKey.data(), kSenderKeyBytes);
    p += kSenderKeyBytes;
    putBe16(p, entries.size());
    p += 2;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QByteArray& key = keys[i];
        const QByteArray& wrapped = entries[i].second;
        *p++ = char(key.size());
        std::memcpy(p, key.constData(), key.size());
        p += key.size();
        putBe16(p, wrapped.size());
        p += 2;
        std::memcpy(p, wrapped.constData(), wrapped.size());
        p += wrapped.size();
    }
    if (!body.isEmpty()) std::memcpy(p, body.data(), body.size());
    return out;
}

RandomSource systemRandom() {
    return [](int n) { return keybytes::random(n); };
}

std::optional<QByteArray> sealDirect(const QString& text, const QByteArray& senderPrivate,
                                     const QByteArray& senderPublic, const QList<Recipient>& recipients,
                                     const RandomSource& random) {
    QByteArray contentKey = random(kContentKeyBytes);
    WipeGuard keyGuard(contentKey);
    if (contentKey.size() != kContentKeyBytes) throw CryptoArgumentError("content key must be 32 bytes");
    const QByteArray body = CryptoUtil::sealDataSyncWithSalt(text.toUtf8(), contentKey, kSealAlg, random(kSaltBytes));
    QList<QPair<QString, QByteArray>> entries;
    entries.reserve(recipients.size());
    for (const Recipient& r : recipients) {
        QByteArray shared;
        try {
            // A key of another length or of low order serves no agreement.
            if (r.publicKey.size() != 32) continue;
            shared = primitives::x25519(senderPrivate, r.publicKey);
        } catch (const std::exception&) {
            continue;
        }
        WipeGuard sharedGuard(shared);
        entries.append({r.key, CryptoUtil::sealDataSyncWithSalt(contentKey, shared, kSealAlg, random(kSaltBytes))});
    }
    if (entries.isEmpty()) return std::nullopt;
    return encodeDirect(senderPublic, entries, body);
}

std::optional<QString> openDirect(QByteArrayView envelope, const QByteArray& ownPrivate, const QString& recipientKey,
                                  const QString& deviceId) {
    try {
        const std::optional<DirectEnvelope> env = parseDirect(envelope);
        if (!env) return std::nullopt;
        std::optional<QByteArrayView> wrapped;
        for (const QString& want : {recipientKey, deviceId}) {
            for (const auto& [key, value] : env->entries) {
                if (key == want) {
                    wrapped = value;
                    break;
                }
            }
            if (wrapped) break;
        }
        if (!wrapped) return std::nullopt;
        QByteArray shared = primitives::x25519(ownPrivate, env->senderKey.toByteArray());
        WipeGuard sharedGuard(shared);
        QByteArray contentKey = CryptoUtil::openDataSync(
            QByteArray::fromRawData(wrapped->data(), wrapped->size()), shared);
        WipeGuard keyGuard(contentKey);
        const QByteArray plain =
            CryptoUtil::openDataSync(QByteArray::fromRawData(env->body.data(), env->body.size()), contentKey);
        return CryptoUtil::utf8Text(plain);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

QByteArray x25519PublicOf(const QByteArray& seed) { return primitives::x25519(seed, basePoint()); }

QString fingerprint(QStringList keys) {
    if (keys.isEmpty()) return {};
    std::sort(keys.begin(), keys.end());
    const QByteArray digest = QCryptographicHash::hash(keys.join(u'|').toUtf8(), QCryptographicHash::Sha512);
    return QString::fromLatin1(digest.left(16).toBase64());
}

QString safetyCode(const QString& a, const QString& b) {
    const QString& lo = a < b ? a : b;
    const QString& hi = a < b ? b : a;
    const QByteArray digest = QCryptographicHash::hash((lo + u'|' + hi).toUtf8(), QCryptographicHash::Sha512);
    QStringList groups;
    for (int at = 0; at + 4 < digest.size() && groups.size() < 12; at += 5) {
        quint64 value = 0;
        for (int i = 0; i < 5; ++i) value = (value << 8) | quint8(digest[at + i]);
        groups.append(QStringLiteral("%1").arg(value % 100000, 5, 10, QLatin1Char('0')));
    }
    return groups.join(u' ');
}

}  // namespace zk::im_envelope
