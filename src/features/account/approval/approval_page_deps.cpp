#include "features/account/approval/approval_page_deps.h"

#include "layout/page_chrome.h"
#include "layout/shell_controller.h"

namespace zk {

PageChrome& approvalChrome(const ApprovalPageDeps& deps, std::unique_ptr<ShellChrome>& own) {
    if (deps.chrome) return *deps.chrome;
    if (!own) own = deps.shell ? deps.shell->pageChrome() : std::make_unique<ShellChrome>();
    return *own;
}

}  // namespace zk
