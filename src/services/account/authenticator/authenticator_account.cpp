/*
 * Converts authenticator entries to and from the JSON objects of the saved list, and reads them
 * from otpauth key URIs. The two readers fail differently: fromJson throws on a malformed entry,
 * while fromOtpauthUri returns nothing, since its text comes from outside and may be anything.
 */
#include "services/account/authenticator/authenticator_account.h"
#include "core/json.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QUrl>

#include <stdexcept>

namespace zk {

namespace authenticator_account_detail {

// Longer texts are not key URIs; they are refused before parsing.
constexpr qsizetype kMaxUriLength = 4096;

QString stringField(const Json& map, const char* key) {
    const auto it = map.find(key);
    if (it == map.end() || it->is_null()) return {};
    if (!it->is_string()) throw std::invalid_argument(std::string("authenticator field \"") + key + "\" is not text");
    return toQString(it->get<std::string>());
}

// Text shown in the list must not carry line breaks or reorder the text around
// it (a label could otherwise pose as another issuer).
bool isDisplaySafe(const QString& text) {
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (c.category() == QChar::Other_Control) return false;
        // Bidirectional embeddings, overrides, isolates and marks. They are format characters, not
        // controls, so the category test above does not catch them.
        if ((u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069) || u == 0x200E || u == 0x200F ||
            u == 0x061C)
            return false;
    }
    return true;
}

// Form-encoded query text: "+" is a blank; the last value of a repeated key wins.
QHash<QString, QString> formQuery(const QString& query) {
    QHash<QString, QString> out;
    for (const QString& pair : query.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
        // Only the first "=" separates key and value, so "secret=AB==" keeps its padding and gives
        // "AB==".
        const qsizetype eq = pair.indexOf(QLatin1Char('='));
        QString k = eq < 0 ? pair : pair.left(eq);
        QString v = eq < 0 ? QString() : pair.mid(eq + 1);
        // Blanks are restored before percent-decoding, so an encoded plus survives: "a%2Bb+c"
        // becomes "a+b c".
        k.replace(QLatin1Char('+'), QLatin1Char(' '));
        v.replace(QLatin1Char('+'), QLatin1Char(' '));
        out.insert(QUrl::fromPercentEncoding(k.toUtf8()), QUrl::fromPercentEncoding(v.toUtf8()));
    }
    return out;
}

}  // namespace authenticator_account_detail

QString AuthenticatorAccount::displayName() const {
    if (issuer.isEmpty()) return account;
    if (account.isEmpty()) return issuer;
    return issuer + QStringLiteral(" (") + account + QLatin1Char(')');
}

bool AuthenticatorAccount::matches(const QString& a, const QString& b) const {
    // Empty texts stay out of the set and empty fields are not looked up, so two unknown values
    // never count as a match.
    QSet<QString> set;
    if (!a.isEmpty()) set.insert(a);
    if (!b.isEmpty()) set.insert(b);
    if (set.isEmpty()) return false;
    return (!account.isEmpty() && set.contains(account)) || (!sn.isEmpty() && set.contains(sn));
}

Json AuthenticatorAccount::toJson() const {
    Json j = Json::object();
    j["sn"] = sn.toStdString();
    j["issuer"] = issuer.toStdString();
    j["account"] = account.toStdString();
    j["secret"] = secret.toStdString();
    return j;
}

AuthenticatorAccount AuthenticatorAccount::fromJson(const Json& map) {
    namespace d = authenticator_account_detail;
    if (!map.is_object()) throw std::invalid_argument("authenticator entry is not a map");
    // Aggregate initialisation: the order must follow the member declarations, or the fields are
    // silently swapped.
    return {d::stringField(map, "sn"), d::stringField(map, "issuer"), d::stringField(map, "account"),
            d::stringField(map, "secret")};
}

std::optional<AuthenticatorAccount> AuthenticatorAccount::fromOtpauthUri(const QString& text) {
    namespace d = authenticator_account_detail;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed.size() > d::kMaxUriLength) return std::nullopt;
    const QUrl url(trimmed, QUrl::TolerantMode);
    if (!url.isValid()) return std::nullopt;
    if (url.scheme().toLower() != QLatin1String("otpauth")) return std::nullopt;
    if (url.host().toLower() != QLatin1String("totp")) return std::nullopt;

    // The query is taken still encoded, so a "%26" inside a value is not mistaken for a separator;
    // formQuery decodes after splitting.
    const auto query = d::formQuery(url.query(QUrl::FullyEncoded));
    QString secret = query.value(QStringLiteral("secret"));
    if (secret.isEmpty()) return std::nullopt;

    AuthenticatorAccount out;
    out.sn = query.value(QStringLiteral("sn"));
    out.issuer = query.value(QStringLiteral("issuer"));

    QString label;
    // Split before decoding for the same reason: a "%2F" in the label does not cut it short. Only
    // the first segment is used.
    const QStringList segments = url.path(QUrl::FullyEncoded).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (!segments.isEmpty()) label = QUrl::fromPercentEncoding(segments.front().toUtf8());
    // An encoded "%3A" counts as well, since the label is decoded by now. "Shop: ann" gives issuer
    // "Shop" and account "ann"; an issuer parameter wins over the prefix, which is then dropped.
    const qsizetype colon = label.indexOf(QLatin1Char(':'));
    if (colon >= 0) {
        if (out.issuer.isEmpty()) out.issuer = label.left(colon).trimmed();
        out.account = label.mid(colon + 1).trimmed();
    } else {
        out.account = label;
    }

    // Secrets are often written in blank-separated groups. One made of blanks only passes the
    // first empty check, hence the second.
    secret.remove(QRegularExpression(QStringLiteral("\\s")));
    if (secret.isEmpty()) return std::nullopt;
    out.secret = secret;
    // Checked on the decoded values, because percent-encoding would hide the refused characters.
    if (!d::isDisplaySafe(out.issuer) || !d::isDisplaySafe(out.account) || !d::isDisplaySafe(out.sn))
        return std::nullopt;
    return out;
}

}  // namespace zk
