// Base of the controllers that own a shell's top-bar chrome. A page controller
// derives from the layout controller of its shell and is handed that shell's
// ShellSlot; its chrome reads and writes go to the live controller of that
// shell, or to its own fields while there is none. Setters take effect after
// the frame, so a page may call them from onInit before its shell's
// controller exists.
#pragma once

#include "core/controller/action_item.h"
#include "core/controller/base_controller.h"
#include "layout/menu_item.h"
#include "layout/page_chrome.h"
#include "layout/title_avatar.h"

#include <QList>
#include <QPointer>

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

class ShellController;

// Where the live controller of one kind of shell is, for the pages shown in
// it. The shell's route page makes the controller through make(); a closed or
// deleted controller no longer counts.
class ShellSlot {
public:
    // The shell controller S over this slot, held as the live one.
    template <typename S, typename... Args>
    std::unique_ptr<S> make(Args&&... args) {
        auto shell = std::make_unique<S>(std::forward<Args>(args)..., this);
        hold(shell.get());
        return shell;
    }
    void hold(ShellController* shell);
    // The held controller while it is open; null otherwise.
    ShellController* live() const;
    // The chrome of a page shown in this shell: writes go to the shell live
    // after the frame (see ShellChrome).
    std::unique_ptr<ShellChrome> pageChrome() const;

private:
    QPointer<ShellController> m_shell;
};

// The slots of the shells whose bar the pages inside them write; the window
// phase owns them and hands each page the one of its shell.
struct ShellSlots {
    ShellSlot main;
    ShellSlot pay;
    ShellSlot guide;
    ShellSlot im;
};

class ShellController : public BaseController, public PageChrome {
    Q_OBJECT
public:
    // slot: the slot of this kind's shell (none: always its own chrome).
    explicit ShellController(const ShellSlot* slot = nullptr) : m_slot(slot) {}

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

    // The bar as it stands, for a page covered by another of the same shell,
    // and putting it back at once when that page shows again.
    struct Bar {
        QString title;
        QList<ActionItem> actions;
        QList<ActionItem> leadings;
        QList<MenuItem> menus;
        std::optional<TitleAvatar> titleAvatar;
        BackGuard backGuard;
    };
    Bar bar();
    void restoreBar(const Bar& bar);

    // Whether this controller resets the shell's chrome when it starts.
    virtual bool touchesShell() const { return true; }

    // The live controller of this kind's shell, unless it is this one.
    ShellController* shell() const;
    const ShellSlot* slot() const { return m_slot; }

    // Asks the back guard (when set) and, unless it refuses, goes back with
    // safeBack towards fallback. True when it went back.
    QCoro::Task<bool> guardedBack(QString fallback);
    // The bar's back action: guardedBack, launched.
    void goBack(const QString& fallback);

    void onInit() override;

private:
    // The shell whose bar this controller's state is: the live shell, else itself.
    ShellController& target() const;

    Rx<QList<ActionItem>> m_actions;
    Rx<QList<ActionItem>> m_leadings;
    Rx<QList<MenuItem>> m_menus;
    Rx<std::optional<TitleAvatar>> m_titleAvatar;
    Rx<BackGuard> m_backGuard;
    const ShellSlot* m_slot;
};

}  // namespace zk
