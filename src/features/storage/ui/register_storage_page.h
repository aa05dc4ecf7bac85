// Puts the storage page and its binding under "/main/storage"; start-up calls
// it before the route tree is first read.
#pragma once

namespace zk {

void registerStoragePage();

}  // namespace zk
