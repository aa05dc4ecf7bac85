/*
 * Runs the WalletConnect client's link to the relay: the socket, the JSON-RPC requests on it, and
 * the stored keys, topics, request history and hashes of messages seen. A request stays in
 * m_outgoing until its reply arrives, so it survives a lost connection and is sent again by
 * onConnected. Incoming text goes through onText, which either settles a waiting request or
 * acknowledges a message and hands it on once. Call start before other work, as it settles the
 * client's seed and reports the first connectivity. Coroutines check a QPointer after an await
 * before they touch members, because the object may be gone by then.
 */
#include "services/wallet/ext/wc/wc_core.h"

#include "core/json.h"
#include "core/uncaught_error.h"
#include "crypto/crypto_primitives.h"
#include "crypto/wc_crypto.h"
#include "services/wallet/ext/wc/wc_http.h"
#include "services/wallet/ext/wc/wc_store.h"
#include "services/wallet/ext/wc/wc_wire.h"

#include <QDateTime>
#include <QDebug>
#include <QHostAddress>
#include <QUrlQuery>
#include <QWebSocket>

#include <qcoro/qcorotimer.h>

#include <sodium.h>

namespace zk {

namespace wc_core_detail {

constexpr char kKeychain[] = "0.3//keychain";
constexpr char kTopicMap[] = "1.0//topicMap";
constexpr char kTracker[] = "1.0//messageTracker";
constexpr char kSeedId[] = "client_ed25519_seed";
// Bounds the stored hashes of one topic; markSeen drops the oldest beyond it.
constexpr int kTrackedPerTopic = 256;

QString hexOf(const QByteArray& b) { return QString::fromLatin1(b.toHex()); }
QByteArray unhex(const QString& s) { return QByteArray::fromHex(s.toLatin1()); }
std::string str(const QString& s) { return s.toStdString(); }

QString randomHex(int bytes) {
    QByteArray b(bytes, Qt::Uninitialized);
    randombytes_buf(b.data(), static_cast<size_t>(bytes));
    return hexOf(b);
}

// For requests nobody waits on: a failure, such as a refused resubscription, ends here and does
// not reach the detached runner.
QCoro::Task<> quietly(QCoro::Task<Json> task) {
    try {
        co_await task;
    } catch (...) {
    }
}

}  // namespace wc_core_detail

// Only a GET to the verify host gets through. The events and push hosts receive made-up answers,
// and other addresses, ports or schemes are blocked. A URL without a port counts as 443.
WcHttpVerdict wcVerdict(const QString& method, const QUrl& url, const WcNetworkHosts& hosts) {
    if (url.scheme() != QLatin1String("https") || url.port(443) != 443 || !url.userInfo().isEmpty())
        return WcHttpVerdict::block;
    const QString host = url.host();
    // Refused before the comparisons, since a host left empty in the configuration would otherwise
    // equal it.
    if (host.isEmpty()) return WcHttpVerdict::block;
    if (host == hosts.verifyHost) return method == QLatin1String("GET") ? WcHttpVerdict::allow : WcHttpVerdict::block;
    if (host == hosts.eventsHost) return WcHttpVerdict::fake202;
    if (host == hosts.pushHost) return WcHttpVerdict::fake404;
    return WcHttpVerdict::block;
}

// Encrypted addresses may name any host; unencrypted ones must stay on this machine.
bool wcRelayUrlAllowed(const QUrl& url) {
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty()) return false;
    if (url.scheme() == QLatin1String("wss")) return true;
    if (url.scheme() != QLatin1String("ws")) return false;
    if (url.host() == QLatin1String("localhost")) return true;
    QHostAddress addr;
    // Only a literal address is parsed here, with no name lookup, so another name that resolves to
    // loopback is refused.
    return addr.setAddress(url.host()) && addr.isLoopback();
}

void WcConnectivityState::update(const QStringList& kinds) {
    if (m_disposed) return;
    bool online = false;
    for (const QString& k : kinds) {
        if (k == QLatin1String("mobile") || k == QLatin1String("wifi") || k == QLatin1String("ethernet") ||
            k == QLatin1String("vpn"))
            online = true;
    }
    // Repeated reports of the same state end here and do not touch the relay.
    if (online == m_online) return;
    m_online = online;
    if (online && !m_core->relayOpen()) m_core->connectRelay();
    if (!online && m_core->relayOpen()) m_core->disconnectRelay();
}

ZemkoWcCore::ZemkoWcCore(std::shared_ptr<WcStore> store, WcCoreOptions options, QObject* parent)
    : QObject(parent), m_store(std::move(store)), m_opt(std::move(options)) {
    m_reconnect.setSingleShot(true);
    connect(&m_reconnect, &QTimer::timeout, this, [this] {
        // Both are asked again when the timer fires, as the relay may have been opened or given up
        // since it was started.
        if (m_wanted && !m_open) connectRelay();
    });
}

ZemkoWcCore::~ZemkoWcCore() {
    m_wanted = false;
    if (m_socket) {
        // The signals are cut before the abort, so that onDisconnected does not run on an object
        // being destroyed.
        m_socket->disconnect(this);
        m_socket->abort();
        m_socket->deleteLater();
    }
    // Tasks still waiting in call end with an error, as no reply can reach them any more.
    for (auto& [id, out] : m_outgoing) out->done.fail(std::make_exception_ptr(WcCoreError(-1, "relay closed")));
}

qint64 ZemkoWcCore::now() const {
    return m_opt.nowSecs ? m_opt.nowSecs() : QDateTime::currentSecsSinceEpoch();
}

QCoro::Task<> ZemkoWcCore::start() {
    QPointer<ZemkoWcCore> self(this);
    // Fills m_seed from the keychain or with random bytes; the write below depends on it.
    clientSeed();
    if (!m_store->secure().has(QLatin1String(wc_core_detail::kKeychain))) {
        co_await putKey(QLatin1String(wc_core_detail::kSeedId), wc_core_detail::hexOf(m_seed));
        if (!self) co_return;
    }
    QStringList kinds{QStringLiteral("ethernet")};
    if (m_opt.probe) {
        try {
            kinds = co_await m_opt.probe();
        } catch (...) {
            // A failed probe counts as online, so a broken probe does not keep the relay closed.
            kinds = {QStringLiteral("ethernet")};
        }
        if (!self) co_return;
    }
    // A change to online opens the relay from within this call.
    m_connectivity.update(kinds);
    // Detached, so a slow or failing key server does not hold up the start.
    if (m_opt.http && !m_opt.hosts.verifyHost.isEmpty() && !verifyKeyFresh())
        runDetached(refreshVerifyKey(), QStringLiteral("wc verify key"));
}

// A stored key counts only with an integer expiry later than now and an object as the key;
// anything else leads to a new request.
bool ZemkoWcCore::verifyKeyFresh() const {
    const Json stored = m_store->storage().get(QLatin1String(kWcVerifyKeyKey));
    return stored.is_object() && stored.value("expiresAt", Json()).is_number_integer() &&
           stored["expiresAt"].get<qint64>() > now() && stored.value("publicKey", Json()).is_object();
}

QCoro::Task<> ZemkoWcCore::refreshVerifyKey() {
    try {
        auto fetching = verifyPublicKey();
        co_await fetching;
    } catch (const std::exception& e) {
        // Nothing of the client waits for the key; the next start tries again.
        qInfo().noquote() << "wc: verify key" << e.what();
    }
}

QCoro::Task<Json> ZemkoWcCore::verifyPublicKey() {
    if (verifyKeyFresh()) {
        Json kept = m_store->storage().get(QLatin1String(kWcVerifyKeyKey)).value("publicKey", Json());
        co_return kept;
    }
    if (!m_opt.http) throw WcCoreError(-1, "wc: no http client");
    QPointer<ZemkoWcCore> self(this);
    // This local copy keeps the HTTP client alive during the request even if the core is
    // destroyed.
    std::shared_ptr<WcHttpClient> http = m_opt.http;
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(m_opt.hosts.verifyHost);
    url.setPath(QStringLiteral("/v3/public-key"));
    auto fetching = http->get(url);
    const WcHttpResponse reply = co_await fetching;
    if (!self) throw WcCoreError(-1, "wc: core gone");
    if (reply.status != 200) throw WcHttpError("wc verify key: status " + std::to_string(reply.status));
    const std::optional<WcVerifyKey> key = wcParseVerifyKey(reply.body);
    if (!key) throw WcHttpError("wc verify key: malformed");
    Json stored = Json::object();
    stored["publicKey"] = key->publicKey;
    stored["expiresAt"] = key->expiresAt;
    // Copied before the write, so nothing of this object is needed after the last await.
    Json out = key->publicKey;
    auto writing = m_store->storage().set(QLatin1String(kWcVerifyKeyKey), std::move(stored));
    co_await writing;
    co_return out;
}

void ZemkoWcCore::confirmOnlineStateOrThrow() const {
    if (!m_connectivity.online()) throw WcCoreError(-1, "No internet connection");
}

Json ZemkoWcCore::keychain() const {
    Json k = m_store->secure().get(QLatin1String(wc_core_detail::kKeychain));
    // A missing or malformed entry reads as an empty object, so callers can search it without a
    // check of their own.
    return k.is_object() ? k : Json::object();
}

// Not a coroutine: both references are used up before the store's task is returned, so they need
// not outlive the call. The whole keychain is written back with the one entry changed.
QCoro::Task<> ZemkoWcCore::putKey(const QString& id, const QString& hexValue) {
    Json k = keychain();
    k[wc_core_detail::str(id)] = wc_core_detail::str(hexValue);
    return m_store->secure().set(QLatin1String(wc_core_detail::kKeychain), k);
}

QByteArray ZemkoWcCore::clientSeed() {
    if (!m_seed.isEmpty()) return m_seed;
    const Json k = keychain();
    auto it = k.find(wc_core_detail::kSeedId);
    if (it != k.end() && it->is_string()) m_seed = wc_core_detail::unhex(toQString(it->get<std::string>()));
    // Covers a missing entry as well as a damaged one: a usable seed is 64 hex digits, which give
    // 32 bytes. The result is kept in m_seed, so later calls return the same one.
    if (m_seed.size() != 32) {
        m_seed = QByteArray(32, Qt::Uninitialized);
        randombytes_buf(m_seed.data(), 32);
    }
    return m_seed;
}

// Empty when the topic has no key; callers have to check before they use it.
QByteArray ZemkoWcCore::symKey(const QString& topic) const {
    const Json k = keychain();
    auto it = k.find(wc_core_detail::str(topic));
    if (it == k.end() || !it->is_string()) return {};
    return wc_core_detail::unhex(toQString(it->get<std::string>()));
}

QCoro::Task<> ZemkoWcCore::setSymKey(const QString& topic, const QByteArray& key) {
    return putKey(topic, wc_core_detail::hexOf(key));
}

QCoro::Task<QString> ZemkoWcCore::generateKeyPair() {
    QPointer<ZemkoWcCore> self(this);
    primitives::RawKeyPair kp = primitives::x25519KeyPair();
    const QString pub = wc_core_detail::hexOf(kp.publicKey);
    // The private key is filed under its own public key in hex, in the same map as the topic keys,
    // which is why privateKeyOf can simply ask symKey.
    co_await putKey(pub, wc_core_detail::hexOf(kp.privateKey));
    co_return pub;
}

QByteArray ZemkoWcCore::privateKeyOf(const QString& publicHex) const { return symKey(publicHex); }

// All ids go in one write; an id without an entry changes nothing.
QCoro::Task<> ZemkoWcCore::deleteKeys(const QStringList& ids) {
    Json k = keychain();
    for (const QString& id : ids) k.erase(wc_core_detail::str(id));
    return m_store->secure().set(QLatin1String(wc_core_detail::kKeychain), k);
}

QStringList ZemkoWcCore::topics() const {
    QStringList out;
    const Json m = m_store->storage().get(QLatin1String(wc_core_detail::kTopicMap));
    if (m.is_object()) {
        for (const auto& [t, v] : m.items()) out << toQString(t);
    }
    return out;
}

// Leaves only scheme, host and port of the relay address.
QString ZemkoWcCore::relayAudience() const {
    const QUrl url(m_opt.hosts.relayUrl);
    return url.adjusted(QUrl::RemoveQuery | QUrl::RemovePath | QUrl::RemoveFragment | QUrl::StripTrailingSlash)
        .toString();
}

bool ZemkoWcCore::relayOpen() const { return m_open; }

void ZemkoWcCore::connectRelay() {
    // Set before the early returns, so that a connection attempt already running is followed by
    // reconnects if it fails.
    m_wanted = true;
    if (m_socket && (m_open || m_socket->state() == QAbstractSocket::ConnectingState)) return;
    QUrl url(m_opt.hosts.relayUrl);
    if (!wcRelayUrlAllowed(url)) {
        Q_EMIT relayError(QStringLiteral("relay url refused"));
        return;
    }
    // Made anew for each attempt, from the current time and 32 random bytes, so a reconnect does
    // not present the token of an earlier socket.
    const QString jwt = wcRelayJwt(clientSeed(), wc_core_detail::randomHex(32), relayAudience(), now(), 86400);
    QUrlQuery q(url);
    q.addQueryItem(QStringLiteral("auth"), jwt);
    q.addQueryItem(QStringLiteral("projectId"), m_opt.projectId);
    q.addQueryItem(QStringLiteral("ua"), QStringLiteral("wc-2/zemko-qt/linux"));
    url.setQuery(q);
    if (m_socket) {
        // A late signal of the old socket would otherwise reach onDisconnected and be taken for
        // the end of the new one.
        m_socket->disconnect(this);
        m_socket->abort();
        m_socket->deleteLater();
    }
    m_socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    // A larger message makes the socket close with the code that onDisconnected reports as an
    // error.
    m_socket->setMaxAllowedIncomingFrameSize(kMaxRelayMessageBytes);
    m_socket->setMaxAllowedIncomingMessageSize(kMaxRelayMessageBytes);
    connect(m_socket, &QWebSocket::connected, this, &ZemkoWcCore::onConnected);
    connect(m_socket, &QWebSocket::disconnected, this, &ZemkoWcCore::onDisconnected);
    connect(m_socket, &QWebSocket::textMessageReceived, this, &ZemkoWcCore::onText);
    connect(m_socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
            [this](QAbstractSocket::SocketError) { Q_EMIT relayError(m_socket ? m_socket->errorString() : QString()); });
    m_socket->open(url);
}

void ZemkoWcCore::disconnectRelay() {
    // Cleared before the close, so that the disconnected signal it leads to does not start the
    // reconnect timer.
    m_wanted = false;
    m_reconnect.stop();
    if (m_socket) m_socket->close();
    // A disconnected signal that comes after this finds the flag down and does not emit
    // relayDisconnected.
    m_open = false;
}

void ZemkoWcCore::onConnected() {
    m_open = true;
    // Everything not yet acknowledged goes out again, after the subscriptions; the subscriptions
    // made here go out once (a second one would have the relay hand the topic's mailbox to us
    // before the other side subscribed).
    std::vector<std::shared_ptr<Outgoing>> queued;
    QSet<std::string> pending;
    // The list is taken before the loop below, because call adds its own requests to m_outgoing
    // and sends them itself; read afterwards, they would go out twice.
    for (auto& [id, out] : m_outgoing) {
        queued.push_back(out);
        if (out->frame.value("method", "") == "irn_subscribe") pending.insert(out->frame["params"].value("topic", ""));
    }
    for (const QString& t : topics()) {
        if (pending.contains(wc_core_detail::str(t))) continue;  // goes out again below
        Json params = Json::object();
        params["topic"] = wc_core_detail::str(t);
        runDetached(wc_core_detail::quietly(call(QStringLiteral("irn_subscribe"), params)), QStringLiteral("wc resubscribe"));
    }
    // The frames keep their ids, so a reply on the new connection still finds the task that waits
    // for it.
    for (const auto& out : queued) sendFrame(out->frame);
    Q_EMIT relayConnected();
}

void ZemkoWcCore::onDisconnected() {
    if (m_socket && m_socket->closeCode() == QWebSocketProtocol::CloseCodeTooMuchData) {
        const QString text = QStringLiteral("relay message over %1 bytes").arg(kMaxRelayMessageBytes);
        qWarning().noquote() << "wc:" << text;
        Q_EMIT relayError(text);
    }
    const bool was = m_open;
    m_open = false;
    // An attempt that never opened is not announced as a disconnect, yet it starts the timer below
    // just the same.
    if (was) Q_EMIT relayDisconnected();
    if (m_wanted) m_reconnect.start(m_opt.reconnectDelay);
}

// A frame is dropped silently while the relay is closed. Requests lose nothing by that, as
// m_outgoing still holds them; an acknowledgement is not sent again.
void ZemkoWcCore::sendFrame(const Json& frame) {
    if (m_socket && m_open) m_socket->sendTextMessage(QString::fromUtf8(jsonBytes(frame)));
}

QCoro::Task<Json> ZemkoWcCore::call(QString method, Json params) {
    auto out = std::make_shared<Outgoing>();
    out->id = newId();
    out->frame = Json::object();
    out->frame["id"] = out->id;
    out->frame["jsonrpc"] = "2.0";
    out->frame["method"] = wc_core_detail::str(method);
    out->frame["params"] = std::move(params);
    // Entered before sending, so that the reply finds it. There is no time limit: a call made
    // offline waits until a later connection brings the reply or the core is destroyed.
    m_outgoing[out->id] = out;
    sendFrame(out->frame);
    auto done = out->done.future();
    co_return co_await done;
}

QCoro::Task<> ZemkoWcCore::subscribe(QString topic) {
    QPointer<ZemkoWcCore> self(this);
    Json map = m_store->storage().get(QLatin1String(wc_core_detail::kTopicMap));
    if (!map.is_object()) map = Json::object();
    if (!map.contains(wc_core_detail::str(topic))) {
        // The topic is stored with an empty subscription id before the relay is asked, so that a
        // lost connection or a restart still leads to a subscription.
        map[wc_core_detail::str(topic)] = "";
        co_await m_store->storage().set(QLatin1String(wc_core_detail::kTopicMap), map);
        if (!self) co_return;
    }
    Json params = Json::object();
    params["topic"] = wc_core_detail::str(topic);
    if (!m_open) co_return;  // subscribed when the relay connects
    Json result = co_await call(QStringLiteral("irn_subscribe"), params);
    if (!self) co_return;
    // Read again because the topic may have been unsubscribed during the wait; writing the old
    // copy would bring it back.
    Json m2 = m_store->storage().get(QLatin1String(wc_core_detail::kTopicMap));
    if (m2.is_object() && m2.contains(wc_core_detail::str(topic)) && result.is_string()) {
        m2[wc_core_detail::str(topic)] = result;
        co_await m_store->storage().set(QLatin1String(wc_core_detail::kTopicMap), m2);
    }
}

QCoro::Task<> ZemkoWcCore::unsubscribe(QString topic) {
    QPointer<ZemkoWcCore> self(this);
    Json map = m_store->storage().get(QLatin1String(wc_core_detail::kTopicMap));
    QString subId;
    if (map.is_object() && map.contains(wc_core_detail::str(topic))) {
        if (map[wc_core_detail::str(topic)].is_string())
            subId = toQString(map[wc_core_detail::str(topic)].get<std::string>());
        // Removed before the relay is told, so the topic is not subscribed again at the next
        // connection even if the request below fails.
        map.erase(wc_core_detail::str(topic));
        co_await m_store->storage().set(QLatin1String(wc_core_detail::kTopicMap), map);
        if (!self) co_return;
    }
    // With the relay closed there is nothing to end; onConnected subscribes only to the topics
    // still stored.
    if (!m_open) co_return;
    Json params = Json::object();
    params["topic"] = wc_core_detail::str(topic);
    params["id"] = wc_core_detail::str(subId);
    try {
        co_await call(QStringLiteral("irn_unsubscribe"), params);
    } catch (...) {
    }
}

QCoro::Task<> ZemkoWcCore::publish(QString topic, QString message, qint64 ttl, int tag) {
    Json params = Json::object();
    params["topic"] = wc_core_detail::str(topic);
    params["message"] = wc_core_detail::str(message);
    params["ttl"] = ttl;
    params["tag"] = tag;
    params["prompt"] = false;
    // A relay may hand our own message back (its mailbox goes to whoever subscribes to the topic):
    // it is noted as seen before it leaves, so the client never answers itself.
    const QString hash = QString::fromLatin1(primitives::sha256(message.toUtf8()).toHex());
    // A QCoro task runs at once up to its first suspension. The hash is therefore in m_seen before
    // the frame leaves, while the write to storage does not delay the sending.
    auto marking = markSeen(topic, hash);
    auto publishing = call(QStringLiteral("irn_publish"), params);
    co_await marking;
    // Ends when the relay has answered the publish, which says nothing about the other side having
    // read it.
    co_await publishing;
}

void ZemkoWcCore::onText(const QString& text) {
    const auto frame = wcParseRelayFrame(text);
    if (!frame) return;
    if (frame->kind == WcRelayFrame::Kind::subscription) {
        // Acknowledged at once, whatever becomes of the message.
        Json ack = Json::object();
        ack["id"] = frame->rawId;
        ack["jsonrpc"] = "2.0";
        ack["result"] = true;
        sendFrame(ack);
        runDetached(onSubscription(frame->topic, frame->message, frame->publishedAt), QStringLiteral("wc relay message"));
        return;
    }
    auto it = m_outgoing.find(frame->id);
    // A reply to an unknown id, such as a second reply to the same request, is dropped.
    if (it == m_outgoing.end()) return;
    auto out = it->second;
    // Taken out before it is settled, because the waiting task can resume inside complete or fail
    // and make new calls that change the map.
    m_outgoing.erase(it);
    if (frame->kind == WcRelayFrame::Kind::error) {
        out->done.fail(std::make_exception_ptr(WcCoreError(frame->errorCode, frame->errorMessage.toStdString())));
        return;
    }
    out->done.complete(frame->result);
}

bool ZemkoWcCore::seen(const QString& topic, const QString& hash) const {
    const auto held = m_seen.constFind(topic + QLatin1Char('/') + hash);
    // Once the time in memory has passed, the stored list still decides, so a hash among the last
    // 256 of its topic stays seen for longer.
    if (held != m_seen.cend() && held.value() > now()) return true;
    const Json tracker = m_store->storage().get(QLatin1String(wc_core_detail::kTracker));
    if (!tracker.is_object()) return false;
    const auto list = tracker.find(wc_core_detail::str(topic));
    if (list == tracker.end() || !list->is_array()) return false;
    for (const auto& h : *list) {
        if (h == wc_core_detail::str(hash)) return true;  // handed on in an earlier run
    }
    return false;
}

QCoro::Task<> ZemkoWcCore::markSeen(QString topic, QString hash) {
    const qint64 t = now();
    // Each entry gets the same lifetime, so the queue runs from oldest to newest and the loop can
    // stop at the first one still valid.
    while (!m_seenOrder.empty() && m_seenOrder.front().first <= t) {
        const auto it = m_seen.constFind(m_seenOrder.front().second);
        // A hash marked twice has two queue entries but one time in the map. Marked at 100 and 150
        // with a lifetime of 1000, the entry due at 1100 goes while the map holds 1150, so the
        // hash stays.
        if (it != m_seen.cend() && it.value() <= t) m_seen.erase(it);
        m_seenOrder.pop_front();
    }
    const QString key = topic + QLatin1Char('/') + hash;
    m_seen.insert(key, t + kSeenLifetimeSecs);
    m_seenOrder.emplace_back(t + kSeenLifetimeSecs, key);
    Json tracker = m_store->storage().get(QLatin1String(wc_core_detail::kTracker));
    if (!tracker.is_object()) tracker = Json::object();
    Json& list = tracker[wc_core_detail::str(topic)];
    if (!list.is_array()) list = Json::array();
    // Appended at the end and trimmed from the front: the 257th hash of a topic pushes out the
    // first.
    list.push_back(wc_core_detail::str(hash));
    while (list.size() > static_cast<size_t>(wc_core_detail::kTrackedPerTopic)) list.erase(list.begin());
    // A failed write costs only the memory across restarts; m_seen still covers this run.
    try {
        auto writing = m_store->storage().set(QLatin1String(wc_core_detail::kTracker), tracker);
        co_await writing;
    } catch (...) {
    }
}

QCoro::Task<> ZemkoWcCore::onSubscription(QString topic, QString message, qint64 publishedAt) {
    QPointer<ZemkoWcCore> self(this);
    const QString hash = QString::fromLatin1(primitives::sha256(message.toUtf8()).toHex());
    if (seen(topic, hash)) co_return;
    auto marking = markSeen(topic, hash);
    // Marked before it is handed on, so a second delivery during the write is already stopped by
    // seen.
    co_await marking;
    if (!self) co_return;
    Q_EMIT relayMessage(topic, message, publishedAt);
}

// A null value means that no request with this id is recorded.
Json ZemkoWcCore::historyRecord(qint64 id) const {
    const Json h = m_store->storage().get(QLatin1String(kWcHistoryKey));
    if (!h.is_object()) return Json();
    auto it = h.find(std::to_string(id));
    return it == h.end() ? Json() : *it;
}

QCoro::Task<> ZemkoWcCore::recordRequest(qint64 id, QString topic, QString method, Json params, QString chain,
                                         qint64 expiry) {
    Json h = m_store->storage().get(QLatin1String(kWcHistoryKey));
    if (!h.is_object()) h = Json::object();
    Json rec = Json::object();
    rec["id"] = id;
    rec["topic"] = wc_core_detail::str(topic);
    Json req = Json::object();
    req["method"] = wc_core_detail::str(method);
    req["params"] = std::move(params);
    rec["request"] = std::move(req);
    rec["chainId"] = wc_core_detail::str(chain);
    rec["expiry"] = expiry;
    // Records past their expiry are dropped as new ones come in.
    const qint64 t = now();
    // At time 1000 a record with expiry 999 goes and one with 1000 stays. Records without an
    // integer expiry are kept. Erasing yields the next position, so the loop advances only in the
    // other branch.
    for (auto it = h.begin(); it != h.end();) {
        if (it->is_object() && it->value("expiry", Json()).is_number_integer() && (*it)["expiry"].get<qint64>() < t)
            it = h.erase(it);
        else
            ++it;
    }
    // Added after the sweep, so a new record is not removed by it even with an expiry in the past.
    h[std::to_string(id)] = std::move(rec);
    co_await m_store->storage().set(QLatin1String(kWcHistoryKey), h);
}

// True means that the answer belongs to a recorded request, also when it was answered before;
// false means that no such request is known on this topic.
QCoro::Task<bool> ZemkoWcCore::resolveHistory(QString topic, Json answer) {
    if (!answer.value("id", Json()).is_number_integer()) co_return false;
    Json h = m_store->storage().get(QLatin1String(kWcHistoryKey));
    const std::string id = std::to_string(answer["id"].get<qint64>());
    if (!h.is_object() || !h.contains(id) || !h[id].is_object()) co_return false;
    Json& rec = h[id];
    // An id alone is not enough: an answer arriving on another topic must not settle this request.
    if (rec.value("topic", Json()) != wc_core_detail::str(topic)) co_return false;
    if (rec.contains("response") && !rec["response"].is_null()) co_return true;  // the first answer stays
    // A result and an error object share this field, so a reader has to tell them apart by their
    // shape.
    rec["response"] = answer.contains("result") ? answer["result"] : answer.value("error", Json());
    co_await m_store->storage().set(QLatin1String(kWcHistoryKey), h);
    co_return true;
}

qint64 ZemkoWcCore::newId() {
    const qint64 ms = QDateTime::currentMSecsSinceEpoch();
    // Milliseconds times 1000 plus a random part from 0 to 999. If two ids fall in one millisecond
    // and draw 700 and then 200, the second becomes the first plus one, ending in 701, so ids
    // strictly increase within one core. The values stay below 2^53, so peers that read JSON
    // numbers as doubles keep them exact.
    qint64 id = ms * 1000 + static_cast<qint64>(randombytes_uniform(1000));
    if (id <= m_lastId) id = m_lastId + 1;
    m_lastId = id;
    return id;
}

}  // namespace zk
