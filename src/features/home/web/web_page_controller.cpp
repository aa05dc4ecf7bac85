#include "features/home/web/web_page_controller.h"

#include "services/home/web_host/web_controller.h"
#include "services/home/web_host/web_host_service.h"
#include "core/uncaught_error.h"

namespace zk {

namespace web_page_controller_detail {

// A refused address is logged by the launcher; the page shows nothing more.
QCoro::Task<> openQuietly(std::function<QCoro::Task<bool>(QString url)> open, QString url) {
    auto opening = open(std::move(url));
    co_await opening;
}

}  // namespace web_page_controller_detail

WebPageController::WebPageController(WebHostRouter* router, WebPageHooks hooks, QObject* parent)
    : QObject(parent), m_router(router), m_ctrl(router->host().ctrl()), m_openExternal(hooks.openExternal) {
    QPointer<WebPageController> self(this);
    hooks.showMore = [self] {
        if (self) Q_EMIT self->moreAsked();
    };
    m_state = std::make_unique<WebPageState>(router, std::move(hooks));
}

WebPageController::~WebPageController() = default;

const Rx<bool>& WebPageController::liveVisible() const { return m_router->host().liveVisible(); }

const Rx<QByteArray>& WebPageController::shot() const { return m_router->host().shot(); }

const Rx<bool>& WebPageController::sheetOpen() const { return m_ctrl.sheetOpen(); }

QString WebPageController::url() const { return m_ctrl.url().get(); }

QString WebPageController::title() const { return m_ctrl.title().get(); }

void WebPageController::placeContent(const QRect& inWindow) {
    if (!m_router) return;
    Rx<QRect>& bounds = m_router->host().bounds();
    if (bounds.get() != inWindow) bounds.set(inWindow);
}

void WebPageController::hidden() { m_state->hidden(); }

void WebPageController::shown() { m_state->shown(); }

void WebPageController::reload() { m_ctrl.reload(); }

void WebPageController::openInBrowser(const QString& url) {
    if (!m_openExternal || url.isEmpty()) return;
    runDetached(web_page_controller_detail::openQuietly(m_openExternal, url), QStringLiteral("web: open in browser"));
}

void WebPageController::captureShot() {
    if (m_router) m_router->captureShot();
}

std::function<void()> WebPageController::sheetOpened() {
    m_ctrl.sheetOpen().set(true);
    QPointer<WebController> ctrl(&m_ctrl);
    return [ctrl] {
        if (ctrl) ctrl->sheetOpen().set(false);
    };
}

}  // namespace zk
