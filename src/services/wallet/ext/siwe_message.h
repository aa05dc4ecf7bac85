// Sign-In with Ethereum messages (EIP-4361) built from the server's challenge,
// signed with personal_sign (EIP-191), and a local check of the signature.
#pragma once

#include "core/json.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

namespace zk {

inline constexpr int kSiweMaxBytes = 2048;
inline constexpr qint64 kSiweMaxChainId = 9007199254740992LL;  // 2^53

// A read-only challenge as the server sent it.
class ExtNonce {
public:
    explicit ExtNonce(Json map) : m_map(map.is_object() ? std::move(map) : Json::object()) {}
    const Json& map() const { return m_map; }
    QString nonce() const { return text("nonce"); }
    QString statement() const { return text("statement"); }
    QString uri() const { return text("uri"); }
    QString domain() const { return text("domain"); }
    QList<qint64> chainIds() const;

private:
    QString text(const char* key) const;
    Json m_map;
};

struct ExtSiweFields {
    QString domain;
    QString address;  // EIP-55
    QString statement;
    QString uri;
    QString nonce;
    QString issuedAt;
    QString expirationTime;
    qint64 chainId = 0;

    // Throws ArgumentError named by the offending key ("version", "chainId",
    // "domain", "statement", "uri", "nonce", "issued_at", "expiration_time", "message").
    static ExtSiweFields fromNonce(const Json& challenge, const QString& address, qint64 chainId);
};

// Throws ArgumentError("message", "over 2048 bytes").
QString buildSiweMessage(const ExtSiweFields& fields);
// ["0x" + hex of the UTF-8 bytes, address].
QStringList personalSignParams(const QString& message, const QString& address);

enum class SiwePrecheck { ok, notEoa, mismatch };
QString siwePrecheckName(SiwePrecheck p);  // "SiwePrecheck.ok"
SiwePrecheck precheckSiweSignature(const QString& message, const QString& signature, const QString& address);
// The same on a background worker; none when the worker fails.
QCoro::Task<std::optional<SiwePrecheck>> extPrecheckOffMain(QString message, QString signature, QString address);

// Whether every code point may stand in a challenge field (no controls,
// separators, surrogates or invisible format characters).
bool siweCleanText(const QString& text);
// The RFC 3339 form the challenge times must have, with calendar checks.
bool siweRfc3339(const QString& text);

}  // namespace zk
