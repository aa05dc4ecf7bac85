// What the apps pages ask of the catalogue service: the public pages, the
// user's list and its marks, scores, icon uploads and opening a public app.
// appsActionsOf fills it from AppsService; tests hand in fakes.
#pragma once

#include "core/result.h"
#include "core/rx.h"
#include "models/home/apps/public_app.h"
#include "repositories/home/apps/apps_repository.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

struct AppsActions {
    std::function<QCoro::Task<PublicAppsPage>(qint64 categoryId, int page, QString q)> publicList;
    // None when the server refused.
    std::function<QCoro::Task<std::optional<AppScore>>(qint64 id, int score)> scoreApp;
    // The server's result; its value holds "icon" and "url".
    std::function<QCoro::Task<Result>(QByteArray bytes)> uploadIcon;
    std::function<QCoro::Task<bool>(qint64 id)> addToMine;
    std::function<QCoro::Task<>(PublicApp app)> openPublic;
    // One picked image for an app icon; none when nothing was picked.
    std::function<QCoro::Task<std::optional<QByteArray>>()> pickIcon;
    // The user's list and the public top list, followed by the marks and the panel.
    const Rx<QList<qint64>>* mine = nullptr;
    const Rx<QList<PublicApp>>* publicApps = nullptr;

    bool inMine(qint64 id) const { return mine && mine->get().contains(id); }
};

class AppsService;

// The actions of the catalogue service; it must outlive what uses them.
AppsActions appsActionsOf(AppsService& service);

}  // namespace zk
