// The staff and role pages' side of the demo stores, over the store module's
// state: taking a member out of their location (an update that leaves them no
// role there) ends their work in the store, as the server does, and the
// scripts the pages' tests play with the store's roles.
#pragma once

#include "peer/test_peer.h"

#include <QString>
#include <QStringList>

namespace zk::peer {

class ShopManagePeer;

class ShopStaffPeer {
public:
    // manage must outlive this.
    explicit ShopStaffPeer(ShopManagePeer* manage) : m_manage(manage) {}

    // After the store module: it wraps the module's "/shop/staff/update".
    void install(TestPeer& api);

    // Own roles added until the store lists count of them; the ids added.
    QStringList fillRoles(const QString& merchantid, int count);
    // The id of the store's active role whose English name is name; empty when none.
    QString roleNamed(const QString& merchantid, const QString& name);

private:
    ShopManagePeer* m_manage;
};

}  // namespace zk::peer
