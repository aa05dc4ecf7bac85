/*
 * Loads a broadcast and the console's metadata side by side and signals each arrival. load() opens
 * a new generation that both coroutines carry; after their wait they compare it and check that the
 * model still lives before touching any member.
 */
#include "features/flow/forms/shop_bcast_preview_model.h"

#include "core/uncaught_error.h"
#include "repositories/staff/admin/admin_shop_bcast_api.h"

namespace zk {

ShopBcastPreviewModel::ShopBcastPreviewModel(QString bcastid, std::shared_ptr<AdminShopBcastApi> api, QObject* parent)
    : QObject(parent), m_id(std::move(bcastid)), m_api(std::move(api)) {}

// Killed before the members go, so a coroutine resuming later sees the expired token and leaves.
ShopBcastPreviewModel::~ShopBcastPreviewModel() { m_live.kill(); }

void ShopBcastPreviewModel::load() {
    const quint64 g = ++m_generation;
    m_loading = true;
    m_error = Result();
    Q_EMIT changed();
    runDetached(runMeta(g), QStringLiteral("shop broadcast metadata"));
    runDetached(runDetail(g), QStringLiteral("shop broadcast preview"));
}

QCoro::Task<> ShopBcastPreviewModel::runMeta(quint64 generation) {
    // Token and api are copied to locals before the wait, as this may be gone on resuming.
    const std::weak_ptr<int> alive = m_live.token();
    std::shared_ptr<AdminShopBcastApi> api = m_api;
    if (!api) co_return;
    const Reply<BcastMeta> reply = co_await api->meta();
    // Liveness is tested first, since reading m_generation needs a living object. Failed metadata
    // is dropped quietly and leaves m_error alone.
    if (alive.expired() || generation != m_generation || !reply.ok()) co_return;
    m_meta = *reply.value;
    Q_EMIT changed();
}

QCoro::Task<> ShopBcastPreviewModel::runDetail(quint64 generation) {
    const std::weak_ptr<int> alive = m_live.token();
    std::shared_ptr<AdminShopBcastApi> api = m_api;
    std::optional<Reply<BcastDetail>> reply;
    if (api) reply = co_await api->get(m_id);
    if (alive.expired() || generation != m_generation) co_return;
    m_loading = false;
    if (reply && reply->ok()) {
        m_detail = *reply->value;
    } else {
        // Without an api there is no reply, and a default Result is stored. An earlier m_detail
        // stays.
        m_error = reply ? reply->result : Result();
    }
    Q_EMIT changed();
}

}  // namespace zk
