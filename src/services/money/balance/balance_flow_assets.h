// The staff balance asset list that the balance flow forms, their views and
// the account query share: one request at a time for the whole process. A
// caller without fresh joins (or reuses) the cached request; fresh always
// starts a new one and caches it. A request that ends without a list, or
// with an error, leaves the cache, unless a newer one has taken its place.
#pragma once

#include "core/result.h"
#include "models/money/balance/admin_balance_records.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

class AdminBalanceRepository;

using BalanceFlowAssetList = std::optional<QList<BalanceFlowAsset>>;

class BalanceFlowAssetCache {
public:
    // The list itself: throws LoadFailError when the server refused it.
    using Loader = std::function<QCoro::Task<BalanceFlowAssetList>()>;

    explicit BalanceFlowAssetCache(Loader loader);
    ~BalanceFlowAssetCache();

    // Whether a request is cached now (running or done with a list).
    bool cached() const { return static_cast<bool>(m_cached); }

private:
    friend QCoro::Task<BalanceFlowAssetList> loadBalanceFlowAssets(BalanceFlowAssetCache& cache, bool fresh);
    struct Request;
    static QCoro::Task<> fetch(std::shared_ptr<Request> request, std::weak_ptr<std::shared_ptr<Request>> slot,
                               Loader loader);

    Loader m_loader;
    // Held through a shared slot so that a fetch outliving the cache finds it gone.
    std::shared_ptr<std::shared_ptr<Request>> m_slot;
    std::shared_ptr<Request>& m_cached;
};

// The list, or none when the reply was malformed or the load failed locally;
// a LoadFailError of the server passes through.
QCoro::Task<BalanceFlowAssetList> loadBalanceFlowAssets(BalanceFlowAssetCache& cache, bool fresh = false);

// The list over the staff repository: a refused reply throws LoadFailError;
// a map with an "items" list gives its readable items in reply order;
// anything else gives none.
QCoro::Task<BalanceFlowAssetList> balanceAdminAssets(AdminBalanceRepository& repository);
// One asset's configuration: a refused reply throws LoadFailError; a value
// that is no map, does not read, or names another asset gives none.
QCoro::Task<std::optional<BalanceFlowAsset>> balanceAdminAsset(AdminBalanceRepository& repository, QString code);
// The list of a reply's value (what balanceAdminAssets reads).
BalanceFlowAssetList balanceFlowAssetsOf(const Json& value);

}  // namespace zk
