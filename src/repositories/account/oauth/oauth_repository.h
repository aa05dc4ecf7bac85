// The identity-provider endpoints: the providers the server offers, the
// browser authorisation of a sign-in or of a link to the signed-in account,
// and the sign-in's next steps (e-mail, login, bind, register). Never throws
// for a server failure.
#pragma once

#include "core/json.h"
#include "core/net/base_repository.h"
#include "core/reply.h"
#include "models/account/common/oauth_mode.h"

#include <QString>

#include <qcoro/qcorotask.h>

namespace zk {

// What the server wants after the browser came back: "next" ("email",
// "login", "bind" or "register") and "handle", its name for the pending
// identity, which goes back as "account".
struct OAuthNext {
    QString next;
    QString handle;
    Json value = Json::object();  // the whole answer, for the step-up dialog

    // none unless value is a map.
    static std::optional<OAuthNext> fromJson(const Json& value);
};

// The browser side of one authorisation.
struct OAuthStartArgs {
    QString provider;
    QString redirect;
    QString challenge;  // PKCE, S256
};

struct OAuthCallbackArgs {
    QString provider;
    QString code;
    QString state;
    QString verifier;
    QString redirect;
    QString deviceInfo;  // sign-in only
};

class OAuthRepository : public BaseRepository {
public:
    using BaseRepository::BaseRepository;

    // "/auth/oauth/providers"; silent by default.
    QCoro::Task<Reply<OAuthInfo>> providers(bool silent = true);
    // "/auth/oauth/start" (or "/identity/link/start" for a link): the address
    // to open, "" when the answer has none.
    QCoro::Task<Reply<QString>> start(OAuthStartArgs args, bool link = false);
    // "/auth/oauth/callback".
    QCoro::Task<Reply<OAuthNext>> callback(OAuthCallbackArgs args);
    // "/identity/link/callback".
    QCoro::Task<Result> linkCallback(OAuthCallbackArgs args);
    // The sign-in's next steps, each answered through a verification plan:
    // "/auth/oauth/email", "/auth/oauth/login", "/auth/oauth/bind" and
    // "/auth/oauth/register" with body as given.
    QCoro::Task<Result> step(QString path, Json body);
    // "/identity/link": commits the identity whose callback went through.
    QCoro::Task<Result> commitLink();
    // "/identity/list": the account's linked identities.
    QCoro::Task<Result> links(bool silent = false);
    // "/identity/unlink" {"provider"}; a failure may carry a step-up plan.
    QCoro::Task<Result> unlink(QString provider);
};

}  // namespace zk
