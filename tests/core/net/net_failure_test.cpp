#include "core/net/net_failure.h"

#include "core/json.h"
#include "core/result.h"

#include <gtest/gtest.h>

#include <new>

namespace zk::test {

namespace net_failure_test_detail {
// An error type of the app that no rule names.
class AVeryLongAndUnusuallySpecificTransportFailureKind : public std::runtime_error {
public:
    AVeryLongAndUnusuallySpecificTransportFailureKind() : std::runtime_error("odd") {}
};
template <typename E>
std::exception_ptr err(E e) {
    return std::make_exception_ptr(std::move(e));
}
std::exception_ptr jsonParseError() {
    try {
        [[maybe_unused]] const Json j = Json::parse("{");
    } catch (...) {
        return std::current_exception();
    }
    return {};
}

TEST(NetFailureTest, StageKindAndCodeOfEachError) {
    struct Case {
        const char* name;
        NetStage stage;
        std::exception_ptr error;
        bool fromPeer;
        NetFailKind kind;
        QString code;
    };
    const std::vector<Case> cases = {
        {"failed host lookup", NetStage::send, netErrorOfReply(QNetworkReply::HostNotFoundError, "Host x not found"),
         false, NetFailKind::network, "send:SocketException.dns"},
        {"refused certificate", NetStage::keConnect,
         err(TlsError(TlsError::Type::handshake, "CERTIFICATE_VERIFY_FAILED", "cert")), false, NetFailKind::network,
         "ke_connect:HandshakeException.cert"},
        {"parse error from the peer", NetStage::recv, jsonParseError(), true, NetFailKind::protocol,
         "recv:FormatException"},
        {"parse error while sealing", NetStage::seal, jsonParseError(), false, NetFailKind::local,
         "seal:FormatException"},
        {"reply decode error", NetStage::recv, err(ReplyDecodeError("state")), true, NetFailKind::protocol,
         "recv:FormatException"},
        {"native library", NetStage::recv, err(std::runtime_error("Failed to load dynamic library 'libx.so'")), true,
         NetFailKind::local, "recv:DynamicLibrary"},
        {"invalid state stays local", NetStage::recv, err(StateError("closed")), true, NetFailKind::local,
         "recv:StateError"},
        {"platform channel stays local", NetStage::recv, err(PlatformChannelError("x")), true, NetFailKind::local,
         "recv:PlatformException"},
        {"time-out", NetStage::send, err(NetTimeoutError("late")), false, NetFailKind::network,
         "send:TimeoutException"},
        {"aborted request", NetStage::send, netErrorOfReply(QNetworkReply::OperationCanceledError, "cancelled"), false,
         NetFailKind::network, "send:ClientException"},
        {"peer data", NetStage::hsParse, err(KexPeerDataError(QStringLiteral("bad"))), false, NetFailKind::protocol,
         "hs_parse:KexPeerDataError"},
        {"channel error around a socket error", NetStage::keConnect,
         err(WebSocketChannelError("ws", err(SocketError("reset", "104")))), false, NetFailKind::network,
         "ke_connect:SocketException.104"},
        {"channel error around a channel error", NetStage::keConnect,
         err(WebSocketChannelError("ws", err(WebSocketChannelError("inner", nullptr)))), false, NetFailKind::network,
         "ke_connect:WebSocketChannelException"},
        {"argument", NetStage::seal, err(std::invalid_argument("x")), false, NetFailKind::local, "seal:ArgumentError"},
        {"out of memory", NetStage::prep, err(std::bad_alloc()), false, NetFailKind::local, "prep:OutOfMemoryError"},
        {"unnamed type is cut to 40", NetStage::prep, err(AVeryLongAndUnusuallySpecificTransportFailureKind()), false,
         NetFailKind::local, "prep:AVeryLongAndUnusuallySpecificTransportFa"},
        {"non-standard error", NetStage::prep, std::make_exception_ptr(42), false, NetFailKind::local, "prep:int"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const NetFailure f = netFailure(c.stage, c.error, c.fromPeer);
        EXPECT_EQ(f.stage, c.stage);
        EXPECT_EQ(f.kind, c.kind);
        EXPECT_EQ(f.code, c.code);
    }
}

TEST(NetFailureTest, RecordsGoToTheDiagnosticsAndFixedRecords) {
    QStringList seen;
    NetDiag::setSink([&](const QString& what, const QString& code, const QString& error, const QString&) {
        seen << what + QLatin1Char('/') + code + QLatin1Char('/') + error;
    });
    const NetFailure f = recordNetFailure(NetStage::send, std::make_exception_ptr(SocketError("down")));
    EXPECT_EQ(f.toString(), QStringLiteral("NetFailure(network, send:SocketException)"));
    EXPECT_EQ(recordKexStale(), (NetFailure{NetStage::keStale, NetFailKind::network, QStringLiteral("ke_stale")}));
    EXPECT_EQ(recordKexClosed().code, QStringLiteral("ke_closed"));
    EXPECT_EQ(recordKexVerifyFalse(),
              (NetFailure{NetStage::keVerify, NetFailKind::security, QStringLiteral("ke_verify:false")}));
    EXPECT_EQ(recordKexTimeout().code, QStringLiteral("ke_timeout"));
    EXPECT_EQ(seen, (QStringList{"send/network/down", "ke_stale/stale/", "ke_closed/closed/", "ke_verify/security/",
                                 "ke_timeout/timeout/"}));

    // A failing sink never reaches the caller.
    NetDiag::setSink([](const QString&, const QString&, const QString&, const QString&) { throw std::runtime_error("x"); });
    EXPECT_NO_THROW(recordNetFailure(NetStage::recv, std::make_exception_ptr(std::runtime_error("y"))));
    EXPECT_NO_THROW(recordKexStale());
    NetDiag::setSink({});
}

}  // namespace net_failure_test_detail

}  // namespace zk::test
