// What the apps pages ask of the catalogue service: the public pages, the
// user's list and its marks, scores, icon uploads and opening a public app.
// Start-up fills it from AppsService; tests hand in fakes.
#pragma once

#include "core/result.h"
#include "core/rx.h"
#include "models/apps/public_app.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

// One page of the public catalogue and the total of the query.
struct PublicAppsPage {
    QList<PublicApp> apps;
    qint64 total = 0;
};

// The server's view after a rating: the average, the count and the user's own score.
struct AppScore {
    double avg = 0;
    qint64 count = 0;
    qint64 mine = 0;
};

struct AppsActions {
    std::function<QCoro::Task<PublicAppsPage>(qint64 categoryId, int page, QString q)> publicList;
    // None when the server refused.
    std::function<QCoro::Task<std::optional<AppScore>>(qint64 id, int score)> scoreApp;
    // The server's result; its value holds "icon" and "url".
    std::function<QCoro::Task<Result>(QByteArray bytes)> uploadIcon;
    std::function<QCoro::Task<bool>(qint64 id)> addToMine;
    std::function<QCoro::Task<>(PublicApp app)> openPublic;
    // The user's list and the public top list, followed by the marks and the panel.
    const Rx<QList<qint64>>* mine = nullptr;
    const Rx<QList<PublicApp>>* publicApps = nullptr;

    bool inMine(qint64 id) const { return mine && mine->get().contains(id); }
};

}  // namespace zk
