#include "core/net/session_gateway.h"

namespace zk {

namespace session_gateway_detail {
SessionGateway*& session() {
    static SessionGateway* s = nullptr;
    return s;
}
BodySealer*& sealer() {
    static BodySealer* s = nullptr;
    return s;
}
AdminRequestSigner*& signer() {
    static AdminRequestSigner* s = nullptr;
    return s;
}
ServerDateSink::Fn& dateSink() {
    static ServerDateSink::Fn f;
    return f;
}
}  // namespace session_gateway_detail

SessionGateway* SessionGateway::current() { return session_gateway_detail::session(); }
void SessionGateway::install(SessionGateway* gateway) { session_gateway_detail::session() = gateway; }

BodySealer* BodySealer::current() { return session_gateway_detail::sealer(); }
void BodySealer::install(BodySealer* sealer) { session_gateway_detail::sealer() = sealer; }

AdminRequestSigner* AdminRequestSigner::current() { return session_gateway_detail::signer(); }
void AdminRequestSigner::install(AdminRequestSigner* signer) { session_gateway_detail::signer() = signer; }

bool AdminRequestSigner::adminPathNeedsSign(const QString& path) {
    return path.startsWith(QLatin1String("/api/v1/admin/")) || path == QLatin1String("/api/v1/file/presign-upload") ||
           path == QLatin1String("/api/v1/file/commit") || path == QLatin1String("/api/v1/file/delete") ||
           path == QLatin1String("/api/v1/device/staff-key/request");
}

void ServerDateSink::install(Fn fn) { session_gateway_detail::dateSink() = std::move(fn); }
void ServerDateSink::note(const QString& host, const std::optional<QString>& date) {
    if (auto& f = session_gateway_detail::dateSink()) f(host, date);
}

}  // namespace zk
