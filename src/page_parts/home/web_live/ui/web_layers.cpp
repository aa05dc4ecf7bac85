/*
 * Keeps the embedded web view and its chrome over the rectangle the host reports for the web page,
 * in window coordinates. Changes to the host's values lead to each layer's sync(): the live layer
 * gathers them into one run on the next turn, the chrome layer runs at once. The live layer
 * builds, replaces or drops the view and passes the view's callbacks to the host's controller. The
 * capsule reports drag movements only; the chrome layer turns them into a place, snaps it on
 * release and stores it. Both layers cut themselves down with a mask, so clicks elsewhere reach
 * the pages below.
 */
#include "page_parts/home/web_live/ui/web_layers.h"

#include "core/translator.h"
#include "platform/webview/web_view_port.h"
#include "services/home/web_host/web_controller.h"
#include "services/home/web_host/web_host_service.h"
#include "themes/theme_color.h"
#include "themes/themes.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/pull_refresh.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace zk {

namespace web_layers_detail {

const ThemeColor& colors() { return presentThemeColor(); }

// Runs fn once on the next turn, however often it is asked for meanwhile.
void coalesce(QObject* owner, bool* pending, std::function<void()> fn) {
    // The flag must live until the timer fires; the live layer's fn holds a shared pointer to it
    // for that reason. With owner as the timer's context, nothing runs once owner is destroyed.
    if (*pending) return;
    *pending = true;
    QTimer::singleShot(0, owner, [pending, fn = std::move(fn)] {
        *pending = false;
        // The flag is already cleared here, so a change made by fn itself can ask for another
        // turn.
        fn();
    });
}

// The page's rectangle in layer's coordinates.
QRect pageIn(const QWidget* layer, const QRect& bounds) {
    const QWidget* w = layer->window();
    // For a layer 40 below the window's top, a page at y 100 in the window lands at y 60 in the
    // layer. A layer that is its own window needs no mapping.
    const QPoint topLeft = w && w != layer ? layer->mapFrom(w, bounds.topLeft()) : bounds.topLeft();
    // Empty bounds still give a rectangle of 1 × 1.
    return QRect(topLeft, QSize(std::max(1, bounds.width()), std::max(1, bounds.height())));
}

QToolButton* capsuleButton(const QString& name, const QString& key, AppIcon icon, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setAutoRaise(true);
    b->setFixedSize(48, 48);
    b->setIcon(AppIcons::icon(icon, colors().primary(), 20));
    b->setIconSize(QSize(20, 20));
    b->setAccessibleName(zk::tr(key));
    b->setToolTip(zk::tr(key));
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

}  // namespace web_layers_detail

// --- live layer -------------------------------------------------------------


WebLiveLayer::WebLiveLayer(WebHostService* host, WebViewFactory* factory, QWidget* parent)
    : QWidget(parent), m_host(host), m_factory(factory) {
    setObjectName(QStringLiteral("web_live_layer"));
    hide();
    auto pendingFlag = std::make_shared<bool>(false);
    auto again = [this, pendingFlag](const auto&) {
        web_layers_detail::coalesce(this, pendingFlag.get(), [this, pendingFlag] { sync(); });
    };
    // The host is used without a check here and must exist at construction; later uses go through
    // the guarded pointer.
    m_host->mode().changes(this, std::function<void(const WebMode&)>(again));
    m_host->viewSeq().changes(this, std::function<void(const int&)>(again));
    m_host->bounds().changes(this, std::function<void(const QRect&)>(again));
    m_host->liveVisible().changes(this, std::function<void(const bool&)>(again));
}

// The controller has to hear that the view goes while the view still exists, so this can't be left
// to the members' own destruction.
WebLiveLayer::~WebLiveLayer() { destroyView(); }

QRect WebLiveLayer::viewRect() const {
    return m_host ? web_layers_detail::pageIn(this, m_host->bounds().get()) : QRect();
}

void WebLiveLayer::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    place();
}

void WebLiveLayer::sync() {
    if (!m_host || m_host->mode().get() == WebMode::none) {
        // Without a page the view is destroyed, not merely hidden as it is further down when only
        // liveVisible is false.
        destroyView();
        hide();
        return;
    }
    // A view built at sequence 3 is replaced once the host reports 4. If no view could be made,
    // m_view stays null and the next sync tries again.
    if (!m_view || m_viewSeq != m_host->viewSeq().get()) {
        destroyView();
        // Making a view may hold the UI thread for a second (the engine's first
        // start): the page's frame and its loading bar reach the screen first,
        // rather than the page before it.
        if (QWidget* w = window(); w && w->isVisible()) w->repaint();
        build();
    }
    // Placed before it is shown, so the view does not appear at an old rectangle first.
    place();
    if (m_host->liveVisible().get() && m_view) {
        show();
        m_view->widget()->show();
    } else {
        // Kept alive, out of sight and deaf to pointers.
        hide();
    }
}

void WebLiveLayer::build() {
    m_viewSeq = m_host->viewSeq().get();
    WebViewFactory* factory = m_factory ? m_factory : webViewFactory();
    if (!factory) return;
    WebController* ctrl = &m_host->ctrl();
    // The callbacks may come after the controller is gone, so each checks this guarded pointer
    // first.
    QPointer<WebController> c(ctrl);
    WebViewCallbacks cb;
    cb.loadStarted = [c](const QUrl& u) {
        if (c) c->onLoadStart(u);
    };
    cb.progress = [c](int p) {
        if (c) c->onProgressChanged(p);
    };
    // The success flag is dropped: the controller gets onLoadStop either way, and failures reach
    // it through the error callback.
    cb.loadFinished = [c](const QUrl& u, bool) {
        if (c) c->onLoadStop(u);
    };
    cb.titleChanged = [c](const QString& t) {
        if (c) c->onTitleChanged(t);
    };
    cb.error = [c](const QUrl& u, const QString& kind, const QString& text) {
        if (c) c->onReceivedError(u, kind, text);
    };
    cb.navigation = [c](const QUrl& u, bool mainFrame) { return c ? c->shouldOverrideUrlLoading(u, mainFrame) : false; };
    m_view = factory->createView(m_host->profile(factory), std::move(cb), this);
    if (!m_view) return;
    m_view->widget()->setObjectName(QStringLiteral("web_view"));
    // Remembered apart from the host, so destroyView() tells this very controller, or nobody if it
    // has gone with the host.
    m_viewCtrl = ctrl;
    // Announced before the first load, so the controller already knows the view when the loading
    // callbacks start.
    ctrl->onWebViewCreated(m_view.get());
    const QString url = ctrl->url().get();
    if (!url.isEmpty()) m_view->load(QUrl(url));
}

void WebLiveLayer::destroyView() {
    if (!m_view) return;
    // Must come before the reset below, while the pointer passed is still valid.
    if (m_viewCtrl) m_viewCtrl->onWebViewGone(m_view.get());
    m_viewCtrl = nullptr;
    m_view.reset();
    m_viewSeq = -1;
}

void WebLiveLayer::place() {
    const QRect r = viewRect();
    // The layer fills the whole page area; without the mask it would take clicks meant for what
    // lies outside the web page.
    setMask(QRegion(r));
    if (m_view && m_view->widget()) m_view->widget()->setGeometry(r);
}

// --- capsule ----------------------------------------------------------------

WebCapsule::WebCapsule(WebHostRouter* router, QWidget* parent) : QWidget(parent) {
    namespace d = web_layers_detail;
    setObjectName(QStringLiteral("web_capsule_dock"));
    setFixedSize(int(kCapsuleWidth), int(kCapsuleHeight));
    setProperty(PullRefresh::kTakesDrag, true);  // dragged about the page
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* more = d::capsuleButton(QStringLiteral("web_more"), QStringLiteral("more"), AppIcon::more, this);
    auto* floatBtn =
        d::capsuleButton(QStringLiteral("web_float"), QStringLiteral("web_float"), AppIcon::fullscreenExit, this);
    auto* close = d::capsuleButton(QStringLiteral("web_close"), QStringLiteral("close"), AppIcon::close, this);
    row->addWidget(more);
    row->addStretch();
    row->addWidget(floatBtn);
    row->addStretch();
    row->addWidget(close);
    QPointer<WebHostRouter> r(router);
    connect(more, &QToolButton::clicked, this, [r] {
        if (r && r->host().ctrl().onMore) {
            // A copy is called, so a handler that replaces or clears onMore does not destroy the
            // function while it runs.
            auto action = r->host().ctrl().onMore;
            action();
        }
    });
    connect(floatBtn, &QToolButton::clicked, this, [r] {
        if (r) r->minimize();
    });
    connect(close, &QToolButton::clicked, this, [r] {
        if (r) r->closeFromCapsule();
    });
}

void WebCapsule::paintEvent(QPaintEvent*) {
    const ThemeColor& c = web_layers_detail::colors();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor card = palette().color(QPalette::Base);
    card.setAlphaF(0.7);
    p.setBrush(card);
    p.setPen(QPen(c.divider(), 0.5));
    // The bar runs from y 8.5 to 39.5, lower than the 48-pixel buttons, whose tap areas therefore
    // reach beyond it.
    p.drawRoundedRect(QRectF(0.5, 8.5, width() - 1, 31), 16, 16);
    // Hairline dividers between the three buttons.
    p.setPen(QPen(c.divider(), 0.5));
    const double third = width() / 3.0;
    p.drawLine(QPointF(third, 15), QPointF(third, 33));
    p.drawLine(QPointF(2 * third, 15), QPointF(2 * third, 33));
}

void WebCapsule::mousePressEvent(QMouseEvent* e) {
    // Global positions are needed because the capsule moves under the pointer; local ones would
    // shift with it. Left presses on the buttons are taken by the buttons, so a drag starts on the
    // bar between them.
    if (e->button() == Qt::LeftButton) m_last = e->globalPosition();
}

void WebCapsule::mouseMoveEvent(QMouseEvent* e) {
    if (!m_last) return;
    // The step since the last event, not since the press: global x 100, 104, 110 reports 4, then
    // 6.
    const QPointF delta = e->globalPosition() - *m_last;
    m_last = e->globalPosition();
    if (onDrag) onDrag(delta);
}

void WebCapsule::mouseReleaseEvent(QMouseEvent*) {
    if (!m_last) return;
    m_last.reset();
    if (onDragEnd) onDragEnd();
}

// --- chrome layer -----------------------------------------------------------

WebChromeLayer::WebChromeLayer(WebHostRouter* router, QWidget* parent)
    : QWidget(parent), m_host(&router->host()), m_capsule(new WebCapsule(router, this)) {
    setObjectName(QStringLiteral("web_chrome_layer"));
    hide();
    m_capsule->onDrag = [this](QPointF delta) {
        // The first step starts from the drawn place, later ones from the clamped drag place.
        m_drag = clampCapsule(m_drag.value_or(m_drawn) + delta, area());
        sync();
    };
    m_capsule->onDragEnd = [this] {
        // A press released without a move also ends here with no drag place, and then nothing is
        // snapped or stored.
        if (!m_drag) return;
        m_rest = snapCapsule(*m_drag, area());
        // Cleared before sync(), which would otherwise go on drawing the drag place instead of the
        // snapped one.
        m_drag.reset();
        WebCapsulePrefs::write(m_rest->right, m_rest->top);
        sync();
    };
    auto again = [this](const auto&) { sync(); };
    m_host->liveVisible().changes(this, std::function<void(const bool&)>(again));
    m_host->bounds().changes(this, std::function<void(const QRect&)>(again));
    m_host->ctrl().progress().changes(this, std::function<void(const double&)>(again));
}

QRect WebChromeLayer::pageRect() const {
    return m_host ? web_layers_detail::pageIn(this, m_host->bounds().get()) : QRect();
}

CapsuleArea WebChromeLayer::area() const {
    // Left in window coordinates, unlike pageRect(), because the area is worked out against the
    // window's size.
    const QRect b = m_host ? m_host->bounds().get() : QRect();
    const QWidget* w = window();
    return webCapsuleArea(QRectF(b), w ? QSizeF(w->size()) : QSizeF(b.size()));
}

void WebChromeLayer::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // Only re-placed here: hiding from within a resize that is part of a
    // showing leaves the layer counted as visible.
    if (m_host && m_host->liveVisible().get()) sync();
}

void WebChromeLayer::sync() {
    const bool shown = m_host && m_host->liveVisible().get();
    if (!shown) {
        m_wasShown = false;
        // Hiding in mid-drag drops the drag without storing it.
        m_drag.reset();
        hide();
        return;
    }
    // Each showing reads the stored place anew.
    if (!m_wasShown) m_rest = WebCapsulePrefs::read();
    m_wasShown = true;
    const CapsuleArea a = area();
    // Worked out afresh from the current area each time, so the capsule follows changes of the
    // page or window size. A drag in progress goes before the resting place.
    m_drawn = m_drag ? clampCapsule(*m_drag, a) : restingCapsule(m_rest, a);
    const QRect page = pageRect();
    // With the page at (0, 60), a drawn place of (220.4, 8.6) puts the capsule at (220, 69). Only
    // the move is rounded; m_drawn keeps its fractions.
    m_capsule->move(page.topLeft() + m_drawn.toPoint());
    QRegion mask(m_capsule->geometry());
    // The progress strip belongs to the mask only while loading; afterwards its three pixel rows
    // go back to the page.
    if (m_host->ctrl().progress().get() < 1.0) mask += QRect(page.left(), page.top(), page.width(), 3);
    setMask(mask);
    show();
    // A progress change may leave the mask as it was, so the repaint is asked for explicitly.
    update();
}

void WebChromeLayer::paintEvent(QPaintEvent*) {
    if (!m_host) return;
    const double progress = m_host->ctrl().progress().get();
    if (progress >= 1.0) return;
    const QRect page = pageRect();
    const QColor c = web_layers_detail::colors().primary();
    QColor track = c;
    track.setAlphaF(0.12);
    QPainter p(this);
    p.fillRect(QRect(page.left(), page.top(), page.width(), 3), track);
    // At progress 0.25 a page 400 wide gets a solid bar of 100 over the faint full-width track.
    p.fillRect(QRectF(page.left(), page.top(), page.width() * std::clamp(progress, 0.0, 1.0), 3), c);
}

}  // namespace zk
