// The identity-provider endpoints: which providers the server offers and how
// each may sign in. Never throws for a server failure.
#pragma once

#include "core/json.h"
#include "core/net/base_repository.h"
#include "core/reply.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

namespace zk {

enum class OAuthMode { native, browser, none };

// The providers answer.
struct OAuthInfo {
    QStringList providers;                        // in the server's order
    QSet<QString> native;
    QHash<QString, QHash<QString, QString>> clients;
    std::optional<QSet<QString>> web;             // none when the answer has no "web"

    // Never throws: entries of the wrong kind read as empty.
    static OAuthInfo fromJson(const Json& value);
};

// none when "web" is present and does not name the provider, else browser
// (this host has no native sign-in).
OAuthMode oauthEffectiveMode(const OAuthInfo& info, const QString& provider);

class OAuthRepository : public BaseRepository {
public:
    using BaseRepository::BaseRepository;

    // "/auth/oauth/providers"; silent by default. An empty answer on failure.
    QCoro::Task<Reply<OAuthInfo>> providers(bool silent = true);
};

}  // namespace zk
