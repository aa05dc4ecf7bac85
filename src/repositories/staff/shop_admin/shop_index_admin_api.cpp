/*
 * Reads the search index's status, folding every standard exception into none, and requests its
 * rebuild through the step-up.
 */
#include "repositories/staff/shop_admin/shop_index_admin_api.h"

#include <exception>

namespace zk {

QCoro::Task<std::optional<ShopIndexStatus>> ShopIndexAdminApi::status() {
    try {
        auto call = post(QStringLiteral("/admin/shop/index/status"), Json::object(), true);
        const Result r = co_await call;
        if (!r.isSuccess()) co_return std::nullopt;
        // Parsing sits inside the try too, so an exception from the record reader also ends as
        // none.
        co_return ShopIndexStatus::fromJson(r.value().value_or(Json()));
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
}

QCoro::Task<WriteOutcome<Json>> ShopIndexAdminApi::rebuild() {
    // The step-up defaults to empty in the constructor.
    if (!m_stepUp) co_return WriteOutcome<Json>::left();
    auto call = m_stepUp(QStringLiteral("/admin/shop/index/rebuild"), Json{{"merchantid", "0"}, {"what", "all"}});
    co_return co_await call;
}

}  // namespace zk
