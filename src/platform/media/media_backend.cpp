#include "platform/media/media_backend.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QLibrary>

#include <sys/stat.h>
#include <unistd.h>

namespace zk {

namespace media_backend_detail {

constexpr const char* kModuleName = "zk_media_qt.so";

bool& loaded() {
    static bool value = false;
    return value;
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

MediaBackend* load() {
    QStringList candidates;
    if (QCoreApplication::instance())
        candidates << QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(kModuleName);
#ifdef ZK_MEDIA_INSTALL_DIR
    candidates << QStringLiteral(ZK_MEDIA_INSTALL_DIR "/") + QLatin1String(kModuleName);
#endif
#ifdef ZK_MEDIA_MODULE_DIR
    candidates << QStringLiteral(ZK_MEDIA_MODULE_DIR "/") + QLatin1String(kModuleName);
#endif
    QStringList reasons;
    for (const QString& path : std::as_const(candidates)) {
        if (!QFile::exists(path)) continue;
        QString why;
        if (!trustworthy(path, &why)) {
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
