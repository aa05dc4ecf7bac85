// The single transport of every server call: a POST of one sealed body to
// "/api/v1/<path>" on the application server, its reply opened and turned
// into a Result. postApi never throws; unless silent, the user has already
// been told whatever the transport had to say.
#pragma once

#include "core/json.h"
#include "core/net/net_failure.h"
#include "core/net/response_code.h"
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
#include <optional>
#include <utility>

class QNetworkAccessManager;
class QNetworkReply;

namespace zk {

using HeaderList = QList<QPair<QByteArray, QByteArray>>;

class HttpProvider : public QObject, public Lifecycle {
    Q_OBJECT
public:
    // Sends with client, or with a new client of the network hooks (so TLS
    // pinning covers it) when none is given.
    explicit HttpProvider(QNetworkAccessManager* client = nullptr, QObject* parent = nullptr);
    ~HttpProvider() override;

    QNetworkAccessManager* client() const { return m_client; }
    void onClose() override;

    QCoro::Task<Result> postApi(QString path, std::optional<DataPacket> params = std::nullopt, bool silent = false,
                                QList<QByteArray> blobs = {});

    // The sealed body and its content type ("application/octet-stream").
    QCoro::Task<std::pair<QByteArray, QString>> sealRequest(Json data, QList<QByteArray> blobs);
    // Sets the common headers (token, lang, time zone, build) and gives the request back.
    QNetworkRequest& setRequestHeaders(QNetworkRequest& request) const;
    // The Result of a reply body.
    QCoro::Task<Result> processResult(QByteArray body, QString contentType);
    static QString recvFailureText(const NetFailure& failure);

    // The reply's status and headers must arrive within headers, then its whole
    // body within body (15 s each unless set).
    void setTimeouts(std::chrono::milliseconds headers, std::chrono::milliseconds body);

private:
    struct Received {
        int status = 0;
        HeaderList headers;
        QByteArray body;
    };

    QCoro::Task<std::optional<Result>> ensureTransport(quint64 epoch, bool silent);
    QCoro::Task<Received> send(QNetworkRequest request, std::optional<QByteArray> body);
    QCoro::Task<Result> afterResponse(QUrl address, Received reply, quint64 epoch);

    QPointer<QNetworkAccessManager> m_client;
    std::chrono::milliseconds m_headersTimeout{15000};
    std::chrono::milliseconds m_bodyTimeout{15000};
};

// Ticks whenever a reply moves on or its clock runs out.
class ReplyTicker : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
Q_SIGNALS:
    void tick();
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
// The frozen or banned notice, at most once per 5 seconds.
void notifyAccountBlocked(const QString& key);
// The session-invalid notice, at most once per 5 seconds.
void notifySessionInvalid();

// The clock of the two notices (milliseconds); tests replace it and reset the clocks.
void setNoticeClock(std::function<qint64()> clock);
void resetNoticeClocks();

}  // namespace zk
