/*
 * Plays the dapp side of WalletConnect over the core's relay: it makes a pairing URI, proposes a
 * session or a one-click sign-in through it, then sends wallet requests on the session's topic.
 * Outgoing payloads are sealed with the topic's key; incoming ones are opened and go to
 * onWalletRequest when they carry a method, otherwise to whoever waits for their JSON-RPC id.
 * Sessions, pairings, proposals and auth requests are JSON maps in the core's store, so they
 * outlast a restart, while completers and races live in memory. Many methods recheck a QPointer to
 * the client after a co_await, since it may be gone by then.
 */
#include "services/wallet/ext/wc/wc_dapp_client.h"

#include "core/json.h"
#include "core/uncaught_error.h"
#include "crypto/wc_crypto.h"
#include "services/wallet/ext/wc/wc_core.h"
#include "services/wallet/ext/wc/wc_store.h"
#include "services/wallet/ext/wc/wc_vault_errors.h"

#include <QDateTime>
#include <QTimeZone>
#include <QUrl>
#include <QUrlQuery>

#include <sodium.h>

namespace zk {

namespace wc_dapp_detail {

// Keys in the core's storage, each holding one JSON object. Sessions and pairings are keyed by
// topic, proposals and auth requests by the decimal JSON-RPC id of the request that was sent.
constexpr char kSessions[] = "0.3//session";
constexpr char kPairings[] = "1.0//pairings";
constexpr char kProposals[] = "0.3//proposal";
constexpr char kAuthRequests[] = "1.0//authRequests";
// Lifetimes in seconds. kSessionLife (7 * 86400 = 604800) applies to a session built from a
// sign-in answer and to a settled one whose wallet gave no integer expiry.
constexpr qint64 kProposalTtl = 300;
constexpr qint64 kAuthTtl = 3600;
constexpr qint64 kSessionLife = 7 * 86400;

std::string str(const QString& s) { return s.toStdString(); }
// Anything but a string becomes an empty QString instead of throwing, so values from a peer or
// from disk can be read without a type check first.
QString qs(const Json& j) { return j.is_string() ? toQString(j.get<std::string>()) : QString(); }
// fromHex skips characters that are not hex digits rather than failing, so key material from a
// peer must have its size checked (32 bytes) before use.
QByteArray unhex(const QString& s) { return QByteArray::fromHex(s.toLatin1()); }

Json strList(const QStringList& l) {
    Json a = Json::array();
    for (const QString& s : l) a.push_back(str(s));
    return a;
}

// The answer tag of a request of the wallet (request tags are even, answers odd).
int answerTag(const QString& method) {
    // An answer's tag is its request's plus one: wc_sessionDelete goes out from disconnect with
    // 1112 and is answered with 1113. The value 0 means a method this client does not serve, which
    // onWalletRequest refuses.
    static const std::map<QString, int> tags{
        {QStringLiteral("wc_sessionSettle"), 1103}, {QStringLiteral("wc_sessionUpdate"), 1105},
        {QStringLiteral("wc_sessionExtend"), 1107}, {QStringLiteral("wc_sessionEvent"), 1111},
        {QStringLiteral("wc_sessionDelete"), 1113}, {QStringLiteral("wc_sessionPing"), 1115},
        {QStringLiteral("wc_pairingDelete"), 1001}, {QStringLiteral("wc_pairingPing"), 1003}};
    auto it = tags.find(method);
    return it == tags.end() ? 0 : it->second;
}

// "did:pkh:eip155:1:0xabc" gives the account "eip155:1:0xabc". Any other form gives an empty
// string, which onAuthResponse skips.
QString accountOfIss(const QString& iss) {
    const QString head = QStringLiteral("did:pkh:");
    return iss.startsWith(head) ? iss.mid(head.size()) : QString();
}

// A send nobody awaits: its failure goes to the one waiting for its answer.
QCoro::Task<> sendOr(QCoro::Task<> send, std::function<void(std::exception_ptr)> onFail) {
    // A failure of the send ends here and does not reach runDetached. With an empty onFail, as
    // checkExpiry passes, it is dropped.
    try {
        co_await send;
    } catch (...) {
        if (onFail) onFail(std::current_exception());
    }
}

}  // namespace wc_dapp_detail

// A stored response is either the bare result or the error object itself, told apart by shape:
// {"code": 5000, "message": "Rejected"} gives errorCode 5000, while "0xabc" is kept as the result.
// The is_object test must come first, because value() throws on other types.
JsonRpcRecordView wcRecordView(const Json& response) {
    JsonRpcRecordView v;
    if (response.is_object() && response.value("code", Json()).is_number_integer() && response.contains("message")) {
        v.errorCode = response["code"].get<qint64>();
        v.errorMessage = jsonText(response["message"]);
        return v;
    }
    v.result = response;
    return v;
}

WcDappClient::WcDappClient(ZemkoWcCore* core, WcMetadata metadata, QObject* parent)
    : QObject(parent), m_core(core), m_metadata(std::move(metadata)) {
    // Naming this as the receiver lets Qt drop the connection when the client is destroyed, so the
    // lambda cannot run on a dead object.
    QObject::connect(core, &ZemkoWcCore::relayMessage, this,
                     [this](const QString& topic, const QString& message, qint64) { onRelayMessage(topic, message); });
    // m_chains lives in memory only, so sessions kept from an earlier run register their chains
    // again; without this their events would be dropped in onWalletRequest. The map is held in a
    // local because items() refers to it and a temporary would be gone during the loop.
    const Json known = sessionsMap();
    for (const auto& [topic, s] : known.items()) registerNamespace(s.value("namespaces", Json()));
    // Expiry is looked at once a minute, so a sessionExpired event can come up to about that much
    // after the session's expiry.
    m_expiry.setInterval(60 * 1000);
    QObject::connect(&m_expiry, &QTimer::timeout, this, &WcDappClient::checkExpiry);
    m_expiry.start();
}

// Covers destruction without dispose(): callers still waiting for an approval, an answer or a ping
// get WcClientClosed. m_closed is set first, so code woken by a failer already finds the client
// closed. After dispose() the list is empty and the loop does nothing.
WcDappClient::~WcDappClient() {
    m_closed = true;
    for (auto& f : m_tracked) f(std::make_exception_ptr(WcClientClosed()));
}

// Entry guard of connect, authenticate, request, disconnect and ping. Those are coroutines, so the
// exception reaches the caller when the task is awaited. A client closed in the middle of a call
// shows up as WcClientClosed instead.
void WcDappClient::alive() const {
    if (m_closed) throw WcStateError("wc: client closed");
}

// Coroutines may still be finishing after dispose(); their events stop here.
void WcDappClient::emitEvent(WcDappEvent e) {
    if (m_disposed) return;
    Q_EMIT event(e);
}

// Keeps a way to fail each waiting caller when the client closes. Entries are not removed when the
// wait ends normally, so a failer may meet a completer that was settled long ago.
void WcDappClient::track(std::function<bool(std::exception_ptr)> failer) { m_tracked.push_back(std::move(failer)); }

// Gives a copy: changes to it reach the store only through putMap. A missing or non-object value
// reads as an empty map, so callers can index and iterate without a check.
Json WcDappClient::mapOf(const char* key) const {
    Json m = m_core->store().storage().get(QLatin1String(key));
    return m.is_object() ? m : Json::object();
}

// Replaces the whole map under the key, not single entries, so the argument must hold every entry
// that is to survive.
QCoro::Task<> WcDappClient::putMap(const char* key, Json map) {
    return m_core->store().storage().set(QLatin1String(key), std::move(map));
}

Json WcDappClient::sessionsMap() const { return mapOf(wc_dapp_detail::kSessions); }

// Tolerates missing or mistyped fields: without eip155 accounts the list is empty, without a name
// peerName is empty, and a non-integer expiry becomes 0. The record itself must be an object,
// since value() throws on anything else.
WcSessionView WcDappClient::viewOf(const Json& s) const {
    using namespace wc_dapp_detail;
    WcSessionView v;
    v.topic = qs(s.value("topic", Json()));
    const Json ns = s.value("namespaces", Json());
    if (ns.is_object() && ns.contains("eip155") && ns["eip155"].is_object()) {
        const Json acc = ns["eip155"].value("accounts", Json());
        if (acc.is_array()) {
            for (const auto& a : acc) {
                if (a.is_string()) v.accounts << qs(a);
            }
        }
    }
    const Json peer = s.value("peerMetadata", Json());
    if (peer.is_object()) v.peerName = qs(peer.value("name", Json()));
    v.expiry = s.value("expiry", Json()).is_number_integer() ? s["expiry"].get<qint64>() : 0;
    return v;
}

QList<WcSessionView> WcDappClient::sessions() const {
    QList<WcSessionView> out;
    const Json all = sessionsMap();
    for (const auto& [topic, s] : all.items()) {
        // A record without the flag counts as acknowledged; only an explicit false hides it.
        if (s.is_object() && s.value("acknowledged", true)) out << viewOf(s);
    }
    return out;
}

// Chains are texts such as "eip155:1". The set is shared by all sessions and does not remember
// which one brought a chain.
void WcDappClient::registerChains(const QStringList& chains) {
    for (const QString& c : chains) m_chains.insert(c);  // "chainChanged" and "accountsChanged" accepted on it
}

// Takes chains from both lists, so a namespace that names accounts but no chains still gets its
// events through. An account "eip155:137:0xabc" is cut at its last colon to "eip155:137"; a text
// without a colon is skipped, and duplicates vanish in the set.
void WcDappClient::registerNamespace(const Json& namespaces) {
    using namespace wc_dapp_detail;
    if (!namespaces.is_object() || !namespaces.contains("eip155") || !namespaces["eip155"].is_object()) return;
    const Json ns = namespaces["eip155"];
    QStringList chains;
    if (ns.value("chains", Json()).is_array()) {
        for (const auto& c : ns["chains"]) {
            if (c.is_string()) chains << qs(c);
        }
    }
    if (ns.value("accounts", Json()).is_array()) {
        for (const auto& a : ns["accounts"]) {
            const QString t = qs(a);
            const int colon = t.lastIndexOf(QLatin1Char(':'));
            if (colon > 0) chains << t.left(colon);
        }
    }
    registerChains(chains);
}

// Reads the ways a wallet may write a chain: 137, "137", "0x89" and "eip155:137" all give 137. A
// text that does not parse, such as "eip155:" or "0xzz", gives nullopt and not 0, so the caller
// can try another field.
std::optional<qint64> WcDappClient::chainOf(const Json& value) const {
    if (value.is_number_integer()) return value.get<qint64>();
    if (!value.is_string()) return std::nullopt;
    QString t = wc_dapp_detail::qs(value);
    if (t.startsWith(QLatin1String("eip155:"))) t = t.mid(7);
    bool ok = false;
    qint64 v = 0;
    if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        v = t.mid(2).toLongLong(&ok, 16);
    else
        v = t.toLongLong(&ok, 10);
    if (!ok) return std::nullopt;
    return v;
}

// The single way out for requests, answers and errors. The topic's key must already be in the
// keychain, so setSymKey has to come before any send. The task ends when the relay has
// acknowledged the message, which says nothing about the wallet having read it.
QCoro::Task<> WcDappClient::publishPlain(QString topic, Json payload, qint64 ttl, int tag) {
    const QByteArray key = m_core->symKey(topic);
    if (key.isEmpty()) throw WcStateError("wc: no key for topic");
    const QString sealed = wcSealType0(key, jsonBytes(payload));
    co_await m_core->publish(topic, sealed, ttl, tag);
}

// The wallet's answer is not returned here: it comes back through handleRelayMessage with the same
// id. A caller who waits for it must therefore register its completer or stored record before
// calling.
QCoro::Task<> WcDappClient::sendRequest(QString topic, qint64 id, QString method, Json params, qint64 ttl, int tag) {
    Json p = Json::object();
    p["id"] = id;
    p["jsonrpc"] = "2.0";
    p["method"] = wc_dapp_detail::str(method);
    p["params"] = std::move(params);
    co_await publishPlain(topic, std::move(p), ttl, tag);
}

// Echoes the wallet's own id, by which the wallet matches the answer to its request. The relay is
// asked to hold it for 300 seconds.
QCoro::Task<> WcDappClient::sendAnswer(QString topic, qint64 id, Json result, int tag) {
    Json p = Json::object();
    p["id"] = id;
    p["jsonrpc"] = "2.0";
    p["result"] = std::move(result);
    co_await publishPlain(topic, std::move(p), 300, tag);
}

// Same envelope as sendAnswer, with error in place of result; JSON-RPC 2.0 allows one of the two
// in a response, not both.
QCoro::Task<> WcDappClient::sendError(QString topic, qint64 id, int code, QString message, int tag) {
    Json p = Json::object();
    p["id"] = id;
    p["jsonrpc"] = "2.0";
    Json e = Json::object();
    e["code"] = code;
    e["message"] = wc_dapp_detail::str(message);
    p["error"] = std::move(e);
    co_await publishPlain(topic, std::move(p), 300, tag);
}

// Makes a random key, derives the topic from it and packs both into the URI for the wallet. The
// key is stored before subscribing, because handleRelayMessage drops a message whose topic has no
// key. topicOut is written only after the last await, so the caller's variable must live until the
// task ends.
QCoro::Task<QString> WcDappClient::newPairing(QString& topicOut) {
    using namespace wc_dapp_detail;
    QByteArray symKey(32, Qt::Uninitialized);
    randombytes_buf(symKey.data(), 32);
    const QString topic = wcTopicOf(symKey);
    const qint64 expiry = m_core->now() + kProposalTtl;
    co_await m_core->setSymKey(topic, symKey);
    Json pairings = mapOf(kPairings);
    Json p = Json::object();
    p["topic"] = str(topic);
    p["expiry"] = expiry;
    // Stays false until a wallet settles a session over this pairing; onSettle then sets it and
    // moves the expiry 30 days ahead.
    p["active"] = false;
    pairings[str(topic)] = p;
    co_await putMap(kPairings, pairings);
    co_await m_core->subscribe(topic);
    topicOut = topic;
    QUrlQuery q;
    // The result reads wc:<topic>@2?relay-protocol=irn&symKey=<64 hex
    // digits>&expiryTimestamp=<Unix seconds>. Whoever holds this text can open the pairing's
    // messages, so keep it out of logs.
    q.addQueryItem(QStringLiteral("relay-protocol"), QStringLiteral("irn"));
    q.addQueryItem(QStringLiteral("symKey"), QString::fromLatin1(symKey.toHex()));
    q.addQueryItem(QStringLiteral("expiryTimestamp"), QString::number(expiry));
    co_return QStringLiteral("wc:%1@2?").arg(topic) + q.toString(QUrl::FullyEncoded);
}

// Everything is offered as optional and nothing as required, so a wallet that supports only some
// of the chains or methods can still approve. authenticate also takes its requester metadata from
// the proposer part built here.
Json WcDappClient::proposalParams(const QString& selfPublic, const QStringList& chains) const {
    using namespace wc_dapp_detail;
    Json ns = Json::object();
    ns["chains"] = strList(chains);
    ns["methods"] = strList(wcMethods());
    ns["events"] = strList(wcEvents());
    Json optional = Json::object();
    optional["eip155"] = ns;
    Json relay = Json::object();
    relay["protocol"] = "irn";
    Json meta = Json::object();
    meta["name"] = str(m_metadata.name);
    meta["description"] = str(m_metadata.description);
    meta["url"] = str(m_metadata.url);
    meta["icons"] = Json::array({str(m_metadata.icon)});
    Json redirect = Json::object();
    redirect["native"] = "zemko://wc";
    redirect["linkMode"] = false;
    meta["redirect"] = redirect;
    Json proposer = Json::object();
    proposer["publicKey"] = str(selfPublic);
    proposer["metadata"] = meta;
    Json p = Json::object();
    p["requiredNamespaces"] = Json::object();
    p["optionalNamespaces"] = optional;
    p["relays"] = Json::array({relay});
    p["proposer"] = proposer;
    p["expiryTimestamp"] = m_core->now() + kProposalTtl;
    return p;
}

// Returns once the URI exists, long before the user decides. The approval future settles later:
// onSettle completes it, and a rejection in onProposalAnswer, a failed send or the closing of the
// client fails it.
QCoro::Task<WcPairing> WcDappClient::connect(QList<qint64> chainIds) {
    using namespace wc_dapp_detail;
    alive();
    QPointer<WcDappClient> self(this);
    QStringList chains;
    for (qint64 id : chainIds) chains << QStringLiteral("eip155:%1").arg(id);
    registerChains(chains);
    // Checked before newPairing, so that a call made offline throws without leaving a key and a
    // pairing in the store.
    m_core->confirmOnlineStateOrThrow();
    QString pairingTopic;
    const QString uri = co_await newPairing(pairingTopic);
    if (!self || m_closed) throw WcClientClosed();
    const QString selfPublic = co_await m_core->generateKeyPair();
    if (!self || m_closed) throw WcClientClosed();
    const qint64 id = m_core->newId();
    // Stored before the proposal leaves: the wallet's answer carries only the id, and
    // onProposalAnswer needs this record's publicKey to find the private key for the key
    // agreement.
    Json proposals = mapOf(kProposals);
    Json rec = Json::object();
    rec["id"] = id;
    rec["pairingTopic"] = str(pairingTopic);
    rec["publicKey"] = str(selfPublic);
    rec["expiry"] = m_core->now() + kProposalTtl;
    proposals[std::to_string(id)] = rec;
    co_await putMap(kProposals, proposals);
    if (!self || m_closed) throw WcClientClosed();
    // Registered before the send, because the wallet's answer can arrive while the publish is
    // still waiting for the relay.
    WcCompleter<WcSessionView> approval;
    m_approvals[id] = approval;
    track([approval](std::exception_ptr e) mutable { return approval.fail(e); });
    const Json params = proposalParams(selfPublic, chains);
    // Runs detached, so the caller gets the URI to show without waiting for the relay. The time to
    // live equals the stored record's lifetime.
    runDetached(sendOr(sendRequest(pairingTopic, id, QStringLiteral("wc_sessionPropose"), params, kProposalTtl, 1100),
                       [approval](std::exception_ptr e) mutable { approval.fail(e); }),
                QStringLiteral("wc propose"));
    if (uri.isEmpty()) throw WcStateError("wc: no pairing uri");
    co_return WcPairing{uri, approval.future()};
}

// Sends two requests over one pairing: wc_sessionAuthenticate for the one-click sign-in, and an
// ordinary wc_sessionPropose for wallets that do not know it. Both use the same key pair, and the
// returned outcome is that of whichever decides the race first.
QCoro::Task<WcAuthPairing> WcDappClient::authenticate(WcAuthParams params) {
    using namespace wc_dapp_detail;
    alive();
    QPointer<WcDappClient> self(this);
    QStringList chains;
    for (qint64 id : params.chainIds) chains << QStringLiteral("eip155:%1").arg(id);
    registerChains(chains);
    m_core->confirmOnlineStateOrThrow();
    QString pairingTopic;
    const QString uri = co_await newPairing(pairingTopic);
    if (!self || m_closed) throw WcClientClosed();
    if (uri.isEmpty()) throw WcStateError("wc: no pairing uri");
    const QString selfPublic = co_await m_core->generateKeyPair();
    if (!self || m_closed) throw WcClientClosed();
    // The wallet answers a one-click request on a topic derived from our public key. No symmetric
    // key is stored for it: the answer comes in a type 1 envelope, whose key handleRelayMessage
    // derives from the record below.
    const QString responseTopic = wcTopicOf(unhex(selfPublic));
    // Ids from newId rise, so these two differ even within one millisecond. The answers are told
    // apart by them alone.
    const qint64 authId = m_core->newId();
    const qint64 proposalId = m_core->newId();
    Json auths = mapOf(kAuthRequests);
    Json rec = Json::object();
    rec["id"] = authId;
    rec["pairingTopic"] = str(pairingTopic);
    rec["publicKey"] = str(selfPublic);
    rec["responseTopic"] = str(responseTopic);
    rec["expiry"] = m_core->now() + kAuthTtl;
    auths[std::to_string(authId)] = rec;
    co_await putMap(kAuthRequests, auths);
    if (!self || m_closed) throw WcClientClosed();
    Json proposals = mapOf(kProposals);
    Json prec = Json::object();
    prec["id"] = proposalId;
    prec["pairingTopic"] = str(pairingTopic);
    prec["publicKey"] = str(selfPublic);
    prec["expiry"] = m_core->now() + kProposalTtl;
    proposals[std::to_string(proposalId)] = prec;
    co_await putMap(kProposals, proposals);
    if (!self || m_closed) throw WcClientClosed();
    // Done before the request is sent, so the client is already listening when the wallet answers.
    co_await m_core->subscribe(responseTopic);
    if (!self || m_closed) throw WcClientClosed();

    // Must be in m_races before the sends start, because onAuthResponse looks there by authId and
    // onConnectSession by pairing topic.
    auto race = std::make_shared<Race>();
    race->pairingTopic = pairingTopic;
    race->proposalId = proposalId;  // the last pending proposal of this pairing
    race->authId = authId;
    m_races.push_back(race);
    WcCompleter<WcSessionView> approval;
    m_approvals[proposalId] = approval;

    Json payload = Json::object();
    payload["type"] = "caip122";
    payload["chains"] = strList(chains);
    payload["statement"] = str(params.statement);
    payload["aud"] = str(params.uri);
    payload["domain"] = str(params.domain);
    payload["version"] = "1";
    payload["nonce"] = str(params.nonce);
    // UTC in ISO form with a trailing Z. The text goes into the signed message as it stands, so it
    // must not be reformatted later.
    payload["iat"] = str(QDateTime::fromSecsSinceEpoch(m_core->now(), Qt::UTC).toString(Qt::ISODate));
    Json meta = proposalParams(selfPublic, chains)["proposer"];
    Json requester = Json::object();
    requester["publicKey"] = str(selfPublic);
    requester["metadata"] = meta["metadata"];
    Json p = Json::object();
    p["authPayload"] = payload;
    p["requester"] = requester;
    p["expiryTimestamp"] = m_core->now() + kAuthTtl;
    // Shared by both sends: a failure of either one ends the whole race with that error. The
    // client is held weakly, since a send can finish after it is gone.
    auto failRace = [self, race](std::exception_ptr e) {
        if (!self) return;
        WcAuthOutcome o;
        o.error = e;
        self->finishRace(race, o);
    };
    runDetached(sendOr(sendRequest(pairingTopic, authId, QStringLiteral("wc_sessionAuthenticate"), p, kAuthTtl, 1116),
                       failRace),
                QStringLiteral("wc authenticate"));
    runDetached(sendOr(sendRequest(pairingTopic, proposalId, QStringLiteral("wc_sessionPropose"),
                                   proposalParams(selfPublic, chains), kProposalTtl, 1100),
                       failRace),
                QStringLiteral("wc fallback propose"));
    auto outcome = race->outcome;
    co_return WcAuthPairing{uri, outcome.future()};
}

// The first outcome wins: complete() gives false on a race already decided, and later answers
// change nothing. Because this erases from m_races, loops that call it walk a copy of the list.
void WcDappClient::finishRace(const std::shared_ptr<Race>& race, WcAuthOutcome outcome) {
    if (!race->outcome.complete(std::move(outcome))) return;
    m_races.erase(std::remove(m_races.begin(), m_races.end(), race), m_races.end());
}

void WcDappClient::onAuthAnswer(const std::shared_ptr<Race>& race, const Json& answer,
                                std::optional<WcSessionView> session) {
    WcAuthOutcome o;
    if (answer.contains("error") && answer["error"].is_object()) {
        const Json e = answer["error"];
        const std::optional<qint64> code =
            e.value("code", Json()).is_number_integer() ? std::optional<qint64>(e["code"].get<qint64>()) : std::nullopt;
        // The wallet does not know the one-click request, so the race stays open and the proposal
        // sent beside it can still win. Any other error, or one without a code, ends the race.
        if (code && (*code == -32601 || *code == 10001)) return;  // no one-click here: the proposal decides
        o.kind = WcAuthKind::failed;
        o.error = std::make_exception_ptr(WcJsonRpcError(code, jsonText(e.value("message", Json("null")))));
        finishRace(race, std::move(o));
        return;
    }
    const Json result = answer.value("result", Json());
    const Json cacaos = result.is_object() ? result.value("cacaos", Json()) : Json();
    // Success needs both a proof and a session built by onAuthResponse. Only the first proof is
    // handed on, while the session covers the accounts of all of them.
    if (cacaos.is_array() && !cacaos.empty() && session) {
        o.kind = WcAuthKind::cacao;
        o.cacao = cacaos[0];
        o.session = *session;
    } else {
        o.kind = WcAuthKind::failed;
        o.error = std::make_exception_ptr(WcStateError("wc: auth without session"));
    }
    finishRace(race, std::move(o));
}

// Wraps a wallet call in wc_sessionRequest and waits for the wallet's result; an error answer is
// thrown as WcJsonRpcError. The caller supplies the id, so it can look the answer up with
// history() after a restart.
QCoro::Task<Json> WcDappClient::request(qint64 chainId, QString method, Json params, qint64 requestId, QString topic) {
    alive();
    QPointer<WcDappClient> self(this);
    // The history covers ids of earlier runs, m_pending those waiting in this one. With a reused
    // id, an answer could no longer be assigned to one request.
    if (!m_core->historyRecord(requestId).is_null() || m_pending.count(requestId))
        throw WcStateError("wc: duplicate request id");
    const QString chain = QStringLiteral("eip155:%1").arg(chainId);
    // On disk before it leaves: an answer after a restart still finds its record.
    co_await m_core->recordRequest(requestId, topic, method, params, chain, m_core->now() + 86400);
    if (!self || m_closed) throw WcClientClosed();
    WcCompleter<Json> answer;
    // The topic is kept beside the id because handleRelayMessage accepts an answer only on the
    // topic the request went to; the same id arriving from another session does not settle it.
    m_pending[requestId] = Pending{topic, answer};
    track([answer](std::exception_ptr e) mutable { return answer.fail(e); });
    Json req = Json::object();
    req["method"] = method.toStdString();
    req["params"] = params;
    // Two lifetimes apply: the wallet is given 300 seconds to act, the same as the relay's time to
    // live, while the history record expires after a day.
    req["expiryTimestamp"] = m_core->now() + 300;
    Json p = Json::object();
    p["request"] = req;
    p["chainId"] = chain.toStdString();
    try {
        m_core->confirmOnlineStateOrThrow();
        co_await sendRequest(topic, requestId, QStringLiteral("wc_sessionRequest"), p, 300, 1108);
    } catch (const WcJsonRpcError&) {
    } catch (...) {
        // The entry is looked up again because it may have been answered or cleared during the
        // await. Comparing the completers makes sure that only this call's own entry is removed.
        auto err = std::current_exception();
        if (self) {
            auto it = m_pending.find(requestId);
            if (it != m_pending.end() && it->second.answer == answer) m_pending.erase(it);
        }
        answer.fail(err);
    }
    // Awaited after a failed send too, so that error reaches the caller the same way as an error
    // from the wallet.
    auto fut = answer.future();
    co_return co_await fut;
}

// Lets a caller note the id before request() sends it, which is what makes a later history()
// lookup possible.
qint64 WcDappClient::newRequestId() { return m_core->newId(); }

// Gives nullopt both for an unknown id and for a request not answered yet. Answers are recorded
// even when nobody waits for them, so one that came after a restart is found here.
QCoro::Task<std::optional<JsonRpcRecordView>> WcDappClient::history(qint64 requestId) {
    const Json rec = m_core->historyRecord(requestId);
    if (!rec.is_object() || !rec.contains("response") || rec["response"].is_null()) co_return std::nullopt;
    co_return wcRecordView(rec["response"]);
}

// Rebuilds the sign-in text from the proof's issuer and payload. The signature covers the exact
// characters, so a changed space, line break or field order makes verification fail.
QString WcDappClient::formatAuthMessage(const QString& iss, const Json& payload) const {
    using namespace wc_dapp_detail;
    // did:pkh:eip155:<chain>:<address>
    const QStringList parts = iss.split(QLatin1Char(':'));
    // For "did:pkh:eip155:1:0xabc" the pieces are did, pkh, eip155, 1 and 0xabc, hence index 3 for
    // the chain and 4 for the address. A shorter issuer leaves both empty, and the text is still
    // built.
    const QString address = parts.size() >= 5 ? parts[4] : QString();
    const QString chain = parts.size() >= 5 ? parts[3] : QString();
    QString out = qs(payload.value("domain", Json())) +
                  QStringLiteral(" wants you to sign in with your Ethereum account:\n") + address + QStringLiteral("\n\n");
    const QString statement = qs(payload.value("statement", Json()));
    if (!statement.isEmpty()) out += statement + QStringLiteral("\n\n");
    out += QStringLiteral("URI: ") + qs(payload.value("aud", Json())) + QLatin1Char('\n');
    out += QStringLiteral("Version: ") + qs(payload.value("version", Json("1"))) + QLatin1Char('\n');
    out += QStringLiteral("Chain ID: ") + chain + QLatin1Char('\n');
    out += QStringLiteral("Nonce: ") + qs(payload.value("nonce", Json())) + QLatin1Char('\n');
    out += QStringLiteral("Issued At: ") + qs(payload.value("iat", Json()));
    // Optional lines bring their own leading line break, so a missing field leaves no blank line
    // and the text does not end in a break.
    if (payload.value("exp", Json()).is_string()) out += QStringLiteral("\nExpiration Time: ") + qs(payload["exp"]);
    if (payload.value("nbf", Json()).is_string()) out += QStringLiteral("\nNot Before: ") + qs(payload["nbf"]);
    if (payload.value("requestId", Json()).is_string()) out += QStringLiteral("\nRequest ID: ") + qs(payload["requestId"]);
    const Json res = payload.value("resources", Json());
    if (res.is_array() && !res.empty()) {
        out += QStringLiteral("\nResources:");
        for (const auto& r : res) out += QStringLiteral("\n- ") + qs(r);
    }
    return out;
}

// The wallet is told before the session is dropped, because dropSession deletes the key the
// message is sealed with. When the send throws, the session stays as it was.
QCoro::Task<> WcDappClient::disconnect(QString topic) {
    alive();
    QPointer<WcDappClient> self(this);
    Json reason = Json::object();
    reason["code"] = 6000;  // USER_DISCONNECTED
    reason["message"] = "User disconnected.";
    const qint64 id = m_core->newId();
    co_await sendRequest(topic, id, QStringLiteral("wc_sessionDelete"), reason, 86400, 1112);
    if (!self) co_return;
    co_await dropSession(topic, WcDappEventKind::sessionDeleted);
}

QCoro::Task<> WcDappClient::ping(QString topic) {
    alive();
    const qint64 id = m_core->newId();
    WcCompleter<Json> done;
    // Kept apart from m_pending because a ping has no history record; handleInbound completes it.
    // The task thus ends when the wallet has answered, not when the relay has taken the message.
    m_internal[id] = done;
    track([done](std::exception_ptr e) mutable { return done.fail(e); });
    co_await sendRequest(topic, id, QStringLiteral("wc_sessionPing"), Json::object(), 30, 1114);
    auto fut = done.future();
    co_await fut;
}

// Shared by disconnect, the wallet's wc_sessionDelete and the expiry timer. A topic already gone
// from the map returns early, so a session dropped before raises no second event.
QCoro::Task<> WcDappClient::dropSession(QString topic, WcDappEventKind why) {
    using namespace wc_dapp_detail;
    QPointer<WcDappClient> self(this);
    Json sessions = sessionsMap();
    if (!sessions.contains(str(topic))) co_return;
    sessions.erase(str(topic));
    co_await putMap(kSessions, sessions);
    if (!self) co_return;
    // The event goes out after the map is written and before the relay is touched: listeners no
    // longer see the session in sessions(), and a failing unsubscribe, for instance while offline,
    // cannot hold the event back.
    WcDappEvent e;
    e.kind = why;
    e.topic = topic;
    emitEvent(e);
    try {
        co_await m_core->unsubscribe(topic);
        if (!self) co_return;
        const QStringList ids{topic};
        co_await m_core->deleteKeys(ids);
    } catch (...) {
    }
}

// Walks a copy of the map, so drops that change the store do not disturb the loop. An expiry equal
// to now already counts as expired; a session without an integer expiry is left alone.
void WcDappClient::checkExpiry() {
    if (m_closed) return;
    const qint64 now = m_core->now();
    const Json all = sessionsMap();
    for (const auto& [topic, s] : all.items()) {
        if (s.value("expiry", Json()).is_number_integer() && s["expiry"].get<qint64>() <= now)
            runDetached(wc_dapp_detail::sendOr(dropSession(toQString(topic), WcDappEventKind::sessionExpired), {}),
                        QStringLiteral("wc expire"));
    }
}

// Ends the client while the object may live on; a second call does nothing. The flags are set
// first, so suspended coroutines and emitEvent stop before the waiting callers are failed.
QCoro::Task<> WcDappClient::dispose() {
    if (m_disposed) co_return;
    m_disposed = true;
    m_closed = true;
    m_expiry.stop();
    QObject::disconnect(m_core, nullptr, this, nullptr);
    // The lists are moved out before they are walked, so code woken by a completer cannot change
    // them under the loop.
    auto races = std::exchange(m_races, {});
    for (auto& r : races) {
        WcAuthOutcome o;
        o.error = std::make_exception_ptr(WcClientClosed());
        r->outcome.complete(o);
    }
    auto tracked = std::exchange(m_tracked, {});
    for (auto& f : tracked) f(std::make_exception_ptr(WcClientClosed()));
    m_pending.clear();
    m_internal.clear();
    m_approvals.clear();
}

// The signal passes references, while handleRelayMessage takes its arguments by value, so the
// coroutine owns its copies across suspensions.
void WcDappClient::onRelayMessage(const QString& topic, const QString& message) {
    if (m_closed || message.isEmpty()) return;
    runDetached(handleRelayMessage(topic, message), QStringLiteral("wc inbound"));
}

// Opens one delivery and routes it. A payload with a method is a wallet's request; any other needs
// an integer id and passes the history, the waiting request, the races and then handleInbound.
// What cannot be opened or parsed is dropped without an answer.
QCoro::Task<> WcDappClient::handleRelayMessage(QString topic, QString message) {
    using namespace wc_dapp_detail;
    QPointer<WcDappClient> self(this);
    QByteArray plain;
    bool type1 = false;
    try {
        const WcEnvelope env = wcParseEnvelope(message);
        QByteArray key;
        if (env.type == 1) {
            type1 = true;
            // A one-click answer: keyed by our requester key and the wallet's.
            const Json auths = mapOf(kAuthRequests);
            // The record found by response topic gives our public key, which leads to the private
            // one in the keychain; combined with the sender's key from the envelope it yields the
            // message key. Without a matching record the key stays empty and the message is
            // dropped.
            for (const auto& [id, rec] : auths.items()) {
                if (qs(rec.value("responseTopic", Json())) == topic) {
                    const QByteArray priv = m_core->privateKeyOf(qs(rec.value("publicKey", Json())));
                    if (priv.size() == 32) key = wcDeriveSymKey(priv, env.senderPublicKey);
                }
            }
        } else {
            key = m_core->symKey(topic);
        }
        if (key.isEmpty()) co_return;
        plain = wcOpenEnvelope(key, env);
    } catch (...) {
        co_return;
    }
    if (!self || m_closed) co_return;
    auto parsed = parseJson(plain);
    if (!parsed || !parsed->is_object()) co_return;
    const Json payload = *parsed;
    if (payload.contains("method")) {
        try {
            co_await onWalletRequest(topic, payload);
        } catch (...) {
        }
        co_return;
    }
    if (!payload.value("id", Json()).is_number_integer()) co_return;
    const qint64 id = payload["id"].get<qint64>();
    std::optional<WcJsonRpcError> error;
    if (payload.value("error", Json()).is_object()) {
        const Json e = payload["error"];
        std::optional<qint64> code;
        if (e.value("code", Json()).is_number_integer()) code = e["code"].get<qint64>();
        error.emplace(code, e.contains("message") ? jsonText(e["message"]) : QStringLiteral("null"));
    }
    // Recorded before the waiting caller is settled, so history() can already give the answer when
    // request() returns. A failed write must not keep the answer from the caller, so its error is
    // swallowed.
    try {
        co_await m_core->resolveHistory(topic, payload);
    } catch (...) {
    }
    if (!self || m_closed) co_return;
    auto it = m_pending.find(id);
    if (it != m_pending.end() && it->second.topic == topic && it->second.answer.isOpen()) {
        // Taken out of the map before it is settled, since settling may resume the caller, who may
        // start another request and change m_pending.
        auto answer = it->second.answer;
        m_pending.erase(it);
        if (error)
            answer.fail(std::make_exception_ptr(*error));
        else
            answer.complete(payload.value("result", Json()));
    }
    // An error on the fallback proposal ends the sign-in too. Errors on the one-click request
    // itself go through onAuthResponse, which may keep the race open.
    if (error) {
        for (auto race : std::vector<std::shared_ptr<Race>>(m_races)) {
            if (race->proposalId == id && race->pairingTopic == topic) {
                WcAuthOutcome o;
                o.error = std::make_exception_ptr(*error);
                finishRace(race, o);
            }
        }
    }
    try {
        co_await handleInbound(topic, payload, type1);
    } catch (...) {
    }
}

// The id was checked by handleRelayMessage. Pings are looked up in memory, proposals and auth
// requests in the store, so their answers still count after a restart. Both must come on a topic
// named in their record; for a sign-in that is the response topic or the pairing topic. Answers to
// ordinary requests match nothing here.
QCoro::Task<> WcDappClient::handleInbound(QString topic, Json payload, bool type1) {
    using namespace wc_dapp_detail;
    const qint64 id = payload["id"].get<qint64>();
    const std::string key = std::to_string(id);
    if (auto it = m_internal.find(id); it != m_internal.end()) {
        auto done = it->second;
        m_internal.erase(it);
        done.complete(payload.value("result", Json()));
        co_return;
    }
    const Json proposals = mapOf(kProposals);
    if (proposals.contains(key) && qs(proposals[key].value("pairingTopic", Json())) == topic) {
        co_await onProposalAnswer(topic, proposals[key], payload);
        co_return;
    }
    const Json auths = mapOf(kAuthRequests);
    if (auths.contains(key)) {
        const Json rec = auths[key];
        if (qs(rec.value("responseTopic", Json())) == topic || qs(rec.value("pairingTopic", Json())) == topic)
            co_await onAuthResponse(topic, rec, payload);
    }
}

// A rejection removes the proposal and fails the approval. An acceptance brings only the wallet's
// public key, from which the session's key and topic are derived; the approval stays open until
// the wallet sends wc_sessionSettle on that topic.
QCoro::Task<> WcDappClient::onProposalAnswer(QString pairingTopic, Json proposal, Json payload) {
    using namespace wc_dapp_detail;
    QPointer<WcDappClient> self(this);
    const qint64 id = proposal["id"].get<qint64>();
    Json proposals = mapOf(kProposals);
    if (payload.value("error", Json()).is_object()) {
        proposals.erase(std::to_string(id));
        co_await putMap(kProposals, proposals);
        if (!self) co_return;
        const Json e = payload["error"];
        std::optional<qint64> code;
        if (e.value("code", Json()).is_number_integer()) code = e["code"].get<qint64>();
        if (auto it = m_approvals.find(id); it != m_approvals.end()) {
            auto approval = it->second;
            m_approvals.erase(it);
            approval.fail(std::make_exception_ptr(WcJsonRpcError(code, jsonText(e.value("message", Json("null"))))));
        }
        co_return;
    }
    const Json result = payload.value("result", Json());
    const QByteArray responder = unhex(qs(result.is_object() ? result.value("responderPublicKey", Json()) : Json()));
    const QByteArray priv = m_core->privateKeyOf(qs(proposal.value("publicKey", Json())));
    // A key that is missing or not 32 bytes long makes the answer count for nothing; the proposal
    // stays stored.
    if (responder.size() != 32 || priv.size() != 32) co_return;
    const QByteArray symKey = wcDeriveSymKey(priv, responder);
    const QString sessionTopic = wcTopicOf(symKey);
    // The order matters: the wallet may settle as soon as we listen. Opening that message needs
    // the key, and onSettle finds the proposal by its sessionTopic, so both are stored before the
    // subscribe; otherwise the settle would be dropped or refused with 7001.
    co_await m_core->setSymKey(sessionTopic, symKey);
    if (!self) co_return;
    proposals[std::to_string(id)]["sessionTopic"] = str(sessionTopic);
    proposals[std::to_string(id)]["responderPublicKey"] = str(QString::fromLatin1(responder.toHex()));
    co_await putMap(kProposals, proposals);
    if (!self) co_return;
    co_await m_core->subscribe(sessionTopic);
}

// Handles the answer to a one-click request, with or without a race. After a restart no race
// exists, yet the session is still built and stored; there is just no outcome to report.
QCoro::Task<> WcDappClient::onAuthResponse(QString topic, Json request, Json payload) {
    using namespace wc_dapp_detail;
    QPointer<WcDappClient> self(this);
    const qint64 authId = request["id"].get<qint64>();
    std::shared_ptr<Race> race;
    for (auto& r : m_races) {
        if (r->authId == authId) race = r;
    }
    Json auths = mapOf(kAuthRequests);
    // Removed before the answer is worked through, so a repeated answer with this id no longer
    // matches in handleInbound.
    auths.erase(std::to_string(authId));
    co_await putMap(kAuthRequests, auths);
    if (!self) co_return;
    if (!payload.value("result", Json()).is_object()) {
        if (race) onAuthAnswer(race, payload, std::nullopt);
        co_return;
    }
    const Json result = payload["result"];
    const Json responder = result.value("responder", Json());
    const QByteArray responderKey = unhex(qs(responder.is_object() ? responder.value("publicKey", Json()) : Json()));
    const QByteArray priv = m_core->privateKeyOf(qs(request.value("publicKey", Json())));
    const Json cacaos = result.value("cacaos", Json());
    std::optional<WcSessionView> view;
    // No settle follows a sign-in, so the session is assembled here from the proofs and counts as
    // acknowledged at once.
    if (responderKey.size() == 32 && priv.size() == 32 && cacaos.is_array() && !cacaos.empty()) {
        const QByteArray symKey = wcDeriveSymKey(priv, responderKey);
        const QString sessionTopic = wcTopicOf(symKey);
        QStringList accounts;
        QStringList chains;
        // Proofs for 0xabc on chains 1 and 137 give the accounts "eip155:1:0xabc" and
        // "eip155:137:0xabc" and the chains "eip155:1" and "eip155:137". Proofs without a usable
        // issuer and repeated accounts are skipped.
        for (const auto& c : cacaos) {
            const QString acc = accountOfIss(qs(c.is_object() && c.value("p", Json()).is_object()
                                                   ? c["p"].value("iss", Json())
                                                   : Json()));
            if (acc.isEmpty() || accounts.contains(acc)) continue;
            accounts << acc;
            const int colon = acc.lastIndexOf(QLatin1Char(':'));
            if (colon > 0 && !chains.contains(acc.left(colon))) chains << acc.left(colon);
        }
        Json ns = Json::object();
        ns["accounts"] = strList(accounts);
        ns["chains"] = strList(chains);
        ns["methods"] = strList(wcMethods());
        ns["events"] = strList(wcEvents());
        Json session = Json::object();
        session["topic"] = str(sessionTopic);
        session["pairingTopic"] = request["pairingTopic"];
        session["selfPublicKey"] = request["publicKey"];
        session["peerPublicKey"] = str(QString::fromLatin1(responderKey.toHex()));
        session["peerMetadata"] = responder.value("metadata", Json::object());
        session["namespaces"] = Json::object({{"eip155", ns}});
        session["expiry"] = m_core->now() + kSessionLife;
        session["acknowledged"] = true;
        session["authenticated"] = true;
        // Key, then session, then subscribe: a session in the store has its key by then, and the
        // first message on the topic can be opened and finds its session.
        co_await m_core->setSymKey(sessionTopic, symKey);
        if (!self) co_return;
        Json sessions = sessionsMap();
        sessions[str(sessionTopic)] = session;
        co_await putMap(kSessions, sessions);
        if (!self) co_return;
        co_await m_core->subscribe(sessionTopic);
        if (!self) co_return;
        registerNamespace(session["namespaces"]);
        view = viewOf(session);
    }
    // The view is still empty when a key or the proofs were unusable, which onAuthAnswer reports
    // as a failure.
    if (race) onAuthAnswer(race, payload, view);
}

// Serves requests the wallet makes. Settle and the pairing calls are handled before the session
// check, because a settle's session does not exist yet and the pairing calls come on a pairing's
// topic. All others need a stored session.
QCoro::Task<> WcDappClient::onWalletRequest(QString topic, Json payload) {
    using namespace wc_dapp_detail;
    QPointer<WcDappClient> self(this);
    const QString method = qs(payload.value("method", Json()));
    if (!payload.value("id", Json()).is_number_integer()) co_return;
    const qint64 id = payload["id"].get<qint64>();
    const Json params = payload.value("params", Json());
    const int tag = answerTag(method);
    if (tag == 0) {
        // An unserved method has no tag of its own, so the refusal uses 1109, the answer tag that
        // pairs with wc_sessionRequest (1108).
        co_await sendError(topic, id, -32601, QStringLiteral("Method not found"), 1109);
        co_return;
    }
    if (method == QLatin1String("wc_sessionSettle")) {
        co_await onSettle(topic, id, params);
        co_return;
    }
    Json sessions = sessionsMap();
    const bool known = sessions.contains(str(topic));
    if (method == QLatin1String("wc_pairingPing") || method == QLatin1String("wc_pairingDelete")) {
        if (method == QLatin1String("wc_pairingDelete")) {
            Json pairings = mapOf(kPairings);
            pairings.erase(str(topic));
            co_await putMap(kPairings, pairings);
        }
        co_await sendAnswer(topic, id, true, tag);
        co_return;
    }
    // Nothing is answered on a topic without a session.
    if (!known) co_return;
    // Acknowledged before acting, because handling wc_sessionDelete removes the topic's key and no
    // answer could be sealed afterwards.
    co_await sendAnswer(topic, id, true, tag);
    if (!self) co_return;
    if (method == QLatin1String("wc_sessionDelete")) {
        co_await dropSession(topic, WcDappEventKind::sessionDeleted);
    } else if (method == QLatin1String("wc_sessionUpdate")) {
        if (!params.is_object() || !params.value("namespaces", Json()).is_object()) co_return;
        // The new namespaces replace the old ones whole, so an account the wallet leaves out is no
        // longer in the session.
        sessions[str(topic)]["namespaces"] = params["namespaces"];
        co_await putMap(kSessions, sessions);
        if (!self) co_return;
        registerNamespace(params["namespaces"]);
        WcDappEvent e;
        e.kind = WcDappEventKind::sessionUpdated;
        e.topic = topic;
        emitEvent(e);
    } else if (method == QLatin1String("wc_sessionExtend")) {
        // The wallet's value is taken as it is, in Unix seconds, and checkExpiry compares against
        // it. No event is raised.
        if (params.is_object() && params.value("expiry", Json()).is_number_integer()) {
            sessions[str(topic)]["expiry"] = params["expiry"];
            co_await putMap(kSessions, sessions);
        }
    } else if (method == QLatin1String("wc_sessionEvent")) {
        if (!params.is_object() || !params.value("event", Json()).is_object()) co_return;
        const Json ev = params["event"];
        // An event without a chainId passes; one that names a chain must match a registered text
        // such as "eip155:1" exactly.
        const QString chainText = qs(params.value("chainId", Json()));
        if (!chainText.isEmpty() && !m_chains.contains(chainText)) co_return;  // not a chain we accept events on
        const QString name = qs(ev.value("name", Json()));
        const Json data = ev.value("data", Json());
        if (name == QLatin1String("chainChanged")) {
            // The event's data names the new chain, so it goes first: data "0x89" with chainId
            // "eip155:1" gives 137. The chainId is used only when the data cannot be read, and
            // with neither the event is dropped.
            std::optional<qint64> chain = chainOf(data);
            if (!chain) chain = chainOf(params.value("chainId", Json()));
            if (!chain) co_return;
            WcDappEvent e;
            e.kind = WcDappEventKind::chainChanged;
            e.topic = topic;
            e.chainId = *chain;
            emitEvent(e);
        } else if (name == QLatin1String("accountsChanged")) {
            if (!data.is_array()) co_return;
            WcDappEvent e;
            e.kind = WcDappEventKind::accountsChanged;
            e.topic = topic;
            // Entries are handed on as the wallet wrote them. An empty array still raises the
            // event, with no accounts.
            for (const auto& a : data) {
                if (a.is_string()) e.accounts << qs(a);
            }
            emitEvent(e);
        }
    }
}

// Completes a proposal the wallet accepted. The id here is the wallet's own, so the proposal is
// found through the sessionTopic that onProposalAnswer stored in it. A settle that matches no
// proposal, or whose params are not an object, is refused.
QCoro::Task<> WcDappClient::onSettle(QString topic, qint64 id, Json params) {
    using namespace wc_dapp_detail;
    QPointer<WcDappClient> self(this);
    Json proposals = mapOf(kProposals);
    Json proposal;
    for (const auto& [k, p] : proposals.items()) {
        if (qs(p.value("sessionTopic", Json())) == topic) proposal = p;
    }
    if (!proposal.is_object() || !params.is_object()) {
        co_await sendError(topic, id, 7001, QStringLiteral("Unknown session"), 1103);
        co_return;
    }
    const qint64 proposalId = proposal["id"].get<qint64>();
    Json session = Json::object();
    session["topic"] = str(topic);
    session["pairingTopic"] = proposal["pairingTopic"];
    session["selfPublicKey"] = proposal["publicKey"];
    session["peerPublicKey"] = proposal.value("responderPublicKey", Json(""));
    const Json controller = params.value("controller", Json());
    session["peerMetadata"] = controller.is_object() ? controller.value("metadata", Json::object()) : Json::object();
    session["namespaces"] = params.value("namespaces", Json::object());
    session["expiry"] = params.value("expiry", Json()).is_number_integer() ? params["expiry"].get<qint64>()
                                                                           : m_core->now() + kSessionLife;
    session["acknowledged"] = true;
    // The session is written before the proposal is removed, so an interruption between the two
    // leaves a spare proposal instead of losing the session.
    Json sessions = sessionsMap();
    sessions[str(topic)] = session;
    co_await putMap(kSessions, sessions);
    if (!self) co_return;
    proposals.erase(std::to_string(proposalId));
    co_await putMap(kProposals, proposals);
    if (!self) co_return;
    Json pairings = mapOf(kPairings);
    const std::string pt = str(qs(proposal["pairingTopic"]));
    if (pairings.contains(pt)) {
        pairings[pt]["active"] = true;
        // A pairing that led to a session lives on for 30 days instead of the 5 minutes newPairing
        // gave it.
        pairings[pt]["expiry"] = m_core->now() + 30 * 86400;
        co_await putMap(kPairings, pairings);
        if (!self) co_return;
    }
    // Sent only after the session is stored, so the wallet does not get a yes for a session that
    // was not kept. A send that throws also keeps the code below from running.
    co_await sendAnswer(topic, id, true, 1103);
    if (!self) co_return;
    // Two kinds of caller may be waiting: authenticate through a race, found by pairing topic, and
    // connect through an approval, found by proposal id.
    onConnectSession(session);
    if (auto it = m_approvals.find(proposalId); it != m_approvals.end()) {
        auto approval = it->second;
        m_approvals.erase(it);
        approval.complete(viewOf(session));
    }
}

// Lets the settled session win a race on its pairing as the fallback: the outcome then carries a
// session but no signed proof. If the one-click answer was first, the race has already left the
// list and nothing happens.
void WcDappClient::onConnectSession(const Json& session) {
    registerNamespace(session.value("namespaces", Json()));
    const QString pairing = wc_dapp_detail::qs(session.value("pairingTopic", Json()));
    for (auto race : std::vector<std::shared_ptr<Race>>(m_races)) {
        if (race->pairingTopic == pairing) {
            WcAuthOutcome o;
            o.kind = WcAuthKind::fallback;
            o.session = viewOf(session);
            finishRace(race, o);
        }
    }
}

}  // namespace zk
