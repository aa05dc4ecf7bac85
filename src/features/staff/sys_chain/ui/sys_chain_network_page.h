// Opens the network editor as a full page above the catalogue page, over the
// page's model: for network, or for a new network of net when none is given.
#pragma once

#include "features/staff/sys_chain/sys_chain_page_state.h"

#include <optional>

class QWidget;

namespace zk {

void openSysChainNetwork(QWidget* context, SysChainModel* model, const SysChainPageDeps& deps,
                         std::optional<SysChainNetwork> network, const QString& net);

}  // namespace zk
