#include "repositories/account/user/user_repository.h"

#include "core/net/http_provider.h"
#include "models/common/json_read.h"

namespace zk {

namespace user_repository_detail {

// The record of a map value; none for any other value.
template <typename T>
std::optional<T> mapOf(const std::optional<Json>& value) {
    std::optional<T> out;
    if (value && value->is_object()) out = T::fromJson(*value);
    return out;
}

std::optional<QString> readAntiPhish(const std::optional<Json>& value) {
    std::optional<QString> out;
    if (value && value->is_object()) out = json_read::lenientStr(json_read::at(*value, "antiphish"));
    return out;
}

std::optional<BindState> readBindAnswer(const std::optional<Json>& value) {
    return BindState::fromJson(value && value->is_object() ? *value : Json::object());
}

}  // namespace user_repository_detail

UserRepository::UserRepository(HttpProvider* provider) : BaseRepository(provider) {}

QCoro::Task<Reply<AccountRecord>> UserRepository::my() {
    Result r = co_await post(QStringLiteral("/user/my"));
    Reply<AccountRecord> reply =
        Reply<AccountRecord>::of(std::move(r), &user_repository_detail::mapOf<AccountRecord>);
    co_return reply;
}

QCoro::Task<Reply<UserProfile>> UserRepository::getProfile() {
    Result r = co_await post(QStringLiteral("/user/get-profile"));
    Reply<UserProfile> reply = Reply<UserProfile>::of(std::move(r), &user_repository_detail::mapOf<UserProfile>);
    co_return reply;
}

QCoro::Task<Reply<UsernameState>> UserRepository::getUsername() {
    Result r = co_await post(QStringLiteral("/user/get-username"));
    Reply<UsernameState> reply =
        Reply<UsernameState>::of(std::move(r), &user_repository_detail::mapOf<UsernameState>);
    co_return reply;
}

QCoro::Task<Reply<QString>> UserRepository::getAntiPhish() {
    Result r = co_await post(QStringLiteral("/user/get-antiphish"));
    Reply<QString> reply = Reply<QString>::of(std::move(r), &user_repository_detail::readAntiPhish);
    co_return reply;
}

QCoro::Task<Reply<BindState>> UserRepository::getBindState(int type) {
    Json body{{"type", type}};
    Result r = co_await post(QStringLiteral("/user/get-bind-state"), std::move(body));
    Reply<BindState> reply = Reply<BindState>::of(std::move(r), &user_repository_detail::mapOf<BindState>);
    co_return reply;
}

QCoro::Task<Reply<BindState>> UserRepository::bindAction(QString path) {
    Result r = co_await post(std::move(path), Json::object());
    Reply<BindState> reply = Reply<BindState>::of(std::move(r), &user_repository_detail::readBindAnswer);
    co_return reply;
}

QCoro::Task<Result> UserRepository::updateAvatar(QString avatar) {
    return post(QStringLiteral("/user/update-avatar"), Json{{"avatar", toStd(avatar)}});
}

QCoro::Task<Result> UserRepository::updateProfile(Json map) {
    return post(QStringLiteral("/user/update-profile"), std::move(map));
}

QCoro::Task<Result> UserRepository::updateUsername(Json map) {
    return post(QStringLiteral("/user/update-username"), std::move(map));
}

QCoro::Task<Result> UserRepository::updateAntiPhish(Json map) {
    return post(QStringLiteral("/user/update-antiphish"), std::move(map));
}

QCoro::Task<Result> UserRepository::updateLoginPassword(Json map) {
    return post(QStringLiteral("/user/update-loginpwd"), std::move(map));
}

QCoro::Task<Result> UserRepository::updateTradingPassword(Json map) {
    return post(QStringLiteral("/user/update-tradingpwd"), std::move(map));
}

QCoro::Task<Result> UserRepository::deleteAccount(Json map) {
    return post(QStringLiteral("/user/delete-account"), std::move(map));
}

}  // namespace zk
