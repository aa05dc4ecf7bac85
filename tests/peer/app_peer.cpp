/*
 * Answers the app's version, feature and error-report calls, and serves package files for
 * download. The answers come from public values a test sets beforehand, and version and report
 * bodies are kept for it to inspect. install ties the calls to this object by pointer, so it must
 * outlive the peer's use of them.
 */
#include "peer/app_peer.h"

#include <QCryptographicHash>
#include <QFile>

namespace zk::peer {

SealedReply AppPeer::answerVersion(const Json& body) {
    versionRequests.append(body);
    return SealedReply::success(versionValue);
}

// Builds the switches in layers, later ones winning: the snapshot's defaults, the platform's
// values, featureOverrides, then adjustFeatures. A set featuresValue replaces all of this and is
// sent as it is.
SealedReply AppPeer::answerFeatures(const Json& body) const {
    if (!featuresValue.is_null()) return SealedReply::success(featuresValue);
    QFile file(QStringLiteral(":/assets/feature_defaults.json"));
    // With exceptions off, broken JSON gives a discarded value, which fails the object test below
    // just as a missing file does.
    const Json snapshot = file.open(QIODevice::ReadOnly) ? Json::parse(file.readAll().toStdString(), nullptr, false) : Json();
    if (!snapshot.is_object() || !snapshot.value("defaults", Json()).is_object())
        return SealedReply::failure(ResponseCode::customError, QStringLiteral("system.error"), QStringLiteral("no snapshot"));
    Json features = snapshot["defaults"];
    const Json platform = body.is_object() ? body.value("platform", Json()) : Json();
    const Json platforms = snapshot.value("platforms", Json::object());
    if (platform.is_string() && platforms.is_object() && platforms.value(platform.get<std::string>(), Json()).is_object())
        for (const auto& [key, on] : platforms[platform.get<std::string>()].items()) features[key] = on;
    for (auto it = featureOverrides.constBegin(); it != featureOverrides.constEnd(); ++it)
        features[it.key().toStdString()] = it.value();
    // Runs last so it can change any earlier layer, but only when the request names a platform. A
    // build that is missing or not an integer is passed as 0.
    if (adjustFeatures && platform.is_string()) {
        const Json build = body.value("build", Json());
        adjustFeatures(QString::fromStdString(platform.get<std::string>()), build.is_number_integer() ? build.get<qint64>() : 0, features);
    }
    return SealedReply::success(Json{{"rev", snapshot.value("rev", Json(0))}, {"features", features}, {"units", Json::object()}});
}

SealedReply AppPeer::answerFeedback(const Json& body) {
    const Json reports = body.is_object() && body.contains("reports") ? body["reports"] : Json();
    // Kept before the refusals, so refused chunks count too: with failPost at 2 the second call
    // fails and the third goes through.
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
    peer.onSealedCall(QStringLiteral("/api/v1/app/features"),
                      [this](const SealedCall& call) { return answerFeatures(call.body); });
    peer.onSealedCall(QStringLiteral("/api/v1/feedback/error"),
                      [this](const SealedCall& call) {
                          SealedReply r = answerFeedback(call.body);
                          // Reports are passed on only after a successful answer, so a chunk that
                          // was refused and sent again is not delivered twice.
                          if (onReport && r.map.value("state", 0) >= 1 && call.body.contains("reports") && call.body["reports"].is_array())
                              for (const Json& report : call.body["reports"]) onReport(report, call.session.sn);
                          return r;
                      });
}

void AppPeer::addPackage(TestPeer& peer, const QString& name, const QByteArray& bytes) {
    peer.on(QStringLiteral("/pkg/") + name, PeerReply::bytes(bytes));
}

QByteArray AppPeer::sampleBytes(int n) {
    QByteArray out(n, '\0');
    // A fixed pattern (7, 38, 69 and so on, wrapping at 256) gives the same bytes for the same
    // length, so size and hash can be worked out again.
    for (int i = 0; i < n; ++i) out[i] = char((i * 31 + 7) & 0xFF);
    return out;
}

QString AppPeer::sha256Hex(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

}  // namespace zk::peer
