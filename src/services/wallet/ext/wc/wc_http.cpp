/*
 * Gets a verdict on each call from wcVerdict() and acts on it in sendAs(): send, answer locally or
 * throw. WcHttpClient and WcZoneHttpClient are two fronts over that step; both reach the network
 * through wcSendNoRedirect(), which turns a 3xx answer into WcBlockedHost, and then a WcHttpSender
 * such as WcNetworkSender. A sender can be shared between clients, and once closed WcNetworkSender
 * refuses further sends.
 */
#include "services/wallet/ext/wc/wc_http.h"

#include "core/net/one_shot_body.h"
#include "core/net_hooks.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <qcoro/qcorosignal.h>

namespace zk {

namespace wc_http_detail {

WcHttpResponse localAnswer(int status, WcHttpRequest request) {
    WcHttpResponse r;
    r.status = status;
    r.request = std::move(request);
    return r;
}

// The redirect's target host, or the request's when the answer names none.
QString redirectHost(const WcHttpResponse& r) {
    const QByteArray location = r.header("location");
    if (!location.isEmpty()) {
        // A relative location such as "/login" has no host of its own and stays on the request's
        // host, so it falls through to the return below.
        const QUrl target(QString::fromUtf8(location), QUrl::StrictMode);
        if (target.isValid() && !target.host().isEmpty()) return target.host();
    }
    return r.request.url.host();
}

}  // namespace wc_http_detail

QByteArray WcHttpResponse::header(const QByteArray& name) const {
    for (const auto& [k, v] : headers)
        if (k.compare(name, Qt::CaseInsensitive) == 0) return v;
    return {};
}

WcNetworkSender::WcNetworkSender() : m_manager(NetHooks::clientOf(nullptr, nullptr)) {
    // Qt hands a 3xx answer back as it is, which lets wcSendNoRedirect() refuse it; a followed
    // redirect could reach a host that wcVerdict() never judged.
    m_manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

WcNetworkSender::~WcNetworkSender() { close(); }

void WcNetworkSender::close() {
    // Set before the aborts: abort() emits finished, which can resume a waiting send(), and a new
    // call made from there must be refused. For the same reason the loop runs over a list already
    // taken out of m_live.
    m_closed = true;
    // Calls under way end now (their replies go with the manager and would never finish).
    for (const QPointer<QNetworkReply>& reply : std::exchange(m_live, {}))
        if (reply) reply->abort();
    if (m_manager) m_manager->deleteLater();
    m_manager = nullptr;
}

QCoro::Task<WcHttpResponse> WcNetworkSender::send(WcHttpRequest request) {
    if (m_closed || !m_manager) throw WcHttpError("wc http: closed");
    if (request.url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0) NetHooks::prepareTls();
    QNetworkRequest req(request.url);
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // Counts time without any data moving, not the whole call: 30000 ms of silence ends it, while
    // a slow but steady download goes on.
    req.setTransferTimeout(kTimeoutMs);
    for (const auto& [name, value] : std::as_const(request.headers)) req.setRawHeader(name, value);
    QPointer<QNetworkReply> reply;
    if (request.method == "GET") reply = m_manager->get(req);
    else if (request.method == "HEAD") reply = m_manager->head(req);
    else reply = sendOnce(*m_manager, req, request.method, request.body);  // never sent twice by Qt
    m_live.removeIf([](const QPointer<QNetworkReply>& r) { return !r || r->isFinished(); });
    m_live.append(reply);
    auto tooLarge = std::make_shared<bool>(false);
    // The limit is 1024 * 1024 = 1048576 bytes: a count of exactly that passes, 1048577 aborts the
    // reply. The flag tells this abort from a time-out or close().
    QObject::connect(reply.data(), &QNetworkReply::downloadProgress, reply.data(), [reply, tooLarge](qint64 got, qint64) {
        if (got > kMaxBody && reply) {
            *tooLarge = true;
            reply->abort();
        }
    });
    // A reply that has already finished will not emit finished again, and waiting for it would
    // never end.
    if (reply && !reply->isFinished()) {
        auto finishing = qCoro(reply.data(), &QNetworkReply::finished);
        co_await finishing;
    }
    if (!reply) throw WcHttpError("wc http: closed");
    reply->deleteLater();
    // Asked before the status, since a reply aborted midway can still carry a 200 and part of a
    // body.
    if (*tooLarge) throw WcHttpError("wc http: answer too large");
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // A missing status means no HTTP answer came; a 404 or 500 is an answer and is returned like
    // any other.
    if (!status.isValid()) throw WcHttpError("wc http: " + reply->errorString().toStdString());
    WcHttpResponse out;
    out.status = status.toInt();
    for (const auto& [name, value] : reply->rawHeaderPairs()) out.headers.append({name.toLower(), value});
    out.body = reply->readAll();
    out.request = std::move(request);
    co_return out;
}

QCoro::Task<WcHttpResponse> wcSendNoRedirect(std::shared_ptr<WcHttpSender> inner, WcHttpRequest request) {
    auto sending = inner->send(std::move(request));
    WcHttpResponse r = co_await sending;
    // The whole 3xx range is refused, 304 included; 299 and 400 pass through.
    if (r.status < 300 || r.status > 399) co_return r;
    r.body.clear();
    throw WcBlockedHost(wc_http_detail::redirectHost(r));
}

namespace wc_http_detail {

// What the filter's verdict makes of one call: sent without redirects, answered here, or refused.
QCoro::Task<WcHttpResponse> sendAs(WcHttpVerdict verdict, std::shared_ptr<WcHttpSender> inner, WcHttpRequest request) {
    switch (verdict) {
    case WcHttpVerdict::allow: break;
    case WcHttpVerdict::fake202: co_return localAnswer(202, std::move(request));
    case WcHttpVerdict::fake404: co_return localAnswer(404, std::move(request));
    case WcHttpVerdict::block: throw WcBlockedHost(request.url.host());
    }
    auto sending = wcSendNoRedirect(std::move(inner), std::move(request));
    co_return co_await sending;
}

}  // namespace wc_http_detail

WcHttpClient::WcHttpClient(std::shared_ptr<WcHttpSender> inner, WcNetworkHosts hosts)
    : m_inner(std::move(inner)), m_hosts(std::move(hosts)) {}

QCoro::Task<WcHttpResponse> WcHttpClient::get(QUrl url) {
    WcHttpRequest request;
    request.method = "GET";
    request.url = std::move(url);
    const WcHttpVerdict verdict = wcVerdict(QStringLiteral("GET"), request.url, m_hosts);
    auto sending = wc_http_detail::sendAs(verdict, m_inner, std::move(request));
    co_return co_await sending;
}

WcZoneHttpClient::WcZoneHttpClient(std::shared_ptr<WcHttpSender> inner, WcNetworkHosts hosts)
    : m_inner(std::move(inner)), m_hosts(std::move(hosts)) {}

QCoro::Task<WcHttpResponse> WcZoneHttpClient::build(QByteArray method, QUrl url, QByteArray body, WcHttpHeaders headers) {
    // A blocked call is refused before a request is put together. The other verdicts are left to
    // send(), which judges again and gives the 202 or 404.
    if (wcVerdict(QString::fromLatin1(method), url, m_hosts) == WcHttpVerdict::block) throw WcBlockedHost(url.host());
    WcHttpRequest request;
    request.method = std::move(method);
    request.url = std::move(url);
    request.body = std::move(body);
    request.headers = std::move(headers);
    auto sending = send(std::move(request));
    co_return co_await sending;
}

QCoro::Task<WcHttpResponse> WcZoneHttpClient::get(QUrl url, WcHttpHeaders headers) {
    return build("GET", std::move(url), {}, std::move(headers));
}

QCoro::Task<WcHttpResponse> WcZoneHttpClient::post(QUrl url, QByteArray body, WcHttpHeaders headers) {
    return build("POST", std::move(url), std::move(body), std::move(headers));
}

QCoro::Task<WcHttpResponse> WcZoneHttpClient::put(QUrl url, QByteArray body, WcHttpHeaders headers) {
    return build("PUT", std::move(url), std::move(body), std::move(headers));
}

QCoro::Task<WcHttpResponse> WcZoneHttpClient::send(WcHttpRequest request) {
    const WcHttpVerdict verdict = wcVerdict(QString::fromLatin1(request.method), request.url, m_hosts);
    auto sending = wc_http_detail::sendAs(verdict, m_inner, std::move(request));
    co_return co_await sending;
}

// Closes the sender itself, and with it the way out for other clients built on the same one.
void WcZoneHttpClient::close() {
    if (m_inner) m_inner->close();
}

}  // namespace zk
