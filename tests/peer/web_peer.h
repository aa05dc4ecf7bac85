// Plain pages of the test peer for the in-app web page: the public documents
// below "/api/v1/protocol/<doc>/<lang>", the website's page
// "/api/v1/portal/download/<lang>" and a test page whose links use the schemes
// the web view must not follow ("intent:", "file:") or must hand to the system
// ("mailto:").
#pragma once

#include "peer/test_peer.h"

#include <QStringList>

namespace zk::peer {

class WebPeer {
public:
    // The documents served ("privacy", "terms", "agreement", "about").
    static QStringList documents();
    static QStringList languages();
    // "/api/v1/protocol/<doc>/<lang>".
    static QString documentPath(const QString& doc, const QString& lang);
    static constexpr const char* kLinksPath = "/web/test/links";

    // The HTML of a document; its <title> is "<Doc> (<lang>)".
    static QByteArray documentHtml(const QString& doc, const QString& lang);
    static QByteArray linksHtml();

    static void install(TestPeer& peer);
};

}  // namespace zk::peer
