// Puts the pages built so far (shells, splash, feature-off) into the route tree;
// every other route shows the "not available yet" page until its feature lands.
#pragma once

namespace zk {

void registerFoundationPages();

}  // namespace zk
