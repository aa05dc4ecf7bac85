// Pick routes: a caller registers its controller under a free tag, builds a
// picker page with the same tag and pushes it above every shell; the page's
// controller is released when the page goes, unless someone else has taken
// the tag over by then.
#pragma once

#include "app/navigation/root_navigator.h"
#include "core/registry.h"
#include "core/router/router.h"

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <any>
#include <optional>

namespace zk {

// The first of base, base-1, base-2, ... under which no C is registered.
template <typename C>
QString freePickTag(const QString& base) {
    QString tag = base;
    for (int n = 1; Registry::instance().isRegistered<C>(tag); ++n) {
        tag = base + QLatin1Char('-') + QString::number(n);
    }
    return tag;
}

// Removes the C registered under tag when it is still controller itself
// (permanent or not); leaves a later registration alone.
template <typename C>
void releasePickController(const C* controller, const QString& tag) {
    Registry& reg = Registry::instance();
    if (!reg.isBuilt<C>(tag)) return;
    if (reg.tryFind<C>(tag) == controller) reg.remove<C>(tag, true);
}

// Pushes page (ownership passes) above every shell and completes with the
// value of type T it is closed with, none when closed without one. The
// controller registered under tag is released when the page goes, and also
// when the push fails (the failure is passed on).
template <typename T, typename C>
QCoro::Task<std::optional<T>> pushPickPage(QWidget* context, C* controller, QWidget* page, QString tag) {
    Q_UNUSED(context);
    auto release = [controller, tag] { releasePickController<C>(controller, tag); };
    RootNavigator* nav = RootNavigator::instance();
    if (!nav) {
        delete page;
        release();
        throw RouterError("no window to show the picker in");
    }
    std::any result;
    bool failed = false;
    try {
        result = co_await nav->pushPlain(QStringLiteral("pick:") + tag, {}, page, release);
    } catch (...) {
        failed = true;
    }
    if (failed) {
        release();
        throw RouterError("the picker could not be shown");
    }
    if (const T* v = std::any_cast<T>(&result)) co_return T(*v);
    co_return std::nullopt;
}

}  // namespace zk
