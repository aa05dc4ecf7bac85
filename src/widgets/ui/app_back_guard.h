// The window's back requests (Escape, the Back key, the mouse's back button)
// taken for a page above the shells while it is shown with no overlay over
// it: the window walks back on them through an application filter, and one
// installed later runs first, so the page decides before the window pops it.
#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QEvent;

namespace zk {

// Escape or Back pressed or released, or the mouse's back button pressed or released.
bool isAppBackEvent(const QEvent* event);

class AppBackGuard : public QObject {
    Q_OBJECT
public:
    // held answers whether the page keeps the request from the window now;
    // onBack (may be empty) runs once per request it keeps, on the press of
    // a key or the release of the mouse button, as the window would act.
    AppBackGuard(QWidget* page, std::function<bool()> held, std::function<void()> onBack = {});
    ~AppBackGuard() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_page;
    std::function<bool()> m_held;
    std::function<void()> m_onBack;
};

}  // namespace zk
