// One saved authenticator entry, its otpauth reader and the outcome of adding
// one (the server's record about authenticator apps is models/account/common/totp_info.h).
#pragma once

#include "core/json.h"
#include "models/account/common/totp_info.h"

#include <QHashFunctions>
#include <QString>

#include <optional>

namespace zk {

enum class AddResult { added, duplicate, invalid, unsupported };

struct AuthenticatorAccount {
    QString sn;       // serial number of the platform account; "" when not known
    QString issuer;   // may be ""
    QString account;  // the label's account name; may be ""
    QString secret;   // base32 as entered or received (not checked here)

    // issuer + ":" + account, untrimmed: the entry's identity everywhere.
    QString id() const { return issuer + QLatin1Char(':') + account; }
    QString displayName() const;
    // Whether the entry belongs to one of the two texts (its account name or sn).
    bool matches(const QString& a, const QString& b) const;

    Json toJson() const;
    // Absent or null keys give ""; any other non-string throws std::invalid_argument.
    static AuthenticatorAccount fromJson(const Json& map);
    // An "otpauth://totp/LABEL?secret=..." key URI; nothing for anything else,
    // including labels or issuers that carry control or direction characters.
    static std::optional<AuthenticatorAccount> fromOtpauthUri(const QString& text);

    bool operator==(const AuthenticatorAccount&) const = default;
};

}  // namespace zk
