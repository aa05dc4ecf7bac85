// Puts the approval page ("/main/approval?id=") and the QR login page
// ("/main/qr_login", the scanner's arguments {"id"}) with their bindings into
// the route table; the window phase calls it before the route tree is read.
#pragma once

#include "features/account/approval/approval_page_deps.h"

namespace zk {

// deps: what each visit's controller gets (its repository is required, else
// the routes keep their fallback page).
void registerApprovalPages(ApprovalPageDeps deps);

}  // namespace zk
