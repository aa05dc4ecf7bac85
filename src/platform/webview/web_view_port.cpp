/*
 * Loads the browser module on the first webViewFactory call and keeps its factory for later ones.
 * A failed load leaves the shared pointer null, so the next call tries again; webViewLoaded reads
 * that pointer without starting a load.
 */
#include "platform/webview/web_view_port.h"

#include "platform/trusted_module.h"

#include <QDebug>
#include <QPluginLoader>

namespace zk {

namespace web_view_port_detail {

constexpr const char* kModuleName = "zk_webview.so";

WebViewFactory*& factory() {
    static WebViewFactory* loadedFactory = nullptr;
    return loadedFactory;
}

WebViewFactory* load() {
    const QStringList dirs = moduleDirs();
    WebViewFactory* found = nullptr;
    auto open = [&found](const QString& path, QString* why) {
        QPluginLoader loader(path);
        // Keeps the module mapped even if an unload is requested, because the cached factory's
        // code lives in it.
        loader.setLoadHints(QLibrary::PreventUnloadHint);
        QObject* root = loader.instance();
        found = qobject_cast<WebViewFactory*>(root);
        if (!found) *why = root ? QStringLiteral("not a web view module") : loader.errorString();
        return found != nullptr;
    };
    QString failures;
    if (loadTrustedModule(kModuleName, dirs, open, &failures)) return found;
    qWarning().noquote() << "web: no web view:" << failures;
    return nullptr;
}

}  // namespace web_view_port_detail

WebViewFactory* webViewFactory() {
    namespace d = web_view_port_detail;
    if (!d::factory()) d::factory() = d::load();
    return d::factory();
}

bool webViewLoaded() { return web_view_port_detail::factory() != nullptr; }

}  // namespace zk
