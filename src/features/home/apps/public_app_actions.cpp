#include "features/home/apps/public_app_actions.h"

#include "core/snackbar_util.h"
#include "core/translator.h"
#include "core/uncaught_error.h"

namespace zk {

namespace public_app_actions_detail {

QCoro::Task<> add(std::function<QCoro::Task<bool>(qint64)> addToMine, qint64 id, QPointer<QObject> shownBy) {
    const bool ok = co_await addToMine(id);
    if (!shownBy) co_return;
    if (ok) {
        SnackbarUtil::say(zk::tr(QStringLiteral("apps_added")), MessageType::success);
    } else {
        SnackbarUtil::say(zk::tr(QStringLiteral("apps_add_failed")), MessageType::fail);
    }
}

}  // namespace public_app_actions_detail

void openPublicApp(const AppsActions& actions, const PublicApp& app) {
    if (actions.openPublic) runDetached(actions.openPublic(app), QStringLiteral("apps.openPublic"));
}

void addPublicApp(const AppsActions& actions, qint64 id, QPointer<QObject> shownBy) {
    if (!actions.addToMine) return;
    runDetached(public_app_actions_detail::add(actions.addToMine, id, std::move(shownBy)),
                QStringLiteral("apps.addToMine"));
}

}  // namespace zk
