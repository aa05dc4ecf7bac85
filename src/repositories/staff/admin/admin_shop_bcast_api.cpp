#include "repositories/staff/admin/admin_shop_bcast_api.h"

namespace zk {

namespace admin_shop_bcast_detail {

template <typename T>
std::optional<T> readMap(const std::optional<Json>& value) {
    if (!value || !value->is_object()) return std::nullopt;
    return T::fromJson(*value);
}

}  // namespace admin_shop_bcast_detail

QCoro::Task<Reply<BcastDetail>> AdminShopBcastApi::get(QString bcastid) {
    Json body{{"bcastid", bcastid.toStdString()}};
    Result r = co_await post(QStringLiteral("/admin/shop/bcast/get"), std::move(body), true);
    Reply<BcastDetail> reply = Reply<BcastDetail>::of(std::move(r), &admin_shop_bcast_detail::readMap<BcastDetail>);
    co_return reply;
}

QCoro::Task<Reply<BcastMeta>> AdminShopBcastApi::meta() {
    Result r = co_await post(QStringLiteral("/admin/shop/bcast/meta"), Json::object(), true);
    Reply<BcastMeta> reply = Reply<BcastMeta>::of(std::move(r), &admin_shop_bcast_detail::readMap<BcastMeta>);
    co_return reply;
}

}  // namespace zk
