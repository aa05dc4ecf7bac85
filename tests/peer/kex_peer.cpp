/*
 * Plays the server half of a session key exchange over WebSocket. An accepted socket gets a Conn
 * and an entry in m_exchanges; the greeting "KE" makes fresh keys and sends a signed KE frame, and
 * the client's HS frame is turned into the session key with the keys kept in that Conn. The HS
 * reply carries a payload and token bytes, and the session goes into the shared table before the
 * reply leaves. The mode bends this path in a frame, in the order of frames or by an early close.
 * Settings are read while a message is answered.
 */
#include "peer/kex_peer.h"

#include "crypto/crypto_primitives.h"
#include "crypto/crypto_util.h"
#include "platform/keys/key_bytes.h"
#include "platform/keys/ml_dsa_impl.h"

#include <QFile>
#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>
#include <QWebSocket>
#include <QWebSocketServer>

namespace zk::peer {

namespace kex_peer_detail {

// Goes in front of the hybrid secret. The client must use the same bytes, or the two sides derive
// different keys.
constexpr const char* kHybridLabel = "kiv-kex-x25519-mlkem1024-v1";

QString readKeyFile(const char* name) {
    QFile f(QStringLiteral(ZK_PEER_KEYS_DIR "/") + QLatin1String(name));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromLatin1(f.readAll()).trimmed();
}

// High byte first: 1600 (0x0640) goes out as 06 40. Just the low 16 bits are kept, so a length
// must stay below 65536.
void appendBe16(QByteArray& out, int value) {
    out.append(static_cast<char>((value >> 8) & 0xFF));
    out.append(static_cast<char>(value & 0xFF));
}

// Null also tells makeKeys and sharedSecret that the id is not an elliptic-curve one, so test the
// result before using it as a name.
const char* ecCurveOf(int id) {
    switch (id) {
    case 20: return "prime256v1";
    case 21: return "secp384r1";
    case 22: return "secp521r1";
    case 30: return "brainpoolP256r1";
    case 31: return "brainpoolP384r1";
    case 32: return "brainpoolP512r1";
    default: return nullptr;
    }
}

// The server's key material of one exchange.
struct ServerKeys {
    int id = 1;
    QByteArray x25519Private;
    QByteArray x25519Public;
    QByteArray ecPrivate;
    QByteArray kemPrivate;
    QByteArray value;  // what goes into the KE frame

    ~ServerKeys() {
        keybytes::wipe(x25519Private);
        keybytes::wipe(ecPrivate);
        keybytes::wipe(kemPrivate);
    }
};

void makeKeys(ServerKeys& k, int id) {
    k.id = id;
    if (const char* curve = ecCurveOf(id)) {
        primitives::RawKeyPair kp = primitives::ecGenerate(primitives::ecCurve(QString::fromLatin1(curve)));
        k.ecPrivate = QByteArray(kp.privateKey.constData(), kp.privateKey.size());
        k.value = kp.publicKey;
    } else if (id == 100 || id == 101) {
        primitives::RawKeyPair kp = primitives::mlKemKeyPair(id == 100 ? QStringLiteral("ML-KEM-768") : QStringLiteral("ML-KEM-1024"));
        k.kemPrivate = QByteArray(kp.privateKey.constData(), kp.privateKey.size());
        k.value = kp.publicKey;
    } else if (id == 110) {
        primitives::RawKeyPair x = primitives::x25519KeyPair();
        primitives::RawKeyPair kem = primitives::mlKemKeyPair(QStringLiteral("ML-KEM-1024"));
        k.x25519Private = QByteArray(x.privateKey.constData(), x.privateKey.size());
        k.x25519Public = x.publicKey;
        k.kemPrivate = QByteArray(kem.privateKey.constData(), kem.privateKey.size());
        // X25519 part first: 32 + 1568 = 1600 bytes. sharedSecret splits the client's answer at
        // the same offset of 32.
        k.value = x.publicKey + kem.publicKey;
    } else {
        // Taken for the default id 1 and for an id without a branch above; sharedSecret ends in
        // the same fallback, so the two stay in step.
        primitives::RawKeyPair x = primitives::x25519KeyPair();
        k.x25519Private = QByteArray(x.privateKey.constData(), x.privateKey.size());
        k.x25519Public = x.publicKey;
        k.value = x.publicKey;
    }
}

// The shared secret from the client's value (the input of the key derivation).
QByteArray sharedSecret(const ServerKeys& k, const QByteArray& clientValue) {
    if (const char* curve = ecCurveOf(k.id)) {
        return primitives::ecdh(primitives::ecCurve(QString::fromLatin1(curve)), k.ecPrivate, clientValue);
    }
    if (k.id == 100 || k.id == 101) {
        return primitives::mlKemDecapsulate(k.id == 100 ? QStringLiteral("ML-KEM-768") : QStringLiteral("ML-KEM-1024"),
                                            k.kemPrivate, clientValue);
    }
    if (k.id == 110) {
        const QByteArray cpk = clientValue.left(32);
        const QByteArray ct = clientValue.mid(32);
        QByteArray ssx = primitives::x25519(k.x25519Private, cpk);
        QByteArray ss = primitives::mlKemDecapsulate(QStringLiteral("ML-KEM-1024"), k.kemPrivate, ct);
        // The order is part of the protocol, since this feeds the key derivation: label, ML-KEM
        // secret, X25519 secret, ciphertext, client key, server key. With a 1568-byte ciphertext
        // that is 27 + 32 + 32 + 1568 + 32 + 32 = 1723 bytes.
        QByteArray input = QByteArray(kHybridLabel) + ss + ssx + ct + cpk + k.x25519Public;
        keybytes::wipe(ssx);
        keybytes::wipe(ss);
        return input;
    }
    return primitives::x25519(k.x25519Private, clientValue);
}

}  // namespace kex_peer_detail

using namespace kex_peer_detail;

// State of one socket, owned by m_conns. socket turns null on disconnect, so handlers test it
// first; index stays valid because m_exchanges is appended to and not shortened.
struct KexPeer::Conn {
    QWebSocket* socket = nullptr;
    int index = 0;  // into m_exchanges
    ServerKeys keys;
    bool keSent = false;
};

KexPeer::KexPeer(QObject* parent) : QObject(parent) {
    m_server = new QWebSocketServer(QStringLiteral("zemko-kex-peer"), QWebSocketServer::NonSecureMode, this);
    connect(m_server, &QWebSocketServer::newConnection, this, &KexPeer::onNewConnection);
}

KexPeer::~KexPeer() {
    for (const auto& c : m_conns) {
        if (c->socket) c->socket->abort();
    }
}

bool KexPeer::listen(quint16 port) { return m_server->listen(QHostAddress::LocalHost, port); }
quint16 KexPeer::port() const { return m_server->serverPort(); }

QUrl KexPeer::serverUrl() const {
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(port());
    return url;
}

void KexPeer::handleConnection(QTcpSocket* socket) { m_server->handleConnection(socket); }

QString KexPeer::signingKey() { return readKeyFile("server_mldsa87.key"); }
QString KexPeer::verifyKey() { return readKeyFile("server_mldsa87.pub"); }

void KexPeer::onNewConnection() {
    while (QWebSocket* socket = m_server->nextPendingConnection()) {
        socket->setParent(this);
        auto conn = std::make_shared<Conn>();
        conn->socket = socket;
        conn->index = m_exchanges.size();
        KexPeerExchange seen;
        seen.path = socket->requestUrl().path();
        seen.query = socket->requestUrl().query(QUrl::FullyDecoded);
        m_exchanges << seen;
        m_conns << conn;
        // The handlers hold a weak pointer, so that dropping the Conn from m_conns frees it and
        // wipes its keys without waiting for the socket's deletion.
        std::weak_ptr<Conn> weak = conn;
        connect(socket, &QWebSocket::binaryMessageReceived, this, [this, weak](const QByteArray& message) {
            auto c = weak.lock();
            if (!c) return;
            if (message == QByteArrayLiteral("KE")) {
                onGreeting(c);
            } else if (message.startsWith("HS")) {
                onClientHs(c, message);
            }
        });
        connect(socket, &QWebSocket::disconnected, this, [this, weak] {
            auto c = weak.lock();
            if (!c) return;
            // The socket is still emitting this signal, so it must not be deleted on the spot.
            c->socket->deleteLater();
            c->socket = nullptr;
            m_conns.removeAll(c);
        });
    }
}

QByteArray KexPeer::keFrame(Conn& conn, bool damageSignature, bool shortValue) {
    makeKeys(conn.keys, m_kexId);
    QByteArray value = conn.keys.value;
    // Cuts the copy, not the stored keys. The length field and the signature are made from the cut
    // value, so its size is the one thing wrong with the frame.
    if (shortValue) value.chop(1);
    // Layout: 2 tag bytes, 5 ids, 2 length bytes, the value, 32 random bytes, then the signature
    // over what precedes it. With an X25519 value the signed part is 9 + 32 + 32 = 73 bytes.
    QByteArray frame("KE");
    frame.append(static_cast<char>(m_kexId));
    frame.append(static_cast<char>(m_signId));
    frame.append(static_cast<char>(m_cipherId));
    frame.append(static_cast<char>(m_passId));
    frame.append(static_cast<char>(m_hashId));
    appendBe16(frame, value.size());
    frame.append(value);
    frame.append(keybytes::random(32));
    MlDsaImpl signer(QStringLiteral("ML-DSA-87"));
    signer.setPrivateKey(signingKey());
    QByteArray signature = signer.signBytes(frame);
    // XOR with a nonzero mask is sure to change the byte, and the signature keeps its length.
    if (damageSignature) signature[10] = static_cast<char>(signature.at(10) ^ 0x5A);
    return frame + signature;
}

void KexPeer::onGreeting(const std::shared_ptr<Conn>& conn) {
    QWebSocket* socket = conn->socket;
    // One KE answer per connection: a repeated greeting is dropped, in silent mode too, since the
    // flag is set before the mode is looked at.
    if (!socket || conn->keSent) return;
    conn->keSent = true;
    switch (m_mode) {
    case KexPeerMode::silent:
        return;
    case KexPeerMode::errorText:
        socket->sendTextMessage(QStringLiteral("ERR|") + m_errorMessage);
        socket->close();
        return;
    case KexPeerMode::plainText:
        socket->sendTextMessage(QStringLiteral("busy"));
        return;
    case KexPeerMode::truncatedKe: {
        const QByteArray frame = keFrame(*conn, false, false);
        // Keeps the 9 header bytes, the whole value and 20 of the 32 random bytes, so the
        // signature is missing too; 61 bytes for X25519. The value's size is known once keFrame
        // has made the keys.
        socket->sendBinaryMessage(frame.left(9 + conn->keys.value.size() + 20));
        socket->close();
        return;
    }
    case KexPeerMode::hsBeforeKe: {
        QByteArray stray("HS");
        appendBe16(stray, 0);
        stray.append("stray-token");
        socket->sendBinaryMessage(stray);
        break;
    }
    default:
        break;
    }
    socket->sendBinaryMessage(
        keFrame(*conn, m_mode == KexPeerMode::badSignature, m_mode == KexPeerMode::shortServerValue));
    if (m_mode == KexPeerMode::twoKeFrames) {
        // The first frame's keys stay in force; the second one must be ignored.
        ServerKeys first;
        // keFrame overwrites conn->keys, so the first set is parked here and swapped back after
        // the send. The second set then sits in this local, whose destructor wipes its private
        // parts.
        first.id = conn->keys.id;
        std::swap(first.x25519Private, conn->keys.x25519Private);
        std::swap(first.x25519Public, conn->keys.x25519Public);
        std::swap(first.ecPrivate, conn->keys.ecPrivate);
        std::swap(first.kemPrivate, conn->keys.kemPrivate);
        std::swap(first.value, conn->keys.value);
        socket->sendBinaryMessage(keFrame(*conn, false, false));
        std::swap(first.x25519Private, conn->keys.x25519Private);
        std::swap(first.x25519Public, conn->keys.x25519Public);
        std::swap(first.ecPrivate, conn->keys.ecPrivate);
        std::swap(first.kemPrivate, conn->keys.kemPrivate);
        std::swap(first.value, conn->keys.value);
    }
    if (m_mode == KexPeerMode::closeAfterKe) socket->close();
}

void KexPeer::onClientHs(const std::shared_ptr<Conn>& conn, const QByteArray& frame) {
    QWebSocket* socket = conn->socket;
    if (!socket || frame.size() < 4) return;
    // The quint8 casts matter: char may be signed, and a byte from 0x80 up would turn the result
    // negative.
    const int n = (static_cast<quint8>(frame.at(2)) << 8) | static_cast<quint8>(frame.at(3));
    if (frame.size() < 4 + n) return;
    const QByteArray clientValue = frame.mid(4, n);
    const QByteArray proof = frame.mid(4 + n);
    QByteArray secret;
    QByteArray key;
    try {
        secret = sharedSecret(conn->keys, clientValue);
        key = CryptoUtil::normalizeKexSecret(secret);
    } catch (...) {
        socket->close();
        return;
    }
    keybytes::wipe(secret);
    KexPeerExchange& seen = m_exchanges[conn->index];
    seen.sessionKey = key;
    try {
        // A proof that does not open does not stop the exchange: HS still goes out, and the entry
        // shows the empty proof.
        seen.deviceProof = QString::fromUtf8(CryptoUtil::openDataSync(proof, key));
    } catch (...) {
        seen.deviceProof.clear();
    }

    QByteArray payload;
    if (m_mode == KexPeerMode::badPayload) {
        payload = keybytes::random(80);
    } else if (!m_payload.isEmpty()) {
        payload = CryptoUtil::sealDataSync(m_payload, key, m_cipherId);
    }
    const QByteArray tokenBytes = m_freshTokens ? keybytes::random(18) : m_token;
    seen.token = QString::fromLatin1(
        tokenBytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    QByteArray hs("HS");
    // In truncatedHs the stated length is one more than payload and token together: with 40 and 15
    // bytes it says 56 where 55 follow.
    appendBe16(hs, m_mode == KexPeerMode::truncatedHs ? payload.size() + tokenBytes.size() + 1 : payload.size());
    hs.append(payload);
    hs.append(tokenBytes);
    // Recorded before the hook and the send, so the hook can already change the session and the
    // client's first call with the token can find it. An empty token records nothing.
    if (!seen.token.isEmpty()) {
        PeerSession session;
        session.token = seen.token;
        session.key = key;
        session.cipherId = m_cipherId;
        session.kexAlgoId = m_kexId;
        session.sn = m_sessionSn;
        session.deviceProof = seen.deviceProof;
        m_sessions->record(session);
    }
    if (m_beforeHs) m_beforeHs();
    socket->sendBinaryMessage(hs);
    seen.hsSent = true;
    Q_EMIT hsSent();
    if (m_mode == KexPeerMode::truncatedHs) socket->close();
}

}  // namespace zk::peer
