// Pushes a picker page above every shell and lets its controller go when the
// page goes.
#pragma once

#include "core/router/router.h"
#include "routing/navigation.h"
#include "routing/pick_routes.h"
#include "routing/root_navigator.h"

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <any>
#include <functional>
#include <optional>

namespace zk {

// Pushes page (ownership passes) above every shell as "pick:" + name and
// completes with the value of type T it is closed with, none when closed
// without one. onGone runs when the page goes (the caller lets its picker's
// controller go there), and also when the push fails (the failure is passed on).
template <typename T>
QCoro::Task<std::optional<T>> pushPickPage(QString name, QWidget* page, std::function<void()> onGone) {
    RootNavigator* nav = rootNavigator();
    if (!nav) {
        delete page;
        if (onGone) onGone();
        throw RouterError("no window to show the picker in");
    }
    // The page stands above another one: it paints its own background so
    // nothing of the page below shows through its bar or margins.
    page->setAutoFillBackground(true);
    std::any result;
    bool failed = false;
    try {
        result = co_await nav->pushPlain(QStringLiteral("pick:") + name, {}, page, onGone);
    } catch (...) {
        failed = true;
    }
    if (failed) {
        if (onGone) onGone();
        throw RouterError("the picker could not be shown");
    }
    if (const T* v = std::any_cast<T>(&result)) co_return T(*v);
    co_return std::nullopt;
}

// The same for a picker whose controller is registered in reg under tag
// (putPickController): the controller is released when the page goes.
template <typename T, typename C>
QCoro::Task<std::optional<T>> pushPickPage(Registry& reg, C* controller, QWidget* page, QString tag) {
    Registry* scopes = &reg;
    return pushPickPage<T>(tag, page,
                           [scopes, controller, tag] { releasePickController<C>(*scopes, controller, tag); });
}

}  // namespace zk
