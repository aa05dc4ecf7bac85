// The store moderation's client: the marketplace's stores ("/admin/shop/store/list"),
// 50 a page by the "after" cursor, one store's detail, its ban and unban and the
// creation of an official store. Reads post silently and throw ShopAdminError;
// the writes run through the staff step-up and answer false or none when they
// did not take place (what went wrong the step-up shows).
#pragma once

#include "core/net/base_repository.h"
#include "models/staff/shop_admin/shop_store_records.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

class ShopStoreAdminApi : public BaseRepository {
public:
    // The staff step-up (runStepUp): the accepted reply's value map, or none.
    using StepUp =
        std::function<QCoro::Task<std::optional<Json>>(QString path, Json body, std::function<void(const Result&)>)>;
    // Hears a write's refusal, or that no answer came back (outcomeNotKnown).
    using OnFail = std::function<void(const Result&)>;

    explicit ShopStoreAdminApi(HttpProvider* provider, StepUp stepUp = {})
        : BaseRepository(provider), m_stepUp(std::move(stepUp)) {}

    QCoro::Task<ShopStorePage> list(ShopStoreFilter filter, QString keyword, QString after = {});
    // Whether the last page said the operator may create official stores.
    bool canOfficial() const { return m_canOfficial; }
    QCoro::Task<ShopStoreDetail> detail(QString merchantid);

    // reason: one of shopBanReasons().
    QCoro::Task<bool> ban(QString merchantid, QString reason, OnFail onFail = {});
    QCoro::Task<bool> unban(QString merchantid, OnFail onFail = {});
    // The new store's id ("" when the reply names none: it still counts as made), or none.
    QCoro::Task<std::optional<QString>> createOfficial(Json body, OnFail onFail = {});

private:
    QCoro::Task<Json> read(QString path, Json body);
    QCoro::Task<std::optional<Json>> stepWrite(QString path, Json body, OnFail onFail = {});

    StepUp m_stepUp;
    bool m_canOfficial = false;
};

}  // namespace zk
