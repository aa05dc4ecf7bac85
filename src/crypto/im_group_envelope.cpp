/*
 * Seals text under a Base64 group key and opens it again. seal decodes the key, seals the UTF-8
 * text and lets encode put the header in front; open has im_envelope::parseGroup find the body,
 * decrypts it and accepts only valid UTF-8. Both turn an exception from that work into an empty
 * result, while encode itself throws. Nothing is kept between calls.
 */
#include "crypto/im_group_envelope.h"

#include "crypto/crypto_util.h"
#include "crypto/im_envelope.h"
#include "platform/keys/key_bytes.h"

#include <QStringDecoder>
#include <QtDebug>

#include <exception>

namespace zk::im_group_envelope {

namespace {

constexpr int kSaltBytes = 32;

// Anything but 32 decoded bytes is not a key (a short one would still derive).
std::optional<QByteArray> keyOf(const QByteArray& keyBase64) {
    if (keyBase64.isEmpty()) return std::nullopt;
    // By default Qt skips characters outside the alphabet, so a damaged text could still decode to
    // something; the abort flag refuses it.
    const auto decoded = QByteArray::fromBase64Encoding(keyBase64, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != kKeyBytes) return std::nullopt;
    return decoded.decoded;
}

}  // namespace

QByteArray encode(const QString& keyId, const QByteArray& body) {
    const QByteArray id = keyId.toUtf8();
    // The limit counts UTF-8 bytes because the header stores the length in one byte: 100
    // three-byte characters make 300 bytes and are refused.
    if (id.size() > kMaxKeyIdBytes) throw CryptoArgumentError("钥匙编号太长");
    QByteArray out;
    out.reserve(3 + id.size() + body.size());
    out.append('\x02').append('\x02').append(char(id.size())).append(id).append(body);
    return out;
}

std::optional<QByteArray> seal(const QString& text, const QByteArray& keyBase64, const QString& keyId,
                               const std::function<QByteArray(int)>& random) {
    if (text.isEmpty() || keyBase64.isEmpty() || keyId.isEmpty()) return std::nullopt;
    try {
        const std::optional<QByteArray> key = keyOf(keyBase64);
        if (!key) throw CryptoArgumentError("not a group key");
        // encode would throw this too, but only after the text had been sealed for nothing.
        if (keyId.toUtf8().size() > kMaxKeyIdBytes) throw CryptoArgumentError("钥匙编号太长");
        if (!random) return encode(keyId, CryptoUtil::sealDataSync(text.toUtf8(), *key, 1));
        return encode(keyId, CryptoUtil::sealDataSyncWithSalt(text.toUtf8(), *key, 1, random(kSaltBytes)));
    } catch (const std::exception& e) {
        qInfo().noquote() << "im_e2e: 群加密失败" << e.what();
        return std::nullopt;
    }
}

std::optional<QString> open(const QByteArray& envelope, const QByteArray& keyBase64) {
    const std::optional<QByteArray> key = keyOf(keyBase64);
    if (!key) return std::nullopt;
    const std::optional<GroupEnvelope> parsed = im_envelope::parseGroup(envelope);
    if (!parsed) return std::nullopt;
    try {
        const QByteArray plain = CryptoUtil::openDataSync(parsed->body.toByteArray(), *key);
        // Stateless makes a multi-byte sequence cut off at the end an error instead of input held
        // back for a next call.
        QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = decode(plain);
        // Decoding runs when the result becomes a QString, so the error flag means something only
        // after that line.
        if (decode.hasError()) return std::nullopt;
        return text;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

QByteArray newKey(const std::function<QByteArray(int)>& random) { return random(kKeyBytes).toBase64(); }

QString newKeyId(const std::function<QByteArray(int)>& random) { return QString::fromLatin1(random(8).toHex()); }

}  // namespace zk::im_group_envelope
