// The home pages: the dashboard ("/home/dashboard"), search ("/search") and,
// until the pay area has its own, a pay home page ("/pay/pay_home") that shows
// the pay shortcut card. fillHomePageParts lends the search box and the card
// to the shells' other parts.
#pragma once

namespace zk {

struct ShellParts;

void fillHomePageParts(ShellParts& parts);
void registerHomePages();

}  // namespace zk
