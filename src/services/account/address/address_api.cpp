/*
 * Turns what the address repository answers into what pages use. A read is awaited, thrown as
 * AddressError when it failed and otherwise parsed into a record; a write hands back the
 * repository's Result unexamined, so its caller must check it.
 */
#include "services/account/address/address_api.h"

#include "core/translator.h"
#include "services/account/address/address_regions.h"

namespace zk {

AddressError::AddressError(Result result)
    : std::runtime_error("address read failed"), m_result(std::move(result)) {}

QString AddressError::text() const {
    return m_result.message().isEmpty() ? tr(QStringLiteral("msg_load_failed")) : m_result.message();
}

AddressApi AddressApi::overHttp(HttpProvider* provider) { return AddressApi(addressHttpPost(provider)); }

QCoro::Task<AddressList> AddressApi::list() {
    Result r = co_await m_repo.list();
    if (!r.isSuccess()) throw AddressError(std::move(r));
    // A success that carries no value is parsed as an empty Json, so fromJson decides what such an
    // answer becomes.
    co_return AddressList::fromJson(r.value().value_or(Json()));
}

QCoro::Task<Addr> AddressApi::get(QString addrid) {
    Result r = co_await m_repo.get(std::move(addrid));
    if (!r.isSuccess()) throw AddressError(std::move(r));
    co_return Addr::fromJson(r.value().value_or(Json()));
}

QCoro::Task<Result> AddressApi::save(Addr addr) { co_return co_await m_repo.save(addr.toJson()); }

QCoro::Task<Result> AddressApi::remove(QString addrid) { co_return co_await m_repo.remove(std::move(addrid)); }

QCoro::Task<Result> AddressApi::setDefault(QString addrid) {
    co_return co_await m_repo.setDefault(std::move(addrid));
}

QCoro::Task<Result> AddressApi::sort(QStringList ids) { co_return co_await m_repo.sort(std::move(ids)); }

QString addrLine(const AddrBrief& row) {
    // Names come from the tree held at this moment; a line built before the tree arrived must be
    // built again to show them.
    return row.line([](const QString& id, const QString& fallback) { return addressRegionName(id, fallback); });
}

}  // namespace zk
