// What the app needs of an embedded browser, behind plain interfaces. The
// module that implements them (zk_webview, built from engine/) is a Qt plugin
// loaded the first time a web page is shown, so a start that shows no web page
// never maps the browser engine.
//
// Only these abstract types and Qt's own classes cross the module boundary.
#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class QWidget;

namespace zk {

// What one embedded view reports, on the UI thread. Any member may be empty.
struct WebViewCallbacks {
    std::function<void(const QUrl& url)> loadStarted;
    std::function<void(int percent)> progress;
    // ok is false for a failed or stopped load.
    std::function<void(const QUrl& url, bool ok)> loadFinished;
    std::function<void(const QString& title)> titleChanged;
    // A failed load: the address, the error's kind and its text.
    std::function<void(const QUrl& url, const QString& kind, const QString& description)> error;
    // Whether the view may follow a navigation; true when empty.
    std::function<bool(const QUrl& url, bool mainFrame)> navigation;
};

// Cookies, storage and cache of the views made over it, kept in memory only
// and gone with the last view that uses it.
class WebProfile {
public:
    virtual ~WebProfile() = default;
};

// One embedded browser view.
class EmbeddedWebView {
public:
    virtual ~EmbeddedWebView() = default;
    // The widget to place; owned by this view.
    virtual QWidget* widget() = 0;
    virtual void load(const QUrl& url) = 0;
    virtual void reload() = 0;
    // Paused: the page's timers and scripts stop (the view must be hidden for
    // that; a pause asked while visible waits for the hide).
    virtual void setPaused(bool paused) = 0;
    virtual bool paused() const = 0;
    // A picture of what the view shows; null when it cannot be taken.
    virtual QImage grab() = 0;
    virtual QUrl url() const = 0;
    virtual QString title() const = 0;
};

class WebViewFactory {
public:
    virtual ~WebViewFactory() = default;
    // A new profile that keeps nothing on disk.
    virtual std::shared_ptr<WebProfile> newProfile() = 0;
    // A view over profile (which it keeps alive), reporting to callbacks.
    virtual std::unique_ptr<EmbeddedWebView> createView(std::shared_ptr<WebProfile> profile,
                                                        WebViewCallbacks callbacks, QWidget* parent) = 0;
};

// The factory of the loaded module; null when it cannot be loaded (the reason
// is logged once per attempt).
WebViewFactory* webViewFactory();
// Whether the module has been loaded in this process.
bool webViewLoaded();

}  // namespace zk

#define ZkWebViewFactory_iid "zk.WebViewFactory/1"
Q_DECLARE_INTERFACE(zk::WebViewFactory, ZkWebViewFactory_iid)
