// The routes "/guide/login", "/guide/registrar" and "/guide/reset_password".
#pragma once

#include "features/guide_auth/ui/login_view.h"

namespace zk {

// loginFooter goes below the login page's buttons (none when empty).
void registerGuideAuthPages(LoginView::Footer loginFooter = {});

}  // namespace zk
