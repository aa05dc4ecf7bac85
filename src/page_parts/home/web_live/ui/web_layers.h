// The web host's layers over the pages, each filling the window's page area
// and taking pointer events only where it draws: the live web view placed on
// the web page's rectangle and its chrome (load progress and the capsule); the
// minimised page's bubble is among the bubbles (page_parts/home/bubbles). The app
// adds them through RootWindow::addFloatingLayer, live, chrome, then the
// bubbles, which is their stacking order: none of them raises itself.
#pragma once

#include "services/home/web_host/web_capsule.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class QToolButton;

namespace zk {

class EmbeddedWebView;
class WebHostRouter;
class WebHostService;
class WebViewFactory;

class WebController;

// The window holding the layers is not the host's: either may go first. A
// layer whose host is gone shows nothing, and drops its view without telling
// a controller that went with the host.
class WebLiveLayer : public QWidget {
    Q_OBJECT
public:
    // factory: null loads the web view module on first use.
    WebLiveLayer(WebHostService* host, WebViewFactory* factory = nullptr, QWidget* parent = nullptr);
    ~WebLiveLayer() override;

    EmbeddedWebView* view() const { return m_view.get(); }
    // The view's rectangle in this layer.
    QRect viewRect() const;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void sync();
    void build();
    void destroyView();
    void place();

    QPointer<WebHostService> m_host;
    WebViewFactory* m_factory;
    // The controller the view was announced to.
    QPointer<WebController> m_viewCtrl;
    std::unique_ptr<EmbeddedWebView> m_view;
    int m_viewSeq = -1;
};

// The capsule: "more", "web_float" and "close" on a rounded bar, dragged by its bar.
class WebCapsule : public QWidget {
    Q_OBJECT
public:
    WebCapsule(WebHostRouter* router, QWidget* parent = nullptr);

    std::function<void(QPointF delta)> onDrag;
    std::function<void()> onDragEnd;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    std::optional<QPointF> m_last;
};

class WebChromeLayer : public QWidget {
    Q_OBJECT
public:
    WebChromeLayer(WebHostRouter* router, QWidget* parent = nullptr);

    WebCapsule* capsule() const { return m_capsule; }
    // Where the capsule sits relative to the page's top-left corner.
    QPointF capsulePos() const { return m_drawn; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void sync();
    QRect pageRect() const;
    CapsuleArea area() const;

    QPointer<WebHostService> m_host;
    WebCapsule* m_capsule;
    std::optional<CapsuleRest> m_rest;
    std::optional<QPointF> m_drag;
    QPointF m_drawn;
    bool m_wasShown = false;
};

}  // namespace zk
