#include "platform/position/position_backend.h"

#include "platform/trusted_module.h"

#include <QDebug>
#include <QLibrary>

namespace zk {

namespace position_backend_detail {

constexpr const char* kModuleName = "zk_position_qt.so";

bool& loaded() {
    static bool value = false;
    return value;
}

ZkPositionSourceEntry load() {
    QStringList dirs;
#ifdef ZK_POSITION_INSTALL_DIR
    dirs << QStringLiteral(ZK_POSITION_INSTALL_DIR);
#endif
#ifdef ZK_POSITION_MODULE_DIR
    dirs << QStringLiteral(ZK_POSITION_MODULE_DIR);
#endif
    ZkPositionSourceEntry found = nullptr;
    auto open = [&found](const QString& path, QString* why) {
        QLibrary library(path);
        library.setLoadHints(QLibrary::PreventUnloadHint);
        if (!library.load()) {
            *why = library.errorString();
            return false;
        }
        found = reinterpret_cast<ZkPositionSourceEntry>(library.resolve("zk_position_source"));
        if (!found) *why = QStringLiteral("no entry point");
        return found != nullptr;
    };
    QString failures;
    if (loadTrustedModule(kModuleName, dirs, open, &failures)) {
        loaded() = true;
        return found;
    }
    qWarning().noquote() << "location: no position source:" << failures;
    return nullptr;
}

}  // namespace position_backend_detail

std::unique_ptr<PositionSource> systemPositionSource() {
    static const ZkPositionSourceEntry entry = position_backend_detail::load();
    return entry ? std::unique_ptr<PositionSource>(entry()) : nullptr;
}

bool positionModuleLoaded() { return position_backend_detail::loaded(); }

}  // namespace zk
