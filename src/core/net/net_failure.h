// Network failure diagnosis: where a transport or key-exchange failure
// happened, what kind it was and a short stable code such as
// "send:SocketException.dns" that the failure texts show to the user.
#pragma once

#include "core/kex_peer_data_error.h"
#include "core/platform_channel_error.h"

#include <QNetworkReply>
#include <QString>

#include <exception>
#include <functional>
#include <stdexcept>

namespace zk {

enum class NetStage { keConnect, keVerify, keKem, keSeal, hsParse, keClosed, keTimeout, keStale, prep, seal, send, recv };
enum class NetFailKind { network, local, protocol, security };

QString netStageCode(NetStage stage);
QString netFailKindName(NetFailKind kind);

struct NetFailure {
    NetStage stage = NetStage::prep;
    NetFailKind kind = NetFailKind::local;
    QString code;

    // "NetFailure(" + kind + ", " + code + ")"
    QString toString() const;
    bool operator==(const NetFailure&) const = default;
};

// Errors of the transport. Each carries the short detail of the failure
// ("dns", "cert", an OS error number or "").
class NetError : public std::runtime_error {
public:
    NetError(const QString& message, QString detail = {})
        : std::runtime_error(message.toStdString()), m_detail(std::move(detail)) {}
    const QString& detail() const { return m_detail; }

private:
    QString m_detail;
};
// The connection could not be made or broke off.
class SocketError : public NetError {
public:
    using NetError::NetError;
};
// TLS failures: a refused certificate, a failed handshake, anything else.
class TlsError : public NetError {
public:
    enum class Type { certificate, handshake, other };
    TlsError(Type type, const QString& message, QString detail = {}) : NetError(message, std::move(detail)), m_type(type) {}
    Type type() const { return m_type; }

private:
    Type m_type;
};
class OsError : public NetError {
public:
    OsError(int code, const QString& message)
        : NetError(message, code ? QString::number(code) : QString()), m_code(code) {}
    int code() const { return m_code; }

private:
    int m_code;
};
class HttpProtocolError : public NetError {
public:
    using NetError::NetError;
};
class WebSocketProtocolError : public NetError {
public:
    using NetError::NetError;
};
// Any other failure of the HTTP client, an aborted request included.
class HttpClientError : public NetError {
public:
    using NetError::NetError;
};
// A WebSocket failure wrapping the error that caused it.
class WebSocketChannelError : public NetError {
public:
    WebSocketChannelError(const QString& message, std::exception_ptr inner)
        : NetError(message), m_inner(std::move(inner)) {}
    std::exception_ptr inner() const { return m_inner; }

private:
    std::exception_ptr m_inner;
};
class NetTimeoutError : public NetError {
public:
    using NetError::NetError;
};
// An error of the post-quantum library.
class PqLibraryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
// An operation in a state that does not allow it.
class StateError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// The exception that a failed reply (one without an HTTP status) stands for.
std::exception_ptr netErrorOfReply(QNetworkReply::NetworkError error, const QString& message);

NetFailure netFailure(NetStage stage, std::exception_ptr error, bool fromPeer = false);
// As netFailure, and records the diagnostic. Never throws.
NetFailure recordNetFailure(NetStage stage, std::exception_ptr error, const QString& stack = {}, bool fromPeer = false);
NetFailKind netFailKindOf(std::exception_ptr error);
QString netErrorName(std::exception_ptr error);
bool isDynamicLibraryFailure(std::exception_ptr error);
QString errorText(std::exception_ptr error);

NetFailure recordKexStale();
NetFailure recordKexClosed();
NetFailure recordKexVerifyFalse();
NetFailure recordKexTimeout();

// Where diagnostics go (the error log, once it exists) and how the short
// detail of a failed reply is found (the pinning's rules, once installed).
class NetDiag {
public:
    // what: the stage code; code: the kind's name; error text and stack may be empty.
    using Sink = std::function<void(const QString& what, const QString& code, const QString& error, const QString& stack)>;
    using DetailOf = std::function<QString(QNetworkReply::NetworkError, const QString& message)>;

    static void setSink(Sink sink);
    static void setDetailOf(DetailOf detailOf);
    static void fail(const QString& what, const QString& code, const QString& error, const QString& stack);
    static QString detailOf(QNetworkReply::NetworkError error, const QString& message);
};

}  // namespace zk
