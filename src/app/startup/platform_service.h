// Registry holders through which the app reaches the host: the host-platform
// object, and the marker that local storage is open.
#pragma once

#include "core/registry.h"
#include "platform/platform_pc.h"

#include <QObject>

namespace zk {

class SqliteLocalDatabase;

class PlatformService : public QObject, public Lifecycle {
    Q_OBJECT
public:
    // ports: what the host object is made with (the device-id deriver, the secure store).
    explicit PlatformService(PlatformPC::Ports ports = {}, QObject* parent = nullptr);
    // Creates the host-platform object.
    void onInit() override;
    // The host-platform object; throws std::logic_error before onInit.
    PlatformPC& pf() const;
    void setPf(PlatformPC* pf);
    static PlatformService& to() { return find<PlatformService>(); }

private:
    PlatformPC::Ports m_ports;
    PlatformPC* m_pf = nullptr;
};

// Registered once the local database is open.
class StorageService : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    static StorageService& to() { return find<StorageService>(); }
    static SqliteLocalDatabase& db();
};

}  // namespace zk
