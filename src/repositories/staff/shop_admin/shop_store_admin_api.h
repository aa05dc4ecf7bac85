// The store administration's list of the marketplace's stores
// ("/admin/shop/store/list"), 50 a page by the "after" cursor. A refused read
// throws ShopAdminError; nothing is shown for it here.
#pragma once

#include "core/net/base_repository.h"
#include "models/staff/shop_admin/shop_store_records.h"

#include <QString>

#include <qcoro/qcorotask.h>

namespace zk {

class ShopStoreAdminApi : public BaseRepository {
public:
    explicit ShopStoreAdminApi(HttpProvider* provider) : BaseRepository(provider) {}

    QCoro::Task<ShopStorePage> list(ShopStoreFilter filter, QString keyword, QString after = {});
    // Whether the last page said the operator may mark stores official.
    bool canOfficial() const { return m_canOfficial; }

private:
    bool m_canOfficial = false;
};

}  // namespace zk
