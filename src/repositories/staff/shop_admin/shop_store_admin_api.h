// The store moderation's client: the marketplace's stores ("/admin/shop/store/list"),
// 50 a page by the "after" cursor, one store's detail, its ban and unban and the
// creation of an official store. Reads post silently and throw ShopAdminError;
// the writes run through the staff step-up and answer with their outcome
// (what went wrong the step-up shows).
#pragma once

#include "core/net/base_repository.h"
#include "core/write_outcome.h"
#include "models/staff/shop_admin/shop_store_records.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

class ShopStoreAdminApi : public BaseRepository {
public:
    // The staff step-up (stepUpWrite).
    using StepUp = std::function<QCoro::Task<WriteOutcome<Json>>(QString path, Json body)>;

    explicit ShopStoreAdminApi(HttpProvider* provider, StepUp stepUp = {})
        : BaseRepository(provider), m_stepUp(std::move(stepUp)) {}

    QCoro::Task<ShopStorePage> list(ShopStoreFilter filter, QString keyword, QString after = {});
    // Whether the last page said the operator may create official stores.
    bool canOfficial() const { return m_canOfficial; }
    QCoro::Task<ShopStoreDetail> detail(QString merchantid);

    // reason: one of shopBanReasons().
    QCoro::Task<WriteOutcome<Json>> ban(QString merchantid, QString reason);
    QCoro::Task<WriteOutcome<Json>> unban(QString merchantid);
    // Done with the new store's id ("" when the reply names none: it still counts as made).
    QCoro::Task<WriteOutcome<QString>> createOfficial(Json body);

private:
    QCoro::Task<Json> read(QString path, Json body);
    QCoro::Task<WriteOutcome<Json>> stepWrite(QString path, Json body);

    StepUp m_stepUp;
    bool m_canOfficial = false;
};

}  // namespace zk
