/*
 * Builds the requests of the system administration. The coroutines post and return the reply
 * unread, so their callers check for success themselves. The static builders send nothing: they
 * return a body, or a path with its body, for the staff runner to post. The last argument of post
 * is the silent flag, which is true for the lists, the attempt status and the history, and false
 * for a single user, a single configuration and the set-up.
 */
#include "repositories/staff/admin/sysadmin_repository.h"

#include <algorithm>

namespace zk {

QCoro::Task<Result> SysadminRepository::roles() {
    co_return co_await post(QStringLiteral("/admin/role/list"), std::nullopt, true);
}

QCoro::Task<Result> SysadminRepository::staff(qint64 after) {
    // The cursor is sent as it is, whatever its value; there is no special case for the first
    // page.
    Json body{{"after", after}};
    co_return co_await post(QStringLiteral("/admin/sys/user/list"), std::move(body), true);
}

QCoro::Task<Result> SysadminRepository::user(qint64 sn) {
    Json body{{"sn", sn}};
    co_return co_await post(QStringLiteral("/admin/sys/user/get"), std::move(body), false);
}

QCoro::Task<Result> SysadminRepository::attemptStatus(qint64 sn) {
    Json body{{"sn", sn}};
    co_return co_await post(QStringLiteral("/admin/sys/attempt/status"), std::move(body), true);
}

Json SysadminRepository::createBody(const QString& uname, const QString& name, const QString& password,
                                    QList<qint64> roles) {
    // The list is a by-value copy, so sorting leaves the caller's own order alone. {7, 2, 5} goes
    // out as [2, 5, 7]; duplicates are kept.
    std::sort(roles.begin(), roles.end());
    // Starts as an array so that no roles are sent as []; a default Json would go out as null.
    Json ids = Json::array();
    for (qint64 id : roles) ids.push_back(id);
    // Both names are trimmed but the password is not: it is a verifier and has to arrive
    // unchanged.
    return Json{{"uname", uname.trimmed().toStdString()},
                {"name", name.trimmed().toStdString()},
                {"password", password.toStdString()},
                {"roles", std::move(ids)}};
}

QCoro::Task<Result> SysadminRepository::configs() {
    co_return co_await post(QStringLiteral("/admin/sys/config/list"), std::nullopt, true);
}

QCoro::Task<Result> SysadminRepository::config(QString name) {
    Json body{{"name", name.toStdString()}};
    co_return co_await post(QStringLiteral("/admin/sys/config/get"), std::move(body), false);
}

QCoro::Task<Result> SysadminRepository::configHistory(QString name) {
    Json body{{"name", name.toStdString()}};
    co_return co_await post(QStringLiteral("/admin/sys/config/history"), std::move(body), true);
}

QCoro::Task<Result> SysadminRepository::setup(QString password, QString code) {
    Json body{{"password", password.toStdString()}, {"code", code.toStdString()}};
    co_return co_await post(QStringLiteral("/account/setup"), std::move(body), false);
}

SysadminRepository::Write SysadminRepository::resetPassword(qint64 sn, const QString& hash) {
    // The key is "password", yet its value is the hash; hashing is the caller's task and nothing
    // here checks it.
    return {QStringLiteral("/admin/sys/user/reset"), Json{{"sn", sn}, {"password", hash.toStdString()}}};
}

SysadminRepository::Write SysadminRepository::userRoles(qint64 sn, QList<qint64> roles) {
    // Same order and same empty array as in createBody. The list goes out whole, not as a
    // difference from the present roles.
    std::sort(roles.begin(), roles.end());
    Json list = Json::array();
    for (qint64 id : roles) list.push_back(id);
    return {QStringLiteral("/admin/sys/user/roles"), Json{{"sn", sn}, {"roles", std::move(list)}}};
}

SysadminRepository::Write SysadminRepository::freeze(qint64 sn, const QString& reason) {
    // The reason is sent as given, so an unchecked one would go out unchecked. ban() differs from
    // this only in its path.
    return {QStringLiteral("/admin/sys/user/freeze"), Json{{"sn", sn}, {"reason", reason.toStdString()}}};
}

SysadminRepository::Write SysadminRepository::ban(qint64 sn, const QString& reason) {
    return {QStringLiteral("/admin/sys/user/ban"), Json{{"sn", sn}, {"reason", reason.toStdString()}}};
}

}  // namespace zk
