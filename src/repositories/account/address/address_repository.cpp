/*
 * Address-book calls put their arguments into a JSON body and send it through the injected
 * AddressPost, so the class works over any function of that shape. addressHttpPost supplies the
 * one backed by the app's transport. The last argument of m_post is the silent flag: true for list
 * and get, false for the calls that change something.
 */
#include "repositories/account/address/address_repository.h"

#include "core/net/base_repository.h"

#include <memory>

namespace zk {

namespace address_repository_detail {

Json idBody(const QString& addrid) {
    Json body = Json::object();
    body["addrid"] = toStd(addrid);
    return body;
}

}  // namespace address_repository_detail

AddressPost addressHttpPost(HttpProvider* provider) {
    // The closure shares ownership of this repository, which therefore lives as long as any copy
    // of the returned function.
    auto repo = std::make_shared<BaseRepository>(provider);
    return [repo](QString path, Json body, bool silent) -> QCoro::Task<Result> {
        return repo->post(std::move(path), std::move(body), silent);
    };
}

QCoro::Task<Result> AddressRepository::list() {
    co_return co_await m_post(QStringLiteral("/user/address/list"), Json::object(), true);
}

QCoro::Task<Result> AddressRepository::get(QString addrid) {
    co_return co_await m_post(QStringLiteral("/user/address/get"), address_repository_detail::idBody(addrid), true);
}

QCoro::Task<Result> AddressRepository::save(Json body) {
    co_return co_await m_post(QStringLiteral("/user/address/save"), std::move(body), false);
}

QCoro::Task<Result> AddressRepository::remove(QString addrid) {
    co_return co_await m_post(QStringLiteral("/user/address/delete"), address_repository_detail::idBody(addrid),
                              false);
}

QCoro::Task<Result> AddressRepository::setDefault(QString addrid) {
    co_return co_await m_post(QStringLiteral("/user/address/default"), address_repository_detail::idBody(addrid),
                              false);
}

QCoro::Task<Result> AddressRepository::sort(QStringList ids) {
    // Starting from an array keeps an empty ids as [] in the body; a default Json would go out as
    // null. Order is kept: b, a is sent as {"ids":["b","a"]}.
    Json list = Json::array();
    for (const QString& id : ids) list.push_back(toStd(id));
    Json body = Json::object();
    body["ids"] = std::move(list);
    co_return co_await m_post(QStringLiteral("/user/address/sort"), std::move(body), false);
}

}  // namespace zk
