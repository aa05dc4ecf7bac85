// "/admin/dict" and the editor page it pushes for one dictionary.
#pragma once

#include "features/staff/admin_console/admin_dict_controller.h"

namespace zk {

struct AdminDictPagesDeps {
    AdminRepository* repository = nullptr;
    // The editor's reach beyond the console: step-up, the flow engine and the
    // app's dictionary copy (AdminDictEditDeps; its dict, sheets and questions are set here).
    AdminDictEditDeps editor;
};

// Before the route tree is first read.
void registerAdminDictPages(AdminDictPagesDeps deps);

}  // namespace zk
