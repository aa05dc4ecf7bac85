#include "routing/root_navigator.h"

namespace zk {

namespace root_navigator_detail {
RootNavigator*& slot() {
    static RootNavigator* n = nullptr;
    return n;
}
}  // namespace root_navigator_detail

RootNavigator* RootNavigator::instance() { return root_navigator_detail::slot(); }
void RootNavigator::setInstance(RootNavigator* navigator) { root_navigator_detail::slot() = navigator; }

}  // namespace zk
