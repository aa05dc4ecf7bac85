// Where the running copy listens, apart from the socket code: the launcher
// reads it too, before any networking library is mapped.
#include "app/startup/single_instance.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <unistd.h>

namespace zk {

QString SingleInstance::defaultName() { return QStringLiteral("zemko-%1.sock").arg(::getuid()); }

QString SingleInstance::defaultFolder() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir()) return runtime;
    // Without a runtime folder: a private folder of the app's own (0700).
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    QDir().mkpath(dir);
    QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return dir;
}

}  // namespace zk
