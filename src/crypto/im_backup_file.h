// The chat backup file: the account's conversations, friends and messages as
// JSON, sealed with XChaCha20-Poly1305 under a key derived (Argon2id) from a
// recovery code only the user holds. The plain JSON header names the salt and
// the cipher, and its exact bytes are the AEAD's associated data, so a changed
// header fails like a wrong code.
//
// File: "VIRURADE", version 1, header length (2 bytes, big-endian), header,
// 24-byte nonce, ciphertext and 16-byte tag.
#pragma once

#include "core/json.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <stdexcept>
#include <utility>

namespace zk {

struct BackupData {
    QString sn;
    QList<Json> convs;
    QList<Json> friends;
    QList<std::pair<QString, QList<Json>>> messages;  // message key to rows, oldest first

    qsizetype messageCount() const;
    Json toJson() const;
    // Lenient: only object rows are kept; "messages" of another type than an
    // object throws std::invalid_argument.
    static BackupData fromJson(const Json& body);
    bool operator==(const BackupData&) const = default;
};

enum class BackupErrorKind { notBackup, version, badCode, corrupted };

class BackupError : public std::runtime_error {
public:
    BackupError(BackupErrorKind kind, const QString& message);
    BackupErrorKind kind() const { return m_kind; }
    QString message() const { return m_message; }
    static QString kindName(BackupErrorKind kind);

private:
    BackupErrorKind m_kind;
    QString m_message;
};

namespace im_backup {

inline constexpr char kMagic[] = "VIRURADE";
inline constexpr int kVersion = 1;
inline constexpr int kSaltBytes = 16;
inline constexpr int kNonceBytes = 24;
inline constexpr int kCodeSymbols = 32;
inline constexpr char kAlphabet[] = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";

// The parts of a file, checked up to (not including) the opening.
struct BackupFile {
    QByteArray header;  // the exact header bytes: the associated data
    QByteArray salt;
    QString alg;
    QByteArray nonce;
    QByteArray sealed;
};

// Throws BackupError (notBackup, version, corrupted) as the checks fail;
// CryptoArgumentError for a "salt" that is not base64.
BackupFile parse(const QByteArray& bytes);
// The body under an already derived key; BackupError badCode when it does not
// open, corrupted when what opened is not a body.
BackupData open(const BackupFile& file, const QByteArray& key);
// The whole file for a given key, salt, nonce and export time.
QByteArray seal(const BackupData& data, const QByteArray& key, const QByteArray& salt, const QByteArray& nonce,
                const QDateTime& at);

QString normalize(const QString& text);
QString format(const QString& text);
QString newRecoveryCode(const std::function<QByteArray(int)>& random);
QString lastBackupKey(const QString& sn);

}  // namespace im_backup

}  // namespace zk
