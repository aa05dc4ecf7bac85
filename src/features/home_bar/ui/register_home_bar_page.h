// The home bar's parts of the shells (the bar, its centre button, the first
// tab, the pay bar's scan test) and the editor's page "/main/home_bar". Both
// need the registered HomeBarService.
#pragma once

namespace zk {

struct ShellParts;

void fillHomeBarParts(ShellParts& parts);
void registerHomeBarPage();

}  // namespace zk
