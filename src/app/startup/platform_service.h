// Registry holders through which the app reaches the host: the host-platform
// object, and the marker that local storage is open.
#pragma once

#include "core/registry.h"

#include <QObject>

namespace zk {

class PlatformPC;
class SqliteLocalDatabase;

class PlatformService : public QObject, public Lifecycle {
    Q_OBJECT
public:
    using QObject::QObject;
    // Creates the host-platform object.
    void onInit() override;
    // The host-platform object; throws std::logic_error before onInit.
    PlatformPC& pf() const;
    void setPf(PlatformPC* pf);
    static PlatformService& to() { return find<PlatformService>(); }

private:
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
