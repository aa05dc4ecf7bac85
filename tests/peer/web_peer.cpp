/*
 * Builds small HTML pages as strings and registers them as fixed replies on a TestPeer. install()
 * is the entry point: it crosses four documents with three languages for 12 pages, then adds three
 * download pages and the links page, 16 paths in all. Each document page ends with a link to the
 * links page, so a test can also reach it by browsing.
 */
#include "peer/web_peer.h"

namespace zk::peer {

QStringList WebPeer::documents() {
    return {QStringLiteral("privacy"), QStringLiteral("terms"), QStringLiteral("agreement"), QStringLiteral("about")};
}

QStringList WebPeer::languages() { return {QStringLiteral("en_US"), QStringLiteral("zh_CN"), QStringLiteral("ms_MY")}; }

QString WebPeer::documentPath(const QString& doc, const QString& lang) {
    return QStringLiteral("/api/v1/protocol/%1/%2").arg(doc, lang);
}

QByteArray WebPeer::documentHtml(const QString& doc, const QString& lang) {
    QString name = doc;
    // The guard keeps an empty name from being indexed. Only the title is capitalised: privacy and
    // en_US give "Privacy (en_US)", while the body keeps doc as passed.
    if (!name.isEmpty()) name[0] = name[0].toUpper();
    const QString title = QStringLiteral("%1 (%2)").arg(name, lang);
    QString body;
    for (int i = 1; i <= 6; ++i) {
        // The first arg() fills every %1 with the number and the second then fills %2, so the
        // order of the calls matters.
        body += QStringLiteral("<h2>%1. Section %1</h2><p>This is the %2 of the Zem Ko test server, section %1. "
                               "It is served as a plain page so the in-app web view has something to show.</p>")
                    .arg(i)
                    .arg(doc);
    }
    // The three-argument arg() substitutes in one pass, so a percent sign and digit inside the
    // title or body would not be taken for a marker.
    return QStringLiteral("<!doctype html><html><head><meta charset=\"utf-8\"><title>%1</title>"
                          "<meta name=\"viewport\" content=\"width=device-width\">"
                          "<style>body{font-family:sans-serif;margin:24px;line-height:1.5}h1{color:#1f6feb}</style>"
                          "</head><body><h1>%1</h1>%2<p><a href=\"%3\">Test links</a></p></body></html>")
        .arg(title, body, QString::fromLatin1(kLinksPath))
        .toUtf8();
}

// Clicks at heights of about 40, 120 and 200 hit the mail, intent and file links in that order.
QByteArray WebPeer::linksHtml() {
    // Each link a block 80 high from the top, so a test clicks it by position.
    return QByteArrayLiteral(
        "<!doctype html><html><head><meta charset=\"utf-8\"><title>Links</title>"
        "<style>body{margin:0;font-family:sans-serif}a{display:block;height:80px;line-height:80px;"
        "padding-left:16px;border-bottom:1px solid #ccc}</style></head><body>"
        "<a id=\"mailto\" href=\"mailto:support@example.com?subject=Hello\">mail link</a>"
        "<a id=\"intent\" href=\"intent://scan/#Intent;scheme=zxing;package=com.example;end\">intent link</a>"
        "<a id=\"file\" href=\"file:///etc/hostname\">file link</a>"
        "<iframe id=\"frame\" src=\"about:blank\" width=\"300\" height=\"60\"></iframe>"
        "</body></html>");
}

void WebPeer::install(TestPeer& peer) {
    for (const QString& doc : documents()) {
        for (const QString& lang : languages()) {
            peer.on(documentPath(doc, lang), PeerReply::bytes(documentHtml(doc, lang), "text/html; charset=utf-8"));
        }
    }
    // The official website's page.
    for (const QString& lang : languages())
        peer.on(QStringLiteral("/api/v1/portal/download/") + lang,
                PeerReply::bytes(documentHtml(QStringLiteral("download"), lang), "text/html; charset=utf-8"));
    peer.on(QString::fromLatin1(kLinksPath), PeerReply::bytes(linksHtml(), "text/html; charset=utf-8"));
}

}  // namespace zk::peer
