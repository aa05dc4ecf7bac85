// Puts the system messages page and its binding under "/main/sys_msg"; the
// window phase calls it before the route tree is first read.
#pragma once

#include "features/chat/sys_msg/sys_msg_controller.h"

#include <functional>
#include <memory>

class QWidget;

namespace zk {

// deps: what each visit's controller is built with. The reveal dialog and the
// refresh icon are the page's own when left empty.
void registerSysMsgPage(std::shared_ptr<const SysMsgDeps> deps);
// One visit's controller as the page makes it (the page's own dialog and icon
// where deps leave them empty), for pages that show the system messages inside them.
std::unique_ptr<SysMsgController> makeSysMsgController(SysMsgDeps deps);
// The system messages page over the controller the route bound, for a page
// that shows it inside; onCount hears 1 while an approval waits, else 0.
// None without a bound controller.
QWidget* makeSysMsgTab(QWidget* parent, std::function<void(int)> onCount);

// The reveal dialog: the tip, the account and the authenticator code of the
// signed-in account sn (its own authenticator offers the code).
QCoro::Task<std::optional<std::pair<QString, QString>>> askRevealDialog(SysMsgInfo msg, QString sn, TimeSource time);

}  // namespace zk
