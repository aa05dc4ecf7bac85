// The route "/admin/sys/chain_nodes": the page builds its own model over a
// new API per visit, and disposes it when it goes.
#pragma once

#include "features/staff/sys_chain/sys_chain_page_state.h"

#include <functional>
#include <memory>

namespace zk {

struct SysChainPagesDeps {
    // Read per visit: the step-up dialog joins after the registration.
    std::function<SysChainApiDeps()> api;
    SysChainPageDeps page;
    // A transient error text (an error toast).
    std::function<void(QString)> onError;
};

void registerSysChainPages(std::shared_ptr<SysChainPagesDeps> deps);

// The page over its deps, for the route and for tests.
QWidget* makeSysChainPage(const SysChainPagesDeps& deps, QWidget* parent = nullptr);

}  // namespace zk
