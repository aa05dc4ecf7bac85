// The desk ("/admin/flow/todo") and My applications ("/main/my_applications"):
// each visit builds its controller from the deps in the page's route scope.
// Ports left empty get the desk's own sheets and the flow form page.
#pragma once

#include "features/flow/pages/flow_todo_controller.h"
#include "features/flow/pages/my_apps_controller.h"

#include <memory>

namespace zk {

void registerFlowTodoPage(std::shared_ptr<const FlowTodoDeps> deps);
void registerMyAppsPage(std::shared_ptr<const MyAppsDeps> deps);

// deps with every empty sheet and form port filled with the app's.
FlowTodoDeps withFlowTodoSheets(FlowTodoDeps deps);

}  // namespace zk
