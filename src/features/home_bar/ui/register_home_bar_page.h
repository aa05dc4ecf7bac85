// The home bar's parts of the home shell (the bar, its centre button and the
// first tab) and the editor's page "/main/home_bar". Both need the registered
// HomeBarService.
#pragma once

namespace zk {

struct ShellParts;

void fillHomeBarParts(ShellParts& parts);
void registerHomeBarPage();

}  // namespace zk
