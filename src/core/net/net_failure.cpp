#include "core/net/net_failure.h"

#include "core/net/net_process.h"

#include "core/json.h"
#include "core/result.h"

#include <QDebug>
#include <QRegularExpression>

#include <cxxabi.h>

#include <cstdlib>
#include <new>
#include <typeinfo>

namespace zk {

namespace net_failure_detail {

NetDiag::Sink& sink() { return netProcess().failureSink; }
NetDiag::DetailOf& detailHook() { return netProcess().failureDetail; }

// The error a WebSocket channel error wraps; other errors stay as they are.
std::exception_ptr unwrap(std::exception_ptr e) {
    if (!e) return e;
    try {
        std::rethrow_exception(e);
    } catch (const WebSocketChannelError& w) {
        if (w.inner()) return w.inner();
    } catch (...) {
    }
    return e;
}

QString demangledTypeName(const std::type_info* type) {
    if (!type) return {};
    int status = 0;
    char* raw = abi::__cxa_demangle(type->name(), nullptr, nullptr, &status);
    QString name = QString::fromLatin1(status == 0 && raw ? raw : type->name());
    std::free(raw);
    // Only the class name counts, not its namespaces or template arguments.
    const qsizetype angle = name.indexOf(QLatin1Char('<'));
    const QString head = angle >= 0 ? name.left(angle) : name;
    const qsizetype colons = head.lastIndexOf(QLatin1String("::"));
    if (colons >= 0) name = name.mid(colons + 2);
    return name;
}

// Name of the error's type when no fixed name applies.
QString typeNameOf(std::exception_ptr e) {
    const std::type_info* type = nullptr;
    try {
        std::rethrow_exception(e);
    } catch (...) {
        type = abi::__cxa_current_exception_type();
    }
    static const QRegularExpression nonName(QStringLiteral("[^A-Za-z0-9_]"));
    return demangledTypeName(type).remove(nonName);
}

std::optional<QString> fixedName(std::exception_ptr e) {
    try {
        std::rethrow_exception(e);
    } catch (const PqLibraryError&) {
        return QStringLiteral("LibOQSException");
    } catch (const SocketError&) {
        return QStringLiteral("SocketException");
    } catch (const TlsError& t) {
        switch (t.type()) {
        case TlsError::Type::certificate:
            return QStringLiteral("CertificateException");
        case TlsError::Type::handshake:
            return QStringLiteral("HandshakeException");
        case TlsError::Type::other:
            return QStringLiteral("TlsException");
        }
    } catch (const OsError&) {
        return QStringLiteral("OSError");
    } catch (const WebSocketProtocolError&) {
        return QStringLiteral("WebSocketException");
    } catch (const HttpProtocolError&) {
        return QStringLiteral("HttpException");
    } catch (const WebSocketChannelError&) {
        return QStringLiteral("WebSocketChannelException");
    } catch (const HttpClientError&) {
        return QStringLiteral("ClientException");
    } catch (const PlatformChannelError&) {
        return QStringLiteral("PlatformException");
    } catch (const KexPeerDataError&) {
        return QStringLiteral("KexPeerDataError");
    } catch (const NetTimeoutError&) {
        return QStringLiteral("TimeoutException");
    } catch (const StateError&) {
        return QStringLiteral("StateError");
    } catch (const std::invalid_argument&) {
        return QStringLiteral("ArgumentError");
    } catch (const Json::parse_error&) {
        return QStringLiteral("FormatException");
    } catch (const ReplyDecodeError&) {
        return QStringLiteral("FormatException");
    } catch (const Json::type_error&) {
        return QStringLiteral("TypeError");
    } catch (const Json::out_of_range&) {
        return QStringLiteral("RangeError");
    } catch (const std::out_of_range&) {
        return QStringLiteral("RangeError");
    } catch (const std::range_error&) {
        return QStringLiteral("RangeError");
    } catch (const std::bad_function_call&) {
        return QStringLiteral("NoSuchMethodError");
    } catch (const std::bad_alloc&) {
        return QStringLiteral("OutOfMemoryError");
    } catch (...) {
    }
    return std::nullopt;
}

QString detailOf(std::exception_ptr e) {
    try {
        std::rethrow_exception(e);
    } catch (const NetError& n) {
        return n.detail();
    } catch (...) {
    }
    return {};
}

bool alwaysLocal(std::exception_ptr e) {
    if (isDynamicLibraryFailure(e)) return true;
    try {
        std::rethrow_exception(e);
    } catch (const PqLibraryError&) {
        return true;
    } catch (const PlatformChannelError&) {
        return true;
    } catch (const StateError&) {
        return true;
    } catch (...) {
    }
    return false;
}

NetFailure fixedRecord(NetStage stage, NetFailKind kind, const QString& what, const QString& diagCode,
                       const QString& failureCode) {
    try {
        NetDiag::fail(what, diagCode, {}, {});
    } catch (...) {
    }
    return NetFailure{stage, kind, failureCode};
}

}  // namespace net_failure_detail

QString netStageCode(NetStage stage) {
    switch (stage) {
    case NetStage::keConnect: return QStringLiteral("ke_connect");
    case NetStage::keVerify: return QStringLiteral("ke_verify");
    case NetStage::keKem: return QStringLiteral("ke_kem");
    case NetStage::keSeal: return QStringLiteral("ke_seal");
    case NetStage::hsParse: return QStringLiteral("hs_parse");
    case NetStage::keClosed: return QStringLiteral("ke_closed");
    case NetStage::keTimeout: return QStringLiteral("ke_timeout");
    case NetStage::keStale: return QStringLiteral("ke_stale");
    case NetStage::prep: return QStringLiteral("prep");
    case NetStage::seal: return QStringLiteral("seal");
    case NetStage::send: return QStringLiteral("send");
    case NetStage::recv: return QStringLiteral("recv");
    }
    return {};
}

QString netFailKindName(NetFailKind kind) {
    switch (kind) {
    case NetFailKind::network: return QStringLiteral("network");
    case NetFailKind::local: return QStringLiteral("local");
    case NetFailKind::protocol: return QStringLiteral("protocol");
    case NetFailKind::security: return QStringLiteral("security");
    }
    return {};
}

QString NetFailure::toString() const {
    return QStringLiteral("NetFailure(") + netFailKindName(kind) + QStringLiteral(", ") + code + QLatin1Char(')');
}

std::exception_ptr netErrorOfReply(QNetworkReply::NetworkError error, const QString& message) {
    const QString detail = NetDiag::detailOf(error, message);
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    // The connection closed before the reply, and the body is not sent twice.
    case QNetworkReply::ContentReSendError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::BackgroundRequestNotAllowedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
        return std::make_exception_ptr(SocketError(message, detail));
    case QNetworkReply::SslHandshakeFailedError:
        return std::make_exception_ptr(TlsError(detail == QLatin1String("cert") ? TlsError::Type::certificate
                                                                               : TlsError::Type::handshake,
                                                message, detail));
    case QNetworkReply::ProtocolUnknownError:
    case QNetworkReply::ProtocolInvalidOperationError:
    case QNetworkReply::ProtocolFailure:
    case QNetworkReply::TooManyRedirectsError:
    case QNetworkReply::InsecureRedirectError:
        return std::make_exception_ptr(HttpProtocolError(message, detail));
    default:
        return std::make_exception_ptr(HttpClientError(message, detail));
    }
}

NetFailKind netFailKindOf(std::exception_ptr error) {
    error = net_failure_detail::unwrap(error);
    if (!error) return NetFailKind::local;
    try {
        std::rethrow_exception(error);
    } catch (const KexPeerDataError&) {
        return NetFailKind::protocol;
    } catch (const NetError&) {
        // Time-outs, client errors, nested channel errors, sockets, TLS, OS and protocol errors.
        return NetFailKind::network;
    } catch (...) {
    }
    return NetFailKind::local;
}

bool isDynamicLibraryFailure(std::exception_ptr error) {
    return errorText(net_failure_detail::unwrap(error)).contains(QLatin1String("Failed to load dynamic library"));
}

QString errorText(std::exception_ptr error) {
    if (!error) return {};
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return QStringLiteral("unknown error");
}

QString netErrorName(std::exception_ptr error) {
    error = net_failure_detail::unwrap(error);
    if (!error) return QStringLiteral("Error");
    if (isDynamicLibraryFailure(error)) return QStringLiteral("DynamicLibrary");
    QString name = net_failure_detail::fixedName(error).value_or(net_failure_detail::typeNameOf(error));
    if (name.isEmpty()) name = QStringLiteral("Error");
    if (name.size() > 40) name = name.left(40);
    const QString detail = net_failure_detail::detailOf(error);
    return detail.isEmpty() ? name : name + QLatin1Char('.') + detail;
}

NetFailure netFailure(NetStage stage, std::exception_ptr error, bool fromPeer) {
    error = net_failure_detail::unwrap(error);
    NetFailKind kind = netFailKindOf(error);
    if (fromPeer && kind == NetFailKind::local && !net_failure_detail::alwaysLocal(error)) kind = NetFailKind::protocol;
    return NetFailure{stage, kind, netStageCode(stage) + QLatin1Char(':') + netErrorName(error)};
}

NetFailure recordNetFailure(NetStage stage, std::exception_ptr error, const QString& stack, bool fromPeer) {
    const NetFailure failure = netFailure(stage, error, fromPeer);
    try {
        NetDiag::fail(netStageCode(stage), netFailKindName(failure.kind), errorText(error), stack);
    } catch (...) {
    }
    return failure;
}

NetFailure recordKexStale() {
    return net_failure_detail::fixedRecord(NetStage::keStale, NetFailKind::network, QStringLiteral("ke_stale"),
                                           QStringLiteral("stale"), QStringLiteral("ke_stale"));
}
NetFailure recordKexClosed() {
    return net_failure_detail::fixedRecord(NetStage::keClosed, NetFailKind::network, QStringLiteral("ke_closed"),
                                           QStringLiteral("closed"), QStringLiteral("ke_closed"));
}
NetFailure recordKexVerifyFalse() {
    return net_failure_detail::fixedRecord(NetStage::keVerify, NetFailKind::security, QStringLiteral("ke_verify"),
                                           QStringLiteral("security"), QStringLiteral("ke_verify:false"));
}
NetFailure recordKexTimeout() {
    return net_failure_detail::fixedRecord(NetStage::keTimeout, NetFailKind::network, QStringLiteral("ke_timeout"),
                                           QStringLiteral("timeout"), QStringLiteral("ke_timeout"));
}

void NetDiag::setSink(Sink sink) { net_failure_detail::sink() = std::move(sink); }
void NetDiag::setDetailOf(DetailOf detailOf) { net_failure_detail::detailHook() = std::move(detailOf); }

void NetDiag::fail(const QString& what, const QString& code, const QString& error, const QString& stack) {
    if (auto& s = net_failure_detail::sink()) {
        s(what, code, error, stack);
        return;
    }
    qWarning().noquote() << "net.transport" << what << code << error;
}

QString NetDiag::detailOf(QNetworkReply::NetworkError error, const QString& message) {
    if (auto& d = net_failure_detail::detailHook()) return d(error, message);
    // Until the pinning installs its rules: the two details every build knows.
    if (error == QNetworkReply::HostNotFoundError) return QStringLiteral("dns");
    if (error == QNetworkReply::SslHandshakeFailedError && message.contains(QLatin1String("certificate"), Qt::CaseInsensitive))
        return QStringLiteral("cert");
    return {};
}

}  // namespace zk
