/*
 * Reads one export from a reply and tells from its state and the time passed in whether it has
 * expired or can be downloaded.
 */
#include "models/staff/shop_ops/admin_shop_export.h"

#include "models/staff/shop_ops/shop_ops_read.h"

namespace zk {

std::optional<AdminShopPExport> AdminShopPExport::fromJson(const Json& value) {
    namespace r = shop_ops_read;
    AdminShopPExport e;
    e.exportid = r::text(r::at(value, "exportid"));
    if (!adminShopIdOk(e.exportid)) return std::nullopt;
    const QString inst = r::text(r::at(value, "instid"));
    // A bad instid or requester leaves its field empty and keeps the record, unlike a bad
    // exportid.
    if (adminShopIdOk(inst)) e.instid = inst;
    const QString requester = r::text(r::at(value, "requester"));
    if (adminShopIdOk(requester)) e.requester = requester;
    e.from = r::text(r::at(value, "from"));
    e.to = r::text(r::at(value, "to"));
    e.error = r::text(r::at(value, "error"));
    e.kind = r::integer(r::at(value, "kind"));
    e.method = r::integer(r::at(value, "method"));
    e.state = r::integer(r::at(value, "state"));
    e.rows = r::integer(r::at(value, "rows_n"));
    e.expireMs = r::integer(r::at(value, "expire_ms"));
    e.createMs = r::integer(r::at(value, "create_ms"));
    return e;
}

bool AdminShopPExport::expired(qint64 nowMs) const {
    // At nowMs equal to expireMs a ready file counts as expired, and downloadable turns false at
    // that same moment. With expireMs 0 a ready file is neither.
    return state == kExpired || (state == kReady && expireMs > 0 && nowMs >= expireMs);
}

bool AdminShopPExport::downloadable(qint64 nowMs) const { return state == kReady && nowMs < expireMs; }

}  // namespace zk
