#include "services/web_host/web_host_service.h"

#include "core/registry.h"
#include "core/router/router.h"
#include "platform/webview/web_view_port.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "services/chat_float/chat_float_service.h"
#include "services/web_host/float_bubble.h"
#include "services/web_host/web_controller.h"

#include <QBuffer>
#include <QPointer>
#include <QDebug>
#include <QImage>
#include <QUrl>

namespace zk {

WebHostService::WebHostService(WebController* ctrl, const Rx<bool>* covering, QObject* parent)
    : QObject(parent), m_ctrl(ctrl), m_covering(covering) {
    auto again = [this](const auto&) { recompute(); };
    m_mode.changes(this, std::function<void(const WebMode&)>(again));
    m_claimed.changes(this, std::function<void(const bool&)>(again));
    BubbleSlots::shared().floatRoute.changes(this, std::function<void(const QString&)>(again));
    m_ctrl->sheetOpen().changes(this, std::function<void(const bool&)>(again));
    if (m_covering) m_covering->changes(this, std::function<void(const bool&)>(again));
    // Another bubble taking the slot closes the minimised page.
    QPointer<WebHostService> self(this);
    BubbleSlots::shared().registerBubble(QStringLiteral("web"), [self] {
        if (!self || self->m_mode.get() != WebMode::bubble) return;
        if (auto* router = tryFind<WebHostRouter>(); router && &router->host() == self.data())
            router->close();
        else
            self->close();
    });
}

void WebHostService::recompute() {
    const bool covered = (m_covering && m_covering->get()) || m_ctrl->sheetOpen().get();
    m_liveVisible.set(m_mode.get() == WebMode::page && m_claimed.get() && !covered);
    m_bubbleVisible.set(m_mode.get() == WebMode::bubble && !isSensitiveRoute(floatRoute().get()));
}

QString WebHostService::url() const { return m_args.get().value(QStringLiteral("value")).toString(); }

QString WebHostService::host() const {
    const QUrl u(url());
    return u.isValid() ? u.host().toLower() : QString();
}

void WebHostService::open(const QVariantMap& args) {
    m_args.set(args);
    m_shot.set(QByteArray());
    m_viewSeq.set(m_viewSeq.get() + 1);
    m_mode.set(WebMode::page);
}

void WebHostService::minimize(const QByteArray& picture) {
    if (m_mode.get() != WebMode::page) return;
    BubbleSlots::shared().claim(QStringLiteral("web"));
    m_shot.set(picture);
    m_mode.set(WebMode::bubble);
    if (closePage) {
        auto pop = closePage;
        pop();
    }
}

void WebHostService::restore() {
    if (m_mode.get() == WebMode::bubble) m_mode.set(WebMode::page);
}

void WebHostService::close() {
    m_mode.set(WebMode::none);
    m_shot.set(QByteArray());
    m_args.set(QVariantMap());
}

int WebHostService::claimPage() {
    ++m_pageSeq;
    m_claimed.set(true);
    return m_pageSeq;
}

void WebHostService::releasePage(int number) {
    if (number == m_pageSeq) m_claimed.set(false);
}

const Rx<QString>& WebHostService::floatRoute() const { return BubbleSlots::shared().floatRoute; }

QString WebHostService::onRouteChanged(const QString& route) {
    BubbleSlots::shared().floatRoute.set(route);
    return route;
}

std::shared_ptr<WebProfile> WebHostService::profile(WebViewFactory* factory) {
    if (!m_profile && factory) m_profile = factory->newProfile();
    return m_profile;
}

namespace web_host_router_detail {

WebHostRouterPorts withDefaults(WebHostRouterPorts p) {
    if (!p.pushWebPage) {
        p.pushWebPage = [] {
            if (auto* router = tryFind<Router>()) router->open(routePath(RouteId::web));
        };
    }
    if (!p.back) p.back = [] { safeBack(routePath(RouteId::home)); };
    return p;
}

}  // namespace web_host_router_detail

WebHostRouter::WebHostRouter(WebHostService* host, WebHostRouterPorts ports, QObject* parent)
    : QObject(parent), m_host(host), m_ports(web_host_router_detail::withDefaults(std::move(ports))) {}

void WebHostRouter::open(const QVariantMap& args) {
    m_host->open(args);
    m_host->ctrl().load(args);
    m_ports.pushWebPage();
}

void WebHostRouter::minimize() {
    if (m_host->mode().get() != WebMode::page) return;
    captureShot();
    m_host->minimize(m_host->shot().get());
}

void WebHostRouter::restore() {
    m_host->restore();
    m_ports.pushWebPage();
}

void WebHostRouter::close() {
    m_host->close();
    m_host->ctrl().reset();
}

void WebHostRouter::closeFromCapsule() { m_ports.back(); }

void WebHostRouter::captureShot() {
    EmbeddedWebView* view = m_host->ctrl().webView();
    if (!view) return;
    const QImage picture = view->grab();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (picture.isNull() || !buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, "PNG")) {
        qDebug() << "web: the screenshot failed";
        return;
    }
    m_host->setShot(bytes);
}

void closeWebOnSessionEnd() {
    if (auto* router = tryFind<WebHostRouter>()) router->close();
    if (auto* host = tryFind<WebHostService>()) host->dropProfile();
    if (auto* chat = tryFind<ChatFloatService>()) chat->clear();
}

}  // namespace zk
