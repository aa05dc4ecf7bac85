/*
 * Looks for an optional module by name, tests the owner and mode of the file and its folder, and
 * then hands the path to a loader. loadTrustedEntry supplies a loader built on QLibrary;
 * loadTrustedModule walks the candidate paths in order and stops at the first that loads. Refused
 * candidates each leave a reason, and the reasons are joined into one text for the caller.
 */
#include "platform/trusted_module.h"

#include <QCoreApplication>
#include <QFile>
#include <QLibrary>

#include <sys/stat.h>
#include <unistd.h>

namespace zk {

bool trustedModuleFile(const QString& path, QString* why) {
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
        // Mode 0644 or 0755 passes; 0664 fails whatever the group is.
        if (st.st_mode & (S_IWGRP | S_IWOTH)) {
            *why = QString::fromLatin1(what) + QStringLiteral(" writable by others");
            return false;
        }
        return true;
    };
    const QByteArray file = QFile::encodeName(path);
    const QByteArray dir = QFile::encodeName(path.section(QLatin1Char('/'), 0, -2));
    // The folder counts too, since whoever may write there can replace the file. The first failure
    // ends the test, so why names the module before its folder.
    return ownedAndClosed(file, "module") && ownedAndClosed(dir, "module folder");
}

QStringList moduleDirs() {
    QStringList dirs;
#ifdef ZK_MODULE_INSTALL_DIR
    dirs << QStringLiteral(ZK_MODULE_INSTALL_DIR);
#endif
#ifdef ZK_MODULE_BUILD_DIR
    dirs << QStringLiteral(ZK_MODULE_BUILD_DIR);
#endif
    return dirs;
}

QStringList moduleCandidates(const char* name, const QStringList& dirs) {
    QStringList candidates;
    if (QCoreApplication::instance())
        candidates << QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(name);
    for (const QString& dir : dirs) candidates << dir + QLatin1Char('/') + QLatin1String(name);
    return candidates;
}

bool loadTrustedModule(const char* name, const QStringList& dirs,
                       const std::function<bool(const QString& path, QString* why)>& open, QString* failures) {
    QStringList reasons;
    for (const QString& path : moduleCandidates(name, dirs)) {
        // A place without the file leaves no reason; a file that is there and refused does.
        if (!QFile::exists(path)) continue;
        QString why;
        if (trustedModuleFile(path, &why) && open(path, &why)) return true;
        reasons << path + QStringLiteral(": ") + why;
    }
    if (reasons.isEmpty()) reasons << QStringLiteral("%1 not found").arg(QLatin1String(name));
    if (failures) *failures = reasons.join(QStringLiteral("; "));
    return false;
}

ModuleEntry loadTrustedEntry(const char* name, const QStringList& dirs, const char* entry, QString* failures) {
    ModuleEntry found = nullptr;
    auto open = [&found, entry](const QString& path, QString* why) {
        QLibrary library(path);
        // Keeps the library mapped after this object is gone, so the function pointer handed out
        // stays valid.
        library.setLoadHints(QLibrary::PreventUnloadHint);
        if (!library.load()) {
            *why = library.errorString();
            return false;
        }
        found = reinterpret_cast<ModuleEntry>(library.resolve(entry));
        if (!found) *why = QStringLiteral("no entry point");
        return found != nullptr;
    };
    return loadTrustedModule(name, dirs, open, failures) ? found : nullptr;
}

}  // namespace zk
