// The sealed WalletConnect record of one account: the plain payload (the
// client's storage and secure sections and the app's own map), sealed with
// AES-256-GCM under a 16-byte nonce and the account's data key, the associated
// data binding it to the account, and the file text around the blob.
#pragma once

#include "core/json.h"
#include "services/wallet/ext/wc/wc_vault_errors.h"

#include <QByteArray>
#include <QString>

#include <map>

namespace zk {

enum class WcRole { dapp, wallet };
QString wcRoleName(WcRole role);

inline constexpr qint64 kWcRecordCap = 2097152;
inline constexpr int kWcNonceLength = 16;

struct WcRecordData {
    std::map<QString, Json> storage;  // entry name -> JSON object
    std::map<QString, Json> secure;
    Json app = Json::object();
    static WcRecordData empty() { return {}; }
};

// 32 bytes from the secure random source.
QByteArray wcNewDek();
QByteArray wcAad(const QString& sn);
QString wcDekKey(const QString& sn, WcRole role);

// nonce(16) | ciphertext | tag(16). The dek must be 32 bytes (else
// std::invalid_argument "wc dek must be 32 bytes"); a nonce is drawn unless given.
QByteArray wcSeal(const QByteArray& dek, const QString& sn, const QByteArray& plain, const QByteArray& nonce = {});
// WcVaultCorrupt "key", "length" or "gcm".
QByteArray wcOpen(const QByteArray& dek, const QString& sn, const QByteArray& blob);

// The payload bytes; WcRecordTooLarge above the cap (the buffer zero-filled).
QByteArray encodeWcRecord(const Json& app, const std::map<QString, Json>& secure, const QString& sn,
                          const std::map<QString, Json>& storage);
// WcVaultCorrupt "json", "version", "sn", "role", "section" or "app".
WcRecordData decodeWcRecord(const QByteArray& bytes, const QString& sn);

// {"v":1,"nonce":..,"ct":..} of a blob.
QString wcRecordFileText(const QByteArray& blob);
// The blob of a record file text; WcVaultCorrupt "json", "version" or "nonce".
QByteArray wcRecordFileBlob(const QString& text);

// A map whose keys are texts and whose values are copies, all the way down.
Json wcDeepCopy(const Json& value);

}  // namespace zk
