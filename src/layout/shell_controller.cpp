#include "layout/shell_controller.h"

#include "routing/navigation.h"

#include <QPointer>

namespace zk {

Rx<QList<ActionItem>>& ShellController::actions() {
    ShellController* s = shell();
    return s ? s->actions() : m_actions;
}
Rx<QList<ActionItem>>& ShellController::leadings() {
    ShellController* s = shell();
    return s ? s->leadings() : m_leadings;
}
Rx<QList<MenuItem>>& ShellController::menus() {
    ShellController* s = shell();
    return s ? s->menus() : m_menus;
}
Rx<std::optional<TitleAvatar>>& ShellController::titleAvatar() {
    ShellController* s = shell();
    return s ? s->titleAvatar() : m_titleAvatar;
}
Rx<BackGuard>& ShellController::backGuard() {
    ShellController* s = shell();
    return s ? s->backGuard() : m_backGuard;
}
Rx<QString>& ShellController::title() {
    ShellController* s = shell();
    return s ? s->title() : BaseController::title();
}

// The target is looked up when the deferred action runs, not now.
void ShellController::setActions(QList<ActionItem> items) {
    QPointer<ShellController> guard = this;
    afterFrame([guard, items = std::move(items)] {
        if (guard) guard->actions().set(items);
    });
}
void ShellController::setLeadings(QList<ActionItem> items) {
    QPointer<ShellController> guard = this;
    afterFrame([guard, items = std::move(items)] {
        if (guard) guard->leadings().set(items);
    });
}
void ShellController::setMenus(QList<MenuItem> items) {
    QPointer<ShellController> guard = this;
    afterFrame([guard, items = std::move(items)] {
        if (guard) guard->menus().set(items);
    });
}
void ShellController::setTitleAvatar(std::optional<TitleAvatar> avatar) {
    QPointer<ShellController> guard = this;
    afterFrame([guard, avatar = std::move(avatar)] {
        if (guard) guard->titleAvatar().set(avatar);
    });
}
void ShellController::setBackGuard(BackGuard g) {
    QPointer<ShellController> guard = this;
    afterFrame([guard, g = std::move(g)] {
        if (guard) guard->backGuard().set(g);
    });
}
void ShellController::clearBackGuard(const BackGuard& g) {
    Rx<BackGuard>& present = backGuard();
    if (present.get() && present.get() == g) present.set(nullptr);
}

QCoro::Task<bool> ShellController::guardedBack(QString fallback) {
    QPointer<ShellController> self = this;
    BackGuard g = backGuard().get();
    if (g && *g) {
        const bool allowed = co_await (*g)();
        // A page closed while its guard was asking must not pop another one.
        if (!allowed || !self || self->isClosed()) co_return false;
    }
    safeBack(fallback);
    co_return true;
}

void ShellController::onInit() {
    BaseController::onInit();
    QPointer<ShellController> s = shell();
    if (s && touchesShell()) {
        // Every page entering the shell starts from a clean top bar; its own
        // setters, registered later, run after this.
        afterFrame([s] {
            if (!s) return;
            s->m_actions.set({});
            s->m_leadings.set({});
            s->m_menus.set({});
            s->m_titleAvatar.set(std::nullopt);
            s->m_backGuard.set(nullptr);
        });
    }
}

}  // namespace zk
