// Base of the controllers that own a shell's top-bar chrome. A page controller
// derives from the layout controller of its shell; its chrome reads and writes
// go to the live controller of that shell, or to its own fields while there is
// none. Setters take effect after the frame, so a page may call them from
// onInit before its shell's controller exists.
#pragma once

#include "core/controller/action_item.h"
#include "core/controller/base_controller.h"
#include "core/registry.h"
#include "layout/menu_item.h"
#include "layout/page_chrome.h"
#include "layout/title_avatar.h"

#include <QList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

// A back guard answers true to let the user leave. Compared by identity.
using BackGuard = std::shared_ptr<const std::function<QCoro::Task<bool>()>>;
inline BackGuard makeBackGuard(std::function<QCoro::Task<bool>()> fn) {
    return std::make_shared<const std::function<QCoro::Task<bool>()>>(std::move(fn));
}

class ShellController : public BaseController, public PageChrome {
    Q_OBJECT
public:
    using BaseController::BaseController;

    // The shell's members when a shell controller of this kind is live,
    // otherwise this controller's own.
    // The bar's state, of the live shell when this is a page inside one;
    // written only through the setters below.
    const Rx<QList<ActionItem>>& actions() const;
    const Rx<QList<ActionItem>>& leadings() const;
    const Rx<QList<MenuItem>>& menus() const;
    const Rx<std::optional<TitleAvatar>>& titleAvatar() const;
    const Rx<BackGuard>& backGuard() const;
    Rx<QString>& title() override;

    void setActions(QList<ActionItem> items) override;
    void setLeadings(QList<ActionItem> items) override;
    // The chrome a page inside this shell writes (see PageChrome).
    void enterPage() override;
    void setTitle(const QString& text) override { updateTitle(text); }
    void setMenus(QList<MenuItem> items);
    void setTitleAvatar(std::optional<TitleAvatar> avatar);
    void setBackGuard(BackGuard guard);
    // At once: removes the present guard when it is guard itself.
    void clearBackGuard(const BackGuard& guard);

    // Whether this controller resets the shell's chrome when it starts.
    virtual bool touchesShell() const { return true; }

    // The live controller of this kind's shell, unless it is this one.
    virtual ShellController* shell() const { return nullptr; }

    // Asks the back guard (when set) and, unless it refuses, goes back with
    // safeBack towards fallback. True when it went back.
    QCoro::Task<bool> guardedBack(QString fallback);
    // The bar's back action: guardedBack, launched.
    void goBack(const QString& fallback);

    void onInit() override;

protected:
    template <typename S>
    ShellController* liveShellOf() const {
        if (!liveInstance<S>()) return nullptr;
        ShellController* s = tryFind<S>();
        return s == this ? nullptr : s;
    }

private:
    // The shell whose bar this controller's state is: the live shell, else itself.
    ShellController& target() const;

    Rx<QList<ActionItem>> m_actions;
    Rx<QList<ActionItem>> m_leadings;
    Rx<QList<MenuItem>> m_menus;
    Rx<std::optional<TitleAvatar>> m_titleAvatar;
    Rx<BackGuard> m_backGuard;
};

}  // namespace zk
