#include "features/apps/app_icon_source.h"

#include "core/registry.h"
#include "services/apps/app_icon_cache.h"

namespace zk {

namespace app_icon_source_detail {

class CacheIconSource : public AppIconSource {
public:
    std::optional<QByteArray> memory(const QString& url) override { return AppIconCache::memory(url); }
    QCoro::Task<std::optional<QByteArray>> load(QString url, DownloadCancel cancel) override {
        return AppIconCache::load(std::move(url), std::move(cancel));
    }
};

}  // namespace app_icon_source_detail

void registerAppIconSource() {
    Registry::instance().put<AppIconSource>(std::make_unique<app_icon_source_detail::CacheIconSource>(), {}, true);
}

}  // namespace zk
