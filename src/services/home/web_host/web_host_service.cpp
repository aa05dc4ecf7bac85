/*
 * Holds the state of the one web page and derives from it whether the live view or the bubble
 * shows. WebHostRouter drives the service and the controller together and does the navigation. The
 * two visibility flags are written only in recompute, which runs when one of their inputs changes,
 * so other code changes the inputs and never the flags.
 */
#include "services/home/web_host/web_host_service.h"

#include "platform/webview/web_view_port.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "services/home/web_host/web_controller.h"

#include <QBuffer>
#include <QDebug>
#include <QImage>
#include <QUrl>

namespace zk {

WebHostService::WebHostService(WebHostDeps deps, QObject* parent)
    : QObject(parent),
      m_ctrl(deps.ctrl),
      m_covering(deps.covering),
      m_bubbleBarred(deps.bubbleBarred),
      m_claimBubble(std::move(deps.claimBubble)) {
    // One generic lambda serves both value types. No first call is needed: the mode starts as
    // none, for which both flags are false, as they are initialised.
    auto again = [this](const auto&) { recompute(); };
    m_mode.changes(this, std::function<void(const WebMode&)>(again));
    m_claimed.changes(this, std::function<void(const bool&)>(again));
    if (m_bubbleBarred) m_bubbleBarred->changes(this, std::function<void(const bool&)>(again));
    m_ctrl->sheetOpen().changes(this, std::function<void(const bool&)>(again));
    if (m_covering) m_covering->changes(this, std::function<void(const bool&)>(again));
}

WebHostService::WebHostService(WebController* ctrl, const Rx<bool>* covering, QObject* parent)
    : WebHostService(WebHostDeps{ctrl, covering, nullptr, {}}, parent) {}

// The two flags are never both true after a run, as each needs a different mode. An open sheet
// hides the live view but not the bubble.
void WebHostService::recompute() {
    const bool covered = (m_covering && m_covering->get()) || m_ctrl->sheetOpen().get();
    m_liveVisible.set(m_mode.get() == WebMode::page && m_claimed.get() && !covered);
    m_bubbleVisible.set(m_mode.get() == WebMode::bubble && !(m_bubbleBarred && m_bubbleBarred->get()));
}

QString WebHostService::url() const { return m_args.get().value(QStringLiteral("value")).toString(); }

QString WebHostService::host() const {
    const QUrl u(url());
    return u.isValid() ? u.host().toLower() : QString();
}

// The mode is set last, so its listeners already find the new arguments, an empty shot and the
// raised view number.
void WebHostService::open(const QVariantMap& args) {
    m_args.set(args);
    m_shot.set(QByteArray());
    m_viewSeq.set(m_viewSeq.get() + 1);
    m_mode.set(WebMode::page);
}

void WebHostService::minimize(const QByteArray& picture) {
    if (m_mode.get() != WebMode::page) return;
    if (m_claimBubble) m_claimBubble();
    m_shot.set(picture);
    // The mode becomes bubble before the page is popped, so code run by the pop sees a minimised
    // page and not an open one.
    m_mode.set(WebMode::bubble);
    if (closePage) {
        // The page may clear closePage while it is being popped; calling a copy keeps the running
        // function alive.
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

// A late release from an older page is ignored: if page 1 and then page 2 claim, releasePage(1)
// changes nothing and only releasePage(2) clears the claim.
void WebHostService::releasePage(int number) {
    if (number == m_pageSeq) m_claimed.set(false);
}

// A null factory makes nothing, but a profile made earlier is still returned.
std::shared_ptr<WebProfile> WebHostService::profile(WebViewFactory* factory) {
    if (!m_profile && factory) m_profile = factory->newProfile();
    return m_profile;
}

namespace web_host_router_detail {

WebHostRouterPorts withDefaults(WebHostRouterPorts p) {
    if (!p.pushWebPage) p.pushWebPage = [] {};
    if (!p.back) p.back = [] { safeBack(routePath(RouteId::home)); };
    return p;
}

}  // namespace web_host_router_detail

WebHostRouter::WebHostRouter(WebHostService* host, WebHostRouterPorts ports, QObject* parent)
    : QObject(parent), m_host(host), m_ports(web_host_router_detail::withDefaults(std::move(ports))) {}

// The page is pushed last, when host and controller already hold its arguments.
void WebHostRouter::open(const QVariantMap& args) {
    m_host->open(args);
    m_host->ctrl().load(args);
    m_ports.pushWebPage();
}

void WebHostRouter::minimize() {
    if (m_host->mode().get() != WebMode::page) return;
    // The picture is taken while the page is still open. If that fails, the bubble gets the shot
    // stored before, which is empty when none was taken since open.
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

void WebHostRouter::closeBubble() {
    if (m_host->mode().get() == WebMode::bubble) close();
}

void WebHostRouter::endSession() {
    close();
    m_host->dropProfile();
}

void WebHostRouter::closeFromCapsule() { m_ports.back(); }

// Encodes the picture as PNG in memory and stores it only once that has succeeded, so a failure
// cannot leave half a picture.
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

}  // namespace zk
