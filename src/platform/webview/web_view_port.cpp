#include "platform/webview/web_view_port.h"

#include "platform/trusted_module.h"

#include <QDebug>
#include <QFile>
#include <QPluginLoader>

namespace zk {

namespace web_view_port_detail {

constexpr const char* kModuleName = "zk_webview.so";

WebViewFactory*& factory() {
    static WebViewFactory* loadedFactory = nullptr;
    return loadedFactory;
}

WebViewFactory* load() {
    QStringList dirs;
#ifdef ZK_WEBVIEW_INSTALL_DIR
    dirs << QStringLiteral(ZK_WEBVIEW_INSTALL_DIR);
#endif
#ifdef ZK_WEBVIEW_MODULE_DIR
    dirs << QStringLiteral(ZK_WEBVIEW_MODULE_DIR);
#endif
    const QStringList candidates = moduleCandidates(kModuleName, dirs);
    QStringList reasons;
    for (const QString& path : std::as_const(candidates)) {
        if (!QFile::exists(path)) continue;
        QString why;
        if (!trustedModuleFile(path, &why)) {
            reasons << path + QStringLiteral(": ") + why;
            continue;
        }
        QPluginLoader loader(path);
        loader.setLoadHints(QLibrary::PreventUnloadHint);
        QObject* root = loader.instance();
        if (auto* f = qobject_cast<WebViewFactory*>(root)) return f;
        reasons << path + QStringLiteral(": ") + (root ? QStringLiteral("not a web view module") : loader.errorString());
    }
    if (reasons.isEmpty()) reasons << QStringLiteral("%1 not found").arg(QLatin1String(kModuleName));
    qWarning().noquote() << "web: no web view:" << reasons.join(QStringLiteral("; "));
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
