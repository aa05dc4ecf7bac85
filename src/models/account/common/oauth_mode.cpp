/*
 * Reads the server's answer about identity providers and derives from it how a provider may sign
 * in. OAuthInfo::fromJson skips malformed parts instead of failing, and oauthEffectiveMode then
 * looks at the "web" set alone. The table of known providers supplies display names and is
 * independent of the answer.
 */
#include "models/account/common/oauth_mode.h"

#include "models/common/json_read.h"

namespace zk {

namespace oauth_mode_detail {

// Items that are not strings are dropped; the rest keep their order and duplicates.
QStringList textsOf(const Json& value, const char* key) {
    QStringList out;
    const auto it = value.find(key);
    if (it == value.end() || !it->is_array()) return out;
    for (const Json& item : *it)
        if (item.is_string()) out << toQString(item.get<std::string>());
    return out;
}

}  // namespace oauth_mode_detail

QString oauthModeText(OAuthMode mode) {
    switch (mode) {
    case OAuthMode::native: return QStringLiteral("OAuthMode.native");
    case OAuthMode::browser: return QStringLiteral("OAuthMode.browser");
    case OAuthMode::none: break;
    }
    return QStringLiteral("OAuthMode.none");
}

const QList<QPair<QString, QString>>& oauthProviderNames() {
    static const QList<QPair<QString, QString>> names = {
        {QStringLiteral("google"), QStringLiteral("Google")},
        {QStringLiteral("apple"), QStringLiteral("Apple")},
        {QStringLiteral("microsoft"), QStringLiteral("Microsoft")},
    };
    return names;
}

// The comparison is exact, so "Google" as an id finds nothing.
QString oauthDisplayName(const QString& provider) {
    for (const auto& [id, name] : oauthProviderNames())
        if (id == provider) return name;
    return {};
}

OAuthInfo OAuthInfo::fromJson(const Json& value) {
    namespace d = oauth_mode_detail;
    OAuthInfo info;
    if (!value.is_object()) return info;
    info.providers = d::textsOf(value, "providers");
    const QStringList native = d::textsOf(value, "native");
    info.native = QSet<QString>(native.begin(), native.end());
    if (const auto c = value.find("clients"); c != value.end() && c->is_object()) {
        for (auto it = c->begin(); it != c->end(); ++it) {
            if (!it.value().is_object()) continue;
            QHash<QString, QString> settings;
            // Setting values go through anyText, so one that is not a string is kept as text
            // rather than dropped.
            for (auto s = it.value().begin(); s != it.value().end(); ++s)
                settings.insert(toQString(s.key()), json_read::anyText(s.value()));
            info.clients.insert(toQString(it.key()), settings);
        }
    }
    // Presence is tested apart from content: "web": null gives an empty set, which makes
    // oauthEffectiveMode answer none for every provider, whereas a missing key leaves browser
    // sign-in open to all.
    if (value.contains("web")) {
        const QStringList web = d::textsOf(value, "web");
        info.web = QSet<QString>(web.begin(), web.end());
    }
    return info;
}

OAuthMode oauthEffectiveMode(const OAuthInfo& info, const QString& provider) {
    if (info.web && !info.web->contains(provider)) return OAuthMode::none;
    return OAuthMode::browser;
}

}  // namespace zk
