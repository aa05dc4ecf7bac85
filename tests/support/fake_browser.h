// The system browser in sign-in tests: an address the app opens (through the
// URL launcher it was handed, launcher()) is fetched as a browser would, and
// the authorisation page's redirect is followed to the app's loopback
// receiver. Optionally a redirect carrying another state reaches the receiver first.
#pragma once

#include "platform/oauth/external_launchers.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QObject>
#include <QUrl>
#include <QUrlQuery>

#include <functional>

namespace zk::test {

class FakeBrowser {
public:
    FakeBrowser() {
        m_nam.setProxy(QNetworkProxy::NoProxy);
        m_nam.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    }

    // The launcher the app's receivers open addresses with (OAuthReceivers,
    // LoopbackOAuthReceiver::open); it must not outlive this browser.
    UrlLauncher launcher() {
        return [this](const QUrl& url) {
            opened << url;
            if (!opens) return false;
            get(url, [this](QNetworkReply* page) { onPage(page); });
            return true;
        };
    }

    // The browser opens at all.
    bool opens = true;
    // The person comes back from the authorisation page.
    bool comesBack = true;
    // A redirect with the state "forged" reaches the receiver before the real one.
    bool forgeFirst = false;

    QList<QUrl> opened;
    // The HTTP status of each request to the loopback receiver, in order, and the page it answered.
    QList<int> loopback;
    QList<QByteArray> loopbackPages;

private:
    void get(const QUrl& url, std::function<void(QNetworkReply*)> then) {
        QNetworkReply* reply = m_nam.get(QNetworkRequest(url));
        QObject::connect(reply, &QNetworkReply::finished, &m_context, [reply, then] {
            reply->deleteLater();
            then(reply);
        });
    }
    static int statusOf(QNetworkReply* reply) {
        return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    }
    void onPage(QNetworkReply* page) {
        if (statusOf(page) / 100 != 3 || !comesBack) return;
        const QUrl back = page->url().resolved(QUrl::fromEncoded(page->rawHeader("Location")));
        const auto land = [this](QNetworkReply* r) {
            loopback << statusOf(r);
            loopbackPages << r->readAll();
        };
        if (!forgeFirst) {
            get(back, land);
            return;
        }
        QUrl forged = back;
        QUrlQuery query(back);
        query.removeAllQueryItems(QStringLiteral("state"));
        query.addQueryItem(QStringLiteral("state"), QStringLiteral("forged"));
        forged.setQuery(query);
        get(forged, [this, back, land](QNetworkReply* r) {
            land(r);
            get(back, land);
        });
    }

    QNetworkAccessManager m_nam;
    QObject m_context;  // goes first, so a reply torn down with m_nam reports to nobody
};

}  // namespace zk::test
