/*
 * Maps each account operation to one post and returns the transport's Result unread, so checking
 * for success and parsing the value are left to the caller. The methods are plain functions that
 * pass on post's task, with no coroutine of their own. Where a method takes a map, it goes out
 * unchanged, so its keys are the caller's duty.
 */
#include "repositories/user/user_repository.h"

#include "core/net/http_provider.h"

namespace zk {

UserRepository::UserRepository(HttpProvider* provider) : BaseRepository(provider) {}

QCoro::Task<Result> UserRepository::my() { return post(QStringLiteral("/user/my")); }

QCoro::Task<Result> UserRepository::getProfile() { return post(QStringLiteral("/user/get-profile")); }

QCoro::Task<Result> UserRepository::getUsername() { return post(QStringLiteral("/user/get-username")); }

QCoro::Task<Result> UserRepository::getAntiPhish() { return post(QStringLiteral("/user/get-antiphish")); }

QCoro::Task<Result> UserRepository::getBindState(int type) {
    return post(QStringLiteral("/user/get-bind-state"), Json{{"type", type}});
}

// The body is an empty map, so the path alone tells the server which action is meant.
QCoro::Task<Result> UserRepository::bindAction(QString path) { return post(std::move(path), Json::object()); }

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

// Nothing is checked or asked here: whatever the server needs to accept the deletion must already
// be in map.
QCoro::Task<Result> UserRepository::deleteAccount(Json map) {
    return post(QStringLiteral("/user/delete-account"), std::move(map));
}

}  // namespace zk
