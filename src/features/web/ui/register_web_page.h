#pragma once

namespace zk {

// "/web": the page over the registered web host router.
void registerWebPage();

}  // namespace zk
