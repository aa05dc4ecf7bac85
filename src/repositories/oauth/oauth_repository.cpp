/*
 * Asks which identity providers are offered and reads the answer leniently into OAuthInfo.
 * oauthEffectiveMode then decides from that record how one provider may sign in. Entries of the
 * wrong kind are dropped or read as empty text, so one bad entry does not spoil the rest.
 */
#include "repositories/oauth/oauth_repository.h"

namespace zk {

namespace oauth_repository_detail {

// Integers become decimal text; fractions, booleans, null and nested values become empty.
QString textOf(const Json& v) {
    if (v.is_string()) return toQString(v.get<std::string>());
    if (v.is_number_integer()) return QString::number(v.get<qint64>());
    return {};
}

// Empty texts are dropped and the order is kept: ["a", 7, null] gives "a" and "7".
QStringList textsOf(const Json& value, const char* key) {
    QStringList out;
    const auto it = value.find(key);
    if (it == value.end() || !it->is_array()) return out;
    for (const Json& item : *it)
        if (const QString t = textOf(item); !t.isEmpty()) out << t;
    return out;
}

}  // namespace oauth_repository_detail

OAuthInfo OAuthInfo::fromJson(const Json& value) {
    namespace d = oauth_repository_detail;
    OAuthInfo info;
    if (!value.is_object()) return info;
    info.providers = d::textsOf(value, "providers");
    const QStringList native = d::textsOf(value, "native");
    info.native = QSet<QString>(native.begin(), native.end());
    if (const auto c = value.find("clients"); c != value.end() && c->is_object()) {
        for (auto it = c->begin(); it != c->end(); ++it) {
            if (!it.value().is_object()) continue;
            QHash<QString, QString> settings;
            // A setting of the wrong kind keeps its name with an empty text, whereas a client that
            // is not an object is skipped whole.
            for (auto s = it.value().begin(); s != it.value().end(); ++s)
                settings.insert(toQString(s.key()), d::textOf(s.value()));
            info.clients.insert(toQString(it.key()), settings);
        }
    }
    // Presence alone sets the field: a "web" that is null or [] gives an empty set, which rules
    // out every provider, while a missing "web" rules out none.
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

QCoro::Task<Reply<OAuthInfo>> OAuthRepository::providers(bool silent) {
    auto call = post(QStringLiteral("/auth/oauth/providers"), Json::object(), silent);
    const Result result = co_await call;
    Reply<OAuthInfo> reply{result, std::nullopt};
    // A success without a value is read as null and gives an empty OAuthInfo; a failure leaves the
    // value none.
    if (result.isSuccess()) reply.value = OAuthInfo::fromJson(result.value() ? *result.value() : Json());
    co_return reply;
}

}  // namespace zk
