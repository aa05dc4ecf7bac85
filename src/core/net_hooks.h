// The hook through which every HTTP client and WebSocket of the app is made,
// so that TLS pinning covers all of them. The composition root registers the
// pinning one as NetHooks and hands it to what opens connections.
#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QNetworkAccessManager;
class QNetworkReply;
class QObject;
class QSslCertificate;
class QWebSocket;

namespace zk {

// A refused connection to a pinned host; reason is "proxy", "plaintext" or "mismatch".
class TlsPinException : public std::exception {
public:
    TlsPinException(QString host, QString reason) : m_host(std::move(host)), m_reason(std::move(reason)) {
        m_text = m_reason.isEmpty() ? "TlsPinException(" + m_host.toStdString() + ")"
                                    : "TlsPinException(" + m_host.toStdString() + ", " + m_reason.toStdString() + ")";
    }
    const QString& host() const { return m_host; }
    const QString& reason() const { return m_reason; }
    const char* what() const noexcept override { return m_text.c_str(); }

private:
    QString m_host;
    QString m_reason;
    std::string m_text;
};

class NetHooks {
public:
    virtual ~NetHooks() = default;

    // A new HTTP client. The default prepares TLS and takes chains the
    // deployment's roots vouch for (below), and pins nothing.
    virtual QNetworkAccessManager* createClient(QObject* parent);
    // A new HTTP client from hooks (the ones start-up handed over, so pinning
    // applies); the default one without hooks (tests).
    static QNetworkAccessManager* clientOf(NetHooks* hooks, QObject* parent);

    // Prepares a WebSocket before it opens url (pin checks on the handshake).
    // Throws TlsPinException when url must not be opened at all (proxy, plaintext).
    virtual void prepareWebSocket(QWebSocket* socket, const QUrl& url);

    // Work that must precede the process's first TLS handshake (installing the
    // trust roots, whose system bundle is slow to read). It runs once, when the
    // first https request or wss socket goes through these hooks, so a start-up
    // without TLS never pays for it; set after that moment, it runs at once.
    static void setTlsPreparation(std::function<void()> prepare);
    // Runs the preparation unless it has run; every TLS path calls it first.
    // True when it ran now.
    static bool prepareTls();
    // The same for a socket about to open url; for wss it also takes chains
    // the deployment's roots vouch for.
    static void prepareTls(QWebSocket* socket, const QUrl& url);
    // Forgets that TLS was used and drops the preparation (tests).
    static void resetTlsPreparation();

    // The deployment's own roots are checked apart from the system's, which the
    // TLS library looks up on demand (a CA list of our own would have it load
    // every system root, a megabyte, instead): a handshake whose only errors
    // are that its chain ends at no system root goes on when the vouch says
    // the chain is valid for the host and ends at one of ours. Set by the
    // trust roots (platform/pinning/tls_trust_roots.h); none: nothing is vouched for.
    using ChainVouch = std::function<bool(const QList<QSslCertificate>& chain, const QString& host)>;
    static void setChainVouch(ChainVouch vouch);
    static bool vouches(const QList<QSslCertificate>& chain, const QString& host);
    // Lets reply, or every handshake of socket, past the errors of a vouched chain.
    static void acceptVouchedChains(QNetworkReply* reply);
    static void acceptVouchedChains(QWebSocket* socket);

    // Pin failures travel on the failed reply as a dynamic property; the
    // transport turns them back into the exception.
    static void markPinFailure(QNetworkReply* reply, const TlsPinException& e);
    static std::optional<TlsPinException> pinFailureOf(const QNetworkReply* reply);
    static void markPinFailure(QWebSocket* socket, const TlsPinException& e);
    static std::optional<TlsPinException> pinFailureOf(const QWebSocket* socket);
};

}  // namespace zk
