/*
 * Routes a page controller's top-bar state to the live controller of its shell, found through the
 * slot, or keeps it in the controller itself when there is none. Setters wait for the frame's end
 * and look the shell up then, while clearBackGuard and restoreBar act at once. On start, onInit
 * has the shell queue a reset of its bar; goBack asks the present guard before it navigates.
 */
#include "layout/shell_controller.h"

#include "routing/navigation.h"

#include <QPointer>

namespace zk {

void ShellSlot::hold(ShellController* shell) { m_shell = shell; }

ShellController* ShellSlot::live() const {
    ShellController* s = m_shell.data();
    // The QPointer is null once the controller is deleted; isClosed also rules out one that is
    // closed but still exists.
    return s && !s->isClosed() ? s : nullptr;
}

// The finder keeps this slot's address, so the slot must outlive the chrome.
std::unique_ptr<ShellChrome> ShellSlot::pageChrome() const {
    return std::make_unique<ShellChrome>([this]() -> PageChrome* { return live(); });
}

ShellController* ShellController::shell() const {
    ShellController* s = m_slot ? m_slot->live() : nullptr;
    // A shell's own controller finds itself in the slot. Without this comparison target() would
    // call itself without end.
    return s == this ? nullptr : s;
}

ShellController& ShellController::target() const {
    ShellController* s = shell();
    return s ? s->target() : *const_cast<ShellController*>(this);
}

const Rx<QList<ActionItem>>& ShellController::actions() const { return target().m_actions; }
const Rx<QList<ActionItem>>& ShellController::leadings() const { return target().m_leadings; }
const Rx<QList<MenuItem>>& ShellController::menus() const { return target().m_menus; }
const Rx<std::optional<TitleAvatar>>& ShellController::titleAvatar() const { return target().m_titleAvatar; }
const Rx<BackGuard>& ShellController::backGuard() const { return target().m_backGuard; }
// The title is kept by BaseController, not in a field here, so it goes by shell() instead of
// target().
Rx<QString>& ShellController::title() {
    ShellController* s = shell();
    return s ? s->title() : BaseController::title();
}

// The target is looked up when the deferred action runs, not now.
void ShellController::setActions(QList<ActionItem> items) {
    // The controller may be deleted before the frame ends; the write is then dropped.
    QPointer<ShellController> guard = this;
    afterFrame([guard, items = std::move(items)] {
        if (guard) guard->target().m_actions.set(items);
    });
}
void ShellController::setLeadings(QList<ActionItem> items) {
    QPointer<ShellController> guard = this;
    afterFrame([guard, items = std::move(items)] {
        if (guard) guard->target().m_leadings.set(items);
    });
}
void ShellController::setMenus(QList<MenuItem> items) {
    QPointer<ShellController> guard = this;
    afterFrame([guard, items = std::move(items)] {
        if (guard) guard->target().m_menus.set(items);
    });
}
void ShellController::setTitleAvatar(std::optional<TitleAvatar> avatar) {
    QPointer<ShellController> guard = this;
    afterFrame([guard, avatar = std::move(avatar)] {
        if (guard) guard->target().m_titleAvatar.set(avatar);
    });
}
void ShellController::setBackGuard(BackGuard g) {
    QPointer<ShellController> guard = this;
    afterFrame([guard, g = std::move(g)] {
        if (guard) guard->target().m_backGuard.set(g);
    });
}
void ShellController::clearBackGuard(const BackGuard& g) {
    Rx<BackGuard>& present = target().m_backGuard;
    // Pointers are compared, so a page that leaves late does not remove the guard a newer page has
    // set.
    if (present.get() && present.get() == g) present.set(nullptr);
}

QCoro::Task<bool> ShellController::guardedBack(QString fallback) {
    QPointer<ShellController> self = this;
    // This copy keeps the function alive while it is awaited, even if the bar's guard is replaced
    // meanwhile.
    BackGuard g = backGuard().get();
    if (g && *g) {
        const bool allowed = co_await (*g)();
        // A page closed while its guard was asking must not pop another one.
        if (!allowed || !self || self->isClosed()) co_return false;
    }
    safeBack(fallback);
    co_return true;
}

// Clears this controller's own fields, not those of target(), since onInit calls it on the shell.
// The title is kept.
void ShellController::enterPage() {
    QPointer<ShellController> s = this;
    // Runs before the page's own setters, which are registered after it.
    afterFrame([s] {
        if (!s) return;
        s->m_actions.set({});
        s->m_leadings.set({});
        s->m_menus.set({});
        s->m_titleAvatar.set(std::nullopt);
        s->m_backGuard.set(nullptr);
    });
}

ShellController::Bar ShellController::bar() {
    const ShellController& t = target();
    return Bar{title().get(), t.m_actions.get(), t.m_leadings.get(), t.m_menus.get(), t.m_titleAvatar.get(),
               t.m_backGuard.get()};
}

// Setter writes still waiting for the frame's end land after this and replace what it restored.
void ShellController::restoreBar(const Bar& bar) {
    ShellController& t = target();
    title().set(bar.title);
    t.m_actions.set(bar.actions);
    t.m_leadings.set(bar.leadings);
    t.m_menus.set(bar.menus);
    t.m_titleAvatar.set(bar.titleAvatar);
    t.m_backGuard.set(bar.backGuard);
}

namespace shell_controller_detail {
// Drops the answer, as goBack has no use for it.
QCoro::Task<> forEffect(QCoro::Task<bool> task) { co_await task; }
}  // namespace shell_controller_detail

void ShellController::goBack(const QString& fallback) {
    launch(shell_controller_detail::forEffect(guardedBack(fallback)));
}

void ShellController::onInit() {
    BaseController::onInit();
    // Every page entering the shell starts from a clean top bar.
    if (ShellController* s = shell(); s && touchesShell()) s->enterPage();
}

}  // namespace zk
