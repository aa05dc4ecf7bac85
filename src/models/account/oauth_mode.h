// Whether an OAuth provider may be used in the browser.
#pragma once

#include "core/json.h"

#include <QSet>
#include <QString>

#include <optional>

namespace zk {

enum class OAuthMode { browser, none };

// The providers the server allows on the web, from the provider information of
// "/auth/oauth/providers" ("web", a list of names); none when the key is absent
// or not a list. Non-text entries are ignored.
std::optional<QSet<QString>> oauthWebProviders(const Json& providerInfo);

// none when a web set is given and lacks the provider; otherwise browser.
OAuthMode oauthEffectiveMode(const std::optional<QSet<QString>>& webProviders, const QString& provider);
OAuthMode oauthEffectiveMode(const Json& providerInfo, const QString& provider);

}  // namespace zk
