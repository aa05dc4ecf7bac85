/*
 * Runs a small HTTP/1.1 server on the loopback address that answers requests from registered
 * handlers and closes the connection with each reply. onReadable gathers and parses the bytes, or
 * hands an upgrade to an attached peer; answer picks the handler and applies the drop, close and
 * hold counters; deliver and writeReply send the result. Sealed paths go through answerSealed and
 * sealReply, which open the body and seal the reply with the key of the session the token header
 * names. Once a KexPeer is attached, its session table is the one consulted.
 */
#include "peer/test_peer.h"

#include "peer/refusal_texts.h"

#include "core/wire_codec.h"
#include "crypto/crypto_util.h"
#include "peer/im_peer.h"
#include "peer/kex_peer.h"
#include "platform/keys/key_bytes.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <utility>

namespace zk::peer {

namespace test_peer_detail {
QByteArray reasonOf(int status) {
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    default: return "Status";
    }
}
// Headers beyond this size without an end are not a request worth waiting for.
constexpr qsizetype kMaxHead = 64 * 1024;

// A reply in the plain text form: nothing to seal it with.
PeerReply plainFailure(ResponseCode code, const char* key, const QString& message) {
    const Json map = {{"state", -1}, {"code", response_code::value(code)}, {"key", key}, {"message", message.toStdString()}};
    return PeerReply::json(jsonBytes(Json{{"encdata", ""}, {"rawdata", map}}));
}

// Codes without a case share the key auth.invalid_token; plainFailure still sends their own
// number, so only the key is common to them.
const char* refusalKey(ResponseCode code) {
    switch (code) {
    case ResponseCode::noToken: return "auth.no_token";
    case ResponseCode::expiredToken: return "auth.expired_token";
    case ResponseCode::removeToken: return "auth.removed_token";
    case ResponseCode::reLogin: return "auth.relogin";
    default: return "auth.invalid_token";
    }
}

// Splitting at '\n' leaves a '\r' on the lines, which trimmed() removes. The query is cut off
// before the comparison, so "/ws?x=1" matches "/ws". The Upgrade value only has to contain
// "websocket", in any letter case.
bool isUpgradeTo(const QByteArray& head, const QString& path) {
    const QList<QByteArray> lines = head.split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    if (first.size() < 2 || first[0] != "GET") return false;
    const QByteArray target = first[1];
    const qsizetype q = target.indexOf('?');
    if (QString::fromUtf8(q >= 0 ? target.left(q) : target) != path) return false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0) continue;
        if (line.left(colon).trimmed().compare("upgrade", Qt::CaseInsensitive) == 0 &&
            line.mid(colon + 1).trimmed().toLower().contains("websocket")) {
            return true;
        }
    }
    return false;
}

}  // namespace test_peer_detail

struct TestPeer::Connection {
    QByteArray buffer;
    bool headSeen = false;  // the first request's head was checked for an upgrade
};

SealedReply SealedReply::success(const Json& value, const QString& key) {
    SealedReply r;
    r.map = {{"state", 1}, {"key", key.toStdString()}, {"message", ""}, {"value", value}};
    return r;
}

SealedReply SealedReply::failure(ResponseCode code, const QString& key, const QString& message) {
    SealedReply r;
    r.map = {{"state", -1},
             {"code", response_code::value(code)},
             {"key", key.toStdString()},
             {"message", message.toStdString()}};
    return r;
}

QByteArray PeerRequest::header(const QByteArray& name) const {
    for (const auto& h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0) return h.second;
    }
    return {};
}

bool PeerRequest::hasHeader(const QByteArray& name) const {
    for (const auto& h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0) return true;
    }
    return false;
}

PeerReply PeerReply::json(const QByteArray& body, int status) {
    PeerReply r;
    r.status = status;
    r.body = body;
    return r;
}

PeerReply PeerReply::bytes(const QByteArray& body, const QByteArray& contentType) {
    PeerReply r;
    r.contentType = contentType;
    r.body = body;
    return r;
}

TestPeer::TestPeer(QObject* parent) : QObject(parent), m_server(new QTcpServer(this)) {
    connect(m_server, &QTcpServer::newConnection, this, &TestPeer::onNewConnection);
    m_fallback = [](const PeerRequest&) { return PeerReply::json(R"({"error":"no handler"})", 404); };
}

TestPeer::~TestPeer() = default;

// Port 0 lets the system choose a free port, which port() and baseUrl() report afterwards; call
// them only once this has returned true.
bool TestPeer::listen(quint16 port) { return m_server->listen(QHostAddress::LocalHost, port); }
quint16 TestPeer::port() const { return m_server->serverPort(); }

QUrl TestPeer::baseUrl() const {
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(port());
    return url;
}

void TestPeer::on(const QString& path, PeerHandler handler) { m_handlers.insert(path, std::move(handler)); }
void TestPeer::on(const QString& path, const PeerReply& reply) {
    m_handlers.insert(path, [reply](const PeerRequest&) { return reply; });
}
void TestPeer::setFallback(PeerHandler handler) { m_fallback = std::move(handler); }
// Leaves m_fallback, the recorded requests, the attached peers and the drop, close and hold
// counters as they are.
void TestPeer::clearHandlers() {
    m_handlers.clear();
    m_sealed.clear();
    m_sealedFallback = nullptr;
}

void TestPeer::attachKexPeer(KexPeer* kex, const QString& path) {
    m_kex = kex;
    m_kexPath = path;
    // Tokens are looked up in this table from now on. Detaching with null keeps the last table, so
    // its sessions go on being accepted for sealed calls.
    if (kex) m_sessions = kex->sessionTable();
}

void TestPeer::attachImPeer(ImPeer* im, const QString& path) {
    m_im = im;
    m_imPath = path;
}

// Wraps the handler into the table onSealedCall uses, so the last registration of a path wins
// whichever way it was made. What the handler returns becomes the "value" of a success; it can
// fail only by throwing, which answerSealed turns into a server error.
void TestPeer::onSealed(const QString& path, SealedHandler handler) {
    m_sealed.insert(path, [handler = std::move(handler)](const SealedCall& call) {
        return SealedReply::success(handler(call.body, call.session));
    });
}

void TestPeer::onSealedCall(const QString& path, SealedCallHandler handler) { m_sealed.insert(path, std::move(handler)); }
void TestPeer::setSealedFallback(SealedCallHandler handler) { m_sealedFallback = std::move(handler); }

void TestPeer::rotateTokenOnNextReply(const QString& token) {
    // 18 random bytes give 24 Base64url characters without padding, which fit a header as they
    // are. The token only waits here: sealReply makes the switch with the next sealed reply.
    m_rotateTo = token.isEmpty() ? QString::fromLatin1(keybytes::random(18).toBase64(QByteArray::Base64UrlEncoding |
                                                                                       QByteArray::OmitTrailingEquals))
                                 : token;
}

// Compares paths without their query and ignores the method. Requests whose reply was dropped or
// held count too; upgrades handed over do not, since they are never recorded.
int TestPeer::countFor(const QString& path) const {
    int n = 0;
    for (const auto& r : m_requests) n += r.path == path ? 1 : 0;
    return n;
}

void TestPeer::onNewConnection() {
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        m_connections.insert(socket, std::make_shared<Connection>());
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadable(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_connections.remove(socket);
            // deleteLater, because the socket is still emitting this signal and must not be
            // destroyed inside it.
            socket->deleteLater();
        });
    }
}

void TestPeer::onReadable(QTcpSocket* socket) {
    auto it = m_connections.find(socket);
    if (it == m_connections.end()) return;
    // A copy of the shared pointer: handOver and the disconnected handler can remove the map entry
    // while this function is still running.
    auto conn = it.value();
    if (!conn->headSeen) {
        // Peek only: a WebSocket upgrade goes on with its handshake still unread.
        const QByteArray peeked = socket->peek(socket->bytesAvailable());
        const qsizetype headEnd = peeked.indexOf("\r\n\r\n");
        // Nothing has been consumed yet, so the next readyRead peeks at these bytes again together
        // with the new ones.
        if (headEnd < 0) {
            if (peeked.size() > test_peer_detail::kMaxHead) socket->abort();
            return;
        }
        // Must stay set once the head was seen: readAll below empties the socket, so a later peek
        // would find only body bytes, no end of a head, and a request arriving in pieces would
        // never complete.
        conn->headSeen = true;
        if (handOver(socket, peeked.left(headEnd))) return;
    }
    conn->buffer += socket->readAll();
    // One request per connection is enough: every reply closes it.
    const qsizetype end = conn->buffer.indexOf("\r\n\r\n");
    if (end < 0) return;
    const QList<QByteArray> lines = conn->buffer.left(end).split('\n');
    if (lines.isEmpty()) return;
    PeerRequest request;
    const QList<QByteArray> first = lines.first().trimmed().split(' ');
    if (first.size() < 2) {
        socket->abort();
        return;
    }
    request.method = first[0];
    const QByteArray target = first[1];
    const qsizetype q = target.indexOf('?');
    request.path = QString::fromUtf8(q >= 0 ? target.left(q) : target);
    request.query = q >= 0 ? QString::fromUtf8(target.mid(q + 1)) : QString();
    qsizetype contentLength = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0) continue;
        const QByteArray name = line.left(colon).trimmed();
        const QByteArray value = line.mid(colon + 1).trimmed();
        request.headers.append({name, value});
        if (name.compare("content-length", Qt::CaseInsensitive) == 0) contentLength = value.toLongLong();
    }
    // With the blank line found at 100 the body starts at 104, and a Content-Length of 20 needs
    // 124 buffered bytes. With fewer, the function returns and parses the whole head again on the
    // next readyRead. A missing or unreadable length counts as 0.
    const qsizetype bodyStart = end + 4;
    if (conn->buffer.size() - bodyStart < contentLength) return;  // wait for the rest
    request.body = conn->buffer.mid(bodyStart, contentLength);
    conn->buffer.clear();
    // Recorded and signalled before the handler runs, so a handler that asks countFor already sees
    // its own request included.
    m_requests.append(request);
    Q_EMIT requestReceived(request);
    answer(socket, request);
}

bool TestPeer::handOver(QTcpSocket* socket, const QByteArray& head) {
    const bool kex = m_kex && test_peer_detail::isUpgradeTo(head, m_kexPath);
    // When both peers are attached at the same path, the kex peer takes the connection.
    const bool im = !kex && m_im && test_peer_detail::isUpgradeTo(head, m_imPath);
    if (!kex && !im) return false;
    // Both ties are cut before the other peer takes over. Otherwise onReadable would go on reading
    // bytes meant for that peer, and the disconnected handler would delete a socket it no longer
    // looks after.
    m_connections.remove(socket);
    disconnect(socket, nullptr, this, nullptr);
    if (im) {
        m_im->handleConnection(socket, head, m_sessions);
        return true;
    }
    // A pending connection is a child of its QTcpServer and would be deleted with it; the new
    // parent ties its life to the kex peer instead.
    socket->setParent(m_kex);
    m_kex->handleConnection(socket);
    return true;
}

void TestPeer::answer(QTcpSocket* socket, const PeerRequest& request) {
    const QString token = QString::fromUtf8(request.header("token"));
    const auto sealed = m_sealed.constFind(request.path);
    PeerReply reply;
    // A path registered both ways answers plainly only when no token was sent; with one, even an
    // unknown one, the sealed handler is chosen and the session table decides on refusal. The
    // sealed fallback, by contrast, serves only tokens the table knows, so other requests to
    // unregistered paths reach m_fallback.
    if (sealed != m_sealed.constEnd() && !(token.isEmpty() && m_handlers.contains(request.path))) {
        reply = answerSealed(request, sealed.value());
    } else if (auto plain = m_handlers.constFind(request.path); plain != m_handlers.constEnd()) {
        reply = plain.value() ? plain.value()(request) : PeerReply::json({}, 404);
    } else if (m_sealedFallback && m_sessions->find(token)) {
        reply = answerSealed(request, m_sealedFallback);
    } else {
        reply = m_fallback ? m_fallback(request) : PeerReply::json({}, 404);
    }
    // These counters act after the handler has run, so its effects stand although the client may
    // see a failure. A count of 2 hits the next two requests to the path and lets the third
    // through; one request can use up one of each counter.
    if (m_dropNext.value(request.path) > 0) {
        --m_dropNext[request.path];
        reply.cutAfter = 0;
    }
    if (m_closeNext.value(request.path) > 0) {
        --m_closeNext[request.path];
        reply.dropConnection = true;
    }
    if (m_holdNext.value(request.path) > 0) {
        --m_holdNext[request.path];
        m_held.append({QPointer<QTcpSocket>(socket), reply});
        return;
    }
    deliver(socket, reply);
}

void TestPeer::releaseHeld() {
    // The list is emptied before the loop, so a reply held during delivery goes into a fresh list
    // and cannot disturb this one. Replies leave in the order they were held, and one whose socket
    // is gone is discarded.
    const auto held = std::exchange(m_held, {});
    for (const auto& [socket, reply] : held) {
        if (socket) deliver(socket, reply);
    }
}

void TestPeer::deliver(QTcpSocket* socket, const PeerReply& reply) {
    // The client may leave during the header delay; the guard then turns null and writeReply does
    // nothing.
    QPointer<QTcpSocket> guard(socket);
    if (reply.dropConnection) {
        socket->abort();
        return;
    }
    if (reply.headerDelayMs > 0) {
        QTimer::singleShot(reply.headerDelayMs, this, [guard, reply] { writeReply(guard, reply); });
    } else {
        writeReply(guard, reply);
    }
}

PeerReply TestPeer::answerSealed(const PeerRequest& request, const SealedCallHandler& handler) {
    using namespace test_peer_detail;
    const QString token = QString::fromUtf8(request.header("token"));
    if (auto refused = m_sessions->refusal(token)) {
        return plainFailure(*refused, refusalKey(*refused), QStringLiteral("session refused by the test peer"));
    }
    SealedCall call;
    call.request = request;
    // Dereferenced without a check: this relies on refusal() naming a reason for every token that
    // find() does not know.
    call.session = *m_sessions->find(token);
    const bool octets = request.header("content-type").toLower().startsWith("application/octet-stream");
    // Only a request with no body and another content type skips the opening and reaches the
    // handler with the default call.body. A body sent under another content type is never tried
    // and ends as a packet error.
    if (!request.body.isEmpty() || octets) {
        QByteArray plain;
        bool opened = octets;
        if (opened) {
            try {
                plain = CryptoUtil::openDataSync(request.body, call.session.key);
            } catch (...) {
                opened = false;
            }
        }
        if (opened && WireCodec::isEncoded(plain)) {
            auto message = WireCodec::decode(plain);
            opened = message.has_value();
            if (message) {
                call.body = message->map;
                for (const ByteSlice& blob : message->blobs) call.blobs.append(blob.toByteArray());
            }
        } else if (opened) {
            auto json = parseJson(plain);
            opened = json.has_value();
            if (json) call.body = std::move(*json);
        }
        // Wiped whether or not it could be read, and before the handler runs, which works from the
        // decoded call.body.
        keybytes::wipe(plain);
        if (!opened) {
            // Unlike a refused token, this failure can be sealed, because the session and its key
            // are already known.
            return sealReply(SealedReply::failure(ResponseCode::packetError, QStringLiteral("system.packet_error"),
                                                  QStringLiteral("the request body does not open")),
                             call.session);
        }
    }
    SealedReply reply;
    try {
        // A std::exception from a handler is caught here and becomes a sealed reply with its text,
        // instead of passing up into Qt's event handling.
        reply = handler(call);
    } catch (const std::exception& e) {
        reply = SealedReply::failure(ResponseCode::serverError, QStringLiteral("system.server_error"),
                                     QString::fromUtf8(e.what()));
    }
    // Has to come before sealReply, which turns the map into ciphertext in its sealed forms.
    localiseRefusal(reply.map, request.header("lang"));
    return sealReply(reply, call.session);
}

PeerReply TestPeer::sealReply(const SealedReply& reply, const PeerSession& session) {
    QList<QPair<QByteArray, QByteArray>> headers;
    // The waiting token is used up by the first reply that gets here, even if rotate declines it;
    // the header is sent only when the table took it. The reply itself is still sealed with the
    // key of the session the request came with.
    if (m_rotateTo) {
        const QString next = *m_rotateTo;
        m_rotateTo.reset();
        if (m_sessions->rotate(session.token, next)) headers.append({"token", next.toUtf8()});
    }
    PeerReply out;
    // A plain reply carries its map readable in "rawdata" with "encdata" empty. Blobs force the
    // binary form whatever m_replyForm says, since the JSON envelope has no place for them.
    if (reply.plain) {
        out = PeerReply::json(jsonBytes(Json{{"encdata", ""}, {"rawdata", reply.map}}));
    } else if (m_replyForm == SealedReplyForm::binary || !reply.blobs.isEmpty()) {
        const QByteArray plain = reply.blobs.isEmpty() ? jsonBytes(reply.map) : WireCodec::encode(reply.map, reply.blobs);
        out = PeerReply::bytes(CryptoUtil::sealDataSync(plain, session.key, session.cipherId));
    } else {
        const QByteArray sealed = CryptoUtil::sealDataSync(jsonBytes(reply.map), session.key, session.cipherId);
        out = PeerReply::json(jsonBytes(Json{{"encdata", sealed.toBase64().toStdString()}, {"rawdata", reply.rawdata}}));
    }
    out.status = reply.status;
    out.headers = headers;
    out.dropConnection = reply.dropConnection;
    out.headerDelayMs = reply.holdMs;
    return out;
}

void TestPeer::writeReply(QPointer<QTcpSocket> socket, const PeerReply& reply) {
    if (!socket) return;
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + test_peer_detail::reasonOf(reply.status) + "\r\n";
    if (!reply.contentType.isEmpty()) head += "Content-Type: " + reply.contentType + "\r\n";
    for (const auto& h : reply.headers) head += h.first + ": " + h.second + "\r\n";
    if (!reply.noLength)
        head += "Content-Length: " + QByteArray::number(reply.announcedLength.value_or(reply.body.size())) + "\r\n";
    head += "Connection: close\r\n\r\n";
    // For a body of 100 bytes, a cutAfter of 40 announces 100 and sends 40, while 100 or a
    // negative value sends it whole. An empty body is never cut, not even at 0.
    const bool cut = reply.cutAfter >= 0 && reply.cutAfter < reply.body.size();
    const QByteArray body = cut ? reply.body.left(reply.cutAfter) : reply.body;
    // A cut body still announces its whole length: the client sees the
    // connection close early.
    const auto finish = [](QTcpSocket* s) { s->disconnectFromHost(); };
    if (reply.bodyDelayMs <= 0) {
        socket->write(head + body);
        // disconnectFromHost() lets the queued bytes go out before closing; abort() would discard
        // them.
        finish(socket);
        return;
    }
    // The first half goes out at once and the rest after the delay: 5 bytes split into 2 and 3.
    // The connection is closed only after the second part.
    const qsizetype half = body.size() / 2;
    socket->write(head + body.left(half));
    socket->flush();
    const QByteArray rest = body.mid(half);
    // The socket is also the timer's context, so the callback does not run if the socket is
    // destroyed during the wait.
    QTimer::singleShot(reply.bodyDelayMs, socket, [socket, rest, finish] {
        if (!socket) return;
        socket->write(rest);
        finish(socket);
    });
}

}  // namespace zk::peer
