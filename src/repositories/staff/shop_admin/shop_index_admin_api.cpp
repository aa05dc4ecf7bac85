#include "repositories/staff/shop_admin/shop_index_admin_api.h"

#include <exception>

namespace zk {

QCoro::Task<std::optional<ShopIndexStatus>> ShopIndexAdminApi::status() {
    try {
        auto call = post(QStringLiteral("/admin/shop/index/status"), Json::object(), true);
        const Result r = co_await call;
        if (!r.isSuccess()) co_return std::nullopt;
        co_return ShopIndexStatus::fromJson(r.value().value_or(Json()));
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
}

QCoro::Task<bool> ShopIndexAdminApi::rebuild(std::function<void(const Result&)> onFail) {
    if (!m_stepUp) co_return false;
    auto call = m_stepUp(QStringLiteral("/admin/shop/index/rebuild"), Json{{"merchantid", "0"}, {"what", "all"}},
                         std::move(onFail));
    const std::optional<Json> r = co_await call;
    co_return r.has_value();
}

}  // namespace zk
