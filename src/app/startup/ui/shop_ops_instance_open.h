// The approval links of the shop operations pages: their instance's page.
#pragma once

#include <QString>

namespace zk {

class FlowDetailPages;

// The pages are plain pages over the shells and the instance page a route
// under them: the page closes first (after the tap that asked), else the
// instance opens out of sight. what: the label of a failure in the log.
void openShopOpsInstance(FlowDetailPages* pages, QString instid, QString what);

}  // namespace zk
