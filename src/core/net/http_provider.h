// The single transport of every server call: a POST of one sealed body to
// "/api/v1/<path>" on the application server, its reply opened and turned
// into a Result. postApi never throws; unless silent, the user has already
// been told whatever the transport had to say.
#pragma once

#include "core/clock.h"
#include "core/json.h"
#include "core/net/net_failure.h"
#include "core/net/response_code.h"
#include "core/net/not_known.h"
#include "core/net/session_gateway.h"
#include "core/registry.h"
#include "core/result.h"

#include <QByteArray>
#include <QList>
#include <QNetworkRequest>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QNetworkAccessManager;
class QNetworkReply;
class QThreadPool;

namespace zk {

class AdminRequestSigner;
class BodySealer;
class SessionGateway;

using HeaderList = QList<QPair<QByteArray, QByteArray>>;

// What the transport tells the user by itself about a call.
enum class TransportNotices {
    all,          // its own failures, and the server's answers by the toast rule
    answersOnly,  // the server's answers only: the caller says itself that no answer came
    none,         // nothing (silent)
};

// When each sign-in notice was last shown: one pace per transport.
struct SignInNotices {
    std::optional<qint64> blockedShown;
    std::optional<qint64> sessionShown;
};

class HttpProvider : public QObject, public Lifecycle {
    Q_OBJECT
public:
    // What the transport works with; none of them is owned. Without a session
    // every call fails locally; without a signer staff paths go unsigned.
    struct Collaborators {
        SessionGateway* session = nullptr;
        BodySealer* sealer = nullptr;
        AdminRequestSigner* signer = nullptr;
        // The HTTP client (made through the network hooks, so pinning covers
        // it); a plain one when none is given.
        QNetworkAccessManager* client = nullptr;
        // Where each reply's "date" header goes besides the signer (the pin clock).
        ServerDateSink dateSink{};
        // Paces the sign-in notices.
        const Clock* clock = &Clock::system();
    };

    explicit HttpProvider(Collaborators collaborators, QObject* parent = nullptr);
    ~HttpProvider() override;

    QNetworkAccessManager* client() const { return m_client; }
    void onClose() override;

    // A call's body is sent once: a connection lost after it went out fails
    // the call as not known (outcomeNotKnown), whatever the server did; only
    // the caller may decide to send it again.
    QCoro::Task<Result> postApi(QString path, std::optional<DataPacket> params = std::nullopt, bool silent = false,
                                QList<QByteArray> blobs = {});
    QCoro::Task<Result> postApi(QString path, std::optional<DataPacket> params, TransportNotices notices,
                                QList<QByteArray> blobs = {});

    // The sealed body and its content type ("application/octet-stream").
    QCoro::Task<std::pair<QByteArray, QString>> sealRequest(Json data, QList<QByteArray> blobs);
    // The Result of a reply body.
    QCoro::Task<Result> processResult(QByteArray body, QString contentType);
    static QString recvFailureText(const NetFailure& failure);

    // The reply's status and headers must arrive within headers, then its whole
    // body within body (15 s each unless set).
    void setTimeouts(std::chrono::milliseconds headers, std::chrono::milliseconds body);

    // The largest reply body read: an API reply carries at most one file of the
    // largest sort sent through the API (a 50 MiB document) with its sealing and
    // JSON, so 64 MiB leaves room and a larger body is refused, not buffered.
    static constexpr qint64 kMaxReplyBytes = 64 * 1024 * 1024;
    void setMaxReplyBytes(qint64 bytes) { m_maxReplyBytes = bytes; }

    // Calls started and not yet answered: whether the app still waits on the server.
    int inFlight() const { return *m_inFlight; }

    // The threads big replies are read on: the transport's own, so neither waits
    // for work on Qt's shared pool nor holds it from the painter, which splits
    // tall fills over it. Tests hold it to see a reply read while the caller turns.
    const std::shared_ptr<QThreadPool>& readers() const { return m_readers; }

private:
    // Sets the common headers (token, lang, time zone, build) and gives the request back.
    QNetworkRequest& setRequestHeaders(QNetworkRequest& request) const;
    struct Received {
        int status = 0;
        HeaderList headers;
        QByteArray body;
    };

    QCoro::Task<std::optional<Result>> ensureTransport(quint64 epoch, bool silent);
    QCoro::Task<Received> send(QNetworkRequest request, std::optional<QByteArray> body);
    QCoro::Task<Result> afterResponse(QUrl address, Received reply, quint64 epoch);

    quint64 epochNow() const;
    bool staleEcho(quint64 epoch) const { return epochNow() != epoch; }

    SessionGateway* m_session;
    BodySealer* m_sealer;
    AdminRequestSigner* m_signer;
    ServerDateSink m_dateSink;
    const Clock* m_clock;
    QPointer<QNetworkAccessManager> m_client;
    // Shared with requests that notify after a sign-out, which may outlive this.
    std::shared_ptr<SignInNotices> m_notices = std::make_shared<SignInNotices>();
    // Shared likewise: a call may end after the transport is gone.
    std::shared_ptr<int> m_inFlight = std::make_shared<int>(0);
    bool m_closed = false;  // the app is closing: calls it drops say nothing
    std::chrono::milliseconds m_headersTimeout{15000};
    std::chrono::milliseconds m_bodyTimeout{15000};
    qint64 m_maxReplyBytes = kMaxReplyBytes;
    // Shared with a reply being read, which may end after the transport is gone.
    std::shared_ptr<QThreadPool> m_readers;
};

class SafeHeaderUtil {
public:
    // A copy without the header names that a browser forbids.
    static HeaderList filter(const HeaderList& headers);
    static bool isForbidden(const QByteArray& name);
};

// Whether the transport shows a result to the user.
bool shouldToast(const Result& result);
// The result's code maps to an authentication failure.
bool isAuthFailure(const Result& result);
// None for 200; else the "http_unavailable" failure with 9994, 9998 or 9999.
std::optional<Result> httpStatusResult(int status, const QString& path);
// Shows the pin notice and gives true for a pin failure (also inside a WebSocket error).
bool showTlsPinFailure(std::exception_ptr error);
// The frozen or banned notice, at most once per 5 seconds (nowMs: wall time).
void notifyAccountBlocked(SignInNotices& notices, const QString& key, qint64 nowMs);
// The session-invalid notice, at most once per 5 seconds.
void notifySessionInvalid(SignInNotices& notices, qint64 nowMs);

}  // namespace zk
