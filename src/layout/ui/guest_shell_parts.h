// What the guest shell "/guest" shows that other areas build: the shop's home
// body, which the shop's window phase fills. The guest shell passes a
// signed-in test that always answers no. Unfilled, the shell shows its own
// placeholder panel.
#pragma once

#include "core/extension_point.h"

#include <functional>

class QWidget;

namespace zk {

struct GuestShellParts : ExtensionBag {
    GuestShellParts() : ExtensionBag(QStringLiteral("guestShell")) {}

    Ext<QWidget*(QWidget* parent, std::function<bool()> signedIn)> shopHome{this, "shopHome"};
    // The shop shell embedded (its home tab, never signed in); shown instead of shopHome when filled.
    Ext<QWidget*(QWidget* parent)> shopShell{this, "shopShell"};
};

}  // namespace zk
