// A shop page's cached load: a fresh cached value at once, else one fetch
// through the resident cache that a switched-off shop leaves as
// ShopFeatureOffError, so the page can show its panel; every other failure
// reads as no value. A call that joins a fetch already running gets that
// fetch's value and never its error.
#pragma once

#include "core/cache/resident_cache.h"
#include "models/shop/common/shop_query.h"

#include <memory>
#include <optional>

namespace zk {

namespace shop_resident_load_detail {

// The loader and the flag by value, so the run never reaches into a lambda's captures.
template <typename T>
QCoro::Task<std::optional<T>> guarded(ResidentCache::Loader<T> loader, std::shared_ptr<bool> off) {
    try {
        co_return co_await loader();
    } catch (const ShopFeatureOffError&) {
        *off = true;
    }
    co_return std::nullopt;
}

}  // namespace shop_resident_load_detail

struct ShopResidentLoad {
    template <typename T>
    static QCoro::Task<std::optional<T>> load(ResidentCache& cache, ResidentZone zone, QString key,
                                              ResidentCache::Loader<T> loader, bool force = false) {
        if (!force) {
            ResidentHit<T> hit = cache.read<T>(zone, key);
            if (hit.value && hit.fresh) co_return std::move(hit.value);
        }
        auto off = std::make_shared<bool>(false);
        ResidentCache::Loader<T> wrapped = [loader = std::move(loader), off] {
            return shop_resident_load_detail::guarded<T>(loader, off);
        };
        std::optional<T> value = co_await cache.fetch<T>(std::move(zone), std::move(key), std::move(wrapped));
        if (*off) throw ShopFeatureOffError();
        co_return value;
    }
};

}  // namespace zk
