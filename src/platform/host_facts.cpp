#include "platform/host_facts.h"
#include "core/registry.h"

#include <QSysInfo>

namespace zk {

namespace host_facts_detail {
struct VideoBackendSlotSlot {
    bool value = true;
};
bool& videoBackendSlot() { return findOrPut<VideoBackendSlotSlot>().value; }
}  // namespace host_facts_detail

bool desktopVideoBackendAvailable() { return host_facts_detail::videoBackendSlot(); }
void setDesktopVideoBackendAvailable(bool on) { host_facts_detail::videoBackendSlot() = on; }

QCoro::Task<bool> hostHasOfficialGoogleServices() { co_return true; }

QCoro::Task<QString> hostArch() {
    static const QString arch = QSysInfo::buildCpuArchitecture();
    co_return arch;
}

Json withHostPlatform(const Json& map) {
    Json out = map.is_object() ? map : Json::object();
    out["platform"] = hostPlatformName().toStdString();
    return out;
}

int layoutTypeOf(const QSize& size) {
    if (hostHandshakeDeviceType == 2 && std::min(size.width(), size.height()) >= 600) return 4;
    return hostHandshakeDeviceType;
}

}  // namespace zk
