// The route "/admin/sys/config" with a list controller per visit, and the
// editor of one item as a plain page above the shells.
#pragma once

#include "features/staff/sys_config/sys_config_controller.h"
#include "features/staff/sys_config/sys_config_editor_controller.h"

#include <functional>
#include <memory>

namespace zk {

struct SysConfigPagesDeps {
    std::function<QCoro::Task<Result>()> configs;
    // Read per editor: the step-up dialog joins after the registration.
    std::function<SysConfigEditorDeps()> editor;
    // Opens the editor of an item (the staff consoles' typed point); none: openSysConfigEditor.
    std::function<QCoro::Task<bool>(QString name)> open;
};

void registerSysConfigPages(std::shared_ptr<SysConfigPagesDeps> deps);

// Pushes the editor of the item named; true when it wrote something.
QCoro::Task<bool> openSysConfigEditor(QString name, SysConfigEditorDeps deps);

}  // namespace zk
