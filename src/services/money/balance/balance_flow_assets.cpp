/*
 * Loads the staff asset list once for many callers. loadBalanceFlowAssets joins or starts a
 * Request, a detached fetch fills it, and its signal wakes the waiters, who each copy the list or
 * rethrow the stored error. The functions at the end read the repository's replies into that list
 * or into a single asset.
 */
#include "services/money/balance/balance_flow_assets.h"

#include "core/async_util.h"
#include "core/uncaught_error.h"
#include "core/util/load_fail.h"
#include "repositories/money/balance/admin_balance_repository.h"

#include <qcoro/qcorosignal.h>

namespace zk {

struct BalanceFlowAssetCache::Request {
    bool done = false;
    BalanceFlowAssetList list;
    std::exception_ptr error;
    FlightSignal finished;
};

// m_cached refers to the pointer inside m_slot, so m_slot must be declared, and thus built, first.
BalanceFlowAssetCache::BalanceFlowAssetCache(Loader loader)
    : m_loader(std::move(loader)), m_slot(std::make_shared<std::shared_ptr<Request>>()), m_cached(*m_slot) {}

BalanceFlowAssetCache::~BalanceFlowAssetCache() = default;

// Takes all it needs by value and is static, so it can outlive the cache. The weak slot then
// simply fails to lock.
QCoro::Task<> BalanceFlowAssetCache::fetch(std::shared_ptr<Request> request,
                                           std::weak_ptr<std::shared_ptr<Request>> slot, Loader loader) {
    try {
        auto load = loader();
        request->list = co_await load;
    } catch (const LoadFailError&) {
        request->error = std::current_exception();
    } catch (const std::exception&) {
        request->list.reset();  // a local failure reads as no list
    }
    request->done = true;
    if (!request->list || request->error) {
        auto held = slot.lock();
        if (held && *held == request) held->reset();  // never a newer request's place
    }
    // Emitted last, so resumed callers find the result set and a failed request already out of the
    // cache.
    Q_EMIT request->finished.done();
}

QCoro::Task<BalanceFlowAssetList> loadBalanceFlowAssets(BalanceFlowAssetCache& cache, bool fresh) {
    std::shared_ptr<BalanceFlowAssetCache::Request> request = fresh ? nullptr : cache.m_cached;
    if (!request) {
        request = std::make_shared<BalanceFlowAssetCache::Request>();
        // Cached before the fetch starts, because a QCoro task runs at once and may finish inside
        // this call. Storing it afterwards would put a failed request back.
        cache.m_cached = request;
        // Runs on its own: no caller's end cancels the shared request.
        runDetached(BalanceFlowAssetCache::fetch(request, cache.m_slot, cache.m_loader),
                    QStringLiteral("balance flow assets"));
    }
    // A request that is already done will not signal again, so waiting on it would hang.
    if (!request->done) co_await qCoro(&request->finished, &FlightSignal::done);
    if (request->error) std::rethrow_exception(request->error);
    co_return std::as_const(request->list);  // every caller gets a copy
}

BalanceFlowAssetList balanceFlowAssetsOf(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    const auto it = value.find("items");
    if (it == value.end() || !it->is_array()) return std::nullopt;
    QList<BalanceFlowAsset> out;
    for (const Json& item : *it) {
        // Unreadable items are dropped one by one. An empty array still gives a list, which stays
        // cached, unlike none.
        if (auto asset = BalanceFlowAsset::fromMap(item)) out.append(std::move(*asset));
    }
    return out;
}

QCoro::Task<BalanceFlowAssetList> balanceAdminAssets(AdminBalanceRepository& repository) {
    auto call = repository.assetList();
    const Result r = co_await call;
    if (r.state() < 1) throw LoadFailError(r);
    // A reply without a value becomes a null Json, which reads as none.
    co_return balanceFlowAssetsOf(r.value().value_or(Json()));
}

QCoro::Task<std::optional<BalanceFlowAsset>> balanceAdminAsset(AdminBalanceRepository& repository, QString code) {
    auto call = repository.assetDetail(code);
    const Result r = co_await call;
    if (r.state() < 1) throw LoadFailError(r);
    if (!r.value() || !r.value()->is_object()) co_return std::nullopt;
    std::optional<BalanceFlowAsset> asset = BalanceFlowAsset::fromMap(*r.value());
    if (!asset || asset->asset != code) co_return std::nullopt;
    co_return asset;
}

}  // namespace zk
