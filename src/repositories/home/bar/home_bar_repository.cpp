/*
 * Posts a device type with each home bar call and turns the answer into a typed reply. get and
 * reset read it with readConfig, while set uses readSet, which can also settle for a bare version.
 * No state is kept between calls, so the caller hands set the version it holds.
 */
#include "repositories/home/bar/home_bar_repository.h"

#include <cmath>

namespace zk {

namespace home_bar_repository_detail {

std::optional<HomeBarConfig> readConfig(const std::optional<Json>& value) {
    if (!value) return std::nullopt;
    return HomeBarConfig::fromMap(*value);
}

// The configuration wins; "ver" is looked at only when none could be read, so at most one of the
// two fields is set.
HomeBarSetValue readSet(const std::optional<Json>& value) {
    HomeBarSetValue out;
    out.config = readConfig(value);
    if (!out.config && value && value->is_object()) {
        const auto it = value->find("ver");
        if (it != value->end() && it->is_number()) {
            const double v = it->get<double>();
            // The bound stays below 2^53, where a double still holds whole numbers exactly, and
            // keeps the cast in range: 7.9 gives 7, 1e16 gives none.
            if (std::isfinite(v) && std::fabs(v) < 9.0e15) out.ver = static_cast<qint64>(std::trunc(v));
        }
    }
    return out;
}

}  // namespace home_bar_repository_detail

QCoro::Task<Reply<HomeBarConfig>> HomeBarRepository::get(int deviceType) {
    Json body = Json::object();
    body["devtype"] = deviceType;
    Result r = co_await post(QStringLiteral("/user/home/get"), std::move(body), true);
    Reply<HomeBarConfig> reply = Reply<HomeBarConfig>::of(std::move(r), &home_bar_repository_detail::readConfig);
    co_return reply;
}

QCoro::Task<Reply<HomeBarSetValue>> HomeBarRepository::set(int deviceType, std::optional<QList<qint64>> items,
                                                           qint64 ver, int center) {
    Json body = Json::object();
    body["devtype"] = deviceType;
    // An empty list is still sent as [], unlike none, which leaves "items" out.
    if (items) {
        Json list = Json::array();
        for (qint64 id : *items) list.push_back(id);
        body["items"] = std::move(list);
    }
    body["ver"] = ver;
    body["center"] = center;
    Result r = co_await post(QStringLiteral("/user/home/set"), std::move(body), true);
    Reply<HomeBarSetValue> reply;
    // Read before r is moved into the reply below.
    if (r.isSuccess() || r.key() == QLatin1String(kConflictKey))
        reply.value = home_bar_repository_detail::readSet(r.value());
    reply.result = std::move(r);
    co_return reply;
}

QCoro::Task<Reply<HomeBarConfig>> HomeBarRepository::reset(int deviceType) {
    Json body = Json::object();
    body["devtype"] = deviceType;
    Result r = co_await post(QStringLiteral("/user/home/reset"), std::move(body), true);
    Reply<HomeBarConfig> reply = Reply<HomeBarConfig>::of(std::move(r), &home_bar_repository_detail::readConfig);
    co_return reply;
}

}  // namespace zk
