/*
 * Turns each wallet sign-in and wallet-linking call into one POST through BaseRepository. Where a
 * typed answer is needed, the raw Result is awaited and given to Reply::of with a reader that
 * picks the value out; the other methods return the posted Result as it comes. Bodies for the
 * "/auth/wallet/" endpoints carry the host platform, those for "/wallet-login/" do not. Nothing is
 * remembered between calls.
 */
#include "repositories/wallet/login/wallet_login_repository.h"

#include "models/common/json_read.h"
#include "platform/host_facts.h"

namespace zk {

namespace wallet_login_repository_detail {

Json platformOnly() { return withHostPlatform(Json::object()); }

// Lets only a JSON object through: an array, a text, a null or a missing value gives nullopt, so
// challenge() has no value then.
std::optional<Json> mapOf(const std::optional<Json>& value) {
    if (!value || !value->is_object()) return std::nullopt;
    return *value;
}

}  // namespace wallet_login_repository_detail

QCoro::Task<Reply<WalletLoginConfig>> WalletLoginRepository::config() {
    auto call = post(QStringLiteral("/auth/wallet/config"), wallet_login_repository_detail::platformOnly(), true);
    const Result result = co_await call;
    auto out = Reply<WalletLoginConfig>::of(result, [](const std::optional<Json>& value) {
        return value && value->is_object() ? std::optional(WalletLoginConfig::fromJson(*value)) : std::nullopt;
    });
    co_return out;
}

QCoro::Task<Reply<QList<WalletLoginRow>>> WalletLoginRepository::list() {
    auto call = post(QStringLiteral("/wallet-login/list"), Json::object(), true);
    const Result result = co_await call;
    auto out = Reply<QList<WalletLoginRow>>::of(result, [](const std::optional<Json>& value) {
        // This reader never gives nullopt: a missing value reaches listOf as JSON null, and what
        // counts as a row is left to listOf.
        return std::optional(WalletLoginRow::listOf(value.value_or(Json())));
    });
    co_return out;
}

QCoro::Task<Reply<QString>> WalletLoginRepository::start() {
    auto call = post(QStringLiteral("/auth/wallet/start"), wallet_login_repository_detail::platformOnly());
    const Result result = co_await call;
    auto out = Reply<QString>::of(result, [](const std::optional<Json>& value) -> std::optional<QString> {
        const Json reply = value.value_or(Json());  // the field refers into it
        const Json& handle = json_read::at(reply, "handle");
        // The type is tested before get, since get<std::string>() on a number or a null would
        // throw.
        if (!handle.is_string() || handle.get<std::string>().empty()) return std::nullopt;
        return toQString(handle.get<std::string>());
    });
    co_return out;
}

QCoro::Task<Result> WalletLoginRepository::begin(QString path, Json body) {
    // Compared here because the return below moves path away; a body for another path is posted
    // unchanged.
    if (path == QLatin1String(kLoginPath)) body = withHostPlatform(body);
    return post(std::move(path), std::move(body));
}

QCoro::Task<Result> WalletLoginRepository::registerWallet(Json body) {
    return post(QStringLiteral("/auth/wallet/register"), withHostPlatform(body));
}

QCoro::Task<Reply<Json>> WalletLoginRepository::challenge() {
    auto call = post(QStringLiteral("/wallet-login/challenge"), Json::object());
    const Result result = co_await call;
    auto out = Reply<Json>::of(result, wallet_login_repository_detail::mapOf);
    co_return out;
}

QCoro::Task<Result> WalletLoginRepository::prove(Json body) {
    return post(QStringLiteral("/wallet-login/prove"), std::move(body));
}

QCoro::Task<Result> WalletLoginRepository::link() { return post(QStringLiteral("/wallet-login/link"), Json::object()); }

QCoro::Task<Result> WalletLoginRepository::unlink(QString address) {
    return post(QStringLiteral("/wallet-login/unlink"), Json{{"address", toStd(address)}});
}

}  // namespace zk
