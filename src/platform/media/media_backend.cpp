#include "platform/media/media_backend.h"

#include "platform/trusted_module.h"

#include <QDebug>
#include <QLibrary>

namespace zk {

namespace media_backend_detail {

constexpr const char* kModuleName = "zk_media_qt.so";

bool& loaded() {
    static bool value = false;
    return value;
}

MediaBackend* load() {
    QStringList dirs;
#ifdef ZK_MEDIA_INSTALL_DIR
    dirs << QStringLiteral(ZK_MEDIA_INSTALL_DIR);
#endif
#ifdef ZK_MEDIA_MODULE_DIR
    dirs << QStringLiteral(ZK_MEDIA_MODULE_DIR);
#endif
    MediaBackend* found = nullptr;
    auto open = [&found](const QString& path, QString* why) {
        QLibrary library(path);
        library.setLoadHints(QLibrary::PreventUnloadHint);
        if (!library.load()) {
            *why = library.errorString();
            return false;
        }
        auto entry = reinterpret_cast<ZkMediaBackendEntry>(library.resolve("zk_media_backend"));
        found = entry ? entry() : nullptr;
        if (!found) *why = QStringLiteral("no entry point");
        return found != nullptr;
    };
    QString failures;
    if (loadTrustedModule(kModuleName, dirs, open, &failures)) {
        loaded() = true;
        return found;
    }
    qWarning().noquote() << "media: no video or camera backend:" << failures;
    return nullptr;
}

}  // namespace media_backend_detail

MediaBackend* mediaBackend() {
    static MediaBackend* backend = media_backend_detail::load();
    return backend;
}

bool mediaBackendLoaded() { return media_backend_detail::loaded(); }

}  // namespace zk
