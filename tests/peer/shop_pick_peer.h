// What a test gives a product of the marketplace to pick from: option groups,
// combo groups and inputs merged into its detail answer (a JSON merge patch
// over the detail's value). It stands in front of the detail answer that was
// installed before it, so other scripts of that answer stay in force.
#pragma once

#include "core/json.h"
#include "peer/test_peer.h"

#include <QHash>
#include <QString>

namespace zk::peer {

class ShopPickPeer {
public:
    // After the marketplace's own paths.
    void install(TestPeer& api);
    // patch is merged into the product's detail from the next answer on.
    void give(const QString& merchantid, const QString& productid, Json patch);

private:
    QHash<QString, Json> m_patches;  // "merchantid:productid" -> merge patch
};

}  // namespace zk::peer
