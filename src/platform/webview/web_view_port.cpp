#include "platform/webview/web_view_port.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QPluginLoader>

#include <sys/stat.h>
#include <unistd.h>

namespace zk {

namespace web_view_port_detail {

constexpr const char* kModuleName = "zk_webview.so";

WebViewFactory*& factory() {
    static WebViewFactory* loadedFactory = nullptr;
    return loadedFactory;
}

// Code is loaded only from a file of root or of this user that nobody else
// may change, in a folder nobody else may change.
bool trustworthy(const QString& path, QString* why) {
    auto ownedAndClosed = [why](const QByteArray& native, const char* what) {
        struct stat st {};
        if (::stat(native.constData(), &st) != 0) {
            *why = QString::fromLatin1(what) + QStringLiteral(" missing");
            return false;
        }
        if (st.st_uid != 0 && st.st_uid != ::geteuid()) {
            *why = QString::fromLatin1(what) + QStringLiteral(" of another user");
            return false;
        }
        if (st.st_mode & (S_IWGRP | S_IWOTH)) {
            *why = QString::fromLatin1(what) + QStringLiteral(" writable by others");
            return false;
        }
        return true;
    };
    const QByteArray file = QFile::encodeName(path);
    const QByteArray dir = QFile::encodeName(path.section(QLatin1Char('/'), 0, -2));
    return ownedAndClosed(file, "module") && ownedAndClosed(dir, "module folder");
}

WebViewFactory* load() {
    QStringList candidates;
    if (QCoreApplication::instance())
        candidates << QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(kModuleName);
#ifdef ZK_WEBVIEW_INSTALL_DIR
    candidates << QStringLiteral(ZK_WEBVIEW_INSTALL_DIR "/") + QLatin1String(kModuleName);
#endif
#ifdef ZK_WEBVIEW_MODULE_DIR
    candidates << QStringLiteral(ZK_WEBVIEW_MODULE_DIR "/") + QLatin1String(kModuleName);
#endif
    QStringList reasons;
    for (const QString& path : std::as_const(candidates)) {
        if (!QFile::exists(path)) continue;
        QString why;
        if (!trustworthy(path, &why)) {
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
