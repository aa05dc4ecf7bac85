// Which navigations the in-app web view follows. A pure rule over the
// address's scheme, the frame and whether the system has a handler for the
// scheme, so it is tested as a table; systemOpensScheme asks the desktop.
#pragma once

#include <QString>

namespace zk {

enum class WebNav {
    allow,         // the view follows it
    cancel,        // dropped silently
    handToSystem,  // dropped here; the system's handler may open it once the user agrees
};

// Whether the rule needs to know if the system opens scheme (main-frame
// navigations to schemes the view does not handle itself).
bool webNavAsksSystem(const QString& scheme, bool mainFrame);

// scheme: lower or upper case, "" for a navigation without an address;
// systemHandles: what systemOpensScheme said (ignored where it is not asked).
WebNav webNavigation(const QString& scheme, bool mainFrame, bool systemHandles);

// Whether the desktop has a default handler for links of scheme
// ("xdg-mime query default x-scheme-handler/<scheme>", no shell). False for a
// malformed scheme, a missing xdg-mime or an answer not within timeoutMs.
bool systemOpensScheme(const QString& scheme, int timeoutMs = 3000);

}  // namespace zk
