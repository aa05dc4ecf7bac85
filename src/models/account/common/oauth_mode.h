// The identity providers the server offers and how each may sign in here.
#pragma once

#include "core/json.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace zk {

enum class OAuthMode { native, browser, none };

// "OAuthMode." followed by the name.
QString oauthModeText(OAuthMode mode);

// The known providers, id and display name, in this order.
const QList<QPair<QString, QString>>& oauthProviderNames();
// The display name of a known provider, "" for any other id.
QString oauthDisplayName(const QString& provider);

// The providers answer of "/auth/oauth/providers".
struct OAuthInfo {
    QStringList providers;                        // in the server's order
    QSet<QString> native;
    QHash<QString, QHash<QString, QString>> clients;
    std::optional<QSet<QString>> web;             // none when the answer has no "web"

    // Never throws: entries of the wrong kind read as empty; a "web" key that
    // is not a list is an empty set.
    static OAuthInfo fromJson(const Json& value);
};

// none when "web" is present and does not name the provider, else browser
// (this host has no native sign-in).
OAuthMode oauthEffectiveMode(const OAuthInfo& info, const QString& provider);

}  // namespace zk
