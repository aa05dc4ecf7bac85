// The web view module over Qt WebEngine: the plugin object handing out
// off-the-record profiles and views. Built as its own module and loaded on
// first use (web_view_port.h); nothing outside this folder includes it.
#pragma once

#include "platform/webview/web_view_port.h"

#include <QObject>
#include <QPointer>
#include <QWebEnginePage>

class QWebEngineProfile;
class QWebEngineView;

namespace zk {

// A page that asks the app before following a navigation.
class GuardedWebPage : public QWebEnginePage {
    Q_OBJECT
public:
    GuardedWebPage(QWebEngineProfile* profile, std::function<bool(const QUrl&, bool)> decide, QObject* parent);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;

private:
    std::function<bool(const QUrl&, bool)> m_decide;
};

class WebEngineModule : public QObject, public WebViewFactory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ZkWebViewFactory_iid)
    Q_INTERFACES(zk::WebViewFactory)
public:
    WebEngineModule();
    std::shared_ptr<WebProfile> newProfile() override;
    std::unique_ptr<EmbeddedWebView> createView(std::shared_ptr<WebProfile> profile, WebViewCallbacks callbacks,
                                                QWidget* parent) override;
};

}  // namespace zk
