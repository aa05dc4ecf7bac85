#include "models/staff/shop_admin/shop_store_records.h"

#include "models/staff/shop_admin/shop_admin_read.h"

namespace zk {

ShopStoreRow ShopStoreRow::fromJson(const Json& value) {
    namespace rd = shop_admin_read;
    ShopStoreRow r;
    r.merchantid = rd::text(rd::at(value, "merchantid"));
    r.name = rd::text(rd::at(value, "name"));
    r.kind = rd::integer(rd::at(value, "kind"));
    r.ownerSn = rd::text(rd::at(value, "owner_sn"));
    r.state = rd::integer(rd::at(value, "state"));
    r.vis = rd::integer(rd::at(value, "vis"));
    r.country = rd::text(rd::at(value, "country"));
    r.createMs = rd::integer(rd::at(value, "create_ms"));
    return r;
}

}  // namespace zk
