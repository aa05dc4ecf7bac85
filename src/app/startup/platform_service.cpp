#include "app/startup/platform_service.h"

#include "platform/platform_pc.h"

#include <stdexcept>

namespace zk {

PlatformService::PlatformService(PlatformPC::Ports ports, QObject* parent)
    : QObject(parent), m_ports(std::move(ports)) {}

void PlatformService::onInit() {
    if (!m_pf) setPf(newPlatform(std::move(m_ports), this));
}

void PlatformService::setPf(PlatformPC* pf) {
    if (m_pf) throw std::logic_error("pf is already set");
    m_pf = pf;
}

PlatformPC& PlatformService::pf() const {
    if (!m_pf) throw std::logic_error("pf is not set yet");
    return *m_pf;
}

SqliteLocalDatabase& StorageService::db() {
    to();  // throws while storage is not open
    return PlatformService::to().pf().db();
}

}  // namespace zk
