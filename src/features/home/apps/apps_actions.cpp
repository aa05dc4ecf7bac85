#include "features/home/apps/apps_actions.h"

#include "core/keep_captures.h"
#include "services/home/apps/apps_service.h"

#include <QPointer>

namespace zk {

AppsActions appsActionsOf(AppsService& service) {
    QPointer<AppsService> s(&service);
    AppsActions a;
    a.publicList = keepCaptures([s](qint64 categoryId, int page, QString q) -> QCoro::Task<PublicAppsPage> {
        if (!s) co_return PublicAppsPage{};
        auto run = s->publicList(categoryId, page, std::move(q));
        co_return co_await run;
    });
    a.scoreApp = keepCaptures([s](qint64 id, int score) -> QCoro::Task<std::optional<AppScore>> {
        if (!s) co_return std::nullopt;
        auto run = s->scoreApp(id, score);
        co_return co_await run;
    });
    a.uploadIcon = keepCaptures([s](QByteArray bytes) -> QCoro::Task<Result> {
        if (!s) co_return Result();
        auto run = s->uploadIcon(std::move(bytes));
        co_return co_await run;
    });
    a.addToMine = keepCaptures([s](qint64 id) -> QCoro::Task<bool> {
        if (!s) co_return false;
        auto run = s->addToMine(id);
        co_return co_await run;
    });
    a.openPublic = keepCaptures([s](PublicApp app) -> QCoro::Task<> {
        if (!s) co_return;
        auto run = s->openPublic(std::move(app));
        co_await run;
    });
    a.pickIcon = keepCaptures([s]() -> QCoro::Task<std::optional<QByteArray>> {
        if (!s) co_return std::nullopt;
        auto run = s->pickIcon();
        co_return co_await run;
    });
    a.mine = &service.mine();
    a.publicApps = &service.publicApps();
    return a;
}

}  // namespace zk
