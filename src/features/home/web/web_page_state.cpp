#include "features/home/web/web_page_state.h"

#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "services/home/web_host/web_controller.h"
#include "services/home/web_host/web_host_service.h"

#include <QTimer>

namespace zk {

WebPageState::WebPageState(WebHostRouter* router, WebPageHooks hooks) : m_router(router), m_hooks(std::move(hooks)) {
    if (!m_hooks.webOnStack) m_hooks.webOnStack = [] { return routeOnStack(routePath(RouteId::web)); };
    if (!m_hooks.afterFrame) m_hooks.afterFrame = [](std::function<void()> fn) { QTimer::singleShot(0, std::move(fn)); };
    WebHostService& host = m_router->host();
    host.ctrl().onMore = m_hooks.showMore;
    host.ctrl().onMoreOwner = this;
    m_claim = host.claimPage();
    host.closePage = m_hooks.closeSelf;
    host.closePageOwner = this;
}

WebPageState::~WebPageState() {
    if (!m_router) return;
    WebHostService& host = m_router->host();
    if (host.ctrl().onMoreOwner == this) {
        host.ctrl().onMore = nullptr;
        host.ctrl().onMoreOwner = nullptr;
    }
    if (host.closePageOwner == this) {
        host.closePage = nullptr;
        host.closePageOwner = nullptr;
    }
    QPointer<WebHostRouter> router = m_router;
    const int claim = m_claim;
    auto webOnStack = m_hooks.webOnStack;
    m_hooks.afterFrame([router, claim, webOnStack] {
        if (!router) return;
        router->host().releasePage(claim);
        if (router->host().mode().get() == WebMode::page && !webOnStack()) router->close();
    });
}

void WebPageState::hidden() {
    if (!m_router) return;
    m_router->host().unclaim();
    m_router->host().ctrl().pauseWeb();
}

void WebPageState::shown() {
    if (!m_router) return;
    m_claim = m_router->host().claimPage();
    m_router->host().ctrl().resumeWeb();
}

}  // namespace zk
