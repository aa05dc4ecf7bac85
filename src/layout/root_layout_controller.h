// Controllers of the root layout and the home shell: plain controllers, as
// neither has chrome of its own.
#pragma once

#include "core/controller/base_controller.h"

namespace zk {

class RootLayoutController : public BaseController {
    Q_OBJECT
public:
    using BaseController::BaseController;
};

class HomeLayoutController : public BaseController {
    Q_OBJECT
public:
    using BaseController::BaseController;
};

}  // namespace zk
