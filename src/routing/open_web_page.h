// Opening a web page in the in-app web view, through the web host (the home
// shell's), which start-up hands to whoever opens pages.
#pragma once

#include <QVariantMap>

namespace zk {

class WebPageHost {
public:
    virtual ~WebPageHost() = default;
    // Loads args ("value" the URL, "title", "back", "locktitle") and shows "/web".
    virtual void open(const QVariantMap& args) = 0;
};

// Hands args unchanged to host. Only absolute http and https addresses are
// opened; anything else (file:, javascript:, custom schemes) is refused and
// answers false, as does a missing web host.
bool openWebPageIn(WebPageHost* host, const QVariantMap& args);

// Whether text is an absolute http or https address with a host.
bool isWebLink(const QString& text);

}  // namespace zk
