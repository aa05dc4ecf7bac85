/*
 * Reduces the server's provider information to an optional set of names, then tests a provider
 * against it. No set at all lets every provider through, while an empty set lets none through.
 */
#include "models/account/oauth_mode.h"

namespace zk {

std::optional<QSet<QString>> oauthWebProviders(const Json& providerInfo) {
    if (!providerInfo.is_object()) return std::nullopt;
    const auto it = providerInfo.find("web");
    if (it == providerInfo.end() || !it->is_array()) return std::nullopt;
    QSet<QString> names;
    for (const auto& e : *it)
        if (e.is_string()) names.insert(QString::fromStdString(e.get<std::string>()));
    return names;
}

OAuthMode oauthEffectiveMode(const std::optional<QSet<QString>>& webProviders, const QString& provider) {
    // The match is exact: with only "abc" listed, "ABC" gives none.
    if (webProviders && !webProviders->contains(provider)) return OAuthMode::none;
    return OAuthMode::browser;
}

OAuthMode oauthEffectiveMode(const Json& providerInfo, const QString& provider) {
    return oauthEffectiveMode(oauthWebProviders(providerInfo), provider);
}

}  // namespace zk
