// Opening a web page in the in-app web view. The web host (home shell) installs
// itself under WebPageHost in the registry.
#pragma once

#include <QVariantMap>

namespace zk {

class WebPageHost {
public:
    virtual ~WebPageHost() = default;
    // Loads args ("value" the URL, "title", "back", "locktitle") and shows "/web".
    virtual void open(const QVariantMap& args) = 0;
};

// Hands args unchanged to the registered web host. Only absolute http and https
// addresses are opened; anything else (file:, javascript:, custom schemes) is
// refused and answers false, as does a missing web host.
bool openWebPage(const QVariantMap& args);

// Whether text is an absolute http or https address with a host.
bool isWebLink(const QString& text);

}  // namespace zk
