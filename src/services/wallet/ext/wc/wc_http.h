// The only HTTP the WalletConnect client may make. Every call is judged by
// wcVerdict first: a GET to the network's verification service goes out
// (redirects never followed: a redirect is refused with its target's host),
// calls to its analytics and push services are answered here with 202 and 404,
// anything else is refused with WcBlockedHost. The sender underneath is an
// interface so tests can stand in for the network.
#pragma once

#include "services/wallet/ext/wc/wc_core.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <memory>
#include <stdexcept>

class QNetworkAccessManager;
class QNetworkReply;

namespace zk {

using WcHttpHeaders = QList<QPair<QByteArray, QByteArray>>;

struct WcHttpRequest {
    QByteArray method = "GET";
    QUrl url;
    WcHttpHeaders headers;
    QByteArray body;
};

struct WcHttpResponse {
    int status = 0;
    WcHttpHeaders headers;  // names in lower case
    QByteArray body;
    WcHttpRequest request;  // the request it answers
    // The first header of that name (any case); empty when none.
    QByteArray header(const QByteArray& name) const;
};

// The call never got an HTTP answer (no connection, time-out, an answer too large).
class WcHttpError : public std::runtime_error {
public:
    explicit WcHttpError(const std::string& what) : std::runtime_error(what) {}
};

// Sends one request as it is given and never follows a redirect.
class WcHttpSender {
public:
    virtual ~WcHttpSender() = default;
    // WcHttpError when no HTTP answer came.
    virtual QCoro::Task<WcHttpResponse> send(WcHttpRequest request) = 0;
    virtual void close() {}
};

// The sender over Qt's network stack (the system trust store; redirects off).
class WcNetworkSender : public WcHttpSender {
public:
    static constexpr int kTimeoutMs = 30000;
    static constexpr qint64 kMaxBody = 1024 * 1024;
    WcNetworkSender();
    ~WcNetworkSender() override;
    QCoro::Task<WcHttpResponse> send(WcHttpRequest request) override;
    void close() override;

private:
    QPointer<QNetworkAccessManager> m_manager;
    QList<QPointer<QNetworkReply>> m_live;
    bool m_closed = false;
};

// Sends without following redirects: a 3xx answer fails with WcBlockedHost of its
// "location" host (or, without a usable one, of the request's host).
QCoro::Task<WcHttpResponse> wcSendNoRedirect(std::shared_ptr<WcHttpSender> inner, WcHttpRequest request);

// The client the core's verification fetches through.
class WcHttpClient {
public:
    WcHttpClient(std::shared_ptr<WcHttpSender> inner, WcNetworkHosts hosts);
    QCoro::Task<WcHttpResponse> get(QUrl url);
    const WcNetworkHosts& hosts() const { return m_hosts; }

private:
    std::shared_ptr<WcHttpSender> m_inner;
    WcNetworkHosts m_hosts;
};

// The HTTP client inside the host's scope: every operation filtered the same way.
class WcZoneHttpClient {
public:
    WcZoneHttpClient(std::shared_ptr<WcHttpSender> inner, WcNetworkHosts hosts);
    QCoro::Task<WcHttpResponse> get(QUrl url, WcHttpHeaders headers = {});
    QCoro::Task<WcHttpResponse> post(QUrl url, QByteArray body, WcHttpHeaders headers = {});
    QCoro::Task<WcHttpResponse> put(QUrl url, QByteArray body, WcHttpHeaders headers = {});
    // Every other kind of call (head, delete, patch, ...) comes here.
    QCoro::Task<WcHttpResponse> send(WcHttpRequest request);
    void close();

private:
    QCoro::Task<WcHttpResponse> build(QByteArray method, QUrl url, QByteArray body, WcHttpHeaders headers);

    std::shared_ptr<WcHttpSender> m_inner;
    WcNetworkHosts m_hosts;
};

}  // namespace zk
