#include "app/startup/apps_startup.h"

#include "app/startup/platform_service.h"
#include "core/registry.h"
#include "platform/image/file_picker.h"
#include "repositories/apps/apps_repository.h"
#include "services/apps/app_cache_storage.h"
#include "services/apps/apps_service.h"
#include "services/auth/session_hooks.h"

namespace zk {

namespace apps_startup_detail {

QCoro::Task<std::optional<QByteArray>> pickAppIcon() {
    auto* platform = tryFind<PlatformService>();
    if (!platform) co_return std::nullopt;
    PickOptions options;
    options.allowMultiple = false;
    options.shouldCompress = true;
    options.width = AppsService::kIconEdge;
    options.height = AppsService::kIconEdge;
    options.maxSize = AppsService::kIconMaxBytes;
    auto pick = platform->pf().pickFiles(PickFileType::image, options);
    const QList<PickedFileData> picked = co_await pick;
    if (picked.isEmpty()) co_return std::nullopt;
    co_return picked.front().bytes;
}

}  // namespace apps_startup_detail

void registerAppsRepository(HttpProvider* http) {
    Registry::instance().put(std::make_unique<AppsRepository>(http), {}, true);
}

QCoro::Task<> registerAppsService(const Clock* clock) {
    AppsServiceDeps deps;
    deps.repository = &find<AppsRepository>();
    deps.clock = clock;
    deps.pickIcon = &apps_startup_detail::pickAppIcon;
    auto* apps = Registry::instance().put(std::make_unique<AppsService>(std::move(deps)), {}, true);
    auto init = apps->init();
    co_await init;
    // The catalogue and lists of the account now signed in; none after the session ends.
    SessionHooks::instance().addSessionActive(QStringLiteral("apps"), [](QString) -> QCoro::Task<> {
        if (auto* s = tryFind<AppsService>()) s->forSession();
        co_return;
    });
    SessionHooks::instance().addSessionEnd(QStringLiteral("apps"), [](QString) {
        if (auto* s = tryFind<AppsService>()) s->forSession();
    });
    // The stored lists of an account go with it.
    SessionHooks::instance().addClearAccount(QStringLiteral("apps"), &AppsService::clearAccount);
    SessionHooks::instance().addWipeAccount(QStringLiteral("apps"), &AppsService::clearAccount);
    // The storage page's "appcache" row: the catalogue's, the notices' and the error log's boxes.
    StorageCategories::to().add(appCacheStorageSource());
}

}  // namespace zk
