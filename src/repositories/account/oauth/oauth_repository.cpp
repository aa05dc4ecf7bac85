/*
 * Carries a browser authorisation through its stages. A sign-in runs start, callback, then step,
 * with OAuthNext saying which step comes next; a link runs start with link set, linkCallback, then
 * commitLink. No stage is remembered here, so the caller keeps the verifier, state and redirect
 * between calls.
 */
#include "repositories/account/oauth/oauth_repository.h"

#include "models/common/json_read.h"

namespace zk {

namespace oauth_repository_detail {

QString textAt(const Json& value, const char* key) { return json_read::anyText(json_read::at(value, key)); }

// Compares whole paths, so "/auth/oauth/login/" with a trailing slash is refused. "/identity/link"
// is in the list too: it is the path commitLink posts to, and its follow-up bodies can go through
// step.
bool isStepPath(const QString& path) {
    return path == QLatin1String("/auth/oauth/email") || path == QLatin1String("/auth/oauth/login") ||
           path == QLatin1String("/auth/oauth/bind") || path == QLatin1String("/auth/oauth/register") ||
           path == QLatin1String("/identity/link");
}

}  // namespace oauth_repository_detail

std::optional<OAuthNext> OAuthNext::fromJson(const Json& value) {
    namespace d = oauth_repository_detail;
    if (!value.is_object()) return std::nullopt;
    // Only the map itself is required. A missing "next" does not give none, so callers need a
    // branch for a step they do not know.
    return OAuthNext{d::textAt(value, "next"), d::textAt(value, "handle"), value};
}

QCoro::Task<Reply<OAuthInfo>> OAuthRepository::providers(bool silent) {
    auto call = post(QStringLiteral("/auth/oauth/providers"), Json::object(), silent);
    Result result = co_await call;
    Reply<OAuthInfo> reply = Reply<OAuthInfo>::of(std::move(result), [](const std::optional<Json>& v) {
        // Without a value the reader gets a null Json, so OAuthInfo::fromJson has to cope with
        // one.
        return OAuthInfo::fromJson(v ? *v : Json());
    });
    co_return reply;
}

QCoro::Task<Reply<QString>> OAuthRepository::start(OAuthStartArgs args, bool link) {
    const Json body{{"provider", toStd(args.provider)},
                    {"redirect", toStd(args.redirect)},
                    {"codechallenge", toStd(args.challenge)}};
    // link changes only the endpoint; the body is the same for both.
    auto call = post(link ? QStringLiteral("/identity/link/start") : QStringLiteral("/auth/oauth/start"), body);
    Result result = co_await call;
    Reply<QString> reply = Reply<QString>::of(std::move(result), [](const std::optional<Json>& v) {
        // The temporary Json lives until textAt has returned, and the text comes back as its own
        // QString. An empty address can arrive with a successful Result, so test for it before
        // opening a browser.
        return oauth_repository_detail::textAt(v ? *v : Json(), "url");
    });
    co_return reply;
}

QCoro::Task<Reply<OAuthNext>> OAuthRepository::callback(OAuthCallbackArgs args) {
    // By PKCE, verifier must be the secret whose SHA-256 hash went out as the challenge in start;
    // redirect should be the one given there as well.
    const Json body{{"provider", toStd(args.provider)}, {"code", toStd(args.code)},
                    {"state", toStd(args.state)},       {"verifier", toStd(args.verifier)},
                    {"redirect", toStd(args.redirect)}, {"idtoken", ""},
                    {"deviceinfo", toStd(args.deviceInfo)}};
    auto call = post(QStringLiteral("/auth/oauth/callback"), body);
    Result result = co_await call;
    Reply<OAuthNext> reply = Reply<OAuthNext>::of(std::move(result), [](const std::optional<Json>& v) {
        return v ? OAuthNext::fromJson(*v) : std::nullopt;
    });
    co_return reply;
}

QCoro::Task<Result> OAuthRepository::linkCallback(OAuthCallbackArgs args) {
    const Json body{{"provider", toStd(args.provider)}, {"code", toStd(args.code)},
                    {"state", toStd(args.state)},       {"verifier", toStd(args.verifier)},
                    {"redirect", toStd(args.redirect)}, {"idtoken", ""}};
    auto call = post(QStringLiteral("/identity/link/callback"), body);
    // Answered as a plain Result, since a link has no next step to read. The link is made only by
    // the later commitLink.
    co_return co_await call;
}

QCoro::Task<Result> OAuthRepository::step(QString path, Json body) {
    // Only the sign-in's own paths: a caller's text never picks another endpoint.
    if (!oauth_repository_detail::isStepPath(path)) co_return Result::fromError(QStringLiteral("oauth: unknown step"));
    // Reached only after the check, which answers an unknown path with an error and sends nothing.
    auto call = post(std::move(path), std::move(body));
    co_return co_await call;
}

QCoro::Task<Result> OAuthRepository::commitLink() {
    // The body is empty: the identity to commit is the one the server holds from linkCallback.
    auto call = post(QStringLiteral("/identity/link"), Json::object());
    co_return co_await call;
}

QCoro::Task<Result> OAuthRepository::links(bool silent) {
    auto call = post(QStringLiteral("/identity/list"), Json::object(), silent);
    co_return co_await call;
}

QCoro::Task<Result> OAuthRepository::unlink(QString provider) {
    auto call = post(QStringLiteral("/identity/unlink"), Json{{"provider", toStd(provider)}});
    co_return co_await call;
}

}  // namespace zk
