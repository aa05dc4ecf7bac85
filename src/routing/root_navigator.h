// What lies above the root stack of route pages in the window: dialogs and
// sheets of the overlay host and plain pages pushed over every shell (pickers,
// editors opened from a dialog). The root window implements it; the
// composition root registers the window as the RootNavigator.
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <any>
#include <functional>

class QWidget;

namespace zk {

class RootNavigator {
public:
    virtual ~RootNavigator() = default;

    // Whether a dialog, sheet or plain page sits above the root page.
    virtual bool canPop() const = 0;
    // Closes the topmost of them with result; false when there is none.
    virtual bool pop(std::any result = {}) = 0;

    // Pushes page (ownership passes) above every shell under name. Completes
    // with the value the page is closed with (none when closed without one).
    // onDisposed runs after the page widget is gone. Throws when the page
    // cannot be shown.
    virtual QCoro::Task<std::any> pushPlain(QString name, std::any arguments, QWidget* page,
                                            std::function<void()> onDisposed) = 0;
};

}  // namespace zk
