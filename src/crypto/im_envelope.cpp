#include "crypto/im_envelope.h"

#include <QStringDecoder>

namespace zk::im_envelope {

namespace {

constexpr char kGeneration = 0x02;
constexpr char kDirect = 0x01;
constexpr char kGroup = 0x02;
constexpr qsizetype kSenderKeyBytes = 32;
constexpr qsizetype kDirectHeader = 2 + kSenderKeyBytes + 2;

quint16 be16(QByteArrayView b, qsizetype at) {
    return quint16((quint8(b[at]) << 8) | quint8(b[at + 1]));
}

// Strict UTF-8: malformed bytes make the whole envelope unreadable.
std::optional<QString> strictUtf8(QByteArrayView b) {
    QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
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
        auto same = std::find_if(env.entries.begin(), env.entries.end(), [&](const auto& e) { return e.first == *key; });
        if (same != env.entries.end())
            same->second = wrapped;
        else
            env.entries.append({*key, wrapped});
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

}  // namespace zk::im_envelope
