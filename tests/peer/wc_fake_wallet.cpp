/*
 * Plays the wallet side of WalletConnect over a relay socket. pair() stores a key under its topic
 * and subscribes; incoming frames go through onText, which confirms them to the relay, to
 * onMessage, which opens them with the topic's key and passes them on by method. A proposal or a
 * one-click sign-in yields a session key with its own topic, and session requests pass through a
 * list of held ones before they are answered. The key map is shared by all of this: a key must be
 * in it before anything is sealed or opened with it. Frames sent while the socket is down wait in
 * a queue.
 */
#include "peer/wc_fake_wallet.h"

#include "crypto/crypto_primitives.h"
#include "crypto/wc_crypto.h"
#include "peer/wallet_login_peer.h"
#include "platform/wallet_core/wallet_evm.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>
#include <QWebSocket>

namespace zk::peer {

namespace wc_fake_wallet_detail {
std::string s(const QString& t) { return t.toStdString(); }
QString q(const Json& j) { return j.is_string() ? QString::fromStdString(j.get<std::string>()) : QString(); }
}  // namespace wc_fake_wallet_detail

namespace wfw = wc_fake_wallet_detail;

WcFakeWallet::WcFakeWallet(QString relayUrl, QByteArray evmPrivateKey, QObject* parent)
    : QObject(parent), m_relayUrl(std::move(relayUrl)), m_evmKey(std::move(evmPrivateKey)) {
    m_address = evm::addressOf(m_evmKey);
    // A fresh key for each instance, used to sign in to the relay; it has nothing to do with the
    // Ethereum key that signs messages.
    m_seed = primitives::ed25519KeyPair().privateKey;
}

WcFakeWallet::~WcFakeWallet() {
    if (m_socket) {
        // The signals are cut before the abort, as the disconnected handler would otherwise run on
        // an object being destroyed and plan a reconnect.
        m_socket->disconnect(this);
        m_socket->abort();
    }
}

// Milliseconds times 1000 plus a counter that wraps at 1000, so ids made within one millisecond
// still differ: 1700000000000 with the counter at 7 gives 1700000000000007. That is below 2^53, so
// a JavaScript dapp can hold it exactly.
qint64 WcFakeWallet::nextId() { return QDateTime::currentMSecsSinceEpoch() * 1000 + (m_id++ % 1000); }

void WcFakeWallet::open() {
    // A socket that is still connecting counts too, so send() may call this for every queued frame
    // without opening a second connection.
    if (m_socket) return;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const QString sub = QString::fromLatin1(primitives::sha256(m_seed).toHex());
    // Made anew for each connection because it carries the current time and runs out after 86400
    // seconds, one day.
    const QString jwt = wcRelayJwt(m_seed, sub, m_relayUrl, now, 86400);
    QUrl url(m_relayUrl);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("auth"), jwt);
    query.addQueryItem(QStringLiteral("projectId"), QStringLiteral("fake-wallet"));
    url.setQuery(query);
    m_socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    connect(m_socket, &QWebSocket::connected, this, [this] {
        // Must be set before the sends below, which would otherwise put their frames back into the
        // queue.
        m_open = true;
        // A new connection starts without subscriptions, so each known topic is subscribed again,
        // ahead of the waiting frames, and sessions go on after a drop.
        for (const QString& t : m_keys.keys()) {
            Json p = Json::object();
            p["topic"] = wfw::s(t);
            send(Json{{"id", nextId()}, {"jsonrpc", "2.0"}, {"method", "irn_subscribe"}, {"params", p}});
        }
        // The queue is emptied before the loop, so a frame that send() has to queue again lands in
        // the new list and not in the one being walked.
        for (const Json& f : std::exchange(m_queue, {})) send(f);
        Q_EMIT opened();
    });
    connect(m_socket, &QWebSocket::disconnected, this, [this] {
        m_open = false;
        // The socket is still emitting this signal, so it can't be deleted on the spot. The
        // pointer must be null by the time open() runs, or open() would return at once.
        m_socket->deleteLater();
        m_socket = nullptr;
        // A wallet app comes back on its own after the relay dropped it.
        QTimer::singleShot(10, this, [this] { open(); });
    });
    connect(m_socket, &QWebSocket::textMessageReceived, this, &WcFakeWallet::onText);
    m_socket->open(url);
}

// Leaves the reconnect to the disconnected handler, which opens a new socket 10 ms later; keys and
// queued frames are kept.
void WcFakeWallet::dropConnection() {
    if (m_socket) m_socket->abort();
}

void WcFakeWallet::send(const Json& frame) {
    // Frames keep their order and are sent once the socket is connected, so callers needn't wait
    // for opened().
    if (!m_open || !m_socket) {
        m_queue.append(frame);
        open();
        return;
    }
    m_socket->sendTextMessage(QString::fromUtf8(jsonBytes(frame)));
}

void WcFakeWallet::subscribe(const QString& topic) {
    Json p = Json::object();
    p["topic"] = wfw::s(topic);
    send(Json{{"id", nextId()}, {"jsonrpc", "2.0"}, {"method", "irn_subscribe"}, {"params", p}});
}

void WcFakeWallet::publish(const QString& topic, const QString& message, int ttl, int tag) {
    Json p = Json::object();
    p["topic"] = wfw::s(topic);
    p["message"] = wfw::s(message);
    p["ttl"] = ttl;
    p["tag"] = tag;
    send(Json{{"id", nextId()}, {"jsonrpc", "2.0"}, {"method", "irn_publish"}, {"params", p}});
}

// Seals with the key stored for the topic, so that key must have been inserted before. Answers for
// a dapp that doesn't share a key yet go through publish() instead.
void WcFakeWallet::publishJson(const QString& topic, const Json& payload, int tag) {
    publish(topic, wcSealType0(m_keys.value(topic), jsonBytes(payload)), 300, tag);
}

void WcFakeWallet::pair(const QString& uri) {
    // wc:<topic>@2?relay-protocol=irn&symKey=<hex>&expiryTimestamp=<s>
    const int at = uri.indexOf(QLatin1Char('@'));
    const int qm = uri.indexOf(QLatin1Char('?'));
    // A URI without '?' has qm at -1, which is below at, so this test covers it as well. For
    // "wc:abc@2?..." at is 6, and the topic is the 3 characters from index 3.
    if (!uri.startsWith(QLatin1String("wc:")) || at < 0 || qm < at) return;
    const QString topic = uri.mid(3, at - 3);
    const QUrlQuery query(uri.mid(qm + 1));
    const QByteArray key = QByteArray::fromHex(query.queryItemValue(QStringLiteral("symKey")).toLatin1());
    // The topic is derived from the key, so a mistyped or shortened URI shows up here and is
    // dropped without a signal.
    if (key.size() != 32 || wcTopicOf(key) != topic) return;
    m_keys.insert(topic, key);
    m_pairingTopic = topic;
    // A new pairing starts clean; otherwise a sign-in answered on an earlier one would keep this
    // one's proposal from being answered.
    m_authAnswered = false;
    subscribe(topic);
}

void WcFakeWallet::onText(const QString& text) {
    auto parsed = parseJson(text.toUtf8());
    if (!parsed || !parsed->is_object()) return;
    const Json f = *parsed;
    // The relay's answers to this wallet's own frames carry no method and end here.
    if (f.value("method", "") != "irn_subscription") return;
    // Confirms delivery under the relay's own id, before the message is opened, so even one that
    // turns out to be unreadable is confirmed.
    send(Json{{"id", f["id"]}, {"jsonrpc", "2.0"}, {"result", true}});
    const Json data = f["params"].value("data", Json::object());
    onMessage(wfw::q(data.value("topic", Json())), wfw::q(data.value("message", Json())));
}

void WcFakeWallet::onMessage(const QString& topic, const QString& message) {
    QByteArray plain;
    try {
        // A message that can't be parsed or opened with the topic's key is dropped, and the wallet
        // carries on.
        plain = wcOpenEnvelope(m_keys.value(topic), wcParseEnvelope(message));
    } catch (...) {
        return;
    }
    auto parsed = parseJson(plain);
    if (!parsed || !parsed->is_object()) return;
    const Json p = *parsed;
    const QString method = wfw::q(p.value("method", Json()));
    if (method.isEmpty()) return;  // an answer of the dapp
    const Json ack{{"id", p["id"]}, {"jsonrpc", "2.0"}, {"result", true}};
    if (method == QLatin1String("wc_sessionPropose")) {
        onPropose(topic, p);
    } else if (method == QLatin1String("wc_sessionAuthenticate")) {
        onAuthenticate(topic, p);
    } else if (method == QLatin1String("wc_sessionRequest")) {
        onSessionRequest(topic, p);
    } else if (method == QLatin1String("wc_sessionPing")) {
        publishJson(topic, ack, 1115);
        Q_EMIT pinged();
    } else if (method == QLatin1String("wc_sessionDelete")) {
        publishJson(topic, ack, 1113);
        // Only a delete on the current topic clears it; one for an older session leaves the newer
        // session in place. The answer above goes out first, under the key that is still stored.
        if (topic == m_sessionTopic) m_sessionTopic.clear();
        Q_EMIT deletedByDapp(topic);
    }
}

// Chains and accounts are listed in the same order, one pair per chain id: for 137 that is
// "eip155:137" and "eip155:137:" followed by the address.
Json WcFakeWallet::namespaces() const {
    Json accounts = Json::array();
    Json chains = Json::array();
    for (qint64 c : m_chainIds) {
        accounts.push_back(QStringLiteral("eip155:%1:%2").arg(c).arg(m_address).toStdString());
        chains.push_back(QStringLiteral("eip155:%1").arg(c).toStdString());
    }
    Json ns = Json::object();
    ns["chains"] = chains;
    ns["accounts"] = accounts;
    ns["methods"] = Json::array({"personal_sign", "eth_sendTransaction", "wallet_switchEthereumChain"});
    ns["events"] = Json::array({"chainChanged", "accountsChanged"});
    return Json{{"eip155", ns}};
}

void WcFakeWallet::onPropose(const QString& topic, const Json& payload) {
    // Emitted before any decision, so a test can tell a proposal that was ignored from one that
    // never arrived.
    Q_EMIT proposalSeen();
    // A dapp may send a one-click sign-in and a proposal over the same pairing. Once the sign-in
    // has been answered, the proposal is passed over, so that one pairing doesn't end in two
    // sessions.
    if (m_authAnswered || m_proposal == Proposal::ignore) return;
    const qint64 id = payload["id"].get<qint64>();
    if (m_proposal == Proposal::reject) {
        publishJson(topic, Json{{"id", id}, {"jsonrpc", "2.0"}, {"error", {{"code", 5000}, {"message", "User rejected."}}}},
                    1121);
        return;
    }
    const QByteArray proposer =
        QByteArray::fromHex(wfw::q(payload["params"]["proposer"].value("publicKey", Json())).toLatin1());
    // Both sides reach the same session key: this one from its new private key and the proposer's
    // public key, the dapp from its own private key and the responderPublicKey sent below. The key
    // itself never travels.
    primitives::RawKeyPair kp = primitives::x25519KeyPair();
    const QByteArray sessionKey = wcDeriveSymKey(kp.privateKey, proposer);
    const QString sessionTopic = wcTopicOf(sessionKey);
    Json result = Json::object();
    result["relay"] = Json{{"protocol", "irn"}};
    result["responderPublicKey"] = kp.publicKey.toHex().toStdString();
    // Goes out on the pairing topic before the settle message, because the dapp needs the public
    // key in it to work out the session topic and open what arrives there.
    publishJson(topic, Json{{"id", id}, {"jsonrpc", "2.0"}, {"result", result}}, 1101);
    // Has to come before the settle message, which publishJson seals with the key it finds under
    // this topic.
    m_keys.insert(sessionTopic, sessionKey);
    m_sessionTopic = sessionTopic;
    subscribe(sessionTopic);
    Json params = Json::object();
    params["relay"] = Json{{"protocol", "irn"}};
    params["namespaces"] = namespaces();
    params["controller"] = Json{{"publicKey", kp.publicKey.toHex().toStdString()},
                                {"metadata", {{"name", "Fake Wallet"}, {"description", ""}, {"url", "https://wallet.test"}, {"icons", Json::array()}}}};
    // The session is offered for 604800 seconds, seven days from now.
    params["expiry"] = QDateTime::currentSecsSinceEpoch() + 7 * 86400;
    publishJson(sessionTopic, Json{{"id", nextId()}, {"jsonrpc", "2.0"}, {"method", "wc_sessionSettle"}, {"params", params}},
                1102);
    // Means that the settle message was handed to send(), not that the dapp has confirmed it.
    Q_EMIT sessionSettled(sessionTopic);
}

void WcFakeWallet::onAuthenticate(const QString& topic, const Json& payload) {
    Q_EMIT authSeen();
    const qint64 id = payload["id"].get<qint64>();
    if (m_auth == Auth::ignore) return;
    // m_authAnswered stays false on this path, so the proposal sent along is still answered and a
    // test can follow a dapp as it falls back to the ordinary connection.
    if (m_auth == Auth::methodNotFound) {
        publishJson(topic,
                    Json{{"id", id}, {"jsonrpc", "2.0"}, {"error", {{"code", -32601}, {"message", "Method not found"}}}},
                    1118);
        return;
    }
    m_authAnswered = true;
    const Json params = payload["params"];
    const QByteArray requester = QByteArray::fromHex(wfw::q(params["requester"].value("publicKey", Json())).toLatin1());
    const Json ap = params["authPayload"];
    // The first configured chain, or 1 if there is none. It goes into both the "iss" field and the
    // signed text, which have to agree.
    const qint64 chain = m_chainIds.value(0, 1);
    Json p = Json::object();
    // A field that the dapp left out is filled with an empty string, so that the text below can be
    // built in any case.
    for (const char* k : {"domain", "aud", "version", "nonce", "iat", "statement"}) p[k] = ap.value(k, Json(""));
    p["iss"] = QStringLiteral("did:pkh:eip155:%1:%2").arg(chain).arg(m_address).toStdString();
    // The dapp rebuilds this text from the returned "p" fields to check the signature, so each
    // word and line break counts: a single changed character gives another digest, and the
    // signature no longer leads to m_address.
    const QString message = wfw::q(p["domain"]) + QStringLiteral(" wants you to sign in with your Ethereum account:\n") +
                            m_address + QStringLiteral("\n\n") + wfw::q(p["statement"]) + QStringLiteral("\n\nURI: ") +
                            wfw::q(p["aud"]) + QStringLiteral("\nVersion: 1\nChain ID: ") + QString::number(chain) +
                            QStringLiteral("\nNonce: ") + wfw::q(p["nonce"]) + QStringLiteral("\nIssued At: ") +
                            wfw::q(p["iat"]);
    Json cacao = Json::object();
    cacao["h"] = Json{{"t", "caip122"}};
    cacao["p"] = p;
    cacao["s"] = Json{{"t", "eip191"}, {"s", personalSign(message.toUtf8()).toStdString()}};
    primitives::RawKeyPair kp = primitives::x25519KeyPair();
    const QByteArray key = wcDeriveSymKey(kp.privateKey, requester);
    Json result = Json::object();
    result["cacaos"] = Json::array({cacao});
    result["responder"] = Json{{"publicKey", kp.publicKey.toHex().toStdString()}, {"metadata", {{"name", "Fake Wallet"}}}};
    const QByteArray answer = jsonBytes(Json{{"id", id}, {"jsonrpc", "2.0"}, {"result", result}});
    // Sent to the topic derived from the requester's public key. The dapp can't know the shared
    // key yet, so the envelope carries this side's public key, from which the dapp derives it.
    publish(wcTopicOf(requester), wcSealType1(key, kp.publicKey, answer), 3600, 1117);
    // The session lives on the topic of that shared key, and no settle message follows on this
    // path. The key is stored before subscribing, so the first message there can be opened.
    m_sessionTopic = wcTopicOf(key);
    m_keys.insert(m_sessionTopic, key);
    subscribe(m_sessionTopic);
    Q_EMIT sessionSettled(m_sessionTopic);
}

QString WcFakeWallet::personalSign(const QByteArray& message) const {
    // The digest includes the standard Ethereum message prefix, so the result can't double as a
    // signature over a transaction.
    return QStringLiteral("0x") + evm::signDigest(m_evmKey, wallet::eip191Digest(message));
}

void WcFakeWallet::rejectNext(int code, QString message) { m_rejectNext = std::make_pair(code, std::move(message)); }

Json WcFakeWallet::answerFor(const QString& method, const Json& params, bool* isError) {
    *isError = false;
    // Used up by the next request answered, whatever its method; the one after it gets its usual
    // answer again.
    if (m_rejectNext) {
        auto r = *std::exchange(m_rejectNext, std::nullopt);
        *isError = true;
        return Json{{"code", r.first}, {"message", r.second.toStdString()}};
    }
    if (method == QLatin1String("personal_sign") && params.is_array() && !params.empty()) {
        // The message arrives as hex: "0x6869" loses its prefix and becomes the two bytes of "hi",
        // which are then signed.
        QString hex = wfw::q(params[0]);
        if (hex.startsWith(QLatin1String("0x"))) hex = hex.mid(2);
        return personalSign(QByteArray::fromHex(hex.toLatin1())).toStdString();
    }
    if (method == QLatin1String("eth_sendTransaction"))
        return (QStringLiteral("0x") + QString::fromLatin1(primitives::sha256(jsonBytes(params)).toHex())).toStdString();
    // A null result means success here; the wallet's own list of chains stays as it is.
    if (method == QLatin1String("wallet_switchEthereumChain")) return Json();
    *isError = true;
    return Json{{"code", -32601}, {"message", "Method not found"}};
}

void WcFakeWallet::onSessionRequest(const QString& topic, const Json& payload) {
    const Json params = payload.value("params", Json::object());
    const Json req = params.value("request", Json::object());
    const QString method = wfw::q(req.value("method", Json()));
    // Counted and recorded before the silence check, so held requests show up in the counts too.
    m_counts[method] += 1;
    m_lastParams = req.value("params", Json());
    Q_EMIT requestReceived(method);
    Held h{topic, payload["id"].get<qint64>(), method, req.value("params", Json())};
    if (m_silent) {
        m_held.append(h);
        Q_EMIT requestHeld(method);
        return;
    }
    // Even a request answered at once passes through the list, so any still held from before are
    // answered along with it, oldest first.
    m_held.append(h);
    answerHeld();
}

void WcFakeWallet::answerHeld() {
    // The list is emptied first, so a request added while this loop runs is kept for the next
    // call.
    for (const Held& h : std::exchange(m_held, {})) {
        bool isError = false;
        const Json value = answerFor(h.method, h.params, &isError);
        // Runs before the answer is published, so whatever the test does with the transaction is
        // done by the time the dapp learns its hash. A refused transaction doesn't get here.
        if (!isError && h.method == QLatin1String("eth_sendTransaction") && onSend && h.params.is_array() && !h.params.empty())
            onSend(h.params[0], wfw::q(value));
        Json out{{"id", h.id}, {"jsonrpc", "2.0"}};
        out[isError ? "error" : "result"] = value;
        publishJson(h.topic, out, 1109);
    }
}

// Plays a wallet that sends the transaction while its answer gets lost: onSend receives the
// transaction and its hash, but nothing is published to the dapp. Held transactions leave the list
// for good, and other requests stay held in their order. A refusal set by rejectNext is used up
// here as well, and then onSend isn't called.
void WcFakeWallet::sendHeldUnanswered() {
    QList<Held> kept;
    for (const Held& h : std::exchange(m_held, {})) {
        if (h.method != QLatin1String("eth_sendTransaction")) {
            kept.append(h);
            continue;
        }
        bool isError = false;
        const Json value = answerFor(h.method, h.params, &isError);
        if (!isError && onSend && h.params.is_array() && !h.params.empty()) onSend(h.params[0], wfw::q(value));
    }
    m_held = kept;
}

void WcFakeWallet::emitAccountsChanged(const QStringList& accounts, qint64 chainId) {
    Json list = Json::array();
    for (const QString& a : accounts) list.push_back(a.toStdString());
    Json params{{"event", {{"name", "accountsChanged"}, {"data", list}}},
                {"chainId", QStringLiteral("eip155:%1").arg(chainId).toStdString()}};
    publishJson(m_sessionTopic, Json{{"id", nextId()}, {"jsonrpc", "2.0"}, {"method", "wc_sessionEvent"}, {"params", params}},
                1110);
}

// The data is passed on as given, so a test can try the different forms a wallet might use. It is
// separate from chainId, which names the chain that the event is sent under: the dev page sends
// "eip155:137" as data under "eip155:1".
void WcFakeWallet::emitChainChanged(const Json& data, qint64 chainId) {
    Json params{{"event", {{"name", "chainChanged"}, {"data", data}}},
                {"chainId", QStringLiteral("eip155:%1").arg(chainId).toStdString()}};
    publishJson(m_sessionTopic, Json{{"id", nextId()}, {"jsonrpc", "2.0"}, {"method", "wc_sessionEvent"}, {"params", params}},
                1110);
}

// Only tells the dapp. The topic and key stay stored here, so what the dapp still sends on that
// topic can be opened.
void WcFakeWallet::deleteSession() {
    publishJson(m_sessionTopic,
                Json{{"id", nextId()}, {"jsonrpc", "2.0"}, {"method", "wc_sessionDelete"},
                     {"params", {{"code", 6000}, {"message", "User disconnected."}}}},
                1112);
}

}  // namespace zk::peer
