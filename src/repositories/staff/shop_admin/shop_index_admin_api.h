// The marketplace search index's status ("/admin/shop/index/status") and its
// full rebuild. The status is none for any failure, so a card over it simply
// goes away for an operator who may not read it; the rebuild runs through the
// staff step-up.
#pragma once

#include "core/net/base_repository.h"
#include "core/write_outcome.h"
#include "models/staff/shop_admin/shop_index_status.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

class ShopIndexAdminApi : public BaseRepository {
public:
    // The staff step-up (stepUpWrite).
    using StepUp = std::function<QCoro::Task<WriteOutcome<Json>>(QString path, Json body)>;

    explicit ShopIndexAdminApi(HttpProvider* provider, StepUp stepUp = {})
        : BaseRepository(provider), m_stepUp(std::move(stepUp)) {}

    QCoro::Task<std::optional<ShopIndexStatus>> status();
    // Done with the accepted answer's map when the server took the request.
    QCoro::Task<WriteOutcome<Json>> rebuild();

private:
    StepUp m_stepUp;
};

}  // namespace zk
