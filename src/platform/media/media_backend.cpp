#include "platform/media/media_backend.h"

#include "platform/trusted_module.h"

#include <QDebug>
#include <QFile>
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
    const QStringList candidates = moduleCandidates(kModuleName, dirs);
    QStringList reasons;
    for (const QString& path : std::as_const(candidates)) {
        if (!QFile::exists(path)) continue;
        QString why;
        if (!trustedModuleFile(path, &why)) {
            reasons << path + QStringLiteral(": ") + why;
            continue;
        }
        QLibrary library(path);
        library.setLoadHints(QLibrary::PreventUnloadHint);
        if (!library.load()) {
            reasons << library.errorString();
            continue;
        }
        auto entry = reinterpret_cast<ZkMediaBackendEntry>(library.resolve("zk_media_backend"));
        if (MediaBackend* backend = entry ? entry() : nullptr) {
            loaded() = true;
            return backend;
        }
        reasons << path + QStringLiteral(": no entry point");
    }
    if (reasons.isEmpty()) reasons << QStringLiteral("%1 not found").arg(QLatin1String(kModuleName));
    qWarning().noquote() << "media: no video or camera backend:" << reasons.join(QStringLiteral("; "));
    return nullptr;
}

}  // namespace media_backend_detail

MediaBackend* mediaBackend() {
    static MediaBackend* backend = media_backend_detail::load();
    return backend;
}

bool mediaBackendLoaded() { return media_backend_detail::loaded(); }

}  // namespace zk
