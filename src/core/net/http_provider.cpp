/*
 * Carries out a POST to the API: it makes sure a session token and key exist, seals the body,
 * sends it, opens the reply and turns the outcome into a Result. postApi drives the steps in that
 * order, with ensureTransport, sealRequest, send and afterResponse doing one each, and
 * afterResponse hands the body to processResult. The session epoch read at the start goes along,
 * so that a reply overtaken by a session change is dropped. Everything runs as coroutines, so the
 * provider, its session or its client may be gone after a wait, and the code checks for that
 * before it goes on. The free functions at the end decide which results and failures the user gets
 * to see.
 */
#include "core/net/http_provider.h"
#include "core/registry.h"
#include <utility>

#include "core/net/app_build.h"
#include "core/net/constants.h"
#include "core/net/helper_util.h"
#include "core/net/local_tz.h"
#include "core/net/network_util.h"
#include "core/net/one_shot_body.h"
#include "core/net/session_gateway.h"
#include "core/net_hooks.h"
#include "core/snackbar_util.h"
#include "core/translator.h"
#include "core/waker.h"
#include "core/wire_codec.h"
#include "core/worker_task.h"

#include <QDateTime>
#include <QDebug>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QScopeGuard>
#include <QThreadPool>
#include <QTimer>

#include <sodium.h>

#include <array>
#include <memory>

namespace zk {

namespace http_provider_detail {

// Marks a sealed body in both directions: sealRequest sends it as the content type and
// processResult recognises a sealed reply by it.
const QString kOctetStream = QStringLiteral("application/octet-stream");
const QByteArray kJsonContentType = QByteArrayLiteral("application/json; charset=utf-8");

// Zero-fills a buffer where it is: a detach would zero a fresh copy and leave
// the one a holder shares as it was.
void zeroFill(QByteArray& bytes) {
    // isMutable tells whether an allocated block stands behind the array, not whether it is
    // unshared. A literal has none and is skipped, as writing to it could hit read-only memory.
    if (!bytes.isEmpty() && bytes.data_ptr().isMutable())
        sodium_memzero(const_cast<char*>(bytes.constData()), static_cast<size_t>(bytes.size()));
}

// A private copy of the session key, zero-filled when it goes.
class KeyCopy {
public:
    // Pointer and size force a deep copy. A plain QByteArray copy would share the session's
    // buffer, and the wipe in the destructor would then zero the session's own key.
    explicit KeyCopy(const QByteArray& key) : m_bytes(key.constData(), key.size()) {}
    ~KeyCopy() { zeroFill(m_bytes); }
    KeyCopy(const KeyCopy&) = delete;
    KeyCopy& operator=(const KeyCopy&) = delete;
    const QByteArray& bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

// The first header of that name wins, whatever its letter case. An absent header gives nullopt, a
// present but empty one an empty string.
std::optional<QString> header(const HeaderList& headers, const QByteArray& name) {
    for (const auto& h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0) return QString::fromLatin1(h.second);
    }
    return std::nullopt;
}

// Shows text unless the same notice was shown less than 5 seconds ago.
void showThrottled(std::optional<qint64>& lastShown, const QString& text, qint64 now) {
    // Shown at 10000 ms, a notice is held back at 14999 and shown again at 15000. A held-back call
    // leaves lastShown alone, so repeated calls do not prolong the silence.
    if (lastShown && now - *lastShown < 5000) return;
    lastShown = now;
    SnackbarUtil::say(text, MessageType::fail);
}

// Errors that the HTTP status already stands for (4xx/5xx content and server errors).
bool statusCarriedError(QNetworkReply::NetworkError e) {
    // Qt reports a 404 as error 203 and a 503 as error 403, both inside these ranges, and a 400 as
    // ProtocolInvalidOperationError. A lost connection or a timeout falls outside them.
    const int v = static_cast<int>(e);
    return e == QNetworkReply::NoError || (v >= 201 && v <= 299) || (v >= 401 && v <= 499) ||
           e == QNetworkReply::ProtocolInvalidOperationError;
}

// The reply's status and headers are in (or it is over).
bool headersIn(const QNetworkReply* reply) {
    // A null reply counts as arrived so that the wait in send ends; send tests for null right
    // after it.
    return !reply || reply->isFinished() || reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
}

// A reply body over the cap: the connection is dropped before more is buffered.
[[noreturn]] void refuseLargeBody(QNetworkReply* reply, qint64 cap) {
    reply->abort();
    throw HttpProtocolError(QStringLiteral("reply body over %1 bytes").arg(cap), QStringLiteral("too_large"));
}

std::exception_ptr replyError(const QNetworkReply* reply) {
    // The pin failure comes first because showTlsPinFailure recognises it by its exception type,
    // which the general network error would hide.
    if (auto pin = NetHooks::pinFailureOf(reply)) return std::make_exception_ptr(*pin);
    return netErrorOfReply(reply->error(), reply->errorString());
}

// A reply text this long or longer is read on a worker: its parse would hold
// the window's thread about 1 ms (some 15 ns a byte); a shorter one is read
// where it came in, without the hop's extra turn of the loop.
constexpr qsizetype kReadOnWorkerBytes = 64 * 1024;

// The Result of an opened body: an envelope's map with its blobs (views on
// plain, which they keep alive and zero-fill once the last of them goes), or a
// JSON map; a list or other value: Result().
Result readOpened(const QByteArray& plain) {
    if (WireCodec::isEncoded(plain)) {
        // An envelope that does not decode gives an empty Result, while broken JSON further down
        // throws and ends as a packet error in processResult.
        auto message = WireCodec::decode(plain);
        return message ? Result::fromMap(std::move(message->map), ByteSlice::wipedOnRelease(std::move(message->blobs)))
                       : Result();
    }
    Json json = parseJsonOrThrow(plain);
    return json.is_object() ? Result::fromMap(std::move(json)) : Result();
}

// The jobs a worker runs on a big reply, each on its own share of the text
// (only read there; the caller wipes it after the job is done).
struct OpenedJob {
    // Shares the caller's buffer. Reading through a const member does not detach it, so the
    // caller's wipe afterwards reaches the same bytes.
    QByteArray plain;
    Result operator()() const { return readOpened(plain); }
};
struct JsonJob {
    QByteArray text;
    Json operator()() const { return parseJsonOrThrow(text); }
};
struct TextJob {
    QString text;
    // The conversion to UTF-8 is part of the job too, so the calling thread is spared both passes
    // over the text.
    Json operator()() const { return parseJsonOrThrow(text.toUtf8()); }
};

// Builds the failure of text: shown (and Result()) unless silent.
Result failWith(const QString& text, bool silent) {
    Result failure = Result::fromError(text);
    if (silent) return failure;
    SnackbarUtil::show(failure);
    return Result();
}

}  // namespace http_provider_detail

// A missing clock or client is replaced by a default. The default client is asked for with this
// provider as its parent, and onClose deletes a client only on that condition; one that belongs to
// somebody else stays alive.
HttpProvider::HttpProvider(Collaborators c, QObject* parent)
    : QObject(parent),
      m_session(c.session),
      m_sealer(c.sealer),
      m_signer(c.signer),
      m_dateSink(std::move(c.dateSink)),
      m_clock(c.clock ? c.clock : &Clock::system()),
      m_client(c.client ? c.client : NetHooks::clientOf(nullptr, this)),
      m_readers(std::make_shared<QThreadPool>()) {
    // Two: a second big reply need not wait for the first.
    m_readers->setMaxThreadCount(2);
    m_readers->setObjectName(QStringLiteral("http_readers"));
}

// postApi reads this once at its start and compares against it after its waits. Without a session
// the epoch is 0.
quint64 HttpProvider::epochNow() const { return m_session ? m_session->sessionEpoch() : 0; }

HttpProvider::~HttpProvider() = default;

void HttpProvider::onClose() {
    // Set before the connections go, so that calls failing because of the closing find the flag in
    // postApi and end without a notice.
    m_closed = true;
    if (m_client) {
        m_client->clearConnectionCache();
        if (m_client->parent() == this) m_client->deleteLater();
    }
}

// A request under way keeps the limits that send copied for it; new values count from the next
// request on.
void HttpProvider::setTimeouts(std::chrono::milliseconds headers, std::chrono::milliseconds body) {
    m_headersTimeout = headers;
    m_bodyTimeout = body;
}

QCoro::Task<Result> HttpProvider::postApi(QString path, std::optional<DataPacket> params, bool silent,
                                          QList<QByteArray> blobs) {
    return postApi(std::move(path), std::move(params), silent ? TransportNotices::none : TransportNotices::all,
                   std::move(blobs));
}

// Each failure that can be thrown on the way to the reply ends in the one catch below, with stage
// telling how far the call had come. An empty Result means that there is nothing left for the
// caller to show: the notice was given already, the session changed, or the provider is gone.
QCoro::Task<Result> HttpProvider::postApi(QString path, std::optional<DataPacket> params, TransportNotices notices,
                                          QList<QByteArray> blobs) {
    using namespace http_provider_detail;
    // Its own failures are the transport's to say unless the caller says them.
    const bool silent = notices != TransportNotices::all;
    // The provider can be destroyed during any wait below. Members may be touched after a co_await
    // only once this pointer has been tested.
    QPointer<HttpProvider> guard(this);
    // Counts the call as in flight on every way out, exceptions included. The counter is shared,
    // so the decrement still has a valid target when the provider has gone first.
    struct Counted {
        std::shared_ptr<int> n;
        explicit Counted(std::shared_ptr<int> c) : n(std::move(c)) { ++*n; }
        ~Counted() { --*n; }
        Counted(const Counted&) = delete;
        Counted& operator=(const Counted&) = delete;
    } counted(m_inFlight);
    // Taken before the first wait, so that a session change at any later point of the call shows
    // up as a different epoch.
    const quint64 epoch = epochNow();
    NetStage stage = NetStage::prep;
    std::exception_ptr error;
    try {
        co_await AppBuild::ready();
        if (!guard) co_return Result();

        if (!co_await NetworkUtil::hasNetwork()) {
            co_return failWith(zk::tr(QStringLiteral("network_unavailable")), silent);
        }
        if (!guard) co_return Result();

        // A Result here ends the call; nullopt means that token and key are in place.
        if (auto early = co_await ensureTransport(epoch, silent)) co_return std::move(*early);
        if (!guard) co_return Result();

        const QUrl address = HelperUtil::buildApiUri(Constants::webScheme(), path);
        std::optional<QByteArray> body;
        QString contentType;
        // Missing or null data sends an empty body under the JSON content type, and blobs travel
        // only together with data.
        if (params && params->data && !params->data->is_null()) {
            stage = NetStage::seal;
            auto sealed = co_await sealRequest(*params->data, blobs);
            if (!guard) co_return Result();
            body = std::move(sealed.first);
            contentType = std::move(sealed.second);
        }
        // Kept to be compared with m_signer after the waits, since another signer may have been
        // installed, or this one removed, by then.
        AdminRequestSigner* signer = m_signer;
        const bool staffPath = signer && signer->needsSign(address.path());

        Result result;
        // The second round exists only for a refused signature time. The body is sealed once and
        // sent unchanged both times, while headers and signature are made anew.
        for (int attempt = 0; attempt < 2; ++attempt) {
            // Once a request has gone out, the stage stays at send: a failure while signing the
            // second one must not be recorded as if nothing had left the device.
            if (stage != NetStage::send) stage = NetStage::seal;
            QNetworkRequest request(address);
            setRequestHeaders(request);
            request.setRawHeader("Content-Type", body ? contentType.toLatin1() : kJsonContentType);
            bool signedRequest = false;
            if (staffPath) {
                SessionGateway* session = m_session;
                // Named locals, not "?:" temporaries inside the co_await: g++ 12
                // destroys those twice and frees the session's own sn and token.
                const QString sn = session ? session->sn() : QString();
                const QString token = session ? session->token() : QString();
                // The signer gets the sealed bytes, exactly as they are sent, not the request in
                // clear.
                auto signTask = signer->header(body.value_or(QByteArray()), sn, token, address);
                auto sig = co_await signTask;
                if (!guard) co_return Result();
                if (sig) {
                    request.setRawHeader("X-Admin-Sig", sig->toUtf8());
                    signedRequest = true;
                }
            }
            stage = NetStage::send;
            // Throws when no complete HTTP reply came in. An error status is a reply and comes
            // back as a value.
            Received received = co_await send(request, body);
            if (!guard) co_return Result();
            result = co_await afterResponse(address, std::move(received), epoch);
            if (!guard) co_return Result();
            if (staleEcho(epoch)) co_return Result();
            // The order of the tests matters: the signer is called only after it is known to be
            // still installed, and adoptServerTime comes last because it acts on the signer. A
            // second clock-skew reply fails the attempt test and is returned as it is.
            const bool resend = signedRequest && attempt == 0 &&
                                result.key() == QLatin1String("sysadmin.device_clock_skew") &&
                                m_signer == signer && signer->adoptServerTime(result.value());
            if (!resend) break;
        }
        // True when nothing is to be shown here: the caller wants no notices at all, or wants
        // answers only and the outcome of this request is not known.
        const bool said = notices == TransportNotices::none ||
                          (notices == TransportNotices::answersOnly && outcomeNotKnown(result));
        if (!said && shouldToast(result)) SnackbarUtil::show(result);
        co_return result;
    } catch (...) {
        // Kept for use after the handler, because the failure path awaits hasNetwork and C++
        // allows no co_await inside a catch block.
        error = std::current_exception();
    }

    // Dropped by the app's own closing: no connection failed, nobody is left to tell.
    if (!guard || m_closed) co_return Result();
    qWarning().noquote() << "http:" << path << errorText(error);
    // A pin failure has its own notice, which appears for silent calls too, and it is not recorded
    // as a network failure.
    if (showTlsPinFailure(error)) co_return Result();
    const NetFailure failure = recordNetFailure(stage, error);
    QString text;
    if (failure.kind == NetFailKind::local) {
        text = zk::tr(QStringLiteral("local_component_error"), {{QStringLiteral("code"), failure.code}});
    } else {
        // Asked again, as the network may have gone since the check at the start; the answer
        // decides which of the two texts fits.
        const bool network = co_await NetworkUtil::hasNetwork();
        if (!guard || m_closed) co_return Result();
        text = zk::tr(network ? QStringLiteral("unable_connect") : QStringLiteral("network_unavailable"));
    }
    co_return failWith(text, silent);
}

// Gives nullopt when the request may go on, or the Result that ends the call. Only a guest gets a
// key exchange; for a signed-in user a missing token or key means signing out.
QCoro::Task<std::optional<Result>> HttpProvider::ensureTransport(quint64 epoch, bool silent) {
    using namespace http_provider_detail;
    QPointer<HttpProvider> guard(this);
    SessionGateway* session = m_session;
    const Clock* clock = m_clock;  // the notice after a sign-out may outlive this
    std::shared_ptr<SignInNotices> notices = m_notices;
    if (!session) {
        co_return failWith(zk::tr(QStringLiteral("local_component_error"), {{QStringLiteral("code"), QStringLiteral("prep")}}),
                           silent);
    }
    // Two rounds at most, and only a stale exchange leads to the second. Every other outcome
    // returns.
    for (int exchange = 0; exchange < 2; ++exchange) {
        if (staleEcho(epoch)) co_return Result();
        // Both are needed: the token goes into the request headers and the key seals the body. On
        // the second round this also accepts a pair that another call has set up meanwhile.
        if (!session->token().isEmpty() && !session->sessionKey().isEmpty()) co_return std::nullopt;
        if (session->isLoggedIn()) {
            // A call cut short by the sign-out itself says nothing.
            if (session->loggingOut()) co_return Result();
            // A signed-in user without token or key has lost the session.
            co_await session->logout(ResponseCode::removeToken);
            notifySessionInvalid(*notices, clock->nowMs());
            co_return Result();
        }
        // One of token and key is missing here, so what remains of the pair is given up before a
        // new exchange.
        session->wipeSession();
        const KexOutcome outcome = co_await session->keyExchange();
        if (!guard) co_return Result();
        if (staleEcho(epoch)) co_return Result();
        switch (outcome.result) {
        case KeyExchangeResult::success:
            // The exchange reported success, yet the session may have been emptied again before
            // this coroutine resumed, hence the second look.
            if (!session->token().isEmpty() && !session->sessionKey().isEmpty()) co_return std::nullopt;
            co_return failWith(zk::tr(QStringLiteral("unable_connect")), silent);
        case KeyExchangeResult::rejected:
            co_return Result();
        case KeyExchangeResult::failed:
            if (!outcome.failure) co_return failWith(zk::tr(QStringLiteral("unable_connect")), silent);
            co_return failWith(
                zk::tr(QStringLiteral("unable_connect_code"), {{QStringLiteral("code"), outcome.failure->code}}), silent);
        case KeyExchangeResult::localError:
            co_return failWith(zk::tr(QStringLiteral("local_component_error"),
                                  {{QStringLiteral("code"),
                                    outcome.failure ? outcome.failure->code : QStringLiteral("prep")}}),
                               silent);
        case KeyExchangeResult::stale:
            // Leaves the switch, not the loop, so the next exchange starts from the checks at the
            // top.
            break;  // overtaken by a session change: once more
        }
    }
    const NetFailure stale = recordKexStale();
    co_return failWith(zk::tr(QStringLiteral("session_changed_retry"), {{QStringLiteral("code"), stale.code}}), silent);
}

// Returns the sealed bytes with their content type. What it throws is caught in postApi under the
// seal stage.
QCoro::Task<std::pair<QByteArray, QString>> HttpProvider::sealRequest(Json data, QList<QByteArray> blobs) {
    QByteArray plain;
    if (blobs.isEmpty()) {
        plain = jsonBytes(data);
    } else {
        // The envelope for blobs is built around a map, whereas a body without blobs may be any
        // JSON value.
        if (!data.is_object()) throw std::invalid_argument("a request with blobs needs a map");
        plain = WireCodec::encode(data, blobs);
    }
    SessionGateway* session = m_session;
    BodySealer* sealer = m_sealer;
    if (!session || !sealer) throw StateError("no session sealer installed");
    // The session may change or wipe its key while sealData is awaited; this copy stays whole
    // until the sealing is done and is zeroed on return or throw.
    http_provider_detail::KeyCopy key(session->sessionKey());
    QByteArray sealed;
    try {
        sealed = co_await sealer->sealData(plain, key.bytes(), session->cryptoAlgoId());
    } catch (...) {
        http_provider_detail::zeroFill(plain);  // the request in clear goes on the failed path too
        throw;
    }
    http_provider_detail::zeroFill(plain);
    co_return std::make_pair(std::move(sealed), http_provider_detail::kOctetStream);
}

QNetworkRequest& HttpProvider::setRequestHeaders(QNetworkRequest& request) const {
    // The list is a copy, so headers can be dropped while it is walked. A null value removes a
    // header from the request.
    for (const QByteArray& name : request.rawHeaderList()) {
        if (SafeHeaderUtil::isForbidden(name)) request.setRawHeader(name, QByteArray());
    }
    SessionGateway* session = m_session;
    const QString token = session ? session->token() : QString();
    // Without a token the header is left out altogether instead of being sent empty.
    if (!token.isEmpty()) request.setRawHeader("token", token.toUtf8());
    request.setRawHeader("lang", presentLanguageCode().toUtf8());
    const auto tz = LocalTz::headers();
    for (auto it = tz.begin(); it != tz.end(); ++it) {
        // A null value would drop the header; an unknown zone travels as "".
        const QByteArray value = it.value().isEmpty() ? QByteArray("", 0) : it.value().toUtf8();
        request.setRawHeader(it.key().toLatin1(), value);
    }
    // The build number is read without waiting, which is why postApi awaits AppBuild::ready first.
    request.setRawHeader("X-App-Build", QByteArray::number(AppBuild::build()));
    return request;
}

// Sends one request and waits in two phases, headers and then body, each with its own time limit.
// It returns for any complete HTTP reply and throws for timeouts, oversized bodies and connection
// errors.
QCoro::Task<HttpProvider::Received> HttpProvider::send(QNetworkRequest request, std::optional<QByteArray> body) {
    using namespace http_provider_detail;
    if (!m_client) throw StateError("the HTTP client is closed");
    // A redirect is not followed: its 3xx status comes back as the reply's own and
    // httpStatusResult makes a failure of it. The token and the sealed body are thus not carried
    // on to another address.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // Read once: a connection lost after the write went out fails the call,
    // it is never sent again behind the app's back.
    QPointer<QNetworkReply> reply = sendOnce(*m_client, request, "POST", body.value_or(QByteArray()));
    // Through the guarded pointer: a client closed meanwhile has deleted the reply.
    const auto owner = qScopeGuard([reply] {
        if (reply) reply->deleteLater();
    });
    // Limits are copied before the first wait, and the loops below use locals only, so they do not
    // depend on the provider being alive.
    const auto headersTimeout = m_headersTimeout;
    const auto bodyTimeout = m_bodyTimeout;
    const qint64 maxBytes = m_maxReplyBytes;

    // Several of these fire in one turn (headers and end together, the end and
    // the reply's deletion): the waker resumes this loop once for all of them.
    Waker wake;
    QTimer clock;
    clock.setSingleShot(true);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &wake, &Waker::notify);
    QObject::connect(reply, &QNetworkReply::finished, &wake, &Waker::notify);
    QObject::connect(reply, &QIODevice::readyRead, &wake, &Waker::notify);
    QObject::connect(reply, &QObject::destroyed, &wake, &Waker::notify);
    QObject::connect(&clock, &QTimer::timeout, &wake, &Waker::notify);

    clock.start(headersTimeout);
    while (!headersIn(reply)) {
        // A single-shot timer is inactive once it has fired. Headers are tested first, so a reply
        // that arrives in the same turn as the timeout still counts.
        if (!clock.isActive()) {
            reply->abort();
            throw NetTimeoutError(QStringLiteral("no reply headers within %1 ms").arg(headersTimeout.count()));
        }
        co_await wake.next();
    }
    // The wait also ends when the reply was deleted, for instance together with its client.
    if (!reply) throw HttpClientError(QStringLiteral("the request was dropped"));
    // An announced length over the cap is refused before the body is waited for. A reply without
    // Content-Length is caught by the checks on the bytes received.
    const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
    if (announced.isValid() && announced.toLongLong() > maxBytes) refuseLargeBody(reply, maxBytes);
    // The body gets its full limit however long the headers took. Arriving data does not restart
    // it, so it bounds the whole body and not the gaps between chunks.
    clock.start(bodyTimeout);
    while (reply && !reply->isFinished()) {
        // Nothing is read from the reply before its end, so the bytes available are all those
        // received so far.
        if (reply->bytesAvailable() > maxBytes) refuseLargeBody(reply, maxBytes);
        if (!clock.isActive()) {
            reply->abort();
            throw NetTimeoutError(QStringLiteral("no complete reply body within %1 ms").arg(bodyTimeout.count()));
        }
        co_await wake.next();
    }
    if (!reply) throw HttpClientError(QStringLiteral("the request was dropped"));
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // A 404 has a status and an error that stands for it, so it is returned. A connection lost in
    // the middle of a 200 has a status too, but its error does not come from it, and the call
    // fails.
    if (!status.isValid() || !statusCarriedError(reply->error())) std::rethrow_exception(replyError(reply));
    // The last chunk can arrive together with the end of the reply, after the loop's own check has
    // run for the last time.
    if (reply->bytesAvailable() > maxBytes) refuseLargeBody(reply, maxBytes);
    Received out;
    out.status = status.toInt();
    out.headers = reply->rawHeaderPairs();
    out.body = reply->readAll();
    co_return out;
}

// Takes what concerns the session from the headers, then the status, then the body, and last acts
// on the answer's code. The epoch is tested again after each wait that comes before such an
// action.
QCoro::Task<Result> HttpProvider::afterResponse(QUrl address, Received reply, quint64 epoch) {
    using namespace http_provider_detail;
    QPointer<HttpProvider> guard(this);
    // The sign-out below is awaited and may outlast the provider; the notice after it works with
    // these copies.
    const Clock* clock = m_clock;
    std::shared_ptr<SignInNotices> notices = m_notices;
    std::exception_ptr error;
    try {
        const std::optional<QString> date = header(reply.headers, "date");
        // The server's date is handed on before the epoch test, so a reply to a past session still
        // supplies it.
        if (m_dateSink) m_dateSink(address.host(), date);
        if (AdminRequestSigner* signer = m_signer) signer->noteServerDate(date);
        if (staleEcho(epoch)) co_return Result();

        // A rotated token is adopted before the status and the body are read:
        // the server may rotate it on any reply, a failure or a 503 included,
        // and the old one is refused from then on.
        const QString token = header(reply.headers, "token").value_or(QString());
        SessionGateway* session = m_session;
        // The same token sent back changes nothing and costs no re-encryption.
        if (session && !token.isEmpty() && token != session->token()) {
            session->setToken(token);
            co_await session->reencryptSafe();
            if (!guard || staleEcho(epoch)) co_return Result();
        }

        // For any status but 200 the body is not opened at all.
        if (auto failure = httpStatusResult(reply.status, address.path())) co_return std::move(*failure);

        const QString contentType = header(reply.headers, "content-type").value_or(QString());
        Result result = co_await processResult(reply.body, contentType);
        if (!guard || staleEcho(epoch)) co_return Result();

        // An answer without a code has no effect on the session.
        if (result.code().isEmpty()) co_return result;
        const ResponseCode code = response_code::parseCode(response_code::numberOf(result.code()));
        if (staleEcho(epoch)) co_return Result();
        // A logout call answered with an auth failure must not start another sign-out from its own
        // reply.
        if (response_code::isAuthFailure(code) && !address.path().contains(QLatin1String("/auth/logout"))) {
            if (session) co_await session->logout(code);
            notifyAccountBlocked(*notices, result.key(), clock->nowMs());
        } else if (code == ResponseCode::setupRequired) {
            if (session) session->requireSetup();
        }
        co_return result;
    } catch (...) {
        error = std::current_exception();
    }
    qWarning().noquote() << "http: reply of" << address.path() << errorText(error);
    if (!guard || staleEcho(epoch)) co_return Result();
    // Returned as a Result and not rethrown: postApi's catch would record the failure under the
    // send stage, although the reply had already come in.
    co_return Result::fromError(recvFailureText(recordNetFailure(NetStage::recv, error)));
}

// Reads three forms of reply: a sealed binary body, a JSON map with sealed text in encdata, and a
// JSON map with a plain rawdata map. A failure to read any of them comes back as code 9995 instead
// of an exception.
QCoro::Task<Result> HttpProvider::processResult(QByteArray body, QString contentType) {
    using namespace http_provider_detail;
    // This value stands when the JSON map holds neither sealed text nor a rawdata map.
    Result out = Result::fromErrorCode(QStringLiteral("9995"), zk::tr(QStringLiteral("packet_error")));
    std::exception_ptr error;
    try {
        SessionGateway* session = m_session;
        BodySealer* sealer = m_sealer;
        // Held for the read: the transport may go while this awaits.
        const std::shared_ptr<QThreadPool> readers = m_readers;
        const QByteArray sessionKey = session ? session->sessionKey() : QByteArray();
        // A prefix test in lower case, so parameters after the type do not matter.
        if (contentType.toLower().startsWith(kOctetStream)) {
            if (!sealer) throw StateError("no session sealer installed");
            QByteArray plain;
            {
                // The inner block ends the key copy's life as soon as the body is open, before the
                // parse and a possible wait for the worker.
                KeyCopy key(sessionKey);
                plain = co_await sealer->openData(body, key.bytes());
            }
            // Zero-filled now unless blobs are handed out in it: then the last of
            // them to go wipes it, whoever holds it by then.
            auto wipePlain = qScopeGuard([&plain, &out] {
                if (out.blobs().isEmpty()) zeroFill(plain);
            });
            // 65535 bytes are read here, 65536 go to a worker.
            if (plain.size() < kReadOnWorkerBytes) {
                out = readOpened(plain);
            } else {
                auto reading = startOnWorker(readers.get(), OpenedJob{plain});
                out = co_await awaitWorker(std::move(reading));
            }
        } else {
            Json json;
            if (body.size() < kReadOnWorkerBytes) {
                json = parseJsonOrThrow(body);
            } else {
                auto parsing = startOnWorker(readers.get(), JsonJob{body});
                json = co_await awaitWorker(std::move(parsing));
            }
            if (!json.is_object()) throw ReplyDecodeError("reply is not a JSON map");
            DataPacket packet = DataPacket::fromMap(std::move(json));
            // Sealed text takes precedence; a rawdata part beside it is passed along with the
            // opened map.
            if (!packet.encdata.isEmpty()) {
                if (!sealer) throw StateError("no session sealer installed");
                QString plain;
                {
                    KeyCopy key(sessionKey);
                    plain = co_await sealer->openText(packet.encdata, key.bytes());
                }
                Json map;
                // Here the limit counts UTF-16 units, not bytes, as the opened text is a QString.
                if (plain.size() < kReadOnWorkerBytes) {
                    map = parseJsonOrThrow(plain.toUtf8());
                } else {
                    auto parsing = startOnWorker(readers.get(), TextJob{plain});
                    map = co_await awaitWorker(std::move(parsing));
                }
                out = map.is_object() ? Result::fromMapWithRawData(std::move(map), std::move(packet.rawdata)) : Result();
            } else if (packet.rawdata.is_object()) {
                // A plain, unsealed reply.
                out = Result::fromMap(std::move(packet.rawdata));
            }
        }
        co_return out;
    } catch (...) {
        error = std::current_exception();
    }
    // Unlike the initial value, this text carries the code of the recorded failure.
    co_return Result::fromErrorCode(QStringLiteral("9995"),
                                    recvFailureText(recordNetFailure(NetStage::recv, error, {}, true)));
}

QString HttpProvider::recvFailureText(const NetFailure& failure) {
    // A local failure is told as a fault of a component on the device, anything else as a bad
    // packet; both texts name the code.
    const QString key = failure.kind == NetFailKind::local ? QStringLiteral("local_component_error")
                                                           : QStringLiteral("packet_error_code");
    return zk::tr(key, {{QStringLiteral("code"), failure.code}});
}

bool SafeHeaderUtil::isForbidden(const QByteArray& name) {
    static const std::array<const char*, 22> kForbidden = {
        "accept-charset", "accept-encoding", "access-control-request-headers", "access-control-request-method",
        "connection", "content-length", "cookie", "cookie2", "date", "dnt", "expect", "host", "keep-alive",
        "origin", "referer", "te", "trailer", "transfer-encoding", "upgrade", "via", "proxy-", "sec-",
    };
    const QByteArray lower = name.toLower();
    for (const char* f : kForbidden) {
        // Names are matched by their beginning. That lets "sec-" and "proxy-" cover whole
        // families, but it applies to the short entries too: a new header whose name starts with
        // "te" or "via" is held back as well.
        if (lower.startsWith(f)) return true;
    }
    return false;
}

// Keeps the order of the headers and any repeated names.
HeaderList SafeHeaderUtil::filter(const HeaderList& headers) {
    HeaderList out;
    for (const auto& h : headers) {
        if (!isForbidden(h.first)) out << h;
    }
    return out;
}

bool isAuthFailure(const Result& result) {
    return response_code::isAuthFailure(response_code::parseCode(response_code::numberOf(result.code())));
}

// The tests that suppress come before those that show, so an excluded code or key stays quiet even
// when the result is a failure.
bool shouldToast(const Result& result) {
    if (result.message().isEmpty()) return false;
    // Auth failures and a required setup are acted on in afterResponse, by a sign-out or by
    // requireSetup, and get no toast on top.
    if (isAuthFailure(result)) return false;
    if (response_code::parseCode(response_code::numberOf(result.code())) == ResponseCode::setupRequired) return false;
    static const QStringList kLockKeys = {QStringLiteral("verify.pwd_locked"), QStringLiteral("verify.tradingpwd_locked"),
                                          QStringLiteral("verify.wallet_locked"), QStringLiteral("account.setup_locked")};
    if (kLockKeys.contains(result.key())) return false;
    if (result.isFailure()) return true;
    // A success is shown only when it carries a key other than the ordinary one.
    return !result.key().isEmpty() && result.key() != QLatin1String("system.success");
}

std::optional<Result> httpStatusResult(int status, const QString& path) {
    // Only 200 passes: a 204 or a 302 becomes serverError just as a 500 does. 404 gives notFound
    // and 503 serviceUnavailable, but the text shown is the same for all.
    if (status == 200) return std::nullopt;
    qInfo().noquote() << "http: " + QString::number(status) + QLatin1Char(' ') + path;
    ResponseCode code = ResponseCode::serverError;
    if (status == 404) {
        code = ResponseCode::notFound;
    } else if (status == 502 || status == 503 || status == 504) {
        code = ResponseCode::serviceUnavailable;
    }
    return Result::fromErrorCode(response_code::text(code), zk::tr(QStringLiteral("http_unavailable")));
}

// The type of a stored exception can be learned only by throwing it again. Returns true after
// showing the notice, so that the caller adds none of its own; a null pointer gives false.
bool showTlsPinFailure(std::exception_ptr error) {
    if (!error) return false;
    bool pin = false;
    try {
        std::rethrow_exception(error);
    } catch (const TlsPinException&) {
        pin = true;
    } catch (const WebSocketChannelError& w) {
        // A WebSocket error may wrap the pin failure. One level is opened, and whatever else is
        // inside counts as no pin failure.
        if (w.inner()) {
            try {
                std::rethrow_exception(w.inner());
            } catch (const TlsPinException&) {
                pin = true;
            } catch (...) {
            }
        }
    } catch (...) {
    }
    if (pin) SnackbarUtil::show(Result::fromError(zk::tr(QStringLiteral("network_pin_failed"))));
    return pin;
}

void notifyAccountBlocked(SignInNotices& notices, const QString& key, qint64 nowMs) {
    QString notice;
    if (key == QLatin1String("account.frozen")) {
        notice = QStringLiteral("account_frozen_notice");
    } else if (key == QLatin1String("account.banned")) {
        notice = QStringLiteral("account_banned_notice");
    } else {
        return;
    }
    // Frozen and banned share one time stamp: a banned notice 2 seconds after a frozen one is held
    // back.
    http_provider_detail::showThrottled(notices.blockedShown, zk::tr(notice), nowMs);
}

void notifySessionInvalid(SignInNotices& notices, qint64 nowMs) {
    // Has its own time stamp, so a recent blocked-account notice does not suppress this one.
    http_provider_detail::showThrottled(notices.sessionShown,
                                        zk::tr(QStringLiteral("login_session_invalid")), nowMs);
}

}  // namespace zk
