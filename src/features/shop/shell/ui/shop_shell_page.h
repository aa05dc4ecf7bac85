// The shop shell's page "/shop/home" and the shell embedded in the guest shell.
#pragma once

class QWidget;

namespace zk {

struct ShopShellParts;

// parts must live for the process.
void registerShopShellPage(const ShopShellParts* parts);
// The guest shell's body: the home body, tab 0, never signed in.
QWidget* makeShopShellEmbedded(const ShopShellParts* parts, QWidget* parent = nullptr);

}  // namespace zk
