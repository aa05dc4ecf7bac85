// The "/web" page's part in the web host: it claims the live view while it
// shows, pauses the page's timers while covered, offers its more sheet to the
// capsule, and closes the host when it goes and no other "/web" page is left.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

namespace zk {

class WebHostRouter;
class WebHostService;

struct WebPageHooks {
    std::function<void()> showMore;  // opens the more sheet
    std::function<void()> closeSelf;  // pops the page
    // Whether a "/web" page is still on the root stack (default: routeOnStack).
    std::function<bool()> webOnStack;
    // Runs fn after the current frame (default: the next turn of the event loop).
    std::function<void(std::function<void()> fn)> afterFrame;
    // Opens a web address in the system browser; false when refused (only http
    // and https leave). None: the more sheet's "open in browser" does nothing.
    std::function<QCoro::Task<bool>(QString url)> openExternal;
};

class WebPageState {
public:
    WebPageState(WebHostRouter* router, WebPageHooks hooks);
    ~WebPageState();

    int claim() const { return m_claim; }
    // The page went behind another one, or came back.
    void hidden();
    void shown();

private:
    QPointer<WebHostRouter> m_router;
    WebPageHooks m_hooks;
    int m_claim = 0;
};

}  // namespace zk
