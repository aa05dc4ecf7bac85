/*
 * Loads the positioning module on the first request for a source and makes each source through its
 * entry point. The loaded flag is kept apart from that entry, so asking about it never triggers a
 * load.
 */
#include "platform/position/position_backend.h"

#include "platform/trusted_module.h"

#include <QDebug>

namespace zk {

namespace position_backend_detail {

constexpr const char* kModuleName = "zk_position_qt.so";

bool& loaded() {
    static bool value = false;
    return value;
}

ZkPositionSourceEntry load() {
    const QStringList dirs = moduleDirs();
    QString failures;
    auto found =
        reinterpret_cast<ZkPositionSourceEntry>(loadTrustedEntry(kModuleName, dirs, "zk_position_source", &failures));
    if (found) {
        loaded() = true;
        return found;
    }
    qWarning().noquote() << "location: no position source:" << failures;
    return nullptr;
}

}  // namespace position_backend_detail

std::unique_ptr<PositionSource> systemPositionSource() {
    // Initialised once per process, so a failed load is remembered too: later calls return null
    // without another try.
    static const ZkPositionSourceEntry entry = position_backend_detail::load();
    return entry ? std::unique_ptr<PositionSource>(entry()) : nullptr;
}

bool positionModuleLoaded() {
    return position_backend_detail::loaded();
}

}  // namespace zk
