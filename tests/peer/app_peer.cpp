#include "peer/app_peer.h"

#include <QCryptographicHash>

namespace zk::peer {

SealedReply AppPeer::answerVersion(const Json& body) {
    versionRequests.append(body);
    return SealedReply::success(versionValue);
}

SealedReply AppPeer::answerFeedback(const Json& body) {
    const Json reports = body.is_object() && body.contains("reports") ? body["reports"] : Json();
    reportChunks.append(reports);
    if (reportsOff) return SealedReply::failure(ResponseCode::customError, QStringLiteral("feedback.error_report_off"), offMessage);
    if (failPost > 0 && reportChunks.size() == failPost)
        return SealedReply::failure(ResponseCode::customError, QStringLiteral("system.error"), QStringLiteral("nope"));
    if (!reports.is_array()) return SealedReply::failure(ResponseCode::customError, QStringLiteral("param.invalid"), {});
    return SealedReply::success(Json{{"accepted", reports.size()}});
}

void AppPeer::install(TestPeer& peer) {
    peer.onSealedCall(QStringLiteral("/api/v1/app/version"),
                      [this](const SealedCall& call) { return answerVersion(call.body); });
    peer.onSealedCall(QStringLiteral("/api/v1/feedback/error"),
                      [this](const SealedCall& call) { return answerFeedback(call.body); });
}

void AppPeer::addPackage(TestPeer& peer, const QString& name, const QByteArray& bytes) {
    peer.on(QStringLiteral("/pkg/") + name, PeerReply::bytes(bytes));
}

QByteArray AppPeer::sampleBytes(int n) {
    QByteArray out(n, '\0');
    for (int i = 0; i < n; ++i) out[i] = char((i * 31 + 7) & 0xFF);
    return out;
}

QString AppPeer::sha256Hex(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

}  // namespace zk::peer
