#include "app/startup/register_home.h"

#include "app/startup/platform_service.h"
#include "core/registry.h"
#include "platform/image/file_picker.h"
#include "repositories/home/apps/apps_repository.h"
#include "repositories/home/bar/home_bar_repository.h"
#include "services/home/apps/app_cache_storage.h"
#include "routing/open_web_page.h"
#include "services/home/apps/apps_service.h"
#include "services/account/auth/session_hooks.h"
#include "services/home/bar/home_bar_service.h"
#include "services/content/news/notice_service.h"

#include <QPointer>

namespace zk {

namespace register_home_detail {

QCoro::Task<std::optional<QByteArray>> pickAppIcon(PlatformService* platform) {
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

QCoro::Task<> done() { co_return; }

// Parameters, not captures: the step may be copied and dropped while this waits.
QCoro::Task<> forgetAccount(QPointer<AppsService> apps, QString sn) {
    if (apps) co_await apps->forgetAccount(std::move(sn));
    else co_await AppsService::clearAccount(std::move(sn));
}

}  // namespace register_home_detail

AppsRepository* registerHomeRepositories(HttpProvider* http) {
    return Registry::instance().put(std::make_unique<AppsRepository>(http), {}, true);
}

HomeBarService* registerHomeBar(HttpProvider* http, ResidentCache* cache, const HomeContext& context) {
    Registry& reg = Registry::instance();
    auto* repository = reg.put(std::make_unique<HomeBarRepository>(http), {}, true);
    HomeBarServiceDeps deps;
    deps.repository = repository;
    deps.clock = context.clock;
    deps.account = context.account;
    deps.cache = cache;
    auto* service = reg.put(std::make_unique<HomeBarService>(std::move(deps)), {}, true);
    // The stored bars of an account go with it.
    context.hooks->addClearAccount(QStringLiteral("home bar"), &HomeBarPrefs::clearAccount);
    context.hooks->addWipeAccount(QStringLiteral("home bar"), &HomeBarPrefs::clearAccount);
    return service;
}

QCoro::Task<AppsService*> registerHomeCatalog(HomeCatalogDeps deps, HomeContext context) {
    AppsServiceDeps apps;
    apps.repository = deps.repository;
    apps.clock = context.clock;
    apps.account = context.account;
    apps.locales = deps.locales;
    apps.installedBuild = deps.installedBuild;
    WebPageHost* web = deps.web;
    apps.openWeb = [web](const QVariantMap& args) { return openWebPageIn(web, args); };
    PlatformService* platform = &PlatformService::to();
    apps.pickIcon = [platform] { return register_home_detail::pickAppIcon(platform); };
    auto* service = Registry::instance().put(std::make_unique<AppsService>(std::move(apps)), {}, true);
    auto init = service->init();
    co_await init;
    if (deps.homeBar) deps.homeBar->setCatalog(service);
    // The catalogue and lists of the account now signed in; none after the session ends.
    QPointer<AppsService> s(service);
    // The session's pages start once its stored catalogue is read.
    context.hooks->addSessionActive(QStringLiteral("apps"), [s](QString) {
        return s ? s->loadForSession() : register_home_detail::done();
    });
    context.hooks->addSessionEnd(QStringLiteral("apps"), [s](QString) {
        if (s) s->forSession();
    });
    // The stored lists of an account go with it.
    auto forget = [s](QString sn) { return register_home_detail::forgetAccount(s, std::move(sn)); };
    context.hooks->addClearAccount(QStringLiteral("apps"), forget);
    context.hooks->addWipeAccount(QStringLiteral("apps"), forget);
    // The storage page's "appcache" row: the catalogue's, the notices' and the error log's boxes.
    // Clearing it has the notices start again from their emptied copies.
    if (deps.storage)
        deps.storage->add(appCacheStorageSource(deps.errorLog, service, [] {
            if (auto* notices = Registry::instance().tryFind<NoticeService>()) notices->forSession();
        }));
    co_return service;
}

}  // namespace zk
