// The admin console's routes: "/admin/notice" with its editor, "/admin/apps".
#pragma once

#include <QString>

#include <functional>

#include <qcoro/qcorotask.h>

namespace zk {

class AdminRepository;

struct AdminConsolePagesDeps {
    AdminRepository* repository = nullptr;
    std::function<QString()> appLang;  // a new notice's language
    // Hands a web address to the desktop's browser.
    std::function<QCoro::Task<bool>(QString url)> openUrl;
};

void registerAdminConsolePages(AdminConsolePagesDeps deps);

}  // namespace zk
