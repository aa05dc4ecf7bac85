/*
 * Fetches the media module's entry point from the module directories once and keeps the outcome
 * for the life of the process, a failure included, so later calls return the same pointer or the
 * same null without searching again.
 */
#include "platform/media/media_backend.h"

#include "platform/trusted_module.h"

#include <QDebug>

namespace zk {

namespace media_backend_detail {

constexpr const char* kModuleName = "zk_media_qt.so";

// Kept apart from the backend pointer, so asking mediaBackendLoaded() doesn't set off the load.
bool& loaded() {
    static bool value = false;
    return value;
}

MediaBackend* load() {
    const QStringList dirs = moduleDirs();
    QString failures;
    auto entry =
        reinterpret_cast<ZkMediaBackendEntry>(loadTrustedEntry(kModuleName, dirs, "zk_media_backend", &failures));
    MediaBackend* found = entry ? entry() : nullptr;
    if (found) {
        loaded() = true;
        return found;
    }
    if (entry) failures = QStringLiteral("the module's entry point gave nothing");
    qWarning().noquote() << "media: no video or camera backend:" << failures;
    return nullptr;
}

}  // namespace media_backend_detail

MediaBackend* mediaBackend() {
    static MediaBackend* backend = media_backend_detail::load();
    return backend;
}

bool mediaBackendLoaded() {
    return media_backend_detail::loaded();
}

}  // namespace zk
