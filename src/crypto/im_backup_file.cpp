#include "crypto/im_backup_file.h"

#include "core/json.h"
#include "crypto/cipher.h"
#include "platform/keys/key_bytes.h"

#include <QStringDecoder>
#include <QStringList>

#include <exception>

namespace zk {
namespace {

QList<Json> objectsOf(const Json& value) {
    QList<Json> out;
    if (!value.is_array()) return out;
    for (const Json& v : value)
        if (v.is_object()) out << v;
    return out;
}

QString utcStamp(const QDateTime& at) {
    return at.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QLatin1Char('Z');
}

}  // namespace

// --- body

qsizetype BackupData::messageCount() const {
    qsizetype n = 0;
    for (const auto& [key, rows] : messages) n += rows.size();
    return n;
}

Json BackupData::toJson() const {
    Json convList = Json::array();
    for (const Json& c : convs) convList.push_back(c);
    Json friendList = Json::array();
    for (const Json& f : friends) friendList.push_back(f);
    Json byKey = Json::object();
    for (const auto& [key, rows] : messages) {
        Json list = Json::array();
        for (const Json& r : rows) list.push_back(r);
        byKey[toStd(key)] = std::move(list);
    }
    return Json{{"sn", toStd(sn)}, {"convs", std::move(convList)}, {"friends", std::move(friendList)},
                {"messages", std::move(byKey)}};
}

BackupData BackupData::fromJson(const Json& body) {
    BackupData out;
    if (body.contains("sn")) out.sn = jsonText(body["sn"]);
    if (body.contains("convs")) out.convs = objectsOf(body["convs"]);
    if (body.contains("friends")) out.friends = objectsOf(body["friends"]);
    if (body.contains("messages")) {
        const Json& messages = body["messages"];
        if (!messages.is_object()) throw std::invalid_argument("messages is not an object");
        for (auto it = messages.begin(); it != messages.end(); ++it)
            out.messages.append({toQString(it.key()), objectsOf(it.value())});
    }
    return out;
}

// --- errors

BackupError::BackupError(BackupErrorKind kind, const QString& message)
    : std::runtime_error(QStringLiteral("BackupError(%1) %2").arg(kindName(kind), message).toStdString()),
      m_kind(kind),
      m_message(message) {}

QString BackupError::kindName(BackupErrorKind kind) {
    switch (kind) {
    case BackupErrorKind::notBackup: return QStringLiteral("notBackup");
    case BackupErrorKind::version: return QStringLiteral("version");
    case BackupErrorKind::badCode: return QStringLiteral("badCode");
    case BackupErrorKind::corrupted: return QStringLiteral("corrupted");
    }
    return {};
}

// --- file

namespace im_backup {

BackupFile parse(const QByteArray& bytes) {
    if (bytes.size() < 11) throw BackupError(BackupErrorKind::notBackup, {});
    if (QString::fromUtf8(bytes.left(8)) != QLatin1String(kMagic)) throw BackupError(BackupErrorKind::notBackup, {});
    const int version = quint8(bytes[8]);
    if (version != kVersion)
        throw BackupError(BackupErrorKind::version, QStringLiteral("文件版本 ") + QString::number(version));
    const qsizetype h = quint8(bytes[9]) * 256 + quint8(bytes[10]);
    if (bytes.size() < 35 + h) throw BackupError(BackupErrorKind::corrupted, QStringLiteral("文件被截断"));
    BackupFile file;
    file.header = bytes.mid(11, h);
    const std::optional<Json> header = parseJson(file.header);
    if (!header || !header->is_object()) throw BackupError(BackupErrorKind::corrupted, QStringLiteral("头解析失败"));
    const QString salt = header->contains("salt") ? jsonText((*header)["salt"]) : QString();
    const auto decoded = QByteArray::fromBase64Encoding(salt.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) throw CryptoArgumentError("salt is not base64");
    file.salt = decoded.decoded;
    file.alg = header->contains("alg") ? jsonText((*header)["alg"]) : QStringLiteral("xchacha20");
    file.nonce = bytes.mid(11 + h, kNonceBytes);
    file.sealed = bytes.mid(11 + h + kNonceBytes);
    return file;
}

BackupData open(const BackupFile& file, const QByteArray& key) {
    QByteArray plain;
    try {
        const std::shared_ptr<Cipher> cipher = Cipher::create(file.alg);
        const CipherState state(file.header, key, file.nonce);
        plain = cipher->open(state, file.sealed);
    } catch (const std::exception& e) {
        throw BackupError(BackupErrorKind::badCode, QString::fromUtf8(e.what()));
    }
    try {
        QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        decode(plain);
        if (decode.hasError()) throw std::invalid_argument("not UTF-8");
        const std::optional<Json> body = parseJson(plain);
        if (!body || !body->is_object()) throw std::invalid_argument("not an object");
        keybytes::wipe(plain);
        return BackupData::fromJson(*body);
    } catch (const std::exception&) {
        keybytes::wipe(plain);
        throw BackupError(BackupErrorKind::corrupted, QStringLiteral("正文解析失败"));
    }
}

QByteArray seal(const BackupData& data, const QByteArray& key, const QByteArray& salt, const QByteArray& nonce,
                const QDateTime& at) {
    const Json header{{"kdf", "argon2id"},
                      {"salt", salt.toBase64().toStdString()},
                      {"alg", "xchacha20"},
                      {"sn", toStd(data.sn)},
                      {"at", toStd(utcStamp(at))},
                      {"msgs", data.messageCount()}};
    const QByteArray headerBytes = jsonBytes(header);
    QByteArray plain = jsonBytes(data.toJson());
    const std::shared_ptr<Cipher> cipher = Cipher::create(QStringLiteral("xchacha20"));
    const CipherState state(headerBytes, key, nonce);
    const QByteArray sealed = cipher->seal(state, plain);
    keybytes::wipe(plain);
    QByteArray out;
    out.reserve(11 + headerBytes.size() + nonce.size() + sealed.size());
    out.append(kMagic, 8).append(char(kVersion));
    out.append(char(headerBytes.size() >> 8)).append(char(headerBytes.size() & 0xff));
    out.append(headerBytes).append(nonce).append(sealed);
    return out;
}

QString normalize(const QString& text) {
    const QString alphabet = QLatin1String(kAlphabet);
    QString out;
    for (const QChar c : text.toUpper()) {
        if (c == u'O')
            out += u'0';
        else if (c == u'I' || c == u'L')
            out += u'1';
        else if (alphabet.contains(c))
            out += c;
    }
    return out;
}

QString format(const QString& text) {
    const QString code = normalize(text);
    QStringList groups;
    for (qsizetype i = 0; i < code.size(); i += 4) groups << code.mid(i, 4);
    return groups.join(QLatin1Char('-'));
}

QString newRecoveryCode(const std::function<QByteArray(int)>& random) {
    const QByteArray bytes = random(kCodeSymbols);
    QString code;
    for (const char b : bytes) code += QLatin1Char(kAlphabet[quint8(b) & 31]);
    return format(code);
}

QString lastBackupKey(const QString& sn) { return QStringLiteral("im.backup.at.") + sn; }

}  // namespace im_backup

}  // namespace zk
