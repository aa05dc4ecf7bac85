// The shop broadcast administration's reads used outside its console: one
// broadcast and the console's metadata. Silent, never throwing; a reply that
// cannot be read is a success without a value.
#pragma once

#include "core/net/base_repository.h"
#include "core/reply.h"
#include "models/staff/admin/shop_bcast_records.h"

#include <QString>

#include <qcoro/qcorotask.h>

namespace zk {

class AdminShopBcastApi : public BaseRepository {
public:
    explicit AdminShopBcastApi(HttpProvider* provider) : BaseRepository(provider) {}

    // "/admin/shop/bcast/get" with {"bcastid"}.
    QCoro::Task<Reply<BcastDetail>> get(QString bcastid);
    // "/admin/shop/bcast/meta" with {}.
    QCoro::Task<Reply<BcastMeta>> meta();
};

}  // namespace zk
