// The admin console's routes: "/admin/notice" with its editor.
#pragma once

#include <QString>

#include <functional>

namespace zk {

class AdminRepository;

struct AdminConsolePagesDeps {
    AdminRepository* repository = nullptr;
    std::function<QString()> appLang;  // a new notice's language
};

void registerAdminConsolePages(AdminConsolePagesDeps deps);

}  // namespace zk
