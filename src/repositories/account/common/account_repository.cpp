/*
 * Sends the signed-out account requests through the inherited post. Calls that answer a plain
 * Result return the task of post directly; the captcha and authenticator calls await it and add a
 * typed value, leaving the Result beside it so that a caller can still see why there is none.
 */
#include "repositories/account/common/account_repository.h"

#include <stdexcept>

namespace zk {

QCoro::Task<Result> AccountRepository::postStep(QString path, Json body) {
    // The dialog says a lost answer itself ("this may have been done"): the
    // transport saying it too would show two notices for one call.
    return postQuietWhenUnanswered(std::move(path), std::move(body));
}

QCoro::Task<Result> AccountRepository::login(QString account) {
    return post(QStringLiteral("/auth/login"), Json{{"account", toStd(account)}});
}

QCoro::Task<Result> AccountRepository::registerAccount(Json body) {
    return post(QStringLiteral("/auth/register"), std::move(body));
}

QCoro::Task<Result> AccountRepository::resetPassword(Json body) {
    return post(QStringLiteral("/auth/reset-password"), std::move(body));
}

QCoro::Task<Reply<CaptchaChallenge>> AccountRepository::generateCaptcha(Json data) {
    auto call = post(QStringLiteral("/captcha/generate"), std::move(data));
    Reply<CaptchaChallenge> out;
    out.result = co_await call;
    // Reads the result stored one line above, so the two assignments must keep this order.
    out.value = captchaChallengeOf(out.result);
    co_return out;
}

QCoro::Task<Reply<TotpInfo>> AccountRepository::generateTotp(QString account) {
    auto call = post(QStringLiteral("/auth/generate-totp"), Json{{"account", toStd(account)}});
    const Result result = co_await call;
    auto out = Reply<TotpInfo>::of(result, [](const std::optional<Json>& value) -> std::optional<TotpInfo> {
        if (!value || !value->is_object()) return std::nullopt;
        // A map can still lack a usable secret. std::invalid_argument from the reader becomes "no
        // value" here; an exception of an unrelated type would leave through the awaited task.
        try {
            return TotpInfo::fromJson(*value);
        } catch (const std::invalid_argument&) {
            return std::nullopt;
        }
    });
    co_return out;
}

}  // namespace zk
