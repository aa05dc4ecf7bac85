/*
 * Answers a sign-in challenge with a wallet signature: nonce hands the stored challenge to the
 * connect flow, statementOk vets its statement, and submit packs the signed message into proof
 * JSON and completes the future that proof returns.
 */
#include "services/wallet/ext/ext_login_sink.h"
#include "core/json.h"

namespace zk {

QString extBindStatement() {
    return QStringLiteral("Link this wallet to your Zem Ko account. This does not move any funds.");
}

QString extLoginProof(const QString& address, const QString& message, const QString& signature, const QString& walletId) {
    // By code points, so a character outside the basic plane is never split.
    const QList<uint> points = walletId.toUcs4();
    // An id of 40 code points keeps its first 32; a shorter one stays whole.
    const QString cut = QString::fromUcs4(reinterpret_cast<const char32_t*>(points.constData()), std::min<qsizetype>(points.size(), 32));
    Json proof = Json::object();
    proof["kind"] = "siwe";
    proof["address"] = toStd(address);
    proof["message"] = toStd(message);
    proof["signature"] = toStd(signature);
    proof["source"] = 2;
    proof["wallet"] = toStd(cut);
    return toQString(proof.dump());
}

QCoro::Task<std::optional<ExtNonce>> ExtLoginSink::nonce() {
    // An empty optional tells the flow there is no challenge to sign.
    if (!m_external) co_return std::nullopt;
    co_return ExtNonce(m_challenge);
}

bool ExtLoginSink::statementOk(const QString& statement) const {
    const QString bind = extBindStatement();
    // The prefix test also refuses a binding statement with more text after it; the comparison is
    // exact, including case.
    return !statement.isEmpty() && statement != bind && !statement.startsWith(bind);
}

QCoro::Task<ExtSinkResult> ExtLoginSink::submit(QString address, QString message, QString signature, QString walletId) {
    // Nothing is sent from here: whoever awaits proof receives the text, and the flow gets a
    // success with an empty reply.
    m_proof.complete(extLoginProof(address, message, signature, walletId));
    co_return ExtSinkResult::success(Json::object());
}

}  // namespace zk
